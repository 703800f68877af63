// The program's version as the build gives it.
#pragma once

#include <QString>

// The four-part file version ("major.minor.patch.build"), from the project version of the build.
QString ProgramFileVersion();
// The program version that captions show and traverse files carry: the major number, a point,
// then the minor and patch numbers ("3.06" for 3.0.6).
QString ProgramVersionText();

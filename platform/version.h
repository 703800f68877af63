// The program's version as the build gives it.
#pragma once

#include <QString>

// The four-part file version ("major.minor.patch.build"), from the project version of the build.
QString ProgramFileVersion();

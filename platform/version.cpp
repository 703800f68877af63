#include "platform/version.h"

#ifndef QUANDRELITE_VERSION
#error "QUANDRELITE_VERSION must come from the build"
#endif

QString ProgramFileVersion()
{
    return QStringLiteral(QUANDRELITE_VERSION);
}

/*
 * Hands out the two version strings that the build defines as macros, and the build stops with an
 * error when either one is missing.
 */
#include "platform/version.h"

#if !defined(QUANDRELITE_VERSION) || !defined(QUANDRELITE_PROGRAM_VERSION)
#error "QUANDRELITE_VERSION and QUANDRELITE_PROGRAM_VERSION must come from the build"
#endif

QString ProgramFileVersion() { return QStringLiteral(QUANDRELITE_VERSION); }

QString ProgramVersionText() { return QStringLiteral(QUANDRELITE_PROGRAM_VERSION); }

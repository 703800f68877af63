// Quandrelite: traverse computation and adjustment for surveyors.
#include "platform/version.h"
#include "ui/programbody.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(ProgramFileVersion());
    // Starts at 1, so a caught exception leaves a failure exit code.
    int rc = 1;
    try {
        InitializeUnits();
        rc = RunProgramBody();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Quandrelite: %s\n", e.what());
    }
    // Runs after a caught std::exception as well, so the units are finalized either way.
    FinalizeUnits();
    return rc;
}

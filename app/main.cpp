// Quandrelite: traverse computation and adjustment for surveyors.
#include "ui/programbody.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QUANDRELITE_VERSION));
    int rc = 1;
    try {
        InitializeUnits();
        rc = RunProgramBody();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Quandrelite: %s\n", e.what());
    }
    FinalizeUnits();
    return rc;
}

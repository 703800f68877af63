#include "ui/programbody.h"

#include "platform/theme.h"
#include "plot/busybox.h"
#include "ui/Main.h"
#include "ui/appsettings.h"

#include <QApplication>
#include <QIcon>

QPointer<TfrmAboutBox> frmAboutBox;
QPrinter *SystemPrinter = nullptr;
QPointer<TPrintPreviewForm> PrintPreviewForm;
QPointer<TfrmPlotTraverse> frmPlotTraverse;

// Outside any namespace, as the resource initialiser needs.
static void RegisterProgramImages() { Q_INIT_RESOURCE(programimages); }

void InitializeUnits()
{
    CreateAppConfig();
    RegisterProgramImages();
    // As an installer would; should it fail, the plot window says the template is missing.
    InstallStationTemplate();
}

void FinalizeUnits() { FreeAppConfig(); }

void PrepareApplication(bool dark)
{
    ApplyForcedTheme(dark);
    // The title is the application's name. It is not set as the display name as well: Qt adds a
    // display name to every window title, and the windows' titles are their own.
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quandrelite-64X64")));
    QApplication::processEvents();
}

void CreateForms()
{
    // The busy box before any window, then in this order: the main window (the application's
    // main window), the about box, the print-preview window and the plot window.
    CreateThinkingBox();
    if (!frmMain) {
        frmMain = new TfrmMain;
        frmMain->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!frmAboutBox)
        frmAboutBox = new TfrmAboutBox;
    if (!PrintPreviewForm) {
        if (!SystemPrinter)
            SystemPrinter = new QPrinter(QPrinter::HighResolution);
        PrintPreviewForm = new TPrintPreviewForm(*SystemPrinter, frmMain);
    }
    if (!frmPlotTraverse)
        frmPlotTraverse = new TfrmPlotTraverse(frmMain);
}

void FreeForms()
{
    delete frmPlotTraverse;
    delete frmAboutBox;
    delete PrintPreviewForm;
    delete frmMain;
    // The printer last: the preview window works on it to the end.
    delete SystemPrinter;
    SystemPrinter = nullptr;
    ReleaseThinkingBox();
}

int RunProgramBody()
{
    PrepareApplication(IsDarkThemeActive());
    CreateForms();
    frmMain->show();
    // Without a window manager (a bare X server) a shown window is not activated by itself.
    frmMain->activateWindow();
    const int rc = QApplication::exec();
    FreeForms();
    return rc;
}

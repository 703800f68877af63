// The program body: what runs before the first window is shown, the windows that live for the
// whole run, and the end of the run.
#pragma once

#include "plot/plottraverse.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/printpreview.h"

#include <QPointer>
#include <QPrinter>

// The about box, made after the main window and kept until the program ends; Help > About shows
// it.
extern QPointer<TfrmAboutBox> frmAboutBox;
// The printer the report is laid out for and printed on, and the print-preview window made for
// it at start-up (which restores the stored page set-up); both live until the program ends. The
// window is shown only by the main window's print-preview command.
extern QPrinter *SystemPrinter;
extern QPointer<TPrintPreviewForm> PrintPreviewForm;
// The plot window, made at start-up after the preview window and kept until the program ends;
// the main window's plot command shows it.
extern QPointer<TfrmPlotTraverse> frmPlotTraverse;

// Before the program body: the settings file beside the program is read, the program's named
// images are registered (":/<name>") and the plot's template drawing is put in its place in the
// application-data folder when it is not there.
void InitializeUnits();
// After it: the settings object is freed, which writes its file.
void FinalizeUnits();

// Follows the desktop's light or dark style (forced for the whole run), sets the title and
// processes pending events once.
void PrepareApplication(bool dark);
// Creates the busy box, then the program's windows, the main window first; only the main window
// is shown later.
void CreateForms();
// Frees the windows that are still there, the last made first, then the busy box.
void FreeForms();

// The whole body on a running QApplication: prepare, create, show, run until the main window
// has closed, free the windows. Returns the event loop's exit code.
int RunProgramBody();

// The program body: what runs before the first window is shown, the windows that live for the
// whole run, and the end of the run.
#pragma once

#include "ui/dialogs/AboutBox.h"

#include <QPointer>

// The about box, made after the main window and kept until the program ends; Help > About shows
// it.
extern QPointer<TfrmAboutBox> frmAboutBox;

// Before the program body: the settings file beside the program is read and the program's
// named images are registered (":/<name>").
void InitializeUnits();
// After it: the settings object is freed, which writes its file.
void FinalizeUnits();

// Follows the desktop's light or dark style (forced for the whole run), sets the title and
// processes pending events once.
void PrepareApplication(bool dark);
// Creates the program's windows, the main window first; only the main window is shown later.
void CreateForms();
// Frees the windows that are still there, the last made first.
void FreeForms();

// The whole body on a running QApplication: prepare, create, show, run until the main window
// has closed, free the windows. Returns the event loop's exit code.
int RunProgramBody();

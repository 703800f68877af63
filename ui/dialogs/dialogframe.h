// What the program's small modal dialogs share: their frame, their place on the screen and the
// theme's colours on their texts and edits.
#pragma once

#include <QList>

class QDialog;
class QWidget;

// A fixed border with only the system menu (a title and a close box, no minimise or maximise
// box, no help button). The dialog keeps the size its layout asks for.
void SetFixedDialogFrame(QDialog *dialog);

// Centres the window over owner's window, or on the screen when owner is null or hidden.
void CentreWindow(QWidget *window, QWidget *owner);

// The running application's window-text colour on the texts (labels, group boxes, check boxes,
// radio buttons), and its window colour as background with the window-text colour on the
// edits and combo boxes, in every colour group, so that they follow the light or dark theme
// whatever the design set.
void ApplySystemColors(const QList<QWidget *> &texts, const QList<QWidget *> &edits);

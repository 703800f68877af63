// What the program's small modal dialogs share: their frame, their place on the screen and the
// theme's colours on their texts and edits.
#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

class QDialog;
class QGridLayout;
class QWidget;

// The dialog's object name and caption, and its font when a family is given.
void SetUpDialog(QDialog *dialog, const QString &objectName, const QString &title, const QString &fontFamily = {},
                 int pointSize = 0);

// Lays the pairs out on parent as rows of a two-column grid, the second column taking the room
// left over.
QGridLayout *LayOutPairs(QWidget *parent, std::initializer_list<std::pair<QWidget *, QWidget *>> rows);

// A fixed border with only the system menu (a title and a close box, no minimise or maximise
// box, no help button). The dialog keeps the size its layout asks for.
void SetFixedDialogFrame(QDialog *dialog);

// Centres the window over owner's window, or on the screen when owner is null or hidden. With
// fitToContents the window first takes the size its contents ask for; without, it keeps its size.
void CentreWindow(QWidget *window, QWidget *owner, bool fitToContents = true);

// The running application's window-text colour on the texts (labels, group boxes, check boxes,
// radio buttons), and its window colour as background with the window-text colour on the
// edits and combo boxes, in every colour group, so that they follow the light or dark theme
// whatever the design set.
void ApplySystemColors(const QList<QWidget *> &texts, const QList<QWidget *> &edits);

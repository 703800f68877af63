/*
 * Free helpers that give a modal dialog its name, font, grid of label and edit rows, fixed frame,
 * centred position and theme colours. They keep no state and work only on the widgets passed in,
 * but SetFixedDialogFrame needs the dialog's layout to exist before it is called.
 */
#include "ui/dialogs/dialogframe.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QWidget>

void SetUpDialog(QDialog *dialog, const QString &objectName, const QString &title, const QString &fontFamily,
                 int pointSize)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // With no family the dialog keeps the font it inherits, and pointSize is ignored.
    if (fontFamily.isEmpty())
        return;
    QFont f(fontFamily);
    f.setPointSize(pointSize);
    dialog->setFont(f);
}

QGridLayout *LayOutPairs(QWidget *parent, std::initializer_list<std::pair<QWidget *, QWidget *>> rows)
{
    auto *grid = new QGridLayout(parent);
    int r = 0;
    for (const auto &[left, right] : rows) {
        grid->addWidget(left, r, 0);
        grid->addWidget(right, r, 1);
        ++r;
    }
    // Only column 1 stretches, so widening the grid widens the right-hand widgets while the labels
    // keep their natural width.
    grid->setColumnStretch(1, 1);
    return grid;
}

void SetFixedDialogFrame(QDialog *dialog)
{
    // CustomizeWindowHint turns off the default title-bar buttons, so only the title, system menu
    // and close button listed here appear.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    if (QLayout *layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CentreWindow(QWidget *window, QWidget *owner, bool fitToContents)
{
    QWidget *over = owner ? owner->window() : nullptr;
    QRect area;
    if (over && over != window && over->isVisible())
        area = over->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no visible owner and no primary screen, area stays a null rectangle and the window is
    // neither resized nor moved.
    if (!area.isValid())
        return;
    if (fitToContents)
        window->adjustSize();
    QRect g = window->frameGeometry();
    g.moveCenter(area.center());
    window->move(g.topLeft());
}

namespace {

void CopyRoles(QWidget *w, std::initializer_list<QPalette::ColorRole> roles)
{
    // Each role is copied in all three colour groups, so disabled and inactive widgets follow the
    // theme as well.
    const QPalette app = QApplication::palette();
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole r : roles)
            p.setColor(g, r, app.color(g, r));
    w->setPalette(p);
}

} // namespace

void ApplySystemColors(const QList<QWidget *> &texts, const QList<QWidget *> &edits)
{
    for (QWidget *w : texts)
        if (w)
            CopyRoles(w, {QPalette::WindowText});
    for (QWidget *w : edits)
        if (w)
            CopyRoles(w, {QPalette::Base, QPalette::Text});
}

/*
 * Builds a small modal dialog with a read-only, non-wrapping text area and a default OK button,
 * laid out at 96 pixels per inch and then rescaled. Execute puts the lines into the text area,
 * centres the dialog over the owner's window, the active window or the primary screen, and runs it
 * modally until OK accepts it. The box creates the parentless dialog and deletes it with its
 * children in its destructor.
 */
#include "ui/logwindow.h"

#include "platform/screenscale.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

TCalcMemoForm::TCalcMemoForm(QWidget *parent) : QDialog(parent) {}

TCalcMemoBox::TCalcMemoBox(QWidget *owner) : QObject(nullptr), FOwner(owner)
{
    // Positions and sizes are laid out at 96 pixels per inch and scaled at the end.
    Form = new TCalcMemoForm(nullptr);
    // CustomizeWindowHint with only the title hint gives the window a title bar with no close or
    // other title-bar buttons.
    Form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Form->setGeometry(192, 110, 380, 400);
    Form->setBackgroundRole(QPalette::Button);
    Form->setAutoFillBackground(true);
    Form->setWindowTitle(QStringLiteral("Computation information"));
    QFont formFont = Form->font();
    formFont.setPixelSize(11);
    formFont.setBold(true);
    Form->setFont(formFont);

    Memo = new QPlainTextEdit(Form);
    Memo->setReadOnly(true);
    Memo->setGeometry(4, 4, 360, 320);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont memoFont(QStringLiteral("Tahoma"));
    memoFont.setPointSize(9);
    memoFont.setBold(false);
    Memo->setFont(memoFont);

    OKButton = new QPushButton(QStringLiteral("OK"), Form);
    OKButton->setGeometry(160, 343, 65, 25);
    QFont buttonFont = OKButton->font();
    buttonFont.setPointSize(9);
    OKButton->setFont(buttonFont);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TCalcMemoBox::OKButtonClick);

    RescaleControl(Form, 96);
}

TCalcMemoBox::~TCalcMemoBox()
{
    if (OKButton)
        disconnect(OKButton, nullptr, this, nullptr);
    // The children go before the form; each QPointer clears itself when its widget is deleted, so
    // deleting the form afterwards deletes nothing twice.
    delete OKButton;
    delete Memo;
    delete Form;
}

void TCalcMemoBox::OKButtonClick()
{
    if (Form)
        Form->accept();
}

void TCalcMemoBox::PlaceOverOwner()
{
    // The active window may be this log window itself, so that case is dropped and the screen is
    // used instead.
    QWidget *owner = FOwner ? FOwner->window() : QApplication::activeWindow();
    if (owner == Form)
        owner = nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // The area stays an invalid QRect only when no visible owner and no primary screen exist; the
    // window then keeps its last position.
    if (area.isValid()) {
        QRect g = Form->geometry();
        g.moveCenter(area.center());
        Form->move(g.topLeft());
    }
}

void TCalcMemoBox::Execute(const QStringList &lines)
{
    if (!Form || !Memo)
        return;
    Memo->clear();
    // An empty list gives an empty text area.
    Memo->setPlainText(lines.join(u'\n'));
    PlaceOverOwner();
    Form->exec();
}

// The computation-log window: the lines a computation wrote to its log, in a small modal
// window with a read-only text area and an OK button.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QWidget;

// The window itself; it has nothing of its own.
class TCalcMemoForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalcMemoForm(QWidget *parent = nullptr);
};

class TCalcMemoBox : public QObject {
    Q_OBJECT
public:
    // The window is placed over owner (or over the active window when there is none) each
    // time it is shown.
    explicit TCalcMemoBox(QWidget *owner = nullptr);
    ~TCalcMemoBox() override;

    // Replaces the text with the lines and shows the window modally; returns when it closes.
    void Execute(const QStringList &lines);

    QPointer<TCalcMemoForm> Form;
    QPointer<QPlainTextEdit> Memo;
    QPointer<QPushButton> OKButton;

public slots:
    void OKButtonClick();

private:
    void PlaceOverOwner();
    QPointer<QWidget> FOwner;
};

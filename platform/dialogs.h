// Every message box and file dialog of the program goes through the installed Prompter, so
// that tests can answer them without running modal loops.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// One entry of a file dialog's type list.
struct FileFilter {
    QString text;         // what the list shows, e.g. "Quandrelite  (*.trv)"
    QStringList patterns; // e.g. "*.trv", "*.TRV"
};

// Reads the "text|patterns|text|patterns" form, the patterns of one entry split at ";".
QList<FileFilter> ParseFileFilters(const QString &pipeList);
// The entry in Qt's "text (pattern pattern)" form; the text is kept as it is when it already
// ends with exactly these patterns in parentheses.
QString QtFilterText(const FileFilter &filter);

struct FileDialogOptions {
    QString title;
    QString directory;
    QString fileName;
    QList<FileFilter> filters;
    int filterIndex = 1; // the entry chosen when the dialog opens, counted from 1
    // Added to a name given without extension (a leading point is ignored). In a save dialog
    // it follows the file type chosen, whose first pattern "*.ext" gives it.
    QString defaultSuffix;
    bool confirmOverwrite = false;
};

struct FileDialogAnswer {
    bool accepted = false;
    QString fileName;
    int filterIndex = 1; // the entry chosen when the dialog closed, counted from 1
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A modal message box; the button pressed, or NoButton when the box was closed otherwise.
    virtual QMessageBox::StandardButton Message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    virtual FileDialogAnswer OpenFileName(QWidget *parent, const FileDialogOptions &options) = 0;
    virtual FileDialogAnswer SaveFileName(QWidget *parent, const FileDialogOptions &options) = 0;
};

// The installed prompter: the real dialogs unless a test installed its own.
Prompter &Prompts();
// Installs a prompter (not owned); nullptr goes back to the real dialogs.
void SetPrompter(Prompter *prompter);

// A message box titled with the application's name.
QMessageBox::StandardButton ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// An information box with an OK button.
void ShowMessage(QWidget *parent, const QString &text);

// Runs an operation of the user interface (a command, an event handler); an error that reaches
// this point is shown in an error box over parent instead of leaving the handler, as nothing may
// be thrown back into Qt's event loop. True when the operation ran to its end.
bool Guarded(QWidget *parent, const std::function<void()> &operation);

// A prompter that answers from lists given beforehand and records every question.
// An unanswered message box counts as closed (NoButton); an unanswered file dialog as cancelled.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind { Message, OpenFile, SaveFile };
    struct Question {
        Kind kind = Kind::Message;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        FileDialogOptions options;
    };

    ScriptedPrompter();           // installs itself
    ~ScriptedPrompter() override; // and goes back to the real dialogs

    QList<QMessageBox::StandardButton> messageAnswers;
    QList<FileDialogAnswer> fileAnswers;
    QList<Question> asked;
    // The texts of the message boxes asked, in order.
    QStringList MessagesAsked() const;

    QMessageBox::StandardButton Message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    FileDialogAnswer OpenFileName(QWidget *parent, const FileDialogOptions &options) override;
    FileDialogAnswer SaveFileName(QWidget *parent, const FileDialogOptions &options) override;

private:
    Prompter *FPrevious = nullptr;
};

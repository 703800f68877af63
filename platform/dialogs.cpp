/*
 * Routes message boxes and file dialogs through a Prompter. Prompts() returns the one set by
 * SetPrompter, or the built-in DialogPrompter that shows real Qt dialogs. ScriptedPrompter
 * installs itself on construction, records each question and answers from queued replies, putting
 * the previous prompter back when destroyed. ParseFileFilters and QtFilterText turn a
 * pipe-separated filter list into Qt name filters. Guarded runs a command and turns any exception
 * into an error message box.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

#include <exception>

// Pieces pair up as text then patterns: "CSV|*.csv;*.txt|All|*.*" gives two filters, the first
// with *.csv and *.txt. A trailing unpaired piece is dropped.
QList<FileFilter> ParseFileFilters(const QString &pipeList)
{
    QList<FileFilter> out;
    const QStringList pieces = pipeList.split(u'|');
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        FileFilter f;
        f.text = pieces[i];
        for (const QString &p : pieces[i + 1].split(u';', Qt::SkipEmptyParts))
            f.patterns << p.trimmed();
        out << f;
    }
    return out;
}

QString QtFilterText(const FileFilter &filter)
{
    // Qt reads the patterns from the last parentheses of the text.
    const QString joined = filter.patterns.join(u' ');
    // A text that already ends in its patterns is kept, so "CSV (*.csv)" stays as it is while
    // "CSV" becomes "CSV (*.csv)".
    if (filter.text.endsWith(u'(' + joined + u')'))
        return filter.text;
    return filter.text + QStringLiteral(" (") + joined + u')';
}

namespace {

// The extension of a filter's first pattern ("*.csv" gives "csv"); empty when it has none.
QString FilterSuffix(const FileFilter &filter)
{
    if (filter.patterns.isEmpty())
        return QString();
    const QString &p = filter.patterns.constFirst();
    if (!p.startsWith(QStringLiteral("*.")))
        return QString();
    const QString suffix = p.mid(2);
    // A wildcard extension such as "*.*" gives no suffix.
    return suffix.contains(u'*') || suffix.contains(u'?') ? QString() : suffix;
}

class DialogPrompter : public Prompter {
public:
    QMessageBox::StandardButton Message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(icon, title, text, buttons, parent);
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        const int result = box.exec();
        const auto pressed = static_cast<QMessageBox::StandardButton>(result);
        // A result that is not among the offered buttons gives NoButton.
        return buttons.testFlag(pressed) ? pressed : QMessageBox::NoButton;
    }

    FileDialogAnswer OpenFileName(QWidget *parent, const FileDialogOptions &options) override
    {
        return Run(parent, options, QFileDialog::AcceptOpen);
    }

    FileDialogAnswer SaveFileName(QWidget *parent, const FileDialogOptions &options) override
    {
        return Run(parent, options, QFileDialog::AcceptSave);
    }

private:
    static FileDialogAnswer Run(QWidget *parent, const FileDialogOptions &options, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent, options.title, options.directory);
        dialog.setAcceptMode(mode);
        // Opening demands an existing file; saving accepts any name.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        QStringList names;
        for (const FileFilter &f : options.filters)
            names << QtFilterText(f);
        if (!names.isEmpty()) {
            dialog.setNameFilters(names);
            // filterIndex is 1-based and clamped, so 0 selects the first filter and 5 with three
            // filters selects the third.
            const int index = qBound(1, options.filterIndex, int(names.size()));
            dialog.selectNameFilter(names[index - 1]);
        }
        // A leading dot is dropped: ".csv" becomes "csv".
        const QString givenSuffix =
            options.defaultSuffix.startsWith(u'.') ? options.defaultSuffix.mid(1) : options.defaultSuffix;
        if (!givenSuffix.isEmpty())
            dialog.setDefaultSuffix(givenSuffix);
        if (mode == QFileDialog::AcceptSave && !givenSuffix.isEmpty()) {
            // A name typed without extension gets the one of the file type chosen, so that it
            // says what the file will hold.
            const QList<FileFilter> filters = options.filters;
            // names and filters were built in the same order, so a filter's position in names
            // picks its FileFilter. A filter without a plain extension falls back to the given
            // suffix.
            auto follow = [&dialog, filters, names, givenSuffix](const QString &name) {
                const qsizetype i = names.indexOf(name);
                const QString suffix = i >= 0 ? FilterSuffix(filters[i]) : QString();
                dialog.setDefaultSuffix(suffix.isEmpty() ? givenSuffix : suffix);
            };
            // Applies the suffix of the filter selected at the start.
            if (!names.isEmpty())
                follow(dialog.selectedNameFilter());
            // Follows every later change of the chosen filter while the dialog runs.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
        }
        // When confirmOverwrite is false, saving over an existing file asks nothing.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
        if (!options.fileName.isEmpty())
            dialog.selectFile(options.fileName);
        FileDialogAnswer answer;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return answer;
        answer.accepted = true;
        answer.fileName = dialog.selectedFiles().constFirst();
        // The returned index is 1-based; a filter name not found gives indexOf -1, which becomes
        // 1.
        answer.filterIndex = std::max<int>(1, int(names.indexOf(dialog.selectedNameFilter())) + 1);
        return answer;
    }
};

DialogPrompter g_dialogPrompter;
// While this is null, Prompts() uses the dialog prompter.
Prompter *g_prompter = nullptr;

} // namespace

Prompter &Prompts() { return g_prompter ? *g_prompter : g_dialogPrompter; }

void SetPrompter(Prompter *prompter) { g_prompter = prompter; }

QMessageBox::StandardButton ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QApplication::applicationName();
    return Prompts().Message(parent, icon, title, text, buttons, defaultButton);
}

void ShowMessage(QWidget *parent, const QString &text)
{
    ShowMessageBox(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

// Returns true when operation finishes. On any exception it shows the error in a critical message
// box and returns false.
bool Guarded(QWidget *parent, const std::function<void()> &operation)
{
    QString message;
    try {
        operation();
        return true;
    } catch (const std::exception &e) {
        message = QStringLiteral("The command stopped because of an error: ") + QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("The command stopped because of an unexpected error.");
    }
    // An exception from the message box is swallowed, so Guarded still returns false instead of
    // throwing.
    try {
        ShowMessageBox(parent, QMessageBox::Critical, message, QMessageBox::Ok, QMessageBox::Ok);
    } catch (...) {
        // Not even the message box could be shown: there is nothing left to tell the user with.
    }
    return false;
}

// Saves the current prompter, which may be null, and puts itself in its place.
ScriptedPrompter::ScriptedPrompter() : FPrevious(g_prompter) { SetPrompter(this); }

ScriptedPrompter::~ScriptedPrompter()
{
    // Restores the saved prompter only while this one is still active, so a prompter set later is
    // not replaced.
    if (g_prompter == this)
        SetPrompter(FPrevious);
}

QStringList ScriptedPrompter::MessagesAsked() const
{
    QStringList texts;
    for (const Question &q : asked)
        if (q.kind == Kind::Message)
            texts << q.text;
    return texts;
}

QMessageBox::StandardButton ScriptedPrompter::Message(QWidget *, QMessageBox::Icon icon, const QString &title,
                                                      const QString &text, QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton)
{
    Question q;
    q.kind = Kind::Message;
    q.icon = icon;
    q.title = title;
    q.text = text;
    q.buttons = buttons;
    asked << q;
    // Replies are used in the order queued; an empty queue answers NoButton.
    return messageAnswers.isEmpty() ? QMessageBox::NoButton : messageAnswers.takeFirst();
}

FileDialogAnswer ScriptedPrompter::OpenFileName(QWidget *, const FileDialogOptions &options)
{
    Question q;
    q.kind = Kind::OpenFile;
    q.title = options.title;
    q.options = options;
    asked << q;
    // Open and save share one queue of file replies; an empty queue gives a default-constructed
    // answer.
    return fileAnswers.isEmpty() ? FileDialogAnswer{} : fileAnswers.takeFirst();
}

FileDialogAnswer ScriptedPrompter::SaveFileName(QWidget *, const FileDialogOptions &options)
{
    Question q;
    q.kind = Kind::SaveFile;
    q.title = options.title;
    q.options = options;
    asked << q;
    return fileAnswers.isEmpty() ? FileDialogAnswer{} : fileAnswers.takeFirst();
}

/*
 * Bridges the drawing-file reader's user interface to the program. Busy states and the progress
 * bar go to the shared busy box; questions, errors and messages become message boxes owned by the
 * parent. The progress methods keep their own position and maximum so that the bar's int range is
 * never exceeded.
 */
#include "plot/readerprompts.h"

#include "plot/busybox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace {

// The reader's UTF-8 text, with each CR LF turned into a single LF.
QString Text(std::string_view s)
{
    QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

TReaderPrompts::TReaderPrompts(TThinking_box &box, QWidget *parent) : FBox(box), FParent(parent) {}

void TReaderPrompts::show_busy(std::string_view message) { FBox.ShowBusy(nullptr, message); }

void TReaderPrompts::show_busy_with_bar(std::string_view message) { FBox.ShowBusyWithBar(nullptr, message); }

void TReaderPrompts::hide_busy() { FBox.HideBusy(); }

void TReaderPrompts::reset_progress(long long maximum)
{
    // Example: a maximum of 5,000,000,000 becomes INT_MAX, and a negative one becomes 0.
    FMaximum = std::clamp<long long>(maximum, 0, INT_MAX);
    FPosition = 0;
    FBox.bar->setRange(0, static_cast<int>(FMaximum));
    FBox.bar->setValue(0);
}

void TReaderPrompts::advance_progress(long long steps)
{
    // Negative steps count as zero, and the position never passes the maximum.
    FPosition = std::min(FMaximum, FPosition + std::max(0LL, steps));
    // Repaints the bar only when what it shows changes.
    FBox.bar->setValue(static_cast<int>(FPosition));
}

void TReaderPrompts::pause(int milliseconds) { FBox.Wait(milliseconds); }

bool TReaderPrompts::ask_continue(std::string_view title, std::string_view message)
{
    // Only the Ok button counts as going on; Cancel and closing the box both return false.
    return QMessageBox::warning(FParent, Text(title), Text(message), QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Ok) == QMessageBox::Ok;
}

void TReaderPrompts::show_error(std::string_view title, std::string_view message)
{
    QMessageBox::warning(FParent, Text(title), Text(message), QMessageBox::Ok);
}

void TReaderPrompts::show_message(std::string_view message)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), Text(message), QMessageBox::Ok, FParent);
    box.exec();
}

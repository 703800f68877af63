/*
 * Implements the dialog-test helpers: a poll that finds the modal window and acts on it,
 * byte-level file reads and writes, arrow-key selection in a combo box, and a scoped swap of the
 * appdata environment variable. WhenModal only arms a timer, so it must be called before the code
 * that blocks in exec(); its timer then fires from inside that exec's event loop.
 */
#include "dialog_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Counts the showings handled, so a guard only closes the showing it was set for.
int ShowingsHandled = 0;
} // namespace

void WhenModal(std::function<void(QWidget *modal)> act)
{
    // The timer has no parent; it deletes itself through deleteLater on both the found and the
    // given-up paths.
    auto *poll = new QTimer;
    poll->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            // At a 5 ms interval, 400 empty polls is about two seconds before the test is failed.
            if (++*tries > 400) {
                poll->deleteLater();
                ADD_FAILURE() << "no modal window came up";
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        // The guarded pointer turns null if the window is destroyed, so the delayed check below
        // skips it.
        QPointer<QWidget> shown = modal;
        // Each handled showing gets a number; if another WhenModal handles a later showing within
        // the three seconds, the counter has moved on and this guard leaves that window alone.
        const int showing = ++ShowingsHandled;
        act(modal);
        QTimer::singleShot(3000, [shown, showing] {
            if (shown && shown->isVisible() && showing == ShowingsHandled) {
                ADD_FAILURE() << "the modal window was left open";
                // A dialog is rejected so its exec() returns; any other widget is just closed.
                if (auto *d = qobject_cast<QDialog *>(shown.data()))
                    d->done(QDialog::Rejected);
                else
                    shown->close();
            }
        });
    });
    poll->start();
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    // A marker value instead of an error lets a byte comparison fail with a readable difference.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT in a void function returns at once on failure, so nothing is written after a failed
    // open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void ChooseByKeys(QComboBox *combo, int index)
{
    combo->setFocus();
    // Each key press moves one item, so the combo steps through every index between its current
    // one and the target, as a user's presses would.
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

TempAppData::TempAppData()
{
    // Whether the variable existed is kept apart from its value, so the destructor can unset it
    // instead of leaving it set to an empty string.
    FHadAppData = qEnvironmentVariableIsSet("appdata");
    FOldAppData = qgetenv("appdata");
    // FDir is built before the body runs, so its folder already exists here.
    qputenv("appdata", FDir.path().toLocal8Bit());
}

TempAppData::~TempAppData()
{
    if (FHadAppData)
        qputenv("appdata", FOldAppData);
    else
        qunsetenv("appdata");
}

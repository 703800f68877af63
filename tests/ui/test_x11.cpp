// The program's windows on a real X screen, as the window manager shows them: the titles it
// reads from the windows (_NET_WM_NAME, read back with xprop) and where the main window opens.
// The program runs through on_xvfb.sh on a 1280 x 800 Xvfb screen, bare or with a window
// manager, at 96 or 144 dots per inch; without an X screen or xprop the cases skip and say so.
#include "platform/dialogs.h"
#include "platform/screenscale.h"
#include "ui/Main.h"
#include "ui/logwindow.h"
#include "ui/programbody.h"

#include "tests/common/x11_screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString XpropProgram() { return QStandardPaths::findExecutable(QStringLiteral("xprop")); }

// The window's _NET_WM_NAME as xprop prints it, without the quotes; empty when it has none.
QString NetWmName(const QWidget *window)
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xprop.setProcessEnvironment(env);
    xprop.start(XpropProgram(), {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("-notype"),
                                 QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(5000))
        return QString();
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype first = out.indexOf(u'"'), last = out.lastIndexOf(u'"');
    if (first < 0 || last <= first)
        return QString();
    QString name = out.mid(first + 1, last - first - 1);
    name.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    name.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return name;
}

// The title the window manager is given for the window, once it reads as expected or after two
// seconds (a new title reaches the X server a little later).
QString ShownTitle(QWidget *window, const QString &expected)
{
    QString shown;
    const QDeadlineTimer deadline(2000);
    do {
        QCoreApplication::processEvents();
        shown = NetWmName(window);
        if (shown == expected)
            break;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return shown;
}

// The program's main window as the program body makes it, shown on the X screen.
class WindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto why = screentest::MissingScreen())
            GTEST_SKIP() << *why;
        PrepareApplication(false);
        CreateForms();
        ASSERT_TRUE(frmMain);
        w = frmMain;
        w->CommandLine.clear();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        if (w)
            FreeForms();
    }

    QPointer<TfrmMain> w;
};

} // namespace

TEST_F(WindowsOnScreen, TitlesAreTheWindowsOwn)
{
    if (XpropProgram().isEmpty())
        GTEST_SKIP() << "needs xprop (Debian package x11-utils)";
    EXPECT_EQ(ShownTitle(w, "Quandrelite V3.06").toStdString(), "Quandrelite V3.06");
    const QString withFile = w->CaptionWithFile("/data/loop 7.trv");
    w->setWindowTitle(withFile);
    EXPECT_EQ(ShownTitle(w, withFile).toStdString(), "Quandrelite V3.06 - /data/loop 7.trv");

    // The computation-log window.
    QString logTitle = "not shown";
    QTimer::singleShot(0, w, [&] {
        if (QTest::qWaitForWindowExposed(w->LogBox->Form))
            logTitle = ShownTitle(w->LogBox->Form, "Computation information");
        w->LogBox->OKButton->click();
    });
    w->LogBox->Execute({});
    EXPECT_EQ(logTitle.toStdString(), "Computation information");

    // A message box carries the program's name.
    QString boxTitle = "not shown";
    QTimer::singleShot(0, w, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                if (QTest::qWaitForWindowExposed(box))
                    boxTitle = ShownTitle(box, "Quandrelite");
                box->button(QMessageBox::Ok)->click();
            }
    });
    ShowMessage(w, QStringLiteral("A message."));
    EXPECT_EQ(boxTitle.toStdString(), "Quandrelite");
}

TEST_F(WindowsOnScreen, MainWindowOpensWithinTheScreen)
{
    // A window manager frames the window a moment after it is shown.
    const QDeadlineTimer deadline(2000);
    while (w->frameGeometry() == w->geometry() && !deadline.hasExpired())
        QTest::qWait(50);
    QTest::qWait(200);

    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " on " << area.width() << "x" << area.height();
    // The window has the size it was laid out for, as far as the screen holds it.
    const QSize design(ScaledPixels(1030), ScaledPixels(595));
    const QSize room = area.size() - (frame.size() - client.size());
    EXPECT_EQ(client.size(), design.boundedTo(room)) << ScreenScaleFactor();
}

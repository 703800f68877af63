// The plot command on a real X screen, as a user meets it: the program's windows, a traverse
// typed, saved and computed, then the main window's plot button clicked while the template
// drawing holds nothing but an ENTITIES section of one line. The drawing reader, called from
// the plot window's show, then shows a message in its busy box and pauses for each part it
// misses, and the plot window says in a message box that the station symbols are missing.
// screen_grab, a program of its own, takes pictures of the screen meanwhile: each of the
// reader's messages must be there as the box paints itself, and the message box must be there
// with its text while it waits for its answer. The program runs through on_xvfb.sh, bare and
// with a window manager; without an X screen the case skips and says so.
#include "mainplot_fixture.h"

#include "plot/busybox.h"
#include "tests/plot/screen_grabber.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace mainwindowtest;
using namespace screentest;
namespace fs = std::filesystem;

const char *const OneLineTemplate = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n"
                                    "11\n100\n21\n100\n31\n0\n0\nENDSEC\n0\nEOF\n";

// What the reader shows for it, each message through one of its pauses.
const char *const ReaderMessages[] = {
    "No Header or invalid Header section in DXF file", "No Layers or invalid Tables section in DXF file",
    "No Blocks or invalid Blocks section in DXF file", "File contained no Max/Min extents. Scanning..."};

// The program's busy box showing the message, as it paints itself, where it stands: in the
// middle of the screen.
Expected BusyBoxShowing(const char *message)
{
    Thinking_box->ShowBusy(nullptr, message);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size = Thinking_box->size();
    return {QString::fromUtf8(message), Thinking_box->grab().toImage().convertToFormat(QImage::Format_RGB32),
            QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size)};
}

class MainPlotOnScreen : public MainPlotTest {
protected:
    void SetUp() override
    {
        if (const auto why = MissingScreen())
            GTEST_SKIP() << *why;
        MainPlotTest::SetUp();
        // The pictures stay where they are when the case fails.
        Pictures = fs::temp_directory_path() / ("quandrelite-plot-x11-" + std::to_string(::getpid()));
        fs::create_directories(Pictures);
    }
    void TearDown() override
    {
        if (!Pictures.empty() && !HasFailure())
            fs::remove_all(Pictures);
        MainPlotTest::TearDown();
    }

    fs::path Pictures;
};

TEST_F(MainPlotOnScreen, ReaderMessagesAndTheMessageBoxAfterThemAreOnTheScreen)
{
    TypeSaveAndComputeFiveStations();
    filetest::WriteAll(fs::path(TfrmPlotTraverse::TemplatePath().toStdString()), OneLineTemplate);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ScreenGrabber middle(Pictures, QStringLiteral("middle"),
                         QRect(screen.center().x() - 320, screen.center().y() - 60, 640, 120));
    ASSERT_TRUE(middle.ready) << "screen_grab did not start";

    // The message box is answered once a picture of the screen shows it as it paints itself, or
    // after a generous while; the plot window is closed once it is up.
    std::unique_ptr<ScreenGrabber> aroundBox;
    Expected messageBox;
    double messageBoxShown = -1;
    QDeadlineTimer answerBy;
    bool plotShown = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
            // A window manager may still move it: it is looked for where it stands now.
            messageBox = {box->text(), box->grab().toImage().convertToFormat(QImage::Format_RGB32),
                          QRect(box->mapToGlobal(QPoint(0, 0)), box->size())};
            if (!aroundBox) {
                aroundBox = std::make_unique<ScreenGrabber>(Pictures, QStringLiteral("box"),
                                                            messageBox.at.adjusted(-80, -80, 80, 80) & screen);
                answerBy = QDeadlineTimer(20000);
                messageBoxShown = 0;
            }
            messageBoxShown =
                std::max(messageBoxShown, BestLikeness(aroundBox->NewPictures(), aroundBox->Area(), messageBox));
            if (messageBoxShown >= 0.99 || answerBy.hasExpired() || !aroundBox->ready)
                box->button(QMessageBox::Ok)->click();
        } else if (modal == frmPlotTraverse.data()) {
            plotShown = true;
            frmPlotTraverse->tbtExit->click();
        }
    });
    watch.start();
    // The plot window's own message boxes, not the scripted answers.
    SetPrompter(nullptr);
    QTest::mouseClick(w->tbtViewPlot, Qt::LeftButton);
    SetPrompter(&prompts);
    watch.stop();
    const std::vector<QImage> pictures = middle.Stop();
    if (aroundBox)
        aroundBox->Stop();

    EXPECT_TRUE(plotShown) << "the plot window was not shown";
    ASSERT_FALSE(pictures.empty());
    for (const char *message : ReaderMessages) {
        const Expected e = BusyBoxShowing(message);
        // The box itself has its text, drawn dark on its face.
        EXPECT_GT(DarkPixels(e.picture), 10 * e.what.size()) << message;
        EXPECT_GE(BestLikeness(pictures, middle.Area(), e), 0.99)
            << "\"" << message << "\" is not on the screen as the box paints it; " << pictures.size()
            << " pictures kept in " << Pictures.string();
    }
    Thinking_box->HideBusy();

    ASSERT_GE(messageBoxShown, 0) << "no message box was shown";
    EXPECT_TRUE(messageBox.what.contains(QStringLiteral("has no blocks \"BM\" and \"TBM\"")))
        << messageBox.what.toStdString();
    ASSERT_TRUE(aroundBox && aroundBox->ready) << "screen_grab did not start for the message box";
    EXPECT_GE(messageBoxShown, 0.99) << "the message box is not on the screen as it paints itself; pictures kept in "
                                     << Pictures.string();
}

} // namespace

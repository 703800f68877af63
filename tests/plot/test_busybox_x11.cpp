// The busy box on a real X screen, bare and with a window manager: another program takes
// pictures of the screen while the box is up, and the box must be there as it paints itself,
// with its message (and its bar), both while its caller works without handing control back and
// during the drawing reader's pauses. The program runs through tests/ui/on_xvfb.sh on a
// 1280 x 800 Xvfb screen; without an X screen the cases skip and say so.
#include "platform/dialogs.h"
#include "plot/busybox.h"
#include "plot/plottraverse.h"
#include "tests/common/file_helpers.h"
#include "tests/plot/computed_loop.h"
#include "tests/plot/screen_grabber.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace screentest;

// The box as it paints itself, and where it stands: the middle of the screen (a window manager
// may tell the program otherwise for a moment).
Expected AsShown(TThinking_box &box)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size = box.size();
    return {box.think_msg->text(), box.grab().toImage().convertToFormat(QImage::Format_RGB32),
            QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size)};
}

// The middle of the screen, where the box stands.
QRect Middle()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QRect(screen.center().x() - 320, screen.center().y() - 60, 640, 120);
}

// Checks that some picture of the screen shows each box as it paints itself; the pictures are
// kept where they are when one does not.
void ExpectEachShown(const std::vector<Expected> &expected, const std::vector<QImage> &pictures, const QRect &area,
                     const fs::path &dir, bool &keep)
{
    ASSERT_FALSE(pictures.empty());
    for (const Expected &e : expected) {
        // The box itself has its text, drawn dark on its face.
        EXPECT_GT(DarkPixels(e.picture), 10 * e.what.size()) << e.what.toStdString();
        const double best = BestLikeness(pictures, area, e);
        EXPECT_GE(best, 0.99) << "\"" << e.what.toStdString() << "\" at " << e.at.x() << "," << e.at.y() << " "
                              << e.at.width() << "x" << e.at.height() << " is not on the screen; " << pictures.size()
                              << " pictures kept in " << dir.string();
        keep = keep || best < 0.99;
    }
}

class BusyBoxOnScreen : public filetest::TempDirTest {
protected:
    void SetUp() override
    {
        if (const auto why = MissingScreen())
            GTEST_SKIP() << *why;
        TempDirTest::SetUp();
    }
    void TearDown() override
    {
        if (!Dir.empty() && !keep)
            TempDirTest::TearDown();
    }

    // The user-interface thread at work for a while, handing nothing back to the event loop.
    static void Work() { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); }

    bool keep = false;
};

// Shown, given another message and size, and shown with its bar again: each time the box is on
// the screen while its caller goes on working.
TEST_F(BusyBoxOnScreen, IsReadableWhileItsCallerWorks)
{
    TThinking_box box;
    ScreenGrabber grabber(Dir, QStringLiteral("grab"), Middle());
    ASSERT_TRUE(grabber.ready) << "screen_grab did not start";
    std::vector<Expected> expected;
    box.bar->setRange(0, 4);
    box.ShowBusyWithBar(nullptr, "Reading DXF file...");
    expected.push_back(AsShown(box));
    Work();
    box.ShowBusy(nullptr, "No Header or invalid Header section in DXF file");
    expected.push_back(AsShown(box));
    Work();
    box.ShowBusyWithBar(nullptr, "Reading DXF file...");
    box.bar->setValue(3);
    expected.push_back(AsShown(box));
    Work();
    box.HideBusy();
    ExpectEachShown(expected, grabber.Stop(), grabber.Area(), Dir, keep);
}

// The plot window reads a template that holds only entities: the reader's four messages stand
// in the box for its pauses, each on the screen.
TEST_F(BusyBoxOnScreen, ShowsTheReadersMessagesThroughItsPauses)
{
    qputenv("appdata", QByteArray::fromStdString(Dir.string()));
    const fs::path templateFile = TfrmPlotTraverse::TemplatePath().toStdString();
    fs::create_directories(templateFile.parent_path());
    filetest::WriteAll(templateFile, "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nL\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n");
    // The template lacks the station symbols: the window says so, and the box is answered.
    ScriptedPrompter prompts;
    CreateThinkingBox();
    const plottest::ComputedLoop loop(6);
    ASSERT_TRUE(loop.Computed());
    {
        TfrmPlotTraverse window;
        window.SetCalcList(&loop.List());
        ScreenGrabber grabber(Dir, QStringLiteral("grab"), Middle());
        ASSERT_TRUE(grabber.ready) << "screen_grab did not start";
        // The show builds the plot, and so reads the template.
        window.show();
        const std::vector<QImage> pictures = grabber.Stop();
        EXPECT_FALSE(Thinking_box->isVisible());
        std::vector<Expected> expected;
        for (const char *message :
             {"No Header or invalid Header section in DXF file", "No Layers or invalid Tables section in DXF file",
              "No Blocks or invalid Blocks section in DXF file", "File contained no Max/Min extents. Scanning..."}) {
            Thinking_box->ShowBusy(nullptr, message);
            expected.push_back(AsShown(*Thinking_box));
        }
        Thinking_box->HideBusy();
        ExpectEachShown(expected, pictures, grabber.Area(), Dir, keep);
        window.hide();
    }
    ReleaseThinkingBox();
    qunsetenv("appdata");
}

} // namespace

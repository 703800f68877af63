// The busy box's size, place and texts, and the program's message boxes for the drawing reader.
#include "drawing/reader.h"
#include "platform/theme.h"
#include "plot/busybox.h"
#include "plot/readerprompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The message is 47 characters long, so the box's expected width below is 47 character widths plus
// 12.
const std::string Message47(47, 'm');

// Only this screen's width and height enter the centring arithmetic below, not its origin.
QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

TEST(BusyBox, AsMade)
{
    TThinking_box box;
    // A fresh box is hidden, disabled and 272 x 98 until a Show call sizes it to its message.
    EXPECT_EQ(box.size(), QSize(272, 98));
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.isEnabled());
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(box.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(box.think_msg->text(), "You should not see this");
    EXPECT_EQ(box.think_msg->frameStyle(), QFrame::Panel | QFrame::Sunken);
    EXPECT_TRUE(box.barpanel->isHidden());
    EXPECT_EQ(box.bar->geometry(), QRect(59, 4, 150, 13));
    EXPECT_EQ(box.bar->minimum(), 0);
    EXPECT_EQ(box.bar->maximum(), 100);
    EXPECT_EQ(box.think_msg->font().pixelSize(), 12);
    const QFontMetrics metrics(box.think_msg->font());
    EXPECT_EQ(box.char_width(), metrics.horizontalAdvance(QLatin1Char('8')));
    EXPECT_EQ(box.char_height(), metrics.height());
    EXPECT_GT(box.char_width(), 0);
}

TEST(BusyBox, MessageAloneSitsInTheMiddleOfTheScreen)
{
    TThinking_box box;
    box.ShowBusy(nullptr, Message47);
    // The box is the message width plus 12 and one line plus 6; with a character width of 7 and a
    // height of 15 that is 341 x 21, placed on a 1280 x 800 screen at ((1280 - 341) / 2, (800 -
    // 21) / 2) = (469, 389), the divisions rounding down.
    const int w = 47 * box.char_width() + 12, h = box.char_height() + 6;
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.geometry(), QRect((Screen().width() - w) / 2, (Screen().height() - h) / 2, w, h));
    EXPECT_EQ(box.think_msg->text(), QString::fromStdString(Message47));
    EXPECT_EQ(box.think_msg->geometry(), QRect(0, 0, w, h));
    EXPECT_TRUE(box.barpanel->isHidden());
}

TEST(BusyBox, BarAddsItsStripAndShowBusyTakesItAway)
{
    TThinking_box box;
    box.ShowBusyWithBar(nullptr, "Reading DXF file...");
    // The message has 19 characters; the bar strip adds 24 pixels to the message-alone height of
    // char_height + 6, giving + 30.
    const int w = 19 * box.char_width() + 12, h = box.char_height() + 30;
    EXPECT_EQ(box.geometry(), QRect((Screen().width() - w) / 2, (Screen().height() - h) / 2, w, h));
    EXPECT_TRUE(box.barpanel->isVisible());
    // The strip is the bottom 24 pixels at full width, the message takes the rest, and the bar is
    // inset 8 pixels on each side.
    EXPECT_EQ(box.barpanel->geometry(), QRect(0, h - 24, w, 24));
    EXPECT_EQ(box.think_msg->geometry(), QRect(0, 0, w, h - 24));
    EXPECT_EQ(box.bar->geometry(), QRect(8, 4, w - 16, 13));

    // Showing the same message without the bar only drops the strip: the height falls by 24 and
    // the width stays.
    box.ShowBusy(nullptr, "Reading DXF file...");
    EXPECT_EQ(box.height(), h - 24);
    EXPECT_EQ(box.width(), w);
    EXPECT_TRUE(box.barpanel->isHidden());

    box.HideBusy();
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.barpanel->isHidden());
}

TEST(BusyBox, CentredOverAControl)
{
    QWidget window;
    window.setGeometry(100, 80, 641, 300);
    window.show();
    TThinking_box box;
    box.ShowBusy(&window, Message47);
    const int w = 47 * box.char_width() + 12, h = box.char_height() + 6;
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    // Over a control the box is centred on that control, offset by the control's global origin
    // rather than by the screen's.
    EXPECT_EQ(box.geometry(), QRect((641 - w) / 2 + origin.x(), (300 - h) / 2 + origin.y(), w, h));
}

// The message is black, as the form declares; under the program's dark look the box keeps a
// light face, or the black message would stand on a face nearly as dark.
TEST(BusyBox, BlackMessageStaysOnALightFaceUnderTheDarkLook)
{
    // ApplyForcedTheme changes the look of the whole application, so the style and palette are
    // saved here and restored at the end for the tests that follow.
    const QPalette applicationPalette = QApplication::palette();
    const QString applicationStyle = QApplication::style()->name();
    for (const bool dark : {false, true}) {
        ApplyForcedTheme(dark);
        TThinking_box box;
        box.ShowBusy(nullptr, "No Header or invalid Header section in DXF file");
        const QImage picture = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        long light = 0, black = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                light += grey > 200;
                black += grey < 60;
            }
        const long all = long(picture.width()) * picture.height();
        EXPECT_GT(light, all / 2) << (dark ? "dark" : "light") << " look";
        // The message has 47 characters, so at least 10 black pixels per character are asked for,
        // while fewer than a third black shows the face itself is not dark.
        EXPECT_GT(black, 47 * 10) << (dark ? "dark" : "light") << " look";
        EXPECT_LT(black, all / 3) << (dark ? "dark" : "light") << " look";
        box.HideBusy();
    }
    QApplication::setStyle(applicationStyle);
    QApplication::setPalette(applicationPalette);
}

TEST(BusyBox, ProgramInstanceIsMadeAndReleased)
{
    // CreateThinkingBox sets the program-wide Thinking_box, and ReleaseThinkingBox sets it back to
    // null.
    CreateThinkingBox();
    ASSERT_NE(Thinking_box, nullptr);
    ReleaseThinkingBox();
    EXPECT_EQ(Thinking_box, nullptr);
}

// Presses the button of the next message box once it is shown, noting its title, text and icon.
struct BoxAnswer {
    explicit BoxAnswer(QMessageBox::StandardButton b) : button(b) {}

    QMessageBox::StandardButton button;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    void arm()
    {
        // The caller blocks inside the message box's own event loop, so a zero-delay timer fires
        // only once that box is up; arm must therefore come before the call, and the BoxAnswer
        // must outlive it.
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A failed ASSERT here leaves only the lambda, so the modal box then stays open.
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(button)->click();
        });
    }
};

TEST(ReaderPrompts, BarCountsToItsMaximumAndBoxesAnswer)
{
    TThinking_box box;
    TReaderPrompts prompts(box);
    // The maximum set here caps the bar: after advancing 3 and then 9, the bar stands at 5, not
    // past it.
    prompts.reset_progress(5);
    prompts.show_busy_with_bar("Reading DXF file...");
    EXPECT_TRUE(box.barpanel->isVisible());
    prompts.advance_progress(3);
    EXPECT_EQ(box.bar->value(), 3);
    prompts.advance_progress(9);
    EXPECT_EQ(box.bar->value(), 5);
    EXPECT_EQ(box.bar->maximum(), 5);
    prompts.hide_busy();
    EXPECT_FALSE(box.isVisible());

    BoxAnswer cancel(QMessageBox::Cancel);
    cancel.arm();
    // Cancel makes ask_continue return false, and the CR LF pair in the text reaches the box as a
    // single newline.
    EXPECT_FALSE(prompts.ask_continue("DXF read error warning", "Bad\r\nError occured at or near line number 3"));
    EXPECT_EQ(cancel.title, "DXF read error warning");
    EXPECT_EQ(cancel.text, "Bad\nError occured at or near line number 3");
    EXPECT_EQ(cancel.icon, QMessageBox::Warning);
    BoxAnswer ok(QMessageBox::Ok);
    ok.arm();
    EXPECT_TRUE(prompts.ask_continue("DXF read error warning", "Bad"));
    BoxAnswer error(QMessageBox::Ok);
    error.arm();
    prompts.show_error("DXF Read Error", "User aborted");
    EXPECT_EQ(error.title, "DXF Read Error");
    EXPECT_EQ(error.icon, QMessageBox::Warning);
    BoxAnswer plain(QMessageBox::Ok);
    plain.arm();
    // show_message gives a box with no icon, unlike ask_continue and show_error, which show a
    // warning icon.
    prompts.show_message("This version only handles 16 ATTRIBs");
    EXPECT_EQ(plain.text, "This version only handles 16 ATTRIBs");
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
}

TEST(ReaderPrompts, MissingSectionsShowTheBusyTextsInTheBox)
{
    // The process id in the name keeps concurrent runs from sharing the file.
    const auto file =
        std::filesystem::temp_directory_path() / ("quandrelite-busy-" + std::to_string(::getpid()) + ".dxf");
    // The file has only an ENTITIES section with one POINT, so the header, tables and blocks
    // sections and the extents are all missing.
    std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nL\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n";
    TThinking_box box;
    // Records what the box shows, without the waits.
    struct Recording : TReaderPrompts {
        using TReaderPrompts::TReaderPrompts;
        TThinking_box *box = nullptr;
        QStringList shown;
        // Each pause notes the box's text, marked " [bar]" while the bar strip shows; the expected
        // list has no such marks, so the strip is hidden at every pause.
        void pause(int) override { shown << box->think_msg->text() + (box->barpanel->isVisible() ? " [bar]" : ""); }
    } prompts(box);
    // The inherited constructor cannot take the box pointer, so it is set here, before the reader
    // first pauses.
    prompts.box = &box;
    const auto drawing = DXF_Object::create_from_dxf(file.string(), nullptr, prompts);
    std::filesystem::remove(file);
    // One pause per missing part, in the order the reader meets them: header, tables, blocks, then
    // the extents scan.
    EXPECT_EQ(prompts.shown, (QStringList{"No Header or invalid Header section in DXF file",
                                          "No Layers or invalid Tables section in DXF file",
                                          "No Blocks or invalid Blocks section in DXF file",
                                          "File contained no Max/Min extents. Scanning..."}));
    EXPECT_FALSE(box.isVisible());
    // The reader still yields one layer even though the file has no tables section.
    EXPECT_EQ(drawing->layers.size(), 1u);
}

} // namespace

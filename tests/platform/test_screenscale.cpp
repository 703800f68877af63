#include "platform/screenscale.h"

#include "tests/common/text_ink.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ScreenScale, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(MulDiv(65, 120, 96), 81); // 81.25
    EXPECT_EQ(MulDiv(25, 120, 96), 31); // 31.25
    EXPECT_EQ(MulDiv(4, 120, 96), 5);   // 5.0
    EXPECT_EQ(MulDiv(2, 3, 4), 2);      // 1.5 -> 2
    EXPECT_EQ(MulDiv(-2, 3, 4), -2);    // -1.5 -> -2
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(ScreenScale, FactorFollowsTheScreenAndDesignResolutionChangesNothing)
{
    const double ppi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_DOUBLE_EQ(ScreenScaleFactor(), ppi / 96.0);
    QWidget w;
    w.setGeometry(4, 4, 65, 25);
    RescaleControl(&w, static_cast<int>(ppi));
    EXPECT_EQ(w.geometry(), QRect(4, 4, 65, 25));
}

TEST(ScreenScale, WindowFitsTheScreensAvailableArea)
{
    const QMargins openbox(1, 20, 1, 4), none;
    struct Case {
        const char *what;
        QSize wanted;
        QMargins frame;
        QRect area;
        QRect client;
    } cases[] = {
        {"room to spare: centred", {1030, 595}, none, {0, 0, 1280, 800}, {125, 102, 1030, 595}},
        {"centred with its frame", {1030, 595}, openbox, {0, 0, 1280, 800}, {125, 110, 1030, 595}},
        // The window laid out at 144 dpi on a 1280 x 800 screen.
        {"too large", {1545, 893}, none, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {"too large with its frame", {1545, 893}, openbox, {0, 0, 1280, 800}, {1, 20, 1278, 776}},
        {"too high only", {1000, 893}, openbox, {0, 0, 1280, 800}, {140, 20, 1000, 776}},
        // A panel takes the top of the screen; a second screen lies to the right of the first.
        {"area below a panel", {1545, 893}, openbox, {0, 30, 1280, 770}, {1, 50, 1278, 746}},
        {"second screen", {1030, 595}, none, {1280, 0, 1024, 768}, {1280, 86, 1024, 595}},
        // A frame larger than the area keeps its title bar on the area.
        {"frame alone too large", {100, 100}, QMargins(0, 50, 0, 50), {0, 0, 200, 80}, {50, 50, 100, 0}},
    };
    for (const Case &c : cases) {
        const QRect got = FitOnScreen(c.wanted, c.frame, c.area);
        EXPECT_EQ(got, c.client) << c.what << ": " << got.x() << "," << got.y() << " " << got.width() << "x"
                                 << got.height();
        const QRect outer = got.marginsAdded(c.frame);
        if (outer.height() <= c.area.height())
            EXPECT_TRUE(c.area.contains(outer)) << c.what;
        EXPECT_GE(outer.top(), c.area.top()) << c.what;
    }
}

// The reach of a text's ink above and below its baseline is that of the text as it is drawn,
// pixel row for pixel row, whatever fonts draw its characters: Thai in a Latin font is drawn in
// the Thai fallback font, whose stacked marks reach above the Latin font's ascent.
TEST(ScreenScale, InkExtentIsThatOfTheDrawnText)
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(9);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    QFont italic = arial;
    italic.setItalic(true);
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    struct Case {
        QFont font;
        QString text;
    };
    const Case cases[] = {
        {tahoma, QString::fromUtf8("ที่นี่ผู้ใหญ่")},
        {arial, QString::fromUtf8("Saved by: Quandrelite | Format Version: 2.50 เป็นรุ่นปัจจุบันล่าสุดแล้ว")},
        {italic, QString::fromUtf8("Saved by: Quandrelite | Format Version: 2.50 เป็นรุ่นปัจจุบันล่าสุดแล้ว")},
        {arial, QStringLiteral("Quandrelite gjpqy")},
        {tahoma, TallestTextSample()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TextInk ink = InkExtent(c.font, c.text);
        const textink::InkRows drawn = textink::UnclippedRows(c.font, c.text, dpi);
        ASSERT_FALSE(drawn.Empty());
        EXPECT_EQ(ink.above, -drawn.top);
        EXPECT_EQ(ink.below, drawn.bottom + 1);
    }
    // Stacked Thai marks reach higher than the tallest Latin letters, and the sample reaches as
    // high and as low as either.
    const TextInk thai = InkExtent(tahoma, QString::fromUtf8("ที่นี่"));
    const TextInk latin = InkExtent(tahoma, QStringLiteral("ÅÉgjpqy"));
    EXPECT_GT(thai.above, latin.above);
    const TextInk sample = InkExtent(tahoma, TallestTextSample());
    EXPECT_GE(sample.above, thai.above);
    EXPECT_GE(sample.below, std::max(thai.below, latin.below));
    EXPECT_EQ(InkExtent(tahoma, QString()).above, 0);
    EXPECT_EQ(InkExtent(tahoma, QString()).below, 0);
}

/*
 * Converts sizes laid out for 96 pixels per inch to the primary screen's resolution, places
 * windows on a screen's available area, and measures how far drawn text reaches above and below
 * its baseline. InkExtent lays the text out with Qt and takes each glyph's box from the raw font
 * that draws it, so glyphs drawn by fallback fonts count too. FitLineEditHeight uses that ink to
 * grow a line edit's minimum height until the text fits with a free row on each side.
 */
#include "platform/screenscale.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRawFont>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

double ScreenScaleFactor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    return screen->logicalDotsPerInch() / 96.0;
}

// For example, 10 design pixels at 120 pixels per inch give 10 × 1.25 = 12.5, which rounds to 13.
int ScaledPixels(double designPixels) { return static_cast<int>(std::lround(designPixels * ScreenScaleFactor())); }

void RescaleControl(QWidget *control, int designPpi)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!control || !screen || designPpi <= 0)
        return;
    const int ppiX = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    const int ppiY = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    // The scaling is skipped only when both axes match the design value; if either differs, both
    // are rescaled.
    if (ppiX == designPpi && ppiY == designPpi)
        return;
    // Geometry is relative to the parent, so scaling each level and then recursing scales the
    // whole tree. At 120 on a 96 design, a width of 80 becomes 100.
    const QRect g = control->geometry();
    const int left = MulDiv(g.left(), ppiX, designPpi);
    const int top = MulDiv(g.top(), ppiY, designPpi);
    const int width = MulDiv(g.width(), ppiX, designPpi);
    const int height = MulDiv(g.height(), ppiY, designPpi);
    control->setGeometry(left, top, width, height);
    for (QObject *child : control->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            RescaleControl(w, designPpi);
}

QRect FitOnScreen(const QSize &wanted, const QMargins &frame, const QRect &area)
{
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    // boundedTo keeps the framed window inside the area. expandedTo stops a frame wider than the
    // area from giving a negative client size.
    const QSize client = wanted.boundedTo(area.size() - decoration).expandedTo(QSize(0, 0));
    QRect outer(QPoint(0, 0), client + decoration);
    // For a wanted size of 800x600, frame margins 8,30,8,8 and a 1024x768 area at the origin, the
    // outer rectangle is 816x638 with its top left at 104,65. The client returned starts at 112,95
    // and is 800x600.
    outer.moveCenter(area.center());
    // Within the area; should the frame alone be larger than the area, its top left corner (with
    // the title bar) still is.
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer.marginsRemoved(frame);
}

QString TallestTextSample() { return QString::fromUtf8("ที่นี่ผู้ใหญ่ ปั้ฟี่ฝู ฎฏฐฤ ÅÉÖ gjpqy|"); }

TextInk InkExtent(const QFont &font, const QString &text)
{
    TextInk ink;
    if (text.isEmpty())
        return ink;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // With as many columns as characters, the whole text stays on one line, so the reach measured
    // is that of a single line.
    if (line.isValid())
        line.setNumColumns(int(text.size()));
    layout.endLayout();
    if (!line.isValid())
        return ink;
    // Glyph positions are on the baseline, the line's ascent below the layout's top.
    const qreal baseline = line.y() + line.ascent();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF box = raw.boundingRect(glyphs[i]).translated(positions[i]);
            // Glyphs with no ink, such as a space, are skipped.
            if (box.isEmpty())
                continue;
            // ceil rounds partial pixels outward, so a top 12.3 pixels above the baseline needs 13
            // rows.
            ink.above = std::max(ink.above, static_cast<int>(std::ceil(baseline - box.top())));
            ink.below = std::max(ink.below, static_cast<int>(std::ceil(box.bottom() - baseline)));
        }
    }
    return ink;
}

TextInk Taller(const TextInk &a, const TextInk &b) { return {std::max(a.above, b.above), std::max(a.below, b.below)}; }

void FitLineEditHeight(QLineEdit *edit, const QString &sample)
{
    if (!edit)
        return;
    const QFontMetrics metrics = edit->fontMetrics();
    const TextInk ink = InkExtent(edit->font(), sample);
    // The line boxes the edit may centre: its font's height for a Latin line, the taller box of
    // a line drawn partly in a fallback font.
    const int boxes[] = {metrics.height(), std::max(metrics.height(), metrics.boundingRect(sample).height())};
    auto fits = [&](int area) {
        for (const int box : boxes) {
            // This is the same centring the edit uses. For an area of 20, a box of 16 and an
            // ascent of 13, the baseline is 2 + 13 = 15, so ink reaching 14 above and 4 below
            // fits, and rows 0 and 19 stay free.
            const int baseline = (area - box + 1) / 2 + metrics.ascent();
            if (baseline - ink.above < 1 || baseline + ink.below > area - 1)
                return false;
        }
        return true;
    };
    // The text area at the edit's own size hint, as the edit lays it out: inside the frame and
    // the text margins.
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The area is measured at the size hint because the extra rows found are added to the hint's
    // height.
    option.rect = QRect(QPoint(0, 0), edit->sizeHint());
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect area =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    const int hinted = area.height();
    // The limit ends the search even if no height fits.
    const int limit = hinted + 4 * (ink.above + ink.below + metrics.height());
    int needed = hinted;
    while (needed < limit && !fits(needed))
        ++needed;
    // The minimum only grows: a larger existing minimum is kept.
    edit->setMinimumHeight(std::max(edit->minimumHeight(), edit->sizeHint().height() + needed - hinted));
}

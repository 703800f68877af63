// Where the ink of a text lies: in a picture of a control, and in the text drawn alone without
// anything to cut it, for the tests that check that a control shows every mark of its text.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <functional>

namespace textink {

// The first and last pixel rows that hold ink; empty when none does.
struct InkRows {
    int top = 0;
    int bottom = -1;
    bool Empty() const { return bottom < top; }
    int Height() const { return Empty() ? 0 : bottom - top + 1; }
};

// The rows of area in picture holding a pixel that isInk says is ink.
inline InkRows RowsOf(const QImage &picture, const QRect &area, const std::function<bool(QRgb)> &isInk)
{
    InkRows rows;
    bool any = false;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (isInk(picture.pixel(x, y))) {
                if (!any)
                    rows.top = y;
                rows.bottom = y;
                any = true;
                break;
            }
    return rows;
}

// The rows the ink of text takes when it is drawn on one line in font, on a picture of dpi dots
// per inch large enough for all of it (so nothing cuts it), relative to its baseline.
inline InkRows UnclippedRows(const QFont &font, const QString &text, int dpi)
{
    const int em = std::max(1, font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * dpi / 72));
    QImage picture(em * (int(text.size()) + 4), 5 * em, QImage::Format_ARGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(Qt::transparent);
    const int baseline = 3 * em;
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(em, baseline), text);
    }
    InkRows rows = RowsOf(picture, picture.rect(), [](QRgb p) { return qAlpha(p) != 0; });
    rows.top -= baseline;
    rows.bottom -= baseline;
    return rows;
}

} // namespace textink

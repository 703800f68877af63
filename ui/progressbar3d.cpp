/*
 * Draws a bevelled progress bar by hand. The setters store the range, progress, colours, text flag
 * and orientation; progress and text changes repaint immediately, and the others wait for update.
 * Painting draws the frame, the track, the filled part from BarBounds and an optional centred
 * percentage into an off-screen pixmap, then copies it onto the widget. SetBounds keeps the long
 * side along the orientation and enforces minimum sizes.
 */
#include "ui/progressbar3d.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <utility>

namespace {

// A rectangle given by its left, top, right and bottom edges (right and bottom outside it),
// outlined with the pen and filled with the brush.
void EdgeRect(QPainter &p, int left, int top, int right, int bottom)
{
    // An empty or inverted rectangle draws nothing. The outline adds one pixel, so left 0 and
    // right 100 give a width of 99, and the pen covers pixels 0 to 99.
    if (right - left < 1 || bottom - top < 1)
        return;
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

// Joins consecutive points; with fewer than two points nothing is drawn.
void Polyline(QPainter &p, std::initializer_list<QPoint> points)
{
    const QPoint *prev = nullptr;
    for (const QPoint &pt : points) {
        if (prev)
            p.drawLine(*prev, pt);
        prev = &pt;
    }
}

} // namespace

TProgressBar3D::TProgressBar3D(QWidget *parent) : QWidget(parent)
{
    const QColor face = palette().color(QPalette::Button);
    FBackColor = FBarColor = FBorderColor = face;
    // Height and width are set separately, each through SetBounds, so the orientation's swap and
    // minimums apply to both.
    SetBounds(x(), y(), width(), 25);
    SetBounds(x(), y(), 100, height());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(pal);
    setWindowTitle(QStringLiteral(" "));
}

void TProgressBar3D::SetMaxValue(int value)
{
    if (value != FMaxValue) {
        FMaxValue = value;
        update();
    }
}

void TProgressBar3D::SetMinValue(int value)
{
    if (value != FMinValue) {
        FMinValue = value;
        update();
    }
}

void TProgressBar3D::SetProgress(int value)
{
    // A value equal to the current one, or outside the range from minimum to maximum, is ignored
    // and the old progress kept.
    if (value != FProgress && value >= FMinValue && value <= FMaxValue) {
        FProgress = value;
        RepaintNow();
    }
}

void TProgressBar3D::SetShowText(bool value)
{
    if (value != FShowText) {
        FShowText = value;
        RepaintNow();
    }
}

void TProgressBar3D::SetBarColor(const QColor &value)
{
    FBarColor = value;
    update();
}

void TProgressBar3D::SetBackColor(const QColor &value)
{
    FBackColor = value;
    update();
}

void TProgressBar3D::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TProgressBar3D::SetOrientation(ProgressBar3DOrientation value)
{
    if (value == FOrientation)
        return;
    FOrientation = value;
    // Swapping width and height turns the bar, for example 100×25 horizontal becomes 25×100
    // vertical.
    SetBounds(x(), y(), height(), width());
    update();
}

void TProgressBar3D::SetBounds(int left, int top, int w, int h)
{
    if (FOrientation == ProgressBar3DOrientation::BarHorizontal) {
        if (w < h)
            std::swap(w, h);
        // A horizontal bar requested at 30×10 ends up 50×20.
        w = std::max(w, 50);
        h = std::max(h, 20);
    } else {
        if (h < w)
            std::swap(w, h);
        w = std::max(w, 20);
        h = std::max(h, 50);
    }
    setGeometry(left, top, w, h);
}

int TProgressBar3D::PercentDone() const
{
    const double p = double(FProgress) - double(FMinValue);
    const double r = double(FMaxValue) - double(FMinValue);
    // Equal minimum and maximum give 0 rather than dividing by zero; otherwise the value is
    // truncated, so progress 1 of 0..3 gives 33.
    if (r == 0)
        return 0;
    return static_cast<int>(std::trunc(p * 100.0 / r));
}

QRect TProgressBar3D::BarBounds() const
{
    const int l = 0, t = 0, rt = width(), b = height();
    const int size = FOrientation == ProgressBar3DOrientation::BarHorizontal ? rt - l : b - t;
    // A width of 200 at 33 percent gives a bar 66 pixels long.
    const int len = static_cast<int>(std::trunc(PercentDone() * 0.01 * size));
    if (len <= 0)
        return QRect();
    if (FOrientation == ProgressBar3DOrientation::BarHorizontal)
        return QRect(QPoint(l, t), QSize(len - l, b - t));
    // A vertical bar grows from the bottom: height 100 at 40 percent gives top 60 and height 40.
    const int top = (b - t) - len;
    return QRect(QPoint(l, top), QSize(rt - l, b - top));
}

QString TProgressBar3D::PercentText() const { return QStringLiteral("%1%").arg(PercentDone()); }

void TProgressBar3D::RepaintNow()
{
    ++FRepaintRequests;
    repaint();
}

void TProgressBar3D::paintEvent(QPaintEvent *)
{
    const int l = 0, t = 0, rt = width(), b = height();
    // Drawing off-screen and copying in one step avoids flicker between the layers.
    QPixmap buffer(size());
    buffer.fill(Qt::transparent);
    {
        QPainter p(&buffer);
        // Frame and track.
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(FBorderColor);
        EdgeRect(p, l, t, rt, b);
        p.setPen(QPen(QColor(128, 128, 128), 1));
        p.setBrush(FBackColor);
        EdgeRect(p, l + 3, t + 3, rt - 3, b - 3);
        p.setPen(QPen(Qt::white, 1));
        // A white highlight along the track's inner bottom and right edges.
        Polyline(p, {QPoint(l + 4, b - 4), QPoint(rt - 4, b - 4), QPoint(rt - 4, t + 2)});

        // The bar, from the outer edge, with its bevel.
        p.setPen(QPen(Qt::black, 1));
        const QRect bar = BarBounds();
        if (!bar.isEmpty()) {
            p.setBrush(FBarColor);
            const int bl = bar.left(), bt = bar.top(), br = bar.left() + bar.width(), bb = bar.top() + bar.height();
            EdgeRect(p, bl, bt, br, bb);
            if (FOrientation == ProgressBar3DOrientation::BarHorizontal) {
                // A darker line down the bar's end and along the bottom, and a white line up the
                // left and along the top, give the bevel.
                p.setPen(QPen(QColor(128, 128, 128), 2));
                Polyline(p, {QPoint(br - 2, t + 2), QPoint(br - 2, b - 2), QPoint(l + 2, b - 2)});
                p.setPen(QPen(Qt::white, 1));
                Polyline(p, {QPoint(l + 1, b - 3), QPoint(l + 1, t + 1), QPoint(br - 2, t + 1)});
            } else {
                p.setPen(QPen(QColor(128, 128, 128), 2));
                Polyline(p, {QPoint(l + 2, bt + 2), QPoint(rt - 2, bt + 2), QPoint(rt - 2, b - 2)});
                p.setPen(QPen(Qt::white, 1));
                Polyline(p, {QPoint(l + 1, bt + 2), QPoint(l + 1, b - 2), QPoint(rt - 2, b - 2)});
            }
        }

        // The percentage, centred, without a background.
        if (FShowText) {
            p.setBrush(Qt::NoBrush);
            p.setFont(font());
            p.setPen(palette().color(QPalette::WindowText));
            const QString s = PercentText();
            const QFontMetrics fm(font());
            // Centring example: width 100 and a text advance of 30 give x = 35.
            const int x = ((rt - l) + 1 - fm.horizontalAdvance(s)) / 2;
            const int y = ((b - t) + 1 - fm.height()) / 2;
            p.setClipRect(rect());
            p.drawText(QRect(x, y, rt - x, b - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
        }
    }
    QPainter out(this);
    // Source mode replaces the widget's pixels with the pixmap's, transparent parts included,
    // instead of blending them.
    out.setCompositionMode(QPainter::CompositionMode_Source);
    out.drawPixmap(0, 0, buffer);
}

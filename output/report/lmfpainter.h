// Page graphics on a QPainter: the replay target, the text measurer the report lays out with,
// and the page geometry of a paint device (a printer, a PDF writer).
#pragma once

#include "output/report/lmf.h"
#include "output/report/reportrenderer.h"

#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class QFontMetrics;
class QPaintDevice;
class QPainter;

// The QFont of a font of the recording: family (with a metric-compatible stand-in), styles
// and a pixel height of |height| (1 at least), without hinting, so measured and drawn widths
// agree at every size.
QFont ToQFont(const TFontSpec &font, int height);

// Replays onto a QPainter (see TReplayCanvas). Texts are drawn at their exact scaled height.
// The painter's state is saved when the canvas is made and restored when it is destroyed.
class TPainterCanvas : public TReplayCanvas {
public:
    explicit TPainterCanvas(QPainter &painter);
    ~TPainterCanvas() override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string &text) override;
    void SetPixel(int x, int y, TColor16 color) override;
    void ClipOff() override;
    void IntersectClip(const TRect &r) override;
    void Rectangle(const TRect &r) override;
    void FillRect(const TRect &r) override;
    void Ellipse(const TRect &r) override;
    void SetFont(const TFontSpec &font, int height, int orientation, int recordedHeight, double scale) override;
    void SetBrush(const TBrushSpec &brush) override;
    void SetPen(const TPenSpec &pen) override;
    void StretchDraw(const TRect &r, const TRasterImage &image) override;
    void Polyline(const std::vector<TPoint> &points) override;
    void Polygon(const std::vector<TPoint> &points, bool winding) override;

private:
    QPainter &FPainter;
    QPoint FPos;
    QPen FPen;
    QBrush FBrush;
    QFont FFont;
    QColor FFontColor;
    int FOrientation = 0;
    double FTextScale = 1.0; // texts are drawn in FFont scaled by it
};

// Draws page graphic page over rect of the painter (the preview's panel, a printer page).
void DrawPage(QPainter &painter, TlmfImage &page, const QRect &rect);

// Measures with the fonts Qt finds for the recorded names; texts are UTF-8.
class TQtTextMeasurer : public TTextMeasurer {
public:
    TQtTextMeasurer();
    ~TQtTextMeasurer() override;
    bool Measure(const TFontSpec &font, int height, std::string_view text, TTextSize &size) const override;

private:
    struct Entry;
    mutable std::vector<std::unique_ptr<Entry>> FCache;
};

// The printable page of a paint device: its horizontal resolution and its size in device
// pixels, or A4 at 600 dpi where these are not usable (UsableGeometry).
TPageGeometry PageGeometryOf(const QPaintDevice &device);

// The drawing model on a QPainter: the canvas its entities draw through, and the painting of a
// whole drawing (every layer's entity lists, in order) through a world-to-screen mapping.
#pragma once

#include "drawing/canvas.h"

#include <QFont>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class DXF_Object;
class QPainter;

// Draws on a painter with a one-pixel pen that leaves out the end pixel of every line, and an
// empty brush, so polygons are outlines. Fonts are made from the family given (the platform
// substitutes a face for a name it does not know) with the cell height asked for. Plain Latin
// text is put together from glyph pictures drawn once per canvas, so that labels at many angles
// cost no more than level ones; other text is drawn by the platform. The painter's state is
// saved when the canvas is made and restored when it is destroyed.
class DrawingPainterCanvas : public Drawing_canvas {
public:
    explicit DrawingPainterCanvas(QPainter &painter, const QString &fontFamily = QString());
    ~DrawingPainterCanvas() override;
    DrawingPainterCanvas(const DrawingPainterCanvas &) = delete;
    DrawingPainterCanvas &operator=(const DrawingPainterCanvas &) = delete;

    TColor pen_colour() const override { return FPenColour; }
    void set_pen_colour(TColor c) override;
    void move_to(ScreenPoint p) override;
    void line_to(ScreenPoint p) override;
    void polyline(std::span<const ScreenPoint> points) override;
    void polygon(std::span<const ScreenPoint> points) override;
    void arc(ScreenPoint corner1, ScreenPoint corner2, ScreenPoint start, ScreenPoint end) override;
    void set_pixel(ScreenPoint p, TColor c) override;
    int font_height() const override { return FFontHeight; }
    void set_font_height(int pixels) override;
    TColor font_colour() const override { return FFontColour; }
    void set_font_colour(TColor c) override { FFontColour = c; }
    void set_font_orientation(int tenths) override { FOrientation = tenths; }
    ScreenSize text_extent(std::string_view text) override;
    void text_out(ScreenPoint p, std::string_view text) override;

private:
    // A glyph drawn once in a colour, and where its picture sits from the pen position on the
    // baseline.
    struct GlyphPicture {
        QImage image;
        QPointF offset;
    };
    // A font whose cell height (ascent plus descent) is the height asked for, with the two
    // measures text needs, and the pictures of the glyphs drawn in it so far.
    struct SizedFont {
        QFont font;
        int ascent = 0;
        int height = 0;
        QRawFont raw;
        // The same font at the paint device's resolution, for the pictures.
        QRawFont pictureFont;
        qreal ratio = 1;
        std::unordered_map<std::uint64_t, GlyphPicture> glyphs;
    };
    SizedFont &current_font();
    void draw_pending_lines();
    // A text as drawn in the current font: with its glyphs and their advances when it needs no
    // shaping (Latin letters the font has, at a height whose glyph pictures stay small).
    struct LaidOutText {
        std::string text;
        int fontHeight = -1;
        QString string;
        bool simple = false;
        QList<quint32> glyphs;
        QList<QPointF> advances;
    };
    // The last text laid out: a text is measured, then drawn.
    const LaidOutText &laid_out(const SizedFont &f, std::string_view text);
    const GlyphPicture &glyph_picture(SizedFont &f, quint32 glyph);

    QPainter &FPainter;
    QString FFamily;
    TColor FPenColour = 0;
    QPoint FPos;
    std::vector<QLine> FPendingLines;
    int FFontHeight = 0;
    TColor FFontColour = 0;
    int FOrientation = 0;
    std::map<int, SizedFont> FFonts;
    LaidOutText FLastText;
};

// Draws every entity list of the drawing, layer by layer and each layer's lists in their order,
// on the painter with map as the world-to-screen mapping and no outer matrix: pen and font black,
// brush clear, fonts of fontFamily. An error of the model (a block that cannot be found, blocks
// that make more than one draw's budget) passes to the caller, the draw stopped where it was.
void DrawDrawing(QPainter &painter, DXF_Object &drawing, const world_to_screen_func &map, const QString &fontFamily);

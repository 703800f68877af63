// What the drawing model draws on, and the two mappings between drawing and screen
// coordinates that the drawing panel supplies.
#pragma once

#include "drawing/geometry.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// A colour as 0x00BBGGRR (red is 0x0000FF).
using Colour = std::uint32_t;

struct ScreenSize {
    int cx = 0;
    int cy = 0;
};

// World to screen: applies the matrix (when not null) to the point, returns its screen position
// (each coordinate within +-ScreenLimit) and stores in scale the current number of pixels per
// drawing unit.
using world_to_screen_func = std::function<ScreenPoint(const Point3D &p, const Matrix4 *m, double &scale)>;
// Screen to world: the world x and y of a screen position.
using screen_to_world_func = std::function<void(int sx, int sy, double &wx, double &wy)>;

// A surface with a pen (colour, current position), a brush for the inside of polygons and a
// font (pixel height, colour, orientation). Lines leave out their end pixel.
class Drawing_canvas {
public:
    virtual ~Drawing_canvas() = default;

    virtual Colour pen_colour() const = 0;
    virtual void set_pen_colour(Colour c) = 0;
    virtual void move_to(ScreenPoint p) = 0;
    // A line from the pen position to p, which becomes the pen position.
    virtual void line_to(ScreenPoint p) = 0;
    virtual void polyline(std::span<const ScreenPoint> points) = 0;
    // A closed outline, its inside filled with the current brush.
    virtual void polygon(std::span<const ScreenPoint> points) = 0;
    // The part of the ellipse in the box with corners corner1 and corner2 that runs
    // counter-clockwise (as seen on the screen) from the ray towards start to the ray towards
    // end; the whole ellipse when both rays are the same.
    virtual void arc(ScreenPoint corner1, ScreenPoint corner2, ScreenPoint start, ScreenPoint end) = 0;
    virtual void set_pixel(ScreenPoint p, Colour c) = 0;

    // Cell height of the font in pixels.
    virtual int font_height() const = 0;
    virtual void set_font_height(int pixels) = 0;
    virtual Colour font_colour() const = 0;
    virtual void set_font_colour(Colour c) = 0;
    // Counter-clockwise, in tenths of a degree.
    virtual void set_font_orientation(int tenths) = 0;
    virtual ScreenSize text_extent(std::string_view text) = 0;
    // Text with the top left corner of its unrotated box at p, turned by the font orientation.
    virtual void text_out(ScreenPoint p, std::string_view text) = 0;
};

// What the drawing model draws on, and the two mappings between drawing and screen
// coordinates that the drawing panel supplies.
#pragma once

#include "base/colour.h"
#include "drawing/geometry.h"

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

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

// A draw that was stopped because the drawing's blocks hold each other too often or too deep.
class DXF_expansion_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The work of one draw that blocks make: every entity drawn as part of a block counts one, each
// time it is drawn, and blocks may be drawn inside each other only so deep. A handful of blocks
// can stand for more entities than any screen could take: fifty blocks, each inserting the next
// one twice, make 2^50. Such a draw stops as soon as the count passes its limit, with
// DXF_expansion_error; a real drawing of thousands of entities stays far below it. (Entities
// outside blocks are drawn once each and do not count: the file that holds them bounds them.)
class Expansion_budget {
public:
    static constexpr long long EntityLimit = 1'000'000;
    static constexpr int NestingLimit = 100;

    explicit Expansion_budget(long long entity_limit = EntityLimit) : FLimit(entity_limit) {}

    // One more entity drawn as part of a block; DXF_expansion_error past the limit.
    void count_entity()
    {
        if (++FCount > FLimit)
            throw DXF_expansion_error("Blocks inside blocks make more than " + std::to_string(FLimit) +
                                      " entities to draw");
    }
    long long count() const { return FCount; }
    // DXF_expansion_error when blocks are nested deeper than the limit (a block at depth 1 is
    // drawn by no other block).
    static void check_nesting(int depth)
    {
        if (depth > NestingLimit)
            throw DXF_expansion_error("Blocks are nested more than " + std::to_string(NestingLimit) + " deep");
    }

    // A block being drawn, for as long as it lives: one level deeper.
    class Level {
    public:
        explicit Level(Expansion_budget &budget) : FBudget(budget)
        {
            check_nesting(budget.FDepth + 1);
            ++budget.FDepth;
        }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;
        ~Level() { --FBudget.FDepth; }

    private:
        Expansion_budget &FBudget;
    };

private:
    long long FLimit;
    long long FCount = 0;
    int FDepth = 0;
};

// A surface with a pen (colour, current position), a brush for the inside of polygons and a
// font (pixel height, colour, orientation). Lines leave out their end pixel.
class Drawing_canvas {
public:
    virtual ~Drawing_canvas() = default;

    // The work of the draw on this canvas; a canvas is made for one draw of a drawing.
    Expansion_budget budget;

    virtual TColor pen_colour() const = 0;
    virtual void set_pen_colour(TColor c) = 0;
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
    virtual void set_pixel(ScreenPoint p, TColor c) = 0;

    // Cell height of the font in pixels.
    virtual int font_height() const = 0;
    virtual void set_font_height(int pixels) = 0;
    virtual TColor font_colour() const = 0;
    virtual void set_font_colour(TColor c) = 0;
    // Counter-clockwise, in tenths of a degree.
    virtual void set_font_orientation(int tenths) = 0;
    virtual ScreenSize text_extent(std::string_view text) = 0;
    // Text with the top left corner of its unrotated box at p, turned by the font orientation.
    virtual void text_out(ScreenPoint p, std::string_view text) = 0;
};

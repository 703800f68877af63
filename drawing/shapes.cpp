/*
 * Draws, moves, snaps, writes out, describes and bounds four entities in a chain of classes:
 * Point_ holds a position, Line_ adds an end point, Circle_ adds a radius about the position, and
 * Arc_ adds start and end angles kept in radians. Each derived method calls its base first and
 * then handles what it adds. Every draw combines the entity's ocs matrix with the outer one and
 * maps world points to the screen.
 */
#include "drawing/shapes.h"

#include <cmath>
#include <cstdint>

namespace {

// Turns the degree angles draw_arc takes into radians; the stored arc angles use DegToRad instead.
constexpr double TextDegToRad = 0.0174532925199433;

// Brings an angle in degrees into [0, 360).
double ReducedDegrees(double degrees)
{
    // fmod keeps the sign of the dividend, so -90 gives -90 here and then 270.
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    // A tiny negative remainder plus 360 can round to 360 itself, which is folded to 0 so the
    // result stays below 360.
    return r >= 360.0 ? 0.0 : r;
}

} // namespace

// Rounds the coordinates that the mask bits choose (1 for x, 2 for y, 4 for z) to multiples of 1 /
// factor: with factor 10, x = 1.234 becomes 12.34, then 12, then 1.2. nearbyint follows the
// current rounding mode.
void SnapPoint(Point3D &p, double factor, int mask)
{
    if (mask & 1)
        p.x = std::nearbyint(p.x * factor) / factor;
    if (mask & 2)
        p.y = std::nearbyint(p.y * factor) / factor;
    if (mask & 4)
        p.z = std::nearbyint(p.z * factor) / factor;
}

// ---------------------------------------------------------------------------
// Point_
// ---------------------------------------------------------------------------

Point_::Point_(const Point3D &position, int colour_number) : position(position) { assign_colour_index(colour_number); }

Point_::Point_(const Point3D &axis, const Point3D &position, int colour_number) : Point_(position, colour_number)
{
    set_extrusion(axis);
}

void Point_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    double scale = 0;
    draw_cross(canvas, map(position, m, scale));
}

void Point_::mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    // Qualified, so a derived class that keeps this method marks its position with a cross rather
    // than drawing itself in full.
    Point_::draw(canvas, map, outer);
}

void Point_::shift_by(const Point3D &offset) { position = AddPoints(position, offset); }

void Point_::snap_to_grid(double factor, int mask) { SnapPoint(position, factor, mask); }

void Point_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    DXF_Entity::write_dxf(out, layer, screen_to_world);
    // The common groups come first, then the position as group 10; Line_ adds group 11 after it.
    write_point(out, 10, position);
}

std::string Point_::describe() const
{
    return FitText(std::string(class_name()) + "\r\n" + axis_text() + "\r\n" + PointText(position));
}

void Point_::extend_extents(Point3D &max, Point3D &min) const
{
    MaxPoint(max, position);
    MinPoint(min, position);
}

// Only x and y count, squared; the single vertex is the position whatever point is given.
double Point_::nearest_vertex_sq_distance(const Point3D &p) const { return SquaredDistance2D(position, p); }

Point3D Point_::nearest_vertex(const Point3D &) const { return position; }

bool Point_::move_vertex(const Point3D &from, const Point3D &to)
{
    if (!PointsEqual(position, from))
        return false;
    position = to;
    return true;
}

// ---------------------------------------------------------------------------
// Line_
// ---------------------------------------------------------------------------

Line_::Line_(const Point3D &first, const Point3D &second, int colour_number)
    : Point_(ZAxis3D, first, colour_number), end_point(second)
{
}

void Line_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    double scale = 0;
    canvas.move_to(map(position, m, scale));
    canvas.line_to(map(end_point, m, scale));
}

void Line_::mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    double scale = 0;
    for (const Point3D &end : {position, end_point})
        draw_cross(canvas, map(end, m, scale));
}

void Line_::shift_by(const Point3D &offset)
{
    Point_::shift_by(offset);
    end_point = AddPoints(end_point, offset);
}

void Line_::snap_to_grid(double factor, int mask)
{
    Point_::snap_to_grid(factor, mask);
    SnapPoint(end_point, factor, mask);
}

void Line_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    Point_::write_dxf(out, layer, screen_to_world);
    write_point(out, 11, end_point);
}

std::string Line_::describe() const { return FitText(Point_::describe() + "\r\n" + PointText(end_point)); }

void Line_::extend_extents(Point3D &max, Point3D &min) const
{
    Point_::extend_extents(max, min);
    MaxPoint(max, end_point);
    MinPoint(min, end_point);
}

double Line_::nearest_vertex_sq_distance(const Point3D &p) const
{
    return MinDouble(SquaredDistance2D(position, p), SquaredDistance2D(end_point, p));
}

Point3D Line_::nearest_vertex(const Point3D &p) const
{
    return SquaredDistance2D(position, p) < SquaredDistance2D(end_point, p) ? position : end_point;
}

bool Line_::move_vertex(const Point3D &from, const Point3D &to)
{
    // When both ends match from, only the first end moves.
    if (Point_::move_vertex(from, to))
        return true;
    if (!PointsEqual(end_point, from))
        return false;
    end_point = to;
    return true;
}

// ---------------------------------------------------------------------------
// Circle_
// ---------------------------------------------------------------------------

Circle_::Circle_(const Point3D &axis, const Point3D &centre, double radius, int colour_number)
    : Point_(axis, centre, colour_number), radius(radius)
{
}

void Circle_::draw_arc(Drawing_canvas &canvas, ScreenPoint c, int r, double a1, double a2)
{
    // a1 is the start and a2 the sweep, in degrees; a negative sweep is turned around, so a1 = 90,
    // a2 = -45 draws from 45 to 90 degrees. A 0, 360 sweep gives equal start and end points.
    const double s = (a2 > 0 ? a1 : a1 + a2) * TextDegToRad;
    const double e = (a2 > 0 ? a1 + a2 : a1) * TextDegToRad;
    // The sine is subtracted from the centre's y, so screen y runs the other way from world y.
    const ScreenPoint start{c.x + RoundScreen(r * std::cos(s)), c.y - RoundScreen(r * std::sin(s))};
    const ScreenPoint end{c.x + RoundScreen(r * std::cos(e)), c.y - RoundScreen(r * std::sin(e))};
    canvas.arc({c.x - r, c.y - r}, {c.x + r, c.y + r}, start, end);
}

void Circle_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    double scale = 0;
    const ScreenPoint c = map(position, m, scale);
    // The radius is scaled by radius_scale.x and by the scale that map reports; a radius of one
    // pixel or less is drawn as one pixel at the centre.
    const int r = RoundScreen(radius * radius_scale.x * scale);
    if (r > 1)
        draw_arc(canvas, c, r, 0, 360);
    else
        canvas.set_pixel(c, colour);
}

void Circle_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    Point_::write_dxf(out, layer, screen_to_world);
    out.nonzero_number(40, radius);
}

std::string Circle_::describe() const { return FitText(Point_::describe() + "\r\nRadius = " + DxfNumberText(radius)); }

void Circle_::extend_extents(Point3D &max, Point3D &min) const
{
    // A square of the radius about the centre in x and y; z stays the centre's and the extrusion
    // is not applied.
    MaxPoint(max, {position.x + radius, position.y + radius, position.z});
    MinPoint(min, {position.x - radius, position.y - radius, position.z});
}

bool Circle_::contains_point_2d(const Point3D &p) const { return Distance2D(p, position) <= radius; }

// ---------------------------------------------------------------------------
// Arc_
// ---------------------------------------------------------------------------

Arc_::Arc_(const Point3D &axis, const Point3D &centre, double radius, double start_degrees, double end_degrees,
           int colour_number)
    : Circle_(axis, centre, radius, colour_number), start_angle(start_degrees * DegToRad),
      end_angle(end_degrees * DegToRad)
{
}

void Arc_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    const Point3D c = position;
    const double r = radius;
    double scale = 0;
    const ScreenPoint tl = map({c.x - r, c.y - r, c.z - r}, m, scale);
    const ScreenPoint br = map({c.x + r, c.y + r, c.z + r}, m, scale);
    const ScreenPoint s = map({c.x + r * std::cos(start_angle), c.y + r * std::sin(start_angle), c.z + r}, m, scale);
    const ScreenPoint e = map({c.x + r * std::cos(end_angle), c.y + r * std::sin(end_angle), c.z + r}, m, scale);
    // The arc is drawn only when the mapped box is over one pixel wide and tall, the corner from
    // the lower world coordinates having the larger screen y; otherwise one pixel goes at that
    // corner. Widening to 64 bits keeps the + 1 from overflowing.
    if (std::int64_t{tl.x} + 1 < br.x && std::int64_t{br.y} + 1 < tl.y)
        canvas.arc(tl, br, s, e);
    else
        canvas.set_pixel(tl, colour);
}

void Arc_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    Circle_::write_dxf(out, layer, screen_to_world);
    // The angles are kept in radians and written back in degrees.
    out.number(50, start_angle * RadToDeg);
    out.number(51, end_angle * RadToDeg);
}

std::string Arc_::describe() const
{
    return FitText(Circle_::describe() + "\r\nAngle 1 = " + DxfNumberText(start_angle) +
                   "\r\nAngle 2 = " + DxfNumberText(end_angle));
}

void Arc_::extend_extents(Point3D &max, Point3D &min) const
{
    const Point3D c = position;
    const double r = radius;
    auto add = [&](double radians) {
        // Points are added with z 0, not the centre's z.
        const Point3D p{c.x + r * std::cos(radians), c.y + r * std::sin(radians), 0};
        MaxPoint(max, p);
        MinPoint(min, p);
    };
    add(start_angle);
    add(end_angle);
    const double startDeg = start_angle * RadToDeg, endDeg = end_angle * RadToDeg;
    if (!std::isfinite(startDeg) || !std::isfinite(endDeg))
        return;
    // The quadrant points 0, 90, 180 and 270 degrees that lie after the start and before the
    // end. Both angles are first brought into [0, 360), so the walk reaches its end within
    // four steps whatever angles the arc was given.
    int e = (static_cast<int>(ReducedDegrees(endDeg)) + 89) / 90 * 90;
    // e is the end angle rounded up to a multiple of 90, with 360 folded to 0: an end of 200 gives
    // 270, and an end of 180 stays 180.
    if (e == 360)
        e = 0;
    // q is the first multiple of 90 above the start: a start of 30 gives 90, and 350 gives 360,
    // folded to 0.
    int q = (static_cast<int>(ReducedDegrees(startDeg)) + 90) / 90 * 90;
    if (q == 360)
        q = 0;
    // With start 30 and end 200 the points at 90 and 180 are added and the walk stops at 270;
    // equal angles such as 0 and 0 add 90, 180 and 270, as for a full circle.
    while (q != e) {
        add(q * DegToRad);
        q += 90;
        if (q == 360)
            q = 0;
    }
}

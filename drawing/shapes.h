// Points, lines, circles and arcs. Point_ is also the parent of texts and inserts, which inherit
// its insertion point and its point operations.
#pragma once

#include "drawing/entity.h"

class Point_ : public DXF_Entity {
public:
    // The point; first end of a line; centre of a circle or arc; insertion point of a text or
    // insert.
    Point3D position{};

    Point_(const Point3D &axis, const Point3D &position, int colour_number);

    std::string_view class_name() const override { return "Point_"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void shift_by(const Point3D &offset) override;
    void snap_to_grid(double factor, int mask) override;
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
    void extend_extents(Point3D &max, Point3D &min) const override;
    double nearest_vertex_sq_distance(const Point3D &p) const override;
    Point3D nearest_vertex(const Point3D &p) const override;
    bool move_vertex(const Point3D &from, const Point3D &to) override;

protected:
    // For subclasses that set their extrusion themselves.
    Point_(const Point3D &position, int colour_number);
};

class Line_ : public Point_ {
public:
    Point3D end_point{};

    Line_(const Point3D &first, const Point3D &second, int colour_number);

    std::string_view class_name() const override { return "Line_"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void shift_by(const Point3D &offset) override;
    void snap_to_grid(double factor, int mask) override;
    int point_count() const override { return 2; }
    int line_count() const override { return 1; }
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
    void extend_extents(Point3D &max, Point3D &min) const override;
    double nearest_vertex_sq_distance(const Point3D &p) const override;
    Point3D nearest_vertex(const Point3D &p) const override;
    bool move_vertex(const Point3D &from, const Point3D &to) override;
};

class Circle_ : public Point_ {
public:
    double radius = 0;
    // Only x is used: the drawn radius is radius x radius_scale.x. A block sets it to its own
    // radius scale each time it draws the circle.
    Point3D radius_scale{1, 1, 1};

    Circle_(const Point3D &axis, const Point3D &centre, double radius, int colour_number);

    std::string_view class_name() const override { return "Circle_"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
    void extend_extents(Point3D &max, Point3D &min) const override;
    bool contains_point_2d(const Point3D &p) const override;

    // The arc of pixel radius r about c from angle a1 over the sweep a2 (degrees,
    // counter-clockwise; a negative sweep runs the other way round from a1 + a2).
    static void draw_arc(Drawing_canvas &canvas, ScreenPoint c, int r, double a1, double a2);
};

class Arc_ : public Circle_ {
public:
    // Radians, counter-clockwise from the x axis.
    double start_angle = 0;
    double end_angle = 0;

    Arc_(const Point3D &axis, const Point3D &centre, double radius, double start_degrees, double end_degrees,
         int colour_number);

    std::string_view class_name() const override { return "Arc_"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
    void extend_extents(Point3D &max, Point3D &min) const override;
    bool contains_point_2d(const Point3D &p) const override { return false; }
};

// Rounds each coordinate picked by mask (1 = x, 2 = y, 4 = z) to a multiple of 1 / factor.
void SnapPoint(Point3D &p, double factor, int mask);

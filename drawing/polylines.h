// Vertex-list entities: polylines, 3-D faces, solids, polygon meshes and polyface meshes.
#pragma once

#include "drawing/entity.h"

#include <array>
#include <span>
#include <vector>

class Polyline_ : public DXF_Entity {
public:
    bool closed = false;
    std::vector<Point3D> vertices;

    // Closed when asked; otherwise closed, without the repeated last point, when the first and
    // the last point are equal; otherwise open. No points give an empty open polyline.
    Polyline_(const Point3D &axis, std::span<const Point3D> points, int colour_number, bool closed);

    int vertex_count() const { return static_cast<int>(vertices.size()); }

    std::string_view class_name() const override { return "Polyline_"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void shift_by(const Point3D &offset) override;
    void snap_to_grid(double factor, int mask) override;
    int point_count() const override { return vertex_count(); }
    int line_count() const override { return vertex_count(); }
    int open_poly_count() const override { return closed ? 0 : 1; }
    int closed_poly_count() const override { return closed ? 1 : 0; }
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
    void extend_extents(Point3D &max, Point3D &min) const override;
    double nearest_vertex_sq_distance(const Point3D &p) const override;
    // The nearest vertex (the first of equals); (1e10, 1e10, 1e10) when no vertex is nearer
    // than 1e10 squared units.
    Point3D nearest_vertex(const Point3D &p) const override;
    bool contains_point_2d(const Point3D &p) const override;
    bool move_vertex(const Point3D &from, const Point3D &to) override;

protected:
    // All points taken as they are, open, no extrusion set.
    Polyline_(std::span<const Point3D> points, int colour_number);
    // The vertices mapped to the screen through m.
    std::span<const ScreenPoint> map_vertices(const world_to_screen_func &map, const Matrix4 *m) const;
};

class Face3D_ : public Polyline_ {
public:
    // Three or four corners.
    Face3D_(std::span<const Point3D> points, int colour_number, bool closed);

    std::string_view class_name() const override { return "Face3D_"; }
    std::string dxf_name() const override { return "3DFACE"; }
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
};

class Solid_ : public Face3D_ {
public:
    double thickness = 0;

    Solid_(const Point3D &axis, std::span<const Point3D> points, int colour_number, double thickness);

    std::string_view class_name() const override { return "Solid_"; }
    std::string dxf_name() const override { return "SOLID"; }
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
};

class Polygon_mesh_ : public Polyline_ {
public:
    // m_count x n_count vertices row by row: vertex (i, j) at i x n_count + j.
    int m_count = 0;
    int n_count = 0;
    bool closed_m = false;
    bool closed_n = false;

    // flags: 1 closed in the m direction, 32 closed in the n direction.
    Polygon_mesh_(std::span<const Point3D> points, int m, int n, int flags, int colour_number);

    std::string_view class_name() const override { return "Polygon_mesh_"; }
    std::string dxf_name() const override { return "POLYLINE"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
};

class Polyface_mesh_ : public Polyline_ {
public:
    // Four 0-based vertex indices a face; a negative index marks an absent corner and ends the
    // face.
    using Face = std::array<int, 4>;
    std::vector<Face> faces;

    Polyface_mesh_(std::span<const Point3D> points, std::span<const Face> faces, int colour_number);

    int face_count() const { return static_cast<int>(faces.size()); }

    std::string_view class_name() const override { return "Polyface_mesh_"; }
    std::string dxf_name() const override { return "POLYLINE"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
};

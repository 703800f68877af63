/*
 * Draws, writes and queries entities held as a list of vertices. Polyline_ keeps the vertices and
 * a closed flag; Face3D_, Solid_ and the two mesh kinds build on it and replace drawing, writing
 * or describing. Drawing combines the entity's ocs matrix, applied first, with the outer one and
 * maps every vertex into one shared scratch vector. A span from map_vertices is valid only until
 * the next map_vertices call on any polyline.
 */
#include "drawing/polylines.h"

#include "drawing/shapes.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Screen points of the polyline being drawn; grows to the longest one met.
std::vector<ScreenPoint> &Scratch()
{
    static std::vector<ScreenPoint> points;
    return points;
}

} // namespace

// ---------------------------------------------------------------------------
// Polyline_
// ---------------------------------------------------------------------------

Polyline_::Polyline_(std::span<const Point3D> points, int colour_number) : vertices(points.begin(), points.end())
{
    assign_colour_index(colour_number);
}

// An open list whose last point repeats its first becomes closed without the repeat: (0,0), (1,0),
// (0,0) gives two vertices. When closed is passed true, the repeat is kept.
Polyline_::Polyline_(const Point3D &axis, std::span<const Point3D> points, int colour_number, bool closed)
{
    assign_colour_index(colour_number);
    if (closed) {
        this->closed = true;
    } else if (!points.empty() && PointsEqual(points.front(), points.back())) {
        this->closed = true;
        points = points.first(points.size() - 1);
    }
    vertices.assign(points.begin(), points.end());
    set_extrusion(axis);
}

std::span<const ScreenPoint> Polyline_::map_vertices(const world_to_screen_func &map, const Matrix4 *m) const
{
    std::vector<ScreenPoint> &points = Scratch();
    points.resize(vertices.size());
    double scale = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        points[i] = map(vertices[i], m, scale);
    return points;
}

// combined is a local, so the pointer from MatrixOrNull stays valid while the vertices are mapped.
void Polyline_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    const std::span<const ScreenPoint> points = map_vertices(map, m);
    if (closed)
        canvas.polygon(points);
    else
        canvas.polyline(points);
}

void Polyline_::mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    for (const ScreenPoint &p : map_vertices(map, m))
        draw_cross(canvas, p);
}

void Polyline_::shift_by(const Point3D &offset)
{
    for (Point3D &v : vertices)
        v = AddPoints(v, offset);
}

void Polyline_::snap_to_grid(double factor, int mask)
{
    for (Point3D &v : vertices)
        SnapPoint(v, factor, mask);
}

// After the base entity groups, group 70 is one higher for a closed polyline; then one VERTEX
// record per vertex and SEQEND.
void Polyline_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    DXF_Entity::write_dxf(out, layer, screen_to_world);
    out.integer(70, closed ? 9 : 8);
    out.integer(66, 1);
    for (const Point3D &v : vertices) {
        out.text(0, "VERTEX");
        out.integer(70, 32);
        out.text(8, layer);
        write_point(out, 10, v);
    }
    out.text(0, "SEQEND");
}

// The length is checked before each point, so the text may pass MaxTextBytes by one point; FitText
// trims the result.
std::string Polyline_::describe() const
{
    std::string text = std::string(class_name()) + "\r\n" + axis_text() + "\r\n" + (closed ? "Closed" : "Open");
    for (const Point3D &v : vertices) {
        if (text.size() > MaxTextBytes)
            break;
        text += "\r\n" + PointText(v);
    }
    return FitText(text);
}

// Extents use the stored vertices as they are, without the ocs matrix.
void Polyline_::extend_extents(Point3D &max, Point3D &min) const
{
    for (const Point3D &v : vertices) {
        MaxPoint(max, v);
        MinPoint(min, v);
    }
}

// Squared and in the x-y plane; 1e10 when there are no vertices or all lie farther.
double Polyline_::nearest_vertex_sq_distance(const Point3D &p) const
{
    double best = 1e10;
    for (const Point3D &v : vertices)
        best = MinDouble(best, SquaredDistance2D(v, p));
    return best;
}

// Strict < keeps the first of equally near vertices; with none nearer than squared distance 1e10
// the result is (1e10, 1e10, 1e10).
Point3D Polyline_::nearest_vertex(const Point3D &p) const
{
    double best = 1e10;
    Point3D nearest{1e10, 1e10, 1e10};
    for (const Point3D &v : vertices) {
        const double d = SquaredDistance2D(v, p);
        if (d < best) {
            best = d;
            nearest = v;
        }
    }
    return nearest;
}

// Even-odd rule on a ray towards +x; j starts at the last vertex so the closing edge counts. The
// half-open y test counts a vertex on the ray once and never admits a horizontal edge, so the
// divisor is never 0. Square (0,0), (2,0), (2,2), (0,2) with p = (1,1): only the right edge
// crosses, at x = 2 > 1, so inside.
bool Polyline_::contains_point_2d(const Point3D &p) const
{
    if (!closed || vertices.empty())
        return false;
    bool inside = false;
    for (std::size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
        const Point3D &vi = vertices[i], &vj = vertices[j];
        if (((vi.y <= p.y && p.y < vj.y) || (vj.y <= p.y && p.y < vi.y)) &&
            p.x < (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y) + vi.x)
            inside = !inside;
    }
    return inside;
}

// Only the first vertex exactly equal to from moves.
bool Polyline_::move_vertex(const Point3D &from, const Point3D &to)
{
    for (Point3D &v : vertices)
        if (PointsEqual(v, from)) {
            v = to;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Face3D_ and Solid_
// ---------------------------------------------------------------------------

Face3D_::Face3D_(std::span<const Point3D> points, int colour_number, bool closed)
    : Polyline_(ZAxis3D, points, colour_number, closed)
{
}

// Writes its own header instead of Polyline_'s; groups 10 to 13 take the first four vertices and
// any further ones are left out.
void Face3D_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &)
{
    out.text(0, dxf_name());
    out.text(8, layer);
    out.integer(62, colour_index);
    // A face record has room for four corners; three are written with the third repeated.
    const std::size_t corners = std::min<std::size_t>(vertices.size(), 4);
    for (std::size_t k = 0; k < corners; ++k)
        write_point(out, 10 + static_cast<int>(k), vertices[k]);
    if (vertices.size() == 3)
        write_point(out, 13, vertices[2]);
}

// Polyline_'s constructor sets the z axis as extrusion; it is replaced with axis here.
Solid_::Solid_(const Point3D &axis, std::span<const Point3D> points, int colour_number, double thickness)
    : Face3D_(points, colour_number, true), thickness(thickness)
{
    set_extrusion(axis);
}

// Thickness follows the face's corner groups, in scientific form.
void Solid_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    Face3D_::write_dxf(out, layer, screen_to_world);
    out.scientific_number(39, thickness);
}

std::string Solid_::describe() const
{
    return FitText(Polyline_::describe() + "\r\nThickness\t" + DxfNumberText(thickness));
}

// ---------------------------------------------------------------------------
// Polygon_mesh_
// ---------------------------------------------------------------------------

Polygon_mesh_::Polygon_mesh_(std::span<const Point3D> points, int m, int n, int flags, int colour_number)
    : Polyline_(points, colour_number), m_count(m), n_count(n), closed_m((flags & 1) == 1), closed_n((flags & 32) == 32)
{
    set_extrusion(ZAxis3D);
}

// The vertices form rows of n_count each. With m_count 3, n_count 4 and 10 vertices, rows is
// min(3, 10 / 4) = 2. 64-bit values keep i * n from overflowing.
void Polygon_mesh_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    const std::span<const ScreenPoint> points = map_vertices(map, m);
    // Only whole rows that the vertices hold are drawn.
    const std::int64_t n = n_count;
    const std::int64_t rows =
        n > 0 && m_count > 0 ? std::min<std::int64_t>(m_count, static_cast<std::int64_t>(points.size()) / n) : 0;
    for (std::int64_t i = 0; i < rows; ++i) {
        const auto row = points.subspan(static_cast<std::size_t>(i * n), static_cast<std::size_t>(n));
        if (closed_n)
            canvas.polygon(row);
        else
            canvas.polyline(row);
    }
    // With at least one row drawn, points holds at least n entries, so points[j] below stays in
    // range.
    if (rows == 0)
        return;
    // Each column joins the j-th vertex of every row, and returns to the first row when closed_m.
    for (std::int64_t j = 0; j < n; ++j) {
        canvas.move_to(points[static_cast<std::size_t>(j)]);
        for (std::int64_t i = 1; i < rows; ++i)
            canvas.line_to(points[static_cast<std::size_t>(i * n + j)]);
        if (closed_m)
            canvas.line_to(points[static_cast<std::size_t>(j)]);
    }
}

void Polygon_mesh_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &)
{
    out.text(0, "POLYLINE");
    out.text(8, layer);
    out.integer(62, colour_index);
    out.integer(66, 1);
    // Bits 1 and 32 are the ones the constructor read closed_m and closed_n from.
    out.integer(70, 16 + (closed_m ? 1 : 0) + (closed_n ? 32 : 0));
    out.integer(71, m_count);
    out.integer(72, n_count);
    for (const Point3D &v : vertices) {
        out.text(0, "VERTEX");
        out.integer(70, 64);
        write_point(out, 10, v);
    }
    out.text(0, "SEQEND");
}

std::string Polygon_mesh_::describe() const
{
    return FitText(axis_text() + "Polyline_ (polygon mesh)\r\n\r\nVertices\t" + std::to_string(vertex_count()) +
                   "\r\nM\t" + std::to_string(m_count) + "\r\nN\t" + std::to_string(n_count) + "\r\nClosed M\t" +
                   BoolText(closed_m) + "\r\nClosed N\t" + BoolText(closed_n));
}

// ---------------------------------------------------------------------------
// Polyface_mesh_
// ---------------------------------------------------------------------------

Polyface_mesh_::Polyface_mesh_(std::span<const Point3D> points, std::span<const Face> faces, int colour_number)
    : Polyline_(points, colour_number), faces(faces.begin(), faces.end())
{
}

void Polyface_mesh_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    use_pen(canvas);
    const std::span<const ScreenPoint> points = map_vertices(map, m);
    for (const Face &face : faces) {
        // A face ends at its first absent corner, or at a corner that names no vertex.
        ScreenPoint corners[4];
        std::size_t taken = 0;
        // {0, 1, 2, -1} draws a triangle; a face whose first index is out of range draws nothing.
        for (int index : face) {
            if (index < 0 || static_cast<std::size_t>(index) >= points.size())
                break;
            corners[taken++] = points[static_cast<std::size_t>(index)];
        }
        if (taken > 0)
            canvas.polygon(std::span<const ScreenPoint>(corners, taken));
    }
}

void Polyface_mesh_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &)
{
    out.text(0, "POLYLINE");
    out.text(8, layer);
    out.integer(62, colour_index);
    out.integer(66, 1);
    out.integer(70, 64);
    out.integer(71, vertex_count());
    out.integer(72, face_count());
    for (const Point3D &v : vertices) {
        out.text(0, "VERTEX");
        out.integer(70, 192);
        write_point(out, 10, v);
    }
    for (const Face &face : faces) {
        out.text(0, "VERTEX");
        out.integer(70, 128);
        // Indices are written one higher; widening to long long keeps the + 1 from overflowing
        // int, and an absent corner of -1 becomes 0.
        for (int k = 0; k < 4; ++k)
            out.integer(71 + k, static_cast<long long>(face[static_cast<std::size_t>(k)]) + 1);
    }
    out.text(0, "SEQEND");
}

std::string Polyface_mesh_::describe() const
{
    return FitText(axis_text() + "Polyline_ (polyface mesh)\r\n\r\nVertices\t" + std::to_string(vertex_count()) +
                   "\r\nFaces\t" + std::to_string(face_count()));
}

/*
 * Holds the behaviour that all entity classes share. It fits texts to the length limit, turns
 * extrusion directions into object coordinate matrices, and maps between colours and colour
 * numbers through DxfColourTable. It also writes the shared head of each record and sets the pen
 * before drawing. set_extrusion keeps extrusion and ocs consistent: ocs is null exactly when the
 * direction in use is (0, 0, 1), which controls both axis_text and whether write_dxf writes groups
 * 210/220/230.
 */
#include "drawing/entity.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

const TColor DxfColourTable[13] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0x800080,
                                   0x000000, 0x008080, 0xFF00FF, 0x808000, 0x808080, 0x808080};

std::string FitText(std::string_view text)
{
    if (text.size() <= MaxTextBytes)
        return std::string(text);
    // When the first byte left out continues a UTF-8 sequence, the cut moves back to the
    // sequence's first byte.
    std::size_t n = MaxTextBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

Point3D DXF_Entity::usable_extrusion(const Point3D &d)
{
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) || (d.x == 0 && d.y == 0 && d.z == 0))
        return ZAxis3D;
    return d;
}

void DXF_Entity::ocs_axes(const Point3D &n, Point3D &ax, Point3D &ay)
{
    // A normal lying within 1/64 of the z axis in both x and y takes its x axis from Y × n,
    // otherwise from Z × n. For example, n = (0, 0, -1) gives ax = (-1, 0, 0) and ay = n × ax =
    // (0, 1, 0).
    constexpr double Limit = 1.0 / 64;
    ax = NormalisePoint(std::fabs(n.x) < Limit && std::fabs(n.y) < Limit ? CrossProduct(YAxis3D, n)
                                                                         : CrossProduct(ZAxis3D, n));
    ay = NormalisePoint(CrossProduct(n, ax));
}

void DXF_Entity::set_extrusion(const Point3D &direction)
{
    const Point3D n = usable_extrusion(direction);
    extrusion = n;
    // Equality is exact, so (0, 0, 0.9999) still gets a matrix. A zero or non-finite direction has
    // already become (0, 0, 1) at this point and so gets none.
    if (PointsEqual(n, ZAxis3D)) {
        ocs.reset();
        return;
    }
    Point3D ax, ay;
    ocs_axes(n, ax, ay);
    ocs = std::make_unique<Matrix4>(AxesMatrix(ax, ay, n));
}

void DXF_Entity::assign_colour_index(int index)
{
    colour_index = index;
    // The value is widened before llabs so that the smallest int still has a magnitude. For
    // example, index 256 gives 256 % 13 = 9, and index -1 gives entry 1.
    colour = DxfColourTable[std::llabs(static_cast<long long>(index)) % 13];
}

void DXF_Entity::assign_colour(TColor c)
{
    colour = c;
    colour_index = 0;
    // The search runs downward, so when several entries share a value the highest index wins: the
    // value held at both 11 and 12 maps to 12.
    for (int i = 12; i >= 0; --i)
        if (DxfColourTable[i] == c) {
            colour_index = i;
            break;
        }
}

std::string DXF_Entity::dxf_name() const
{
    std::string_view cls = class_name();
    // Drops the last character and upper-cases the rest, so "Line_" gives "LINE". An empty class
    // name gives an empty name.
    std::string name(cls.substr(0, cls.empty() ? 0 : cls.size() - 1));
    for (char &ch : name)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return name;
}

void DXF_Entity::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &)
{
    out.text(0, dxf_name());
    out.text(8, layer);
    out.integer(62, colour_index);
    if (ocs)
        write_point(out, 210, extrusion);
}

void DXF_Entity::use_pen(Drawing_canvas &canvas) const
{
    if (canvas.pen_colour() != colour)
        canvas.set_pen_colour(colour);
}

std::string DXF_Entity::axis_text() const { return ocs ? "OCS Axis " + PointText(extrusion) : "WCS"; }

void draw_cross(Drawing_canvas &canvas, ScreenPoint p)
{
    // line_to leaves out its end pixel, so ending at +3 draws each diagonal from -2 to +2, five
    // pixels in all.
    canvas.move_to({p.x - 2, p.y - 2});
    canvas.line_to({p.x + 3, p.y + 3});
    canvas.move_to({p.x - 2, p.y + 2});
    canvas.line_to({p.x + 3, p.y - 3});
}

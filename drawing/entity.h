// The root of the drawing model's entity classes: what every entity has (a colour with its DXF
// colour number, an optional object coordinate system from its extrusion direction), the
// operations through which layers, the plot, the reader and the writer handle entities without
// knowing their class, and the head of every entity record.
#pragma once

#include "drawing/canvas.h"
#include "drawing/geometry.h"
#include "drawing/output.h"

#include <memory>
#include <string>
#include <string_view>

class Entity_List;

// Colour values of the DXF colour numbers, indexed by a number's remainder by 13.
extern const TColor DxfColourTable[13];

// Names, texts and descriptions are held as at most MaxTextBytes bytes; a longer text is cut
// there, never inside a UTF-8 sequence.
std::string FitText(std::string_view text);

class DXF_Entity {
public:
    TColor colour = 0;
    int colour_index = 0;
    // Object to world coordinates; null when the entity's coordinates are world coordinates.
    std::unique_ptr<Matrix4> ocs;
    Point3D extrusion{};

    DXF_Entity() = default;
    DXF_Entity(const DXF_Entity &) = delete;
    DXF_Entity &operator=(const DXF_Entity &) = delete;
    virtual ~DXF_Entity() = default;

    // The class name ("Line_"); entity lists are named after it.
    virtual std::string_view class_name() const = 0;

    // Stores the direction and builds the object coordinate system by the arbitrary-axis rule
    // (none for (0, 0, 1)). A zero or non-finite direction is taken as (0, 0, 1).
    virtual void set_extrusion(const Point3D &direction);
    // Blocks and inserts look their blocks up in the list; other entities have none.
    virtual void resolve_block(Entity_List *blocks) {}
    virtual void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) = 0;
    virtual void mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) = 0;
    // Colour from the colour number (a negative number, as of a layer switched off, picks the
    // colour of its absolute value).
    void assign_colour_index(int index);
    // Colour number from the colour: the last table entry with that colour, else 0.
    void assign_colour(TColor c);
    virtual void shift_by(const Point3D &offset) {}
    // Rounds the coordinates picked by mask (1 = x, 2 = y, 4 = z) to multiples of 1 / factor.
    virtual void snap_to_grid(double factor, int mask) {}
    virtual int point_count() const { return 1; }
    virtual int line_count() const { return 0; }
    virtual int open_poly_count() const { return 0; }
    virtual int closed_poly_count() const { return 0; }
    // Group 0 of the record: the class name upper-cased without its last character.
    virtual std::string dxf_name() const;
    void write_point(DXF_Output &out, int n, const Point3D &p) const { out.point(n, p); }
    // The record; every class writes the common head (0 name, 8 layer, 62 colour number and,
    // with a matrix, 210/220/230) first unless it says otherwise.
    virtual void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world);
    virtual std::string describe() const = 0;
    virtual void extend_extents(Point3D &max, Point3D &min) const = 0;
    virtual double nearest_vertex_sq_distance(const Point3D &p) const = 0;
    virtual Point3D nearest_vertex(const Point3D &p) const = 0;
    virtual bool contains_point_2d(const Point3D &p) const { return false; }
    virtual bool move_vertex(const Point3D &from, const Point3D &to) { return false; }

protected:
    // The direction stored by set_extrusion: a zero or non-finite one becomes (0, 0, 1).
    static Point3D usable_extrusion(const Point3D &direction);
    // The x and y axes of the object coordinate system of extrusion n (arbitrary-axis rule).
    static void ocs_axes(const Point3D &n, Point3D &ax, Point3D &ay);
    // Sets the pen colour to the entity's colour when it differs.
    void use_pen(Drawing_canvas &canvas) const;
    // "OCS Axis (x, y, z)" with a matrix, else "WCS".
    std::string axis_text() const;
};

// A cross of two 5-pixel diagonals centred on p.
void draw_cross(Drawing_canvas &canvas, ScreenPoint p);

// The constant of the degree-radian conversions of entity angles.
inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;

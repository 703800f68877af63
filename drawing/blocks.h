// Block definitions, inserts (placed references to blocks, carrying attributes), texts,
// attributes and attribute definitions.
#pragma once

#include "drawing/shapes.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// The class name of blocks, and so the name of the entity lists that hold them.
inline constexpr std::string_view BlockListName = "Block_";

class Block_ : public DXF_Entity {
public:
    std::string name;
    Point3D base_point{};
    std::vector<std::unique_ptr<DXF_Entity>> entities;
    // Copied into every circle of the block before it is drawn (only x is used).
    Point3D radius_scale{1, 1, 1};

    // The matrix is the translation by minus the base point (none for the origin).
    Block_(std::string_view name, const Point3D &base_point);

    std::string_view class_name() const override { return BlockListName; }
    // Resolves the block's inserts against the list, and the blocks they insert in turn: once,
    // until its entities or the list change. DXF_expansion_error when blocks are nested too
    // deep.
    void resolve_block(Entity_List *blocks) override;
    // Resolution of a block at that depth (1 when no other block holds it).
    void resolve_nested(Entity_List *blocks, int depth);
    // Counts each entity it draws in the canvas's budget, one level of nesting deeper than its
    // caller (DXF_expansion_error when the budget is spent or the blocks nest too deep).
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    // BLOCK, the entities' records, ENDBLK.
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;
    void extend_extents(Point3D &max, Point3D &min) const override {}
    double nearest_vertex_sq_distance(const Point3D &p) const override { return 1e9; }
    Point3D nearest_vertex(const Point3D &p) const override { return {1e9, 1e9, 1e9}; }

private:
    friend class Block_visit;
    mutable bool FOpen = false;
    // The list the block was last resolved against, and the number of its entities then.
    Entity_List *FResolvedIn = nullptr;
    std::size_t FResolvedCount = 0;
};

// Marks a block as open while its contents are resolved, drawn or described. Opening a block
// that is open already means an insert refers to its own block, directly or through other
// blocks: the constructor refuses it with the error "Block reference <name> refers to itself".
// A reader that files inserts into a block holds a visit on it meanwhile, so that such an insert
// is refused when it is resolved.
class Block_visit {
public:
    explicit Block_visit(const Block_ &block);
    Block_visit(const Block_visit &) = delete;
    Block_visit &operator=(const Block_visit &) = delete;
    ~Block_visit();

private:
    const Block_ &FBlock;
};

// The order in which a file read front to back is to hold the blocks given (in their list order):
// every block after the blocks its inserts name (by name, the first block of that name), and
// otherwise in list order. Blocks that insert one another in a ring, directly or through other
// blocks, keep their list order among themselves. Entities that are no blocks insert nothing.
// Takes time in proportion to the blocks and their entities, on no deeper a stack however deep
// the blocks nest.
std::vector<DXF_Entity *> BlocksAfterWhatTheyInsert(std::span<DXF_Entity *const> blocks);

class Text_ : public Point_ {
public:
    // Drawing units; group 40 holds half of it.
    double height = 0;
    std::string text;
    // Degrees clockwise from north (90 is text read left to right); group 50 holds 90 minus it.
    double rotation = 0;
    Point3D align_point{};
    // Top left corner of the text and the corner across its baseline at its last draw.
    ScreenPoint text_origin{};
    ScreenPoint anchor_pixel{};
    // 0 left, 2 right, 6 centre.
    int h_justify = 0;
    // 0 top, 1 bottom, 2 middle.
    int v_justify = 0;
    // Whether text_origin and anchor_pixel come from the last draw (false when that draw found
    // the text too small to draw).
    bool drawn = false;

    // The alignment point is the insertion point when it is the origin.
    Text_(const Point3D &axis, const Point3D &insertion, const Point3D &alignment, std::string_view text, double height,
          int colour_number, int h_justify);

    std::string_view class_name() const override { return "Text_"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    // Sets the position written (the alignment point; for an attribute, see Attrib_), then
    // writes TEXT with it.
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;

    // Draws text at the alignment point mapped through the entity's own matrix only (the
    // matrix passed in is not applied), sized by the mapped height; nothing when that is 2
    // pixels or less.
    void draw_text(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *matrix,
                   std::string_view text);

protected:
    virtual Point3D written_position(const screen_to_world_func &screen_to_world) const { return align_point; }
};

class Attrib_ : public Text_ {
public:
    std::string tag;
    bool visible = true;

    // flags: 1 invisible.
    Attrib_(const Point3D &axis, const Point3D &insertion, const Point3D &alignment, std::string_view text,
            std::string_view tag, int flags, int h_justify, double height, int colour_number);

    std::string_view class_name() const override { return "Attrib_"; }
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;

protected:
    // Where the label was last drawn: the world point of the anchor pixel (z = 0); the alignment
    // point when the last draw did not draw it or there is no mapping.
    Point3D written_position(const screen_to_world_func &screen_to_world) const override;
};

class Attdef_ : public Attrib_ {
public:
    std::string prompt;

    Attdef_(const Point3D &axis, const Point3D &insertion, const Point3D &alignment, std::string_view text,
            std::string_view tag, std::string_view prompt, int flags, int h_justify, double height, int colour_number);

    std::string_view class_name() const override { return "Attdef_"; }
    void draw(Drawing_canvas &, const world_to_screen_func &, const Matrix4 *) override {}
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;

protected:
    Point3D written_position(const screen_to_world_func &) const override { return align_point; }
};

class Insert_ : public Point_ {
public:
    static constexpr std::size_t MaxAttribs = 16;

    std::vector<std::unique_ptr<Attrib_>> attribs;
    std::string block_name;
    Point3D scale{1, 1, 1};
    // Radians, counter-clockwise.
    double rotation = 0;
    // The block, once found (not owned).
    Block_ *block = nullptr;
    // Where the block is looked up (not owned).
    Entity_List *block_list = nullptr;

    // Takes the attributes over; more than MaxAttribs fail with "This version only handles 16
    // ATTRIBs", and the caller keeps them.
    Insert_(const Point3D &axis, const Point3D &insertion, const Point3D &scale, double rotation_degrees,
            int colour_number, std::vector<std::unique_ptr<Attrib_>> &&attribs, std::string_view block_name);

    int attrib_count() const { return static_cast<int>(attribs.size()); }
    // The block of this insert: the one set, else the first of the block list with exactly this
    // name; "Block reference <name> not found" when there is none.
    Block_ *get_block();

    std::string_view class_name() const override { return "Insert_"; }
    // Always a matrix: the block's points are turned by the rotation, scaled, moved to the
    // insertion point and taken into world coordinates by the extrusion's axes.
    void set_extrusion(const Point3D &direction) override;
    void resolve_block(Entity_List *blocks) override;
    // Resolution of an insert held by a block at depth - 1.
    void resolve_nested(Entity_List *blocks, int depth);
    void draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer) override;
    void write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world) override;
    std::string describe() const override;

private:
    // The block set, else the one looked up (without keeping it).
    Block_ *find_block() const;
};

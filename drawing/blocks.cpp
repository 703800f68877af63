/*
 * Defines blocks, inserts, texts and attributes, and orders blocks for a file. An insert places a
 * block through its own matrix (rotation, scale, insertion point, extrusion axes). It finds the
 * block by name in a block list and keeps it once found. Drawing goes from the insert to its
 * attributes and then to the block, which combines its base-point translation with the caller's
 * matrix and counts each entity in the canvas budget. Block_visit flags a block while it is
 * resolved, drawn or described, and throws on re-entry, so rings of inserts fail instead of
 * recursing. Text_ records where it was drawn on screen, and attributes turn that back into world
 * coordinates when written to DXF.
 */
#include "drawing/blocks.h"

#include "drawing/layers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace {

constexpr double TextDegToRad = 0.0174532925199433;

} // namespace

// ---------------------------------------------------------------------------
// Block_
// ---------------------------------------------------------------------------

Block_visit::Block_visit(const Block_ &block) : FBlock(block)
{
    // An open block is already being visited further up the call chain, so reaching it again means
    // an insert leads back to it. FOpen is mutable so that const paths such as describe can mark
    // it too.
    if (block.FOpen)
        throw std::runtime_error("Block reference " + block.name + " refers to itself");
    block.FOpen = true;
}

// Runs on unwinding as well, so an exception leaves no block marked open; a constructor that threw
// leaves the flag to the visit that set it.
Block_visit::~Block_visit() { FBlock.FOpen = false; }

Block_::Block_(std::string_view name, const Point3D &base_point) : name(FitText(name)), base_point(base_point)
{
    // Entities are stored relative to the base point: with base (10,5,0), a point at (12,5,0) maps
    // to (2,0,0).
    if (!PointsEqual(base_point, Origin3D))
        ocs = std::make_unique<Matrix4>(TranslationMatrix({-base_point.x, -base_point.y, -base_point.z}));
}

void Block_::resolve_block(Entity_List *blocks) { resolve_nested(blocks, 1); }

void Block_::resolve_nested(Entity_List *blocks, int depth)
{
    // Taken before the cache check, so reaching a block that is still open throws even when it was
    // resolved earlier.
    Block_visit visit(*this);
    // A block that many inserts share is resolved once, not once for every way to reach it.
    if (FResolvedIn == blocks && FResolvedCount == entities.size())
        return;
    Expansion_budget::check_nesting(depth);
    // Inserts carry the depth on; other entities resolve through their own resolve_block.
    for (auto &e : entities)
        if (auto *insert = dynamic_cast<Insert_ *>(e.get()))
            insert->resolve_nested(blocks, depth + 1);
        else
            e->resolve_block(blocks);
    // Recorded only after every entity has resolved, so a throw leaves the block to be tried
    // again.
    FResolvedIn = blocks;
    FResolvedCount = entities.size();
}

void Block_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    Block_visit visit(*this);
    Expansion_budget::Level level(canvas.budget);
    // m points into combined, which must outlive the loop.
    const std::optional<Matrix4> combined = CombineMatrices(ocs.get(), outer);
    const Matrix4 *m = MatrixOrNull(combined);
    for (auto &e : entities) {
        canvas.budget.count_entity();
        // Every circle is given the block's radius_scale, overwriting its own, before it is drawn.
        if (auto *circle = dynamic_cast<Circle_ *>(e.get()))
            circle->radius_scale = radius_scale;
        e->draw(canvas, map, m);
    }
}

void Block_::mark_vertices(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    // Passes the caller's matrix on unchanged, without the block's translation, and takes no visit
    // or budget.
    for (auto &e : entities)
        e->mark_vertices(canvas, map, outer);
}

void Block_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &)
{
    out.text(0, "BLOCK");
    out.text(8, layer);
    out.text(2, name);
    // The BLOCK header carries the name in groups 2 and 3, flag 2 in group 70, the base point in
    // group 10 and an empty group 1.
    out.integer(70, 2);
    write_point(out, 10, base_point);
    out.text(3, name);
    out.text(1, "");
    // An empty mapping makes the attributes inside the block write their alignment points rather
    // than their screen positions.
    const screen_to_world_func none;
    for (auto &e : entities) {
        out.begin_record();
        e->write_dxf(out, layer, none);
        out.end_record();
    }
    out.text(0, "ENDBLK");
}

std::string Block_::describe() const
{
    Block_visit visit(*this);
    std::string text = "Name :\t" + name + "\r\nBase :\t" + PointText(base_point);
    for (const auto &e : entities) {
        // The size is checked before each entity is appended, so the text may run past
        // MaxTextBytes until FitText is applied.
        if (text.size() > MaxTextBytes)
            break;
        text += "\r\n\r\n" + e->describe();
    }
    return FitText(text);
}

std::vector<DXF_Entity *> BlocksAfterWhatTheyInsert(std::span<DXF_Entity *const> blocks)
{
    const std::size_t n = blocks.size();
    std::unordered_map<std::string_view, std::size_t> first;
    // Holds the first index for each name; try_emplace ignores later duplicates. The keys view the
    // blocks' names, so these must not change during the call.
    for (std::size_t i = 0; i < n; ++i)
        if (auto *b = dynamic_cast<const Block_ *>(blocks[i]))
            first.try_emplace(b->name, i);
    // The blocks each one inserts, in list order.
    std::vector<std::vector<std::size_t>> inserted(n);
    // Each block's list of inserted blocks is sorted and deduplicated, and names with no block are
    // dropped; e.g. inserts of "A", "B" and "A" give {index of A, index of B}.
    for (std::size_t i = 0; i < n; ++i)
        if (auto *b = dynamic_cast<const Block_ *>(blocks[i])) {
            std::vector<std::size_t> &to = inserted[i];
            for (const auto &e : b->entities)
                if (auto *insert = dynamic_cast<const Insert_ *>(e.get()))
                    if (auto it = first.find(insert->block_name); it != first.end())
                        to.push_back(it->second);
            std::sort(to.begin(), to.end());
            to.erase(std::unique(to.begin(), to.end()), to.end());
        }

    // Tarjan's search for rings, on a stack of its own: a ring (or a block in none) is complete
    // once every block it inserts has been placed, and is placed then, in list order.
    constexpr std::size_t Unseen = SIZE_MAX;
    // seen is the discovery number, low the lowest discovery number reachable among open blocks,
    // and open marks blocks still on pending.
    std::vector<std::size_t> seen(n, Unseen), low(n, 0);
    std::vector<bool> open(n, false);
    std::vector<std::size_t> pending;
    // One frame of the explicit walk: the block and the next of its inserted blocks to try.
    struct Step {
        std::size_t block;
        std::size_t next;
    };
    std::vector<Step> path;
    std::vector<DXF_Entity *> order;
    order.reserve(n);
    std::size_t counter = 0;
    const auto enter = [&](std::size_t b) {
        seen[b] = low[b] = counter++;
        pending.push_back(b);
        open[b] = true;
        path.push_back({b, 0});
    };
    // Example: A (0) inserts B (1), and C (2) inserts A. Walking from A places B, then A; C's edge
    // to the closed A is ignored, and C comes last, giving B, A, C.
    for (std::size_t root = 0; root < n; ++root) {
        if (seen[root] != Unseen)
            continue;
        enter(root);
        while (!path.empty()) {
            const std::size_t b = path.back().block;
            // An unseen child is entered; an open one lowers low[b]; a closed one is placed
            // already and ignored.
            if (path.back().next < inserted[b].size()) {
                const std::size_t to = inserted[b][path.back().next++];
                if (seen[to] == Unseen)
                    enter(to);
                else if (open[to])
                    low[b] = std::min(low[b], seen[to]);
                continue;
            }
            path.pop_back();
            // Passes the finished block's low up to the block that inserted it.
            if (!path.empty())
                low[path.back().block] = std::min(low[path.back().block], low[b]);
            // Only a block whose low equals its own number heads a ring; the others wait for it.
            if (low[b] != seen[b])
                continue;
            // b and the blocks above it make the ring.
            auto ring = pending.end();
            while (*--ring != b) {}
            // Sorting the indices puts a ring's members back in list order, e.g. A inserting B and
            // B inserting A gives A, B.
            std::sort(ring, pending.end());
            for (auto it = ring; it != pending.end(); ++it) {
                open[*it] = false;
                order.push_back(blocks[*it]);
            }
            pending.erase(ring, pending.end());
        }
    }
    return order;
}

// ---------------------------------------------------------------------------
// Text_
// ---------------------------------------------------------------------------

Text_::Text_(const Point3D &axis, const Point3D &insertion, const Point3D &alignment, std::string_view text,
             double height, int colour_number, int h_justify)
    : Point_(axis, insertion, colour_number), height(height), text(FitText(text)),
      align_point(PointsEqual(alignment, Origin3D) ? insertion : alignment), h_justify(h_justify)
{
}

void Text_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    draw_text(canvas, map, outer, text);
}

void Text_::draw_text(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *, std::string_view shown)
{
    double scale = 0;
    const ScreenPoint p0 = map(Origin3D, nullptr, scale);
    const ScreenPoint q = map({0, height, 0}, nullptr, scale);
    // Screen height of the text: the origin's y pixel minus that of the point height units above
    // it, both mapped without a matrix. The 64-bit subtraction keeps large coordinates from
    // overflowing.
    const int h = TruncScreen(static_cast<double>(std::int64_t{p0.y} - q.y));
    if (h <= 2) {
        // Too small to draw: where it was drawn at another scale says nothing at this one.
        drawn = false;
        return;
    }
    // The font is set only when it differs, sparing the canvas redundant changes.
    if (canvas.font_height() != h)
        canvas.set_font_height(h);
    if (canvas.font_colour() != colour)
        canvas.set_font_colour(colour);
    // Only the text's own matrix: the one of an enclosing block or insert is not applied.
    const ScreenPoint a = map(align_point, ocs.get(), scale);
    const ScreenSize extent = canvas.text_extent(shown);
    // Right justification shifts left by the full width and centring by half; e.g. an 80×12 extent
    // with h_justify 6 gives dx = -40. Bottom and middle shift by the full and half height.
    const double dx = h_justify == 2 ? -extent.cx : h_justify == 6 ? -extent.cx / 2.0 : 0.0;
    const double dy = v_justify == 1 ? extent.cy : v_justify == 2 ? extent.cy / 2.0 : 0.0;
    // The text starts 7 drawing units along its baseline from the alignment point.
    const double x0 = dx - 7 * scale, y0 = dy;
    // The azimuth that follows the rotation after a turn of 270 degrees: the rotation plus 90,
    // brought into 0 to 360.
    const double turned = 270 + rotation;
    // Worked values: rotation 0 gives 270, then g = 90; rotation 90 gives 360, then 180; rotation
    // 300 gives 570, then 30; rotation -100 gives 170, then 350.
    double g = turned < 180 ? turned + 180 : turned > 540 ? turned - 540 : turned - 180;
    if (g < 0)
        g += 360;
    else if (g > 540)
        g -= 540;
    else if (g > 360)
        g -= 360;
    const double c = std::cos(g * TextDegToRad), s = std::sin(g * TextDegToRad);
    // The offset (x0, y0) is turned by g about the alignment pixel; anchor_pixel uses (x0, -y0),
    // the corner mirrored across the baseline.
    text_origin = {TruncScreen(a.x + c * x0 - s * y0), TruncScreen(a.y + s * x0 + c * y0)};
    anchor_pixel = {TruncScreen(a.x + c * x0 + s * y0), TruncScreen(a.y + s * x0 - c * y0)};
    drawn = true;
    double o = 90 - rotation;
    if (o < 0)
        o += 360;
    // Orientation in tenths of a degree: rotation 180 gives -90, raised to 270, so 2700.
    canvas.set_font_orientation(TruncScreen(10 * o));
    canvas.text_out(text_origin, shown);
}

void Text_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    // position keeps the written value after the call.
    position = written_position(screen_to_world);
    DXF_Entity::write_dxf(out, layer, screen_to_world);
    write_point(out, 10, position);
    out.nonzero_number(40, height * 0.5);
    out.text(1, text);
    // Group 11 repeats the written position, and group 72 is written only for text that is not
    // left-justified.
    if (h_justify != 0) {
        write_point(out, 11, position);
        out.integer(72, h_justify);
    }
    out.general_number(50, 90 - rotation);
}

std::string Text_::describe() const
{
    return FitText(Point_::describe() + "\r\nText \t" + text + "\r\nTextHeight = " + DxfNumberText(height));
}

// ---------------------------------------------------------------------------
// Attrib_ and Attdef_
// ---------------------------------------------------------------------------

Attrib_::Attrib_(const Point3D &axis, const Point3D &insertion, const Point3D &alignment, std::string_view text,
                 std::string_view tag, int flags, int h_justify, double height, int colour_number)
    : Text_(axis, insertion, alignment, text, height, colour_number, h_justify), tag(FitText(tag)),
      visible((flags & 1) == 0)
{
}

void Attrib_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    if (visible)
        draw_text(canvas, map, outer, text);
}

Point3D Attrib_::written_position(const screen_to_world_func &screen_to_world) const
{
    if (!drawn || !screen_to_world)
        return align_point;
    double x = 0, y = 0;
    // The mapping gives x and y only; z is set to 0.
    screen_to_world(anchor_pixel.x, anchor_pixel.y, x, y);
    return {x, y, 0};
}

void Attrib_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    Text_::write_dxf(out, layer, screen_to_world);
    out.text(2, tag);
    // Group 70 bit 1 marks an invisible attribute, matching the flags the constructor reads.
    out.integer(70, visible ? 0 : 1);
}

std::string Attrib_::describe() const
{
    return FitText(Text_::describe() + "\r\nTag \t" + tag + "\r\n" + (visible ? "Visible" : "Invisible"));
}

Attdef_::Attdef_(const Point3D &axis, const Point3D &insertion, const Point3D &alignment, std::string_view text,
                 std::string_view tag, std::string_view prompt, int flags, int h_justify, double height,
                 int colour_number)
    : Attrib_(axis, insertion, alignment, text, tag, flags, h_justify, height, colour_number), prompt(FitText(prompt))
{
}

void Attdef_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    Attrib_::write_dxf(out, layer, screen_to_world);
    // An ATTDEF is the attribute's records followed by its prompt in group 3.
    out.text(3, prompt);
}

// ---------------------------------------------------------------------------
// Insert_
// ---------------------------------------------------------------------------

Insert_::Insert_(const Point3D &axis, const Point3D &insertion, const Point3D &scale, double rotation_degrees,
                 int colour_number, std::vector<std::unique_ptr<Attrib_>> &&attribs, std::string_view block_name)
    : Point_(insertion, colour_number), block_name(FitText(block_name)), scale(scale),
      rotation(rotation_degrees * DegToRad)
{
    // Checked before the move, so on this error the caller's vector is left intact.
    if (attribs.size() > MaxAttribs)
        throw std::runtime_error("This version only handles " + std::to_string(MaxAttribs) + " ATTRIBs");
    set_extrusion(axis);
    this->attribs = std::move(attribs);
}

void Insert_::set_extrusion(const Point3D &direction)
{
    const Point3D n = usable_extrusion(direction);
    extrusion = n;
    // Composed in the order the header lists: rotation, scale, translation to the insertion point,
    // then the extrusion's axes.
    Matrix4 m = RotationZMatrix(std::cos(-rotation), std::sin(-rotation));
    m = MultiplyMatrices(m, ScaleMatrix(scale));
    m = MultiplyMatrices(m, TranslationMatrix(position));
    // The axes of the z axis itself are the world's: no turn to apply.
    if (!PointsEqual(n, ZAxis3D)) {
        Point3D ax, ay;
        ocs_axes(n, ax, ay);
        m = MultiplyMatrices(m, AxesMatrix(ax, ay, n));
    }
    ocs = std::make_unique<Matrix4>(m);
}

Block_ *Insert_::find_block() const
{
    // find_block never stores what it finds; get_block keeps it in block.
    if (block)
        return block;
    if (block_list)
        for (auto &e : block_list->entities)
            if (auto *b = dynamic_cast<Block_ *>(e.get()); b && b->name == block_name)
                return b;
    // Reached when no list is set or no block has the name.
    throw std::runtime_error("Block reference " + block_name + " not found");
}

Block_ *Insert_::get_block()
{
    block = find_block();
    return block;
}

void Insert_::resolve_block(Entity_List *blocks) { resolve_nested(blocks, 1); }

void Insert_::resolve_nested(Entity_List *blocks, int depth)
{
    // The list is recorded even for an insert with no block name.
    block_list = blocks;
    if (!block_name.empty())
        get_block()->resolve_nested(blocks, depth);
}

void Insert_::draw(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    // The insert's matrix is applied before the caller's. The attributes receive it too, though
    // Text_ drawing ignores it.
    const Matrix4 m = outer ? MultiplyMatrices(*ocs, *outer) : *ocs;
    for (auto &a : attribs)
        a->draw(canvas, map, &m);
    if (!block_name.empty())
        get_block()->draw(canvas, map, &m);
}

void Insert_::write_dxf(DXF_Output &out, const std::string &layer, const screen_to_world_func &screen_to_world)
{
    DXF_Entity::write_dxf(out, layer, screen_to_world);
    write_point(out, 10, position);
    if (!block_name.empty())
        out.text(2, block_name);
    // Scale groups are written only when some axis differs from 1.
    if (scale.x != 1 || scale.y != 1 || scale.z != 1) {
        out.nonzero_number(41, scale.x);
        out.nonzero_number(42, scale.y);
        out.nonzero_number(43, scale.z);
    }
    // Stored in radians, written in degrees.
    if (rotation != 0)
        out.number(50, rotation * RadToDeg);
    // Group 66 tells a reader whether attribute records follow, closed by SEQEND.
    if (attribs.empty()) {
        out.integer(66, 0);
        return;
    }
    out.integer(66, 1);
    for (auto &a : attribs)
        a->write_dxf(out, layer, screen_to_world);
    out.text(0, "SEQEND");
}

std::string Insert_::describe() const
{
    std::string text = Point_::describe() + "\r\nBlock \t" + block_name + "\r\nScaling\t" + PointText(scale) +
                       "\r\nRotation\t" + DxfNumberText(rotation * RadToDeg) + "\r\nAttribs \t" +
                       std::to_string(attribs.size());
    for (std::size_t i = 0; i < attribs.size() && text.size() <= MaxTextBytes; ++i)
        text += "\r\n\r\n" + std::to_string(i + 1) + " : " + attribs[i]->describe();
    if (!block_name.empty())
        text += "\r\n\r\n----BLOCK-----\r\n" + find_block()->describe() + "\r\n---ENDBLOCK---";
    return FitText(text);
}

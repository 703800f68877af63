/*
 * Tests how a drawing is organised. A layer files each entity into a list per class and resolves
 * colour numbers against its own colour. A drawing creates and appends layers by exact name,
 * absorbs another drawing's layers and entities, and lists its structure as indented lines. Layers
 * also widen extents and draw their lists through a mapping.
 */
#include "drawing/blocks.h"
#include "drawing/layers.h"
#include "tests/drawing/drawing_helpers.h"

#include <gtest/gtest.h>

using namespace drawingtest;

namespace {

// A vertical line of length one at x, so different x values make different lines.
std::unique_ptr<Line_> LineAt(double x, int colour = 0)
{
    return std::make_unique<Line_>(Point3D{x, 0, 0}, Point3D{x, 1, 0}, colour);
}

TEST(Layers, FilingMakesOneListPerClassInOrderOfFirstUse)
{
    DXF_Layer layer("L");
    // Filing picks the list by class name: the second line joins the first list, so only two lists
    // are made.
    layer.file_entity(LineAt(1));
    layer.file_entity(std::make_unique<Point_>(ZAxis3D, Origin3D, 0));
    layer.file_entity(LineAt(2));
    ASSERT_EQ(layer.list_count(), 2);
    EXPECT_EQ(layer.list_names, (std::vector<std::string>{"Line_", "Point_"}));
    EXPECT_EQ(layer.entity_lists[0]->entities.size(), 2u);
    EXPECT_EQ(layer.entity_lists[0]->layer, &layer);
    EXPECT_EQ(&layer.find_or_create_list("line_"), layer.entity_lists[0].get()); // letter case ignored
}

TEST(Layers, ByLayerAndByBlockColoursTakeTheLayersColour)
{
    struct Case {
        int number;
        int filed;
        TColor colour;
    };
    // Colour numbers 256 and 0 both take the layer's colour 3, while 7 and 1 are kept as they are.
    const Case cases[] = {{256, 3, 0x00FF00}, {0, 3, 0x00FF00}, {7, 7, 0x000000}, {1, 1, 0x0000FF}};
    for (const Case &k : cases) {
        DXF_Layer layer("L");
        layer.colour_index = 3;
        layer.file_entity(LineAt(0, k.number));
        DXF_Entity &e = *layer.entity_lists[0]->entities[0];
        EXPECT_EQ(e.colour_index, k.filed) << k.number;
        EXPECT_EQ(e.colour, k.colour) << k.number;
        // The third group of the written record is group 62, and it holds the filed number, not
        // the number the entity was made with.
        EXPECT_EQ(RecordOf(e)[2], (Group{62, std::to_string(k.filed)}));
    }
}

TEST(Layers, LayerRules)
{
    DXF_Object drawing("");
    // An empty name becomes "Untitled", and the extents start at the origin.
    EXPECT_EQ(drawing.name, "Untitled");
    EXPECT_TRUE(PointsEqual(drawing.emax, Origin3D));
    DXF_Layer &zero = drawing.create_layer("0", true);
    // Creating a layer with true hands back an existing layer of that name; with false a duplicate
    // throws.
    EXPECT_EQ(&drawing.create_layer("0", true), &zero);
    EXPECT_EQ(zero.colour_index, 0);
    try {
        drawing.create_layer("0", false);
        FAIL();
    } catch (const DXF_exception &e) {
        EXPECT_STREQ(e.what(), "Attempted to create layer with existing name");
    }
    try {
        // Appending a layer object checks for a duplicate name too.
        drawing.append_layer(std::make_unique<DXF_Layer>("0"));
        FAIL();
    } catch (const DXF_exception &e) {
        EXPECT_STREQ(e.what(), "Attempted to add layer with existing name");
    }
    // Names are exact.
    drawing.create_layer("Traverse_Line", false);
    // A name that differs only in letter case makes a separate layer, and lookup finds only the
    // exact match, which is the third layer.
    drawing.create_layer("traverse_line", false);
    EXPECT_EQ(drawing.layer_count(), 3);
    EXPECT_EQ(&drawing.find_or_create_layer("traverse_line"), drawing.layers[2].get());

    auto line = LineAt(1);
    try {
        // The layer must already exist. On the throw the pointer is not taken, which the check
        // after the catch relies on.
        drawing.put_entity(std::move(line), "missing");
        FAIL();
    } catch (const DXF_exception &e) {
        EXPECT_STREQ(e.what(), "Attempted to add to unnamed layer");
    }
    EXPECT_NE(line, nullptr); // still the caller's
    EXPECT_TRUE(drawing.put_entity(std::move(line), "0"));
    EXPECT_EQ(zero.entity_lists[0]->entities.size(), 1u);
}

TEST(Layers, AbsorbMovesEntitiesInReverseAndResolvesInserts)
{
    DXF_Object drawing("Plot");
    DXF_Layer &mine = drawing.create_layer("A", false);
    mine.colour_index = 2;

    DXF_Object other("Template");
    DXF_Layer &a = other.create_layer("A", false);
    a.colour_index = 4;
    for (double x : {1, 2, 3})
        a.find_or_create_list("Line_").append_entity(LineAt(x));
    DXF_Layer &b = other.create_layer("B", false);
    b.colour_index = 5;
    b.file_entity(LineAt(9));
    DXF_Layer &zero = other.create_layer("0", false);
    zero.find_or_create_list(BlockListName).append_entity(std::make_unique<Block_>("BM", Origin3D));
    zero.file_entity(std::make_unique<Insert_>(ZAxis3D, Origin3D, Point3D{1, 1, 1}, 0, 6,
                                               std::vector<std::unique_ptr<Attrib_>>{}, "BM"));

    // The result matches taking the other drawing's layers from last to first and appending each
    // new one: first "0", then "B". Layer A already exists and keeps its own colour 2, not 4.
    drawing.absorb(other);
    ASSERT_EQ(drawing.layer_count(), 3);
    EXPECT_EQ(drawing.layers[0]->name, "A");
    EXPECT_EQ(drawing.layers[0]->colour_index, 2);
    EXPECT_EQ(drawing.layers[1]->name, "0");
    EXPECT_EQ(drawing.layers[2]->name, "B");
    // A newly appended layer starts at colour 0 and does not take the other drawing's colour 5.
    EXPECT_EQ(drawing.layers[2]->colour_index, 0); // not copied
    const auto &lines = drawing.layers[0]->entity_lists[0]->entities;
    ASSERT_EQ(lines.size(), 3u);
    // The entities arrive in reverse, 3 first and 1 last, and the source list is left empty.
    EXPECT_EQ(static_cast<Line_ &>(*lines[0]).position.x, 3);
    EXPECT_EQ(static_cast<Line_ &>(*lines[2]).position.x, 1);
    // Unlike file_entity, absorbing does not put the layer's colour on colour 0.
    EXPECT_EQ(lines[0]->colour_index, 0); // no layer colour rule
    EXPECT_TRUE(a.entity_lists[0]->entities.empty());

    // The insert is resolved against this drawing's blocks, which now hold the absorbed block.
    Entity_List &blocks = drawing.layers[1]->find_or_create_list(BlockListName);
    Entity_List &inserts = drawing.layers[1]->find_or_create_list("Insert_");
    auto &insert = static_cast<Insert_ &>(*inserts.entities[0]);
    // Resolution happens only after the block has moved across, so the insert points at this
    // drawing's list and block.
    EXPECT_EQ(insert.block_list, &blocks);
    EXPECT_EQ(insert.block, blocks.entities[0].get());
}

TEST(Layers, StructureLines)
{
    DXF_Object drawing("");
    DXF_Layer &zero = drawing.create_layer("0", false);
    zero.find_or_create_list(BlockListName).append_entity(std::make_unique<Block_>("BM", Origin3D));
    std::vector<DXF_structure_line> lines;
    // One line for the drawing name, one for each layer indented by two spaces, and one for each
    // list indented by four.
    drawing.list_to_strings(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Untitled");
    EXPECT_EQ(lines[1].text, "  0");
    EXPECT_EQ(lines[1].layer, &zero);
    EXPECT_EQ(lines[2].text, "    Block_");
    EXPECT_EQ(lines[2].list, zero.entity_lists[0].get());
}

TEST(Layers, ExtentsAndDrawingOfLists)
{
    DXF_Layer layer("L");
    layer.file_entity(LineAt(-2, 1));
    layer.file_entity(std::make_unique<Point_>(ZAxis3D, Point3D{5, 7, 1}, 1));
    // The starting values of plus and minus 1e10 are replaced by any real point. The high corner
    // comes from the point and the low corner from the line's start.
    Point3D hi{-1e10, -1e10, -1e10}, lo{1e10, 1e10, 1e10};
    layer.extend_extents(hi, lo);
    EXPECT_TRUE(PointsEqual(hi, {5, 7, 1}));
    EXPECT_TRUE(PointsEqual(lo, {-2, 0, 0}));

    Mapping map{1, 0, 0};
    RecordingCanvas canvas;
    for (auto &list : layer.entity_lists)
        list->draw_all(canvas, map.world_to_screen(), nullptr);
    // Screen y is world y negated: the line from (-2,0) to (-2,1) becomes -2,0 to -2,-1. Only one
    // pen call appears because both entities have colour 1. The point is drawn as two crossing
    // strokes.
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"pen #0000ff", "move -2,0", "line -2,-1", "move 3,-9",
                                                      "line 8,-4", "move 3,-5", "line 8,-10"}));
}

} // namespace

/*
 * Builds fixed sample drawings used as inputs and expectations in the drawing tests. Each builder
 * makes a fresh DXF_Object, creates layers, files entities on them and puts blocks in layer "0"'s
 * block list. Inserts are resolved against that list after their block has been appended.
 * TextsDrawing turns every TextCases entry into a block, a layer, a text and an insert, using a
 * member pointer to choose which string of the case is used. WriterTestDrawings gathers several of
 * these drawings under short names.
 */
#include "tests/drawing/sample_drawings.h"

#include "drawing/blocks.h"
#include "drawing/polylines.h"
#include "drawing/stationtemplate.h"
#include "tests/drawing/plot_fixture.h"

#include <cmath>
#include <limits>

namespace drawingtest {

// Three layers "A", "B" and "C" with colours 1, 2 and 3, each holding one point at x 0, 1 and 2
// and y 0.5.
std::unique_ptr<DXF_Object> LayersDrawing()
{
    auto drawing = std::make_unique<DXF_Object>("");
    for (const char *name : {"A", "B", "C"}) {
        DXF_Layer &layer = drawing->create_layer(name, false);
        // The colour comes from the letter, so "B" gives 'B' - 'A' + 1 = 2.
        layer.colour_index = name[0] - 'A' + 1;
        layer.file_entity(std::make_unique<Point_>(ZAxis3D, Point3D{double(name[0] - 'A'), 0.5, 0}, 0));
    }
    return drawing;
}

std::unique_ptr<DXF_Object> BlocksDrawing()
{
    auto drawing = std::make_unique<DXF_Object>("");
    // Block "Lost" sits in a block list on layer "Other", not on layer "0", and that layer is
    // created first.
    DXF_Layer &other = drawing->create_layer("Other", false);
    other.find_or_create_list(BlockListName).append_entity(std::make_unique<Block_>("Lost", Origin3D));
    DXF_Layer &zero = drawing->create_layer("0", false);
    zero.colour_index = 3;
    auto bm = std::make_unique<Block_>("BM", Origin3D);
    bm->entities.push_back(std::make_unique<Circle_>(ZAxis3D, Origin3D, 1, 6));
    Entity_List &blocks = zero.find_or_create_list(BlockListName);
    blocks.append_entity(std::move(bm));
    auto insert = std::make_unique<Insert_>(ZAxis3D, Point3D{5, 5, 0}, Point3D{6, 6, 6}, 0, 6,
                                            std::vector<std::unique_ptr<Attrib_>>{}, "BM");
    // Called after "BM" has been appended to the list it is resolved against.
    insert->resolve_block(&blocks);
    zero.file_entity(std::move(insert));
    return drawing;
}

std::unique_ptr<DXF_Object> FractionsDrawing()
{
    auto drawing = std::make_unique<DXF_Object>("");
    DXF_Layer &layer = drawing->create_layer("L", false);
    // Coordinates such as 1.25, -2.5, 0.125 and 1234567.5 are exact binary fractions.
    layer.file_entity(std::make_unique<Line_>(Point3D{1.25, -2.5, 0.125}, Point3D{1234567.5, 0.5, 0}, 1));
    auto text = std::make_unique<Text_>(ZAxis3D, Point3D{0.5, 0.5, 0}, Origin3D, "t", 2.5, 1, 0);
    text->rotation = 0.5;
    layer.file_entity(std::move(text));
    const Point3D corners[] = {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}};
    layer.file_entity(std::make_unique<Solid_>(ZAxis3D, corners, 1, 0.25));
    return drawing;
}

std::unique_ptr<DXF_Object> EveryClassDrawing()
{
    // Four stations where the last repeats the first control station "S1", so the legs close back
    // to the start.
    auto drawing = PlotShapedDrawing("Every class", {{{1000, 2000, 0}, true, 45, "S1"},
                                                     {{1050.25, 2010.5, 0}, false, 105, "S2"},
                                                     {{1080.125, 1990.75, 0}, false, 165, "S3"},
                                                     {{1000, 2000, 0}, true, 90, "S1"}});
    DXF_Layer &shapes = drawing->create_layer("Shapes", false);
    shapes.colour_index = 3;
    Entity_List &blocks = drawing->find_or_create_layer("0").find_or_create_list(BlockListName);
    // MARK has base point (1, 1, 0) and holds an arc, a point and an attribute definition; its
    // insert is scaled by 2 in x and y.
    auto mark = std::make_unique<Block_>("MARK", Point3D{1, 1, 0});
    mark->entities.push_back(std::make_unique<Arc_>(ZAxis3D, Point3D{1, 1, 0}, 0.5, 30, 300, 2));
    mark->entities.push_back(std::make_unique<Point_>(ZAxis3D, Point3D{1, 1, 0}, 2));
    mark->entities.push_back(
        std::make_unique<Attdef_>(ZAxis3D, Point3D{1, 2, 0}, Origin3D, "?", "NAME", "Station name", 0, 0, 1, 2));
    blocks.append_entity(std::move(mark));
    auto marked = std::make_unique<Insert_>(ZAxis3D, Point3D{1100, 2050, 0}, Point3D{2, 2, 1}, 0, 4,
                                            std::vector<std::unique_ptr<Attrib_>>{}, "MARK");
    marked->resolve_block(&blocks);
    shapes.file_entity(std::move(marked));

    // This circle and the closed polyline below use extrusion (0, 0, -1) instead of ZAxis3D.
    shapes.file_entity(std::make_unique<Circle_>(Point3D{0, 0, -1}, Point3D{-1020, 1980, 0}, 15, 3));
    shapes.file_entity(std::make_unique<Arc_>(ZAxis3D, Point3D{1040, 1960, 0}, 12.5, 10, 200, 0));
    auto text =
        std::make_unique<Text_>(ZAxis3D, Point3D{1000, 1950, 0}, Point3D{1040, 1950, 0}, "Quandrelite plot", 5, 1, 6);
    text->rotation = 90;
    shapes.file_entity(std::move(text));
    // The ring repeats its first point at the end; the three polylines use all five points, the
    // first three, and the first four with the closed flag set.
    const Point3D ring[] = {{1100, 1950, 0}, {1120, 1950, 0}, {1120, 1970, 0}, {1100, 1970, 0}, {1100, 1950, 0}};
    shapes.file_entity(std::make_unique<Polyline_>(ZAxis3D, ring, 0, false));
    shapes.file_entity(std::make_unique<Polyline_>(ZAxis3D, std::span<const Point3D>(ring, 3), 1, false));
    shapes.file_entity(std::make_unique<Polyline_>(Point3D{0, 0, -1}, std::span<const Point3D>(ring, 4), 2, true));
    const Point3D tri[] = {{1130, 1950, 0}, {1150, 1950, 0}, {1140, 1965, 5}};
    // A triangle is passed with three points, the square with four.
    shapes.file_entity(std::make_unique<Face3D_>(tri, 4, true));
    shapes.file_entity(std::make_unique<Face3D_>(std::span<const Point3D>(ring, 4), 4, true));
    const Point3D quad[] = {{1160, 1950, 0}, {1180, 1950, 0}, {1160, 1970, 0}, {1180, 1970, 0}};
    shapes.file_entity(std::make_unique<Solid_>(ZAxis3D, quad, 1, 2.5));
    std::vector<Point3D> grid;
    // A 3-by-4 grid of rows in y and columns in x with z = i * j; for example i = 2, j = 3 gives
    // (1230, 1970, 6).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            grid.push_back({1200.0 + 10 * j, 1950.0 + 10 * i, double(i * j)});
    shapes.file_entity(std::make_unique<Polygon_mesh_>(grid, 3, 4, 33, 5));
    const Point3D cube[] = {{1260, 1950, 0}, {1280, 1950, 0}, {1280, 1970, 0}, {1260, 1970, 0}, {1270, 1960, 10}};
    // The last two faces list three vertex indices and put -1 in the fourth slot.
    const Polyface_mesh_::Face faces[] = {{0, 1, 2, 3}, {0, 1, 4, -1}, {1, 2, 4, -1}};
    shapes.file_entity(std::make_unique<Polyface_mesh_>(cube, faces, 6));
    return drawing;
}

const std::vector<TextCase> &TextCases()
{
    // A function-local static, so every call returns the same vector and each case keeps its
    // index; TextsDrawing builds names such as "B6" and "T6" from that index.
    static const std::vector<TextCase> cases = {
        {"ASCII", "Station 7 (BM)", "Station 7 (BM)", "Station 7 (BM)", true},
        {"Thai", "หมุด ก", "หมุด ก", "\xCB\xC1\xD8\xB4 \xA1", true},
        {"Latin-1", "Größe", "Größe", "Gr\\U+00F6\\U+00DFe", true},
        {"in both code pages", "€ 5", "€ 5", "\x80 5", true},
        {"in neither code page", "Ω≈中", "Ω≈中", "\\U+03A9\\U+2248\\U+4E2D", true},
        {"beyond U+FFFF", "𝄞", "𝄞", "\\U+D834\\U+DD1E", true},
        {"CR LF", "A\r\nB", "A  B", "A  B", true},
        {"CR and LF alone", "x\ny\rz", "x y z", "x y z", false},
        {"typed escape", "C:\\U+0041\\x", "C:\\U+0041\\x", "C:\\U+005CU+0041\\x", false},
        {"no UTF-8",
         "a\xFF"
         "b",
         "a\uFFFD"
         "b",
         "a\\U+FFFDb", false},
    };
    return cases;
}

// For case i the text sits at y = -20 i and the insert with its attribute at x = 60 on the same y;
// for example case 3 sits at y = -60.
std::unique_ptr<DXF_Object> TextsDrawing(std::string TextCase::*text)
{
    auto drawing = std::make_unique<DXF_Object>("texts");
    Entity_List &blocks = drawing->create_layer("0", false).find_or_create_list(BlockListName);
    DXF_Layer &inserts = drawing->create_layer("Inserts", false);
    const auto &cases = TextCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TextCase &c = cases[i];
        const std::string &t = c.*text;
        // A backslash in the bytes field, or a false name, makes the block named "B" plus the
        // index instead of the text.
        const bool escaped = c.bytes.find('\\') != std::string::npos;
        // The attribute definition uses the text as both its tag and its prompt.
        const std::string blockName = c.name && !escaped ? t : "B" + std::to_string(i);
        auto block = std::make_unique<Block_>(blockName, Origin3D);
        block->entities.push_back(
            std::make_unique<Attdef_>(ZAxis3D, Point3D{0, 1, 0}, Origin3D, "?", t, t, 0, 0, 2, 0));
        blocks.append_entity(std::move(block));
        // Each case gets its own layer, named by the text when name is true, else "T" plus the
        // index.
        DXF_Layer &layer = drawing->create_layer(c.name ? t : "T" + std::to_string(i), false);
        const double y = -20.0 * double(i);
        layer.file_entity(std::make_unique<Text_>(ZAxis3D, Point3D{0, y, 0}, Origin3D, t, 4, 1, 0));
        std::vector<std::unique_ptr<Attrib_>> label;
        label.push_back(std::make_unique<Attrib_>(ZAxis3D, Point3D{60, y, 0}, Origin3D, t, t, 0, 0, 4, 5));
        auto insert =
            std::make_unique<Insert_>(ZAxis3D, Point3D{60, y, 0}, Point3D{1, 1, 1}, 0, 6, std::move(label), blockName);
        insert->resolve_block(&blocks);
        inserts.file_entity(std::move(insert));
    }
    return drawing;
}

std::unique_ptr<DXF_Object> FarNumbersDrawing(FarNumbers kind)
{
    // FarNumbers::finite stops after the three far entities; notFinite adds NaN and infinite
    // values, also inside the block; the remaining kind only sets layer "0" to colour 7.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto drawing = std::make_unique<DXF_Object>("far");
    // Layer "0" is created first in every case, so it exists even when finite returns before any
    // block list is made.
    DXF_Layer &zero = drawing->create_layer("0", false);
    DXF_Layer &far = drawing->create_layer("Far", false);
    far.file_entity(std::make_unique<Line_>(Origin3D, Point3D{1e308, -1e308, 1e-300}, 1));
    far.file_entity(std::make_unique<Point_>(ZAxis3D, Point3D{-1e308, 1e308, 0}, 2));
    far.file_entity(std::make_unique<Circle_>(ZAxis3D, Point3D{1, 2, 0}, 2e250, 3));
    if (kind == FarNumbers::finite)
        return drawing;
    if (kind == FarNumbers::notFinite) {
        far.file_entity(std::make_unique<Line_>(Point3D{nan, 0, 0}, Point3D{1, 1, 0}, 1));
        far.file_entity(std::make_unique<Point_>(ZAxis3D, Point3D{0, inf, 0}, 2));
        far.file_entity(std::make_unique<Text_>(ZAxis3D, Point3D{5, 5, 0}, Origin3D, "NaN high", nan, 1, 0));
    } else {
        zero.colour_index = 7;
    }
    // The block "NaNs" and its insert on "Far" are added for both non-finite kinds.
    Entity_List &blocks = zero.find_or_create_list(BlockListName);
    auto block = std::make_unique<Block_>("NaNs", Origin3D);
    block->entities.push_back(std::make_unique<Circle_>(ZAxis3D, Point3D{0, 0, 0}, 1, 0));
    if (kind == FarNumbers::notFinite)
        block->entities.push_back(std::make_unique<Line_>(Origin3D, Point3D{0, nan, 0}, 0));
    blocks.append_entity(std::move(block));
    auto insert = std::make_unique<Insert_>(ZAxis3D, Point3D{7, 8, 0}, Point3D{1, 1, 1}, 0, 4,
                                            std::vector<std::unique_ptr<Attrib_>>{}, "NaNs");
    insert->resolve_block(&blocks);
    far.file_entity(std::move(insert));
    return drawing;
}

std::vector<std::pair<std::string, std::unique_ptr<DXF_Object>>> WriterTestDrawings()
{
    // The drawings come back in a fixed order, each paired with a short name; "empty" is a drawing
    // with no layers or entities added.
    std::vector<std::pair<std::string, std::unique_ptr<DXF_Object>>> drawings;
    drawings.emplace_back("every", EveryClassDrawing());
    drawings.emplace_back("empty", std::make_unique<DXF_Object>(""));
    drawings.emplace_back("template", BuildStationTemplate());
    drawings.emplace_back("layers", LayersDrawing());
    drawings.emplace_back("blocks", BlocksDrawing());
    drawings.emplace_back("fractions", FractionsDrawing());
    return drawings;
}

} // namespace drawingtest

#include "drawing/blocks.h"
#include "drawing/layers.h"
#include "tests/drawing/drawing_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <pthread.h>
#include <stdexcept>

using namespace drawingtest;

namespace {

std::unique_ptr<Attrib_> Label(std::string_view text, std::string_view tag, const Point3D &at, int flags = 0)
{
    return std::make_unique<Attrib_>(ZAxis3D, at, Origin3D, text, tag, flags, 0, 2.5, 5);
}

std::vector<std::unique_ptr<Attrib_>> Labels(int n)
{
    std::vector<std::unique_ptr<Attrib_>> labels;
    for (int i = 0; i < n; ++i)
        labels.push_back(Label("P" + std::to_string(i), "T", {double(i), 0, 0}));
    return labels;
}

std::unique_ptr<Insert_> InsertOf(std::string_view block, const Point3D &at = {1, 2, 0},
                                  const Point3D &scale = {1, 1, 1}, double degrees = 0)
{
    return std::make_unique<Insert_>(ZAxis3D, at, scale, degrees, 6, Labels(0), block);
}

// ---------------------------------------------------------------------------
// Blocks and inserts
// ---------------------------------------------------------------------------

TEST(Blocks, MatrixIsTheShiftByMinusTheBasePoint)
{
    Block_ atOrigin("A", Origin3D);
    EXPECT_EQ(atOrigin.ocs, nullptr);
    Block_ shifted("B", {10, 5, 0});
    ASSERT_NE(shifted.ocs, nullptr);
    const Point3D p = TransformPoint(*shifted.ocs, {0, 0, 0});
    EXPECT_TRUE(PointsEqual(p, {-10, -5, 0}));
    EXPECT_EQ(shifted.extrusion.z, 0);
    EXPECT_EQ(shifted.colour_index, 0);
}

TEST(Blocks, InsertTransformShiftsTurnsScalesAndMoves)
{
    Block_ block("B", {10, 5, 0});
    Insert_ insert(ZAxis3D, {100, 200, 0}, {2, 2, 2}, 90, 6, Labels(0), "B");
    EXPECT_DOUBLE_EQ(insert.rotation, 1.5707963267948966);
    const Point3D p = TransformPoint(MultiplyMatrices(*block.ocs, *insert.ocs), {11, 5, 0});
    EXPECT_NEAR(p.x, 100, 1e-12);
    EXPECT_NEAR(p.y, 202, 1e-12);
    EXPECT_NEAR(p.z, 0, 1e-12);
    // Rotation before scaling: with unequal factors the turned x axis takes the y factor.
    Insert_ skew(ZAxis3D, {0, 0, 0}, {1, 3, 1}, 90, 6, Labels(0), "B");
    const Point3D q = TransformPoint(*skew.ocs, {1, 0, 0});
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, 3, 1e-12);
}

TEST(Blocks, InsertRecords)
{
    const std::string head = "0 INSERT|8 L|62 6|210 0.000|220 0.000|230 1.000|10 1.000|20 2.000|30 0.000|";
    EXPECT_EQ(Joined(RecordOf(*InsertOf("BM"))), head + "2 BM|66 0");
    EXPECT_EQ(Joined(RecordOf(*InsertOf(""))), head + "66 0");
    EXPECT_EQ(Joined(RecordOf(*InsertOf("BM", {1, 2, 0}, {6, 6, 6}))), head + "2 BM|41 6.000|42 6.000|43 6.000|66 0");
    EXPECT_EQ(Joined(RecordOf(*InsertOf("BM", {1, 2, 0}, {1, 1, 2}))), head + "2 BM|41 1.000|42 1.000|43 2.000|66 0");
    EXPECT_EQ(Joined(RecordOf(*InsertOf("BM", {1, 2, 0}, {1, 1, 1}, 90))), head + "2 BM|50 90.000|66 0");

    std::vector<std::unique_ptr<Attrib_>> one;
    one.push_back(Label("P1", "BM", {3, 4, 0}));
    Insert_ labelled(ZAxis3D, {1, 2, 0}, {1, 1, 1}, 0, 6, std::move(one), "BM");
    EXPECT_EQ(Joined(RecordOf(labelled)), head + "2 BM|66 1|0 ATTRIB|8 L|62 5|10 3.000|20 4.000|30 0.000|40 1.250|1 "
                                                 "P1|50 90|2 BM|70 0|0 SEQEND");
}

TEST(Blocks, AtMostSixteenAttributes)
{
    Insert_ sixteen(ZAxis3D, Origin3D, {1, 1, 1}, 0, 6, Labels(16), "BM");
    EXPECT_EQ(sixteen.attrib_count(), 16);
    auto seventeen = Labels(17);
    try {
        Insert_ refused(ZAxis3D, Origin3D, {1, 1, 1}, 0, 6, std::move(seventeen), "BM");
        FAIL() << "17 attributes accepted";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "This version only handles 16 ATTRIBs");
    }
    // Not taken over: the caller still has them.
    ASSERT_EQ(seventeen.size(), 17u);
    EXPECT_NE(seventeen[16], nullptr);
}

TEST(Blocks, LookupIsExactAndCached)
{
    Entity_List blocks("Block_");
    blocks.append_entity(std::make_unique<Block_>("BM", Origin3D));
    auto *bm = static_cast<Block_ *>(blocks.entities[0].get());

    auto lower = InsertOf("bm");
    try {
        lower->resolve_block(&blocks);
        FAIL() << "bm found BM";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Block reference bm not found");
    }
    auto exact = InsertOf("BM");
    exact->resolve_block(&blocks);
    EXPECT_EQ(exact->block_list, &blocks);
    EXPECT_EQ(exact->get_block(), bm);
    // Cached: later changes of the list are not seen.
    exact->block_list = nullptr;
    EXPECT_EQ(exact->get_block(), bm);
    auto orphan = InsertOf("BM");
    EXPECT_THROW(orphan->get_block(), std::runtime_error);
}

// An insert that reaches its own block, directly or through another block, is refused when it
// is resolved, drawn or described.
TEST(Blocks, CyclesAreRefused)
{
    struct Case {
        const char *name;
        bool indirect;
    };
    for (const Case &k : {Case{"direct", false}, Case{"indirect", true}}) {
        Entity_List blocks("Block_");
        blocks.append_entity(std::make_unique<Block_>("A", Origin3D));
        blocks.append_entity(std::make_unique<Block_>("B", Origin3D));
        auto *a = static_cast<Block_ *>(blocks.entities[0].get());
        auto *b = static_cast<Block_ *>(blocks.entities[1].get());
        a->entities.push_back(InsertOf(k.indirect ? "B" : "A"));
        b->entities.push_back(InsertOf("A"));
        auto top = InsertOf("A");

        auto expectRefused = [&](auto &&action, const char *what) {
            try {
                action();
                ADD_FAILURE() << k.name << " " << what << ": not refused";
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), "Block reference A refers to itself") << k.name << " " << what;
            }
        };
        expectRefused([&] { top->resolve_block(&blocks); }, "resolve");
        Mapping map;
        RecordingCanvas canvas;
        expectRefused([&] { top->draw(canvas, map.world_to_screen(), nullptr); }, "draw");
        expectRefused([&] { top->describe(); }, "describe");
        // The blocks are closed again afterwards: with B's insert taken away, A resolves.
        b->entities.clear();
        auto again = InsertOf("A");
        if (k.indirect) {
            EXPECT_NO_THROW(again->resolve_block(&blocks));
        }
    }
}

TEST(Blocks, ReaderHoldsAVisitOnTheBlockItFills)
{
    Entity_List blocks("Block_");
    blocks.append_entity(std::make_unique<Block_>("A", Origin3D));
    auto *a = static_cast<Block_ *>(blocks.entities[0].get());
    {
        Block_visit reading(*a);
        auto inner = InsertOf("A");
        EXPECT_THROW(inner->resolve_block(&blocks), std::runtime_error);
    }
    auto outer = InsertOf("A");
    EXPECT_NO_THROW(outer->resolve_block(&blocks));
}

TEST(Blocks, DrawingSetsTheRadiusScaleAndPlacesAttributesAtTheirOwnPoints)
{
    Entity_List blocks("Block_");
    auto bm = std::make_unique<Block_>("BM", Origin3D);
    bm->radius_scale = {6, 6, 6};
    bm->entities.push_back(std::make_unique<Circle_>(ZAxis3D, Origin3D, 1, 6));
    bm->entities.push_back(std::make_unique<Line_>(Point3D{-1, 0, 0}, Point3D{1, 0, 0}, 6));
    blocks.append_entity(std::move(bm));

    std::vector<std::unique_ptr<Attrib_>> labels;
    labels.push_back(Label("S1", "TBM", {10, 10, 0}));
    labels.back()->rotation = 90;
    labels.push_back(Label("hidden", "TBM", {10, 10, 0}, 1));
    Insert_ insert(ZAxis3D, {10, 10, 0}, {6, 6, 6}, 0, 6, std::move(labels), "BM");
    insert.resolve_block(&blocks);

    Mapping map{1, 0, 100};
    RecordingCanvas canvas;
    insert.draw(canvas, map.world_to_screen(), nullptr);
    // Label first (2.5 units at 1 px per unit is below 3 pixels: not drawn), then the block: the
    // circle radius 1 x 6 at 1 px per unit, the line through the insert's scale.
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"pen #800080", "arc 4,84 16,96 16,90 16,90", "move 4,90", "line 16,90"}));

    Mapping closer{10, 0, 1000};
    canvas.calls.clear();
    insert.draw(canvas, closer.world_to_screen(), nullptr);
    ASSERT_GE(canvas.calls.size(), 4u);
    // The label at its own world point (10, 10): 100, 900 on screen, text 7 units (70 px) to the
    // right; the invisible one draws nothing.
    EXPECT_EQ(canvas.calls[0], "font 25");
    EXPECT_EQ(canvas.calls[1], "fontcolour #ff0000");
    EXPECT_EQ(canvas.calls[2], "orient 0");
    EXPECT_EQ(canvas.calls[3], "text 170,900 S1");
    EXPECT_EQ(canvas.calls[4], "arc 40,840 160,960 160,900 160,900");
}

TEST(Blocks, BlockRecordWritesItsEntitiesOnItsLayer)
{
    Block_ block("TBM", {1, 0, 0});
    block.entities.push_back(std::make_unique<Line_>(Point3D{0, 0, 0}, Point3D{1, 0, 0}, 6));
    // An attribute inside a block has no screen mapping when written: its alignment point.
    block.entities.push_back(
        std::make_unique<Attrib_>(ZAxis3D, Point3D{1, 1, 0}, Point3D{2, 2, 0}, "x", "T", 0, 0, 1, 0));
    Mapping map;
    EXPECT_EQ(Joined(RecordOf(block, "0", map.screen_to_world())),
              "0 BLOCK|8 0|2 TBM|70 2|10 1.000|20 0.000|30 0.000|3 TBM|1 |"
              "0 LINE|8 0|62 6|10 0.000|20 0.000|30 0.000|11 1.000|21 0.000|31 0.000|"
              "0 ATTRIB|8 0|62 0|10 2.000|20 2.000|30 0.000|40 0.500|1 x|50 90|2 T|70 0|0 ENDBLK");
}

// A chain of blocks, each inserting the next, listed outermost first, is put innermost first; the
// order is found on a small stack however long the chain (as deep as the blocks nest).
TEST(Blocks, WritingOrderOfADeepChainNeedsNoDeepStack)
{
    constexpr int Depth = 20000;
    std::vector<std::unique_ptr<Block_>> chain;
    std::vector<DXF_Entity *> listed;
    for (int i = 0; i < Depth; ++i) {
        chain.push_back(std::make_unique<Block_>("K" + std::to_string(i), Origin3D));
        if (i + 1 < Depth)
            chain.back()->entities.push_back(InsertOf("K" + std::to_string(i + 1)));
        listed.push_back(chain.back().get());
    }
    std::vector<DXF_Entity *> order;
    const auto find = [&] { order = BlocksAfterWhatTheyInsert(listed); };
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void *f) -> void * {
                      (*static_cast<decltype(find) *>(f))();
                      return nullptr;
                  },
                  const_cast<void *>(static_cast<const void *>(&find))),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(order.size(), listed.size());
    EXPECT_TRUE(std::equal(order.begin(), order.end(), listed.rbegin()));
}

// ---------------------------------------------------------------------------
// Texts, attributes and attribute definitions
// ---------------------------------------------------------------------------

TEST(Texts, Records)
{
    struct Case {
        double rotation;
        int hJustify;
        const char *record;
    };
    const Case cases[] = {
        {0, 0, "0 TEXT|8 L|62 1|10 3.000|20 4.000|30 0.000|40 1.250|1 Abc|50 90"},
        {120, 0, "0 TEXT|8 L|62 1|10 3.000|20 4.000|30 0.000|40 1.250|1 Abc|50 -30"},
        {90.5, 6, "0 TEXT|8 L|62 1|10 3.000|20 4.000|30 0.000|40 1.250|1 Abc|11 3.000|21 4.000|31 0.000|72 6|50 -0.5"},
    };
    for (const Case &k : cases) {
        // Written at the alignment point, which becomes the position.
        Text_ text(ZAxis3D, {1, 1, 0}, {3, 4, 0}, "Abc", 2.5, 1, k.hJustify);
        text.rotation = k.rotation;
        EXPECT_EQ(Joined(RecordOf(text)), k.record);
        EXPECT_TRUE(PointsEqual(text.position, {3, 4, 0}));
    }
    Text_ atInsertion(ZAxis3D, {1, 1, 0}, Origin3D, "x", 1, 1, 0);
    EXPECT_TRUE(PointsEqual(atInsertion.align_point, {1, 1, 0}));
}

TEST(Texts, AttributePositionComesFromItsLastDraw)
{
    Mapping map{10, 0, 0};
    auto label = Label("P1", "BM", {10, 10, 0});
    label->rotation = 90;
    label->v_justify = 2;
    // Never drawn: the alignment point.
    EXPECT_EQ(Joined(RecordOf(*label, "L", map.screen_to_world())),
              "0 ATTRIB|8 L|62 5|10 10.000|20 10.000|30 0.000|40 1.250|1 P1|50 0|2 BM|70 0");
    RecordingCanvas canvas;
    label->draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_EQ(canvas.calls.back(), "text 170,-109 P1");
    EXPECT_EQ(label->anchor_pixel.x, 170);
    EXPECT_EQ(label->anchor_pixel.y, -89);
    // Drawn: the lower left corner of the label as drawn.
    EXPECT_EQ(Joined(RecordOf(*label, "L", map.screen_to_world())),
              "0 ATTRIB|8 L|62 5|10 17.000|20 8.900|30 0.000|40 1.250|1 P1|50 0|2 BM|70 0");
    // No mapping: the alignment point again.
    EXPECT_EQ(Joined(RecordOf(*label)), "0 ATTRIB|8 L|62 5|10 10.000|20 10.000|30 0.000|40 1.250|1 P1|50 0|2 BM|70 0");
    // Drawn too small later: the anchor of the last real draw stays, but it is not where the
    // label is at this scale, so the alignment point is written.
    Mapping far{0.5, 0, 0};
    canvas.calls.clear();
    label->draw(canvas, far.world_to_screen(), nullptr);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(label->anchor_pixel.x, 170);
    EXPECT_EQ(Joined(RecordOf(*label, "L", far.screen_to_world())),
              "0 ATTRIB|8 L|62 5|10 10.000|20 10.000|30 0.000|40 1.250|1 P1|50 0|2 BM|70 0");
}

TEST(Texts, InvisibleAttributesAndDefinitions)
{
    Mapping map{10, 0, 0};
    RecordingCanvas canvas;
    auto hidden = Label("P1", "BM", {0, 0, 0}, 1);
    hidden->draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(RecordOf(*hidden).back(), (Group{70, "1"}));

    Attdef_ def(ZAxis3D, {1, 2, 0}, Origin3D, "default", "NAME", "Station name?", 0, 0, 2, 7);
    def.draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(Joined(RecordOf(def, "L", map.screen_to_world())),
              "0 ATTDEF|8 L|62 7|10 1.000|20 2.000|30 0.000|40 1.000|1 default|50 90|2 NAME|70 0|3 Station name?");
}

// Text placement: 10 pixels per unit, a text 2.5 units high is 25 pixels; it starts 7 units
// along its baseline from the alignment point (10, 10) -> screen (100, -100). The text's angle
// in radians is a hair off pi for horizontal text, so a corner 100 pixels up truncates to 99.
TEST(Texts, OriginAndOrientation)
{
    struct Case {
        double rotation;
        int vJustify, hJustify;
        const char *orient;
        const char *text;
    };
    const Case cases[] = {
        {90, 2, 0, "orient 0", "text 170,-109 P1"},    // horizontal, centred on the baseline
        {90, 0, 0, "orient 0", "text 170,-99 P1"},     // top at the point
        {90, 1, 2, "orient 0", "text 186,-119 P1"},    // right-justified: 16 px further, bottom at the point
        {90, 0, 6, "orient 0", "text 178,-99 P1"},     // centred: 8 px further
        {0, 0, 0, "orient 900", "text 100,-170 P1"},   // reads upwards
        {180, 0, 0, "orient 2700", "text 99,-30 P1"},  // reads downwards
        {270, 0, 0, "orient 1800", "text 30,-100 P1"}, // upside down
        {90, 7, 9, "orient 0", "text 170,-99 P1"},     // unknown justifications: no offset
    };
    for (const Case &k : cases) {
        Mapping map{10, 0, 0};
        RecordingCanvas canvas;
        auto label = Label("P1", "T", {10, 10, 0});
        label->rotation = k.rotation;
        label->v_justify = k.vJustify;
        label->h_justify = k.hJustify;
        label->draw(canvas, map.world_to_screen(), nullptr);
        EXPECT_EQ(canvas.calls, (std::vector<std::string>{"font 25", "fontcolour #ff0000", k.orient, k.text}))
            << k.rotation << " " << k.vJustify << " " << k.hJustify;
    }
    // 2 pixels or less: nothing drawn, nothing stored.
    Mapping far{0.8, 0, 0};
    RecordingCanvas canvas;
    auto tiny = Label("P1", "T", {10, 10, 0});
    tiny->draw(canvas, far.world_to_screen(), nullptr);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_FALSE(tiny->drawn);
}

TEST(Texts, Descriptions)
{
    auto label = Label("P1", "BM", {1, 2, 0}, 1);
    EXPECT_EQ(label->describe(),
              "Attrib_\r\nWCS\r\n(1.00, 2.00, 0.00)\r\nText \tP1\r\nTextHeight = 2.500\r\nTag \tBM\r\nInvisible");
    Entity_List blocks("Block_");
    blocks.append_entity(std::make_unique<Block_>("BM", Origin3D));
    auto insert = InsertOf("BM");
    insert->resolve_block(&blocks);
    EXPECT_EQ(insert->describe(),
              "Insert_\r\nOCS Axis (0.00, 0.00, 1.00)\r\n(1.00, 2.00, 0.00)\r\nBlock \tBM\r\nScaling\t"
              "(1.00, 1.00, 1.00)\r\nRotation\t0.000\r\nAttribs \t0\r\n\r\n----BLOCK-----\r\nName "
              ":\tBM\r\nBase :\t(0.00, 0.00, 0.00)\r\n---ENDBLOCK---");
}

} // namespace

// Blocks that insert blocks: what one draw may make of them (the count of entities drawn as parts
// of blocks and the depth of nesting), resolution that takes each block once, and a template of
// fifty nested levels read, resolved, drawn, scanned for extents and saved in a child process
// under a time limit and with 512 MiB of address space to grow by.
#include "drawing/blocks.h"
#include "drawing/layers.h"
#include "tests/common/child_process.h"
#include "tests/drawing/drawing_helpers.h"
#include "tests/drawing/scripted_reader_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace drawingtest;

namespace {

using childtest::UnderSanitizer;

// Counts what is drawn and keeps nothing.
class CountingCanvas : public Drawing_canvas {
public:
    long long lines = 0;

    TColor pen_colour() const override { return pen; }
    void set_pen_colour(TColor c) override { pen = c; }
    void move_to(ScreenPoint) override {}
    void line_to(ScreenPoint) override { ++lines; }
    void polyline(std::span<const ScreenPoint>) override {}
    void polygon(std::span<const ScreenPoint>) override {}
    void arc(ScreenPoint, ScreenPoint, ScreenPoint, ScreenPoint) override {}
    void set_pixel(ScreenPoint, TColor) override {}
    int font_height() const override { return height; }
    void set_font_height(int pixels) override { height = pixels; }
    TColor font_colour() const override { return 0; }
    void set_font_colour(TColor) override {}
    void set_font_orientation(int) override {}
    ScreenSize text_extent(std::string_view) override { return {}; }
    void text_out(ScreenPoint, std::string_view) override {}

private:
    TColor pen = 0;
    int height = 0;
};

Entity_List &BlocksOf(DXF_Object &drawing)
{
    return drawing.find_or_create_layer("0").find_or_create_list(BlockListName);
}

// Every list of the drawing drawn in order on the canvas, as the plot window paints.
void DrawAll(DXF_Object &drawing, Drawing_canvas &canvas)
{
    const Mapping map;
    const world_to_screen_func toScreen = map.world_to_screen();
    for (auto &layer : drawing.layers)
        for (auto &list : layer->entity_lists)
            list->draw_all(canvas, toScreen, nullptr);
}

// Blocks "C0" to "C<n - 1>", each inserting the next once; the last holds a line.
std::unique_ptr<Entity_List> Chain(int n)
{
    auto blocks = std::make_unique<Entity_List>(BlockListName);
    for (int k = n - 1; k >= 0; --k) {
        auto block = std::make_unique<Block_>("C" + std::to_string(k), Origin3D);
        if (k == n - 1)
            block->entities.push_back(std::make_unique<Line_>(Origin3D, Point3D{1, 1, 0}, 3));
        else
            block->entities.push_back(std::make_unique<Insert_>(ZAxis3D, Origin3D, Point3D{1, 1, 1}, 0, 3,
                                                                std::vector<std::unique_ptr<Attrib_>>{},
                                                                "C" + std::to_string(k + 1)));
        blocks->append_entity(std::move(block));
    }
    return blocks;
}

// The error's text, or "none".
std::string Refusal(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DXF_expansion_error &e) {
        return e.what();
    }
    return "none";
}

// The budget counts the entities drawn as parts of blocks, each time they are drawn: ten blocks
// of ten lines, drawn once from the blocks' list and once through an insert each, make 200;
// the lines outside blocks and the inserts themselves do not count.
TEST(ExpansionBudget, CountsEveryEntityABlockDrawsAndStopsJustPastTheLimit)
{
    auto drawing = ManyBlocksTemplate(10, 10, 60);
    // The two station symbols hold 4 and 3 entities.
    const long long made = 2 * 10 * 10 + 4 + 3;
    struct Case {
        long long limit;
        std::string refusal;
    };
    for (const Case &c : {Case{made, "none"}, Case{made - 1, "Blocks inside blocks make more than " +
                                                                 std::to_string(made - 1) + " entities to draw"}}) {
        CountingCanvas canvas;
        canvas.budget = Expansion_budget(c.limit);
        EXPECT_EQ(Refusal([&] { DrawAll(*drawing, canvas); }), c.refusal) << c.limit;
        EXPECT_EQ(canvas.budget.count(), std::min(made, c.limit + 1)) << c.limit;
    }
}

// Nested blocks that make 2^19 lines stop as soon as the count passes the limit, whether an insert
// in the entities draws them or only the blocks' own list does; the limit of a new canvas is the
// program's.
TEST(ExpansionBudget, NestedBlocksStopAsTheyExpand)
{
    for (const bool insertTop : {true, false}) {
        auto drawing = NestedBlocksTemplate(20, insertTop);
        CountingCanvas canvas;
        canvas.budget = Expansion_budget(1000);
        EXPECT_EQ(Refusal([&] { DrawAll(*drawing, canvas); }),
                  "Blocks inside blocks make more than 1000 entities to draw")
            << insertTop;
        EXPECT_EQ(canvas.budget.count(), 1001) << insertTop;
        EXPECT_LE(canvas.lines, 1000) << insertTop;
    }
    EXPECT_EQ(CountingCanvas().budget.count(), 0);
    EXPECT_EQ(Expansion_budget::EntityLimit, 1'000'000);
}

// Blocks may hold each other 100 deep; one level more is refused when drawn and when resolved,
// and the refused draw leaves no block open.
TEST(ExpansionBudget, BlocksNestOnlySoDeep)
{
    const std::string tooDeep =
        "Blocks are nested more than " + std::to_string(Expansion_budget::NestingLimit) + " deep";
    for (const int n : {Expansion_budget::NestingLimit, Expansion_budget::NestingLimit + 1}) {
        const auto blocks = Chain(n);
        auto top = static_cast<Block_ *>(blocks->entities.back().get());
        const std::string expected = n > Expansion_budget::NestingLimit ? tooDeep : "none";
        EXPECT_EQ(Refusal([&] { top->resolve_block(blocks.get()); }), expected) << n;
        for (auto &e : blocks->entities)
            for (auto &inner : static_cast<Block_ *>(e.get())->entities)
                if (auto *insert = dynamic_cast<Insert_ *>(inner.get()))
                    insert->block_list = blocks.get();
        CountingCanvas canvas;
        const Mapping map;
        EXPECT_EQ(Refusal([&] { top->draw(canvas, map.world_to_screen(), nullptr); }), expected) << n;
        EXPECT_EQ(canvas.lines, n > Expansion_budget::NestingLimit ? 0 : 1) << n;
        // Nothing was left open: a visit of the top block is allowed.
        EXPECT_NO_THROW(Block_visit{*top}) << n;
    }
}

// Resolution takes each block once: a block that two inserts share is not resolved again, but one
// that has gained an entity, or is resolved against another list, is.
TEST(ExpansionBudget, ResolutionTakesEachBlockOnce)
{
    auto drawing = NestedBlocksTemplate(3, false);
    Entity_List &blocks = BlocksOf(*drawing);
    auto *n1 = static_cast<Block_ *>(blocks.entities[blocks.entities.size() - 2].get());
    ASSERT_EQ(n1->name, "N1");
    auto *second = static_cast<Insert_ *>(n1->entities[1].get());
    n1->resolve_block(&blocks);
    EXPECT_EQ(second->block_list, &blocks);
    // Taken as done: the insert is left as it is now.
    second->block_list = nullptr;
    n1->resolve_block(&blocks);
    EXPECT_EQ(second->block_list, nullptr);
    // Another list, or an entity more: resolved anew.
    Entity_List other(BlockListName);
    other.append_entity(std::make_unique<Block_>("N2", Origin3D));
    n1->resolve_block(&other);
    EXPECT_EQ(second->block_list, &other);
    second->block_list = nullptr;
    n1->resolve_block(&other);
    EXPECT_EQ(second->block_list, nullptr);
    n1->entities.push_back(std::make_unique<Line_>(Origin3D, Point3D{1, 0, 0}, 3));
    n1->resolve_block(&other);
    EXPECT_EQ(second->block_list, &other);
}

// What the child did with the template of fifty nested levels, a line per step.
std::string NestedTemplateSteps(const std::filesystem::path &dir, bool insertTop)
{
    std::string steps;
    const std::string file = (dir / "nested.dxf").string();
    NestedBlocksTemplate(50, insertTop)->save_dxf(file);
    ScriptedReaderUi ui;
    auto read = DXF_Object::create_from_dxf(file, nullptr, ui);
    steps += "read " + std::to_string(BlocksOf(*read).entities.size()) + " blocks, " +
             std::to_string(ui.reports().size()) + " reports\n";
    // As the plot takes the template over: every insert resolved.
    DXF_Object plot("Quandrelite");
    plot.absorb(*read);
    steps += "absorbed\n";
    CountingCanvas canvas;
    steps += "drawn: " + Refusal([&] { DrawAll(plot, canvas); }) + "\n";
    Point3D max{-1e10, -1e10, -1e10}, min{1e10, 1e10, 1e10};
    for (auto &layer : plot.layers)
        layer->extend_extents(max, min);
    steps += "extents " + PointText(min) + " " + PointText(max) + "\n";
    plot.save_dxf((dir / "saved.dxf").string());
    ScriptedReaderUi again;
    auto saved = DXF_Object::create_from_dxf((dir / "saved.dxf").string(), nullptr, again);
    std::size_t whole = 0;
    for (const auto &e : BlocksOf(*saved).entities)
        whole += !static_cast<const Block_ &>(*e).entities.empty();
    steps += "saved " + std::to_string(BlocksOf(*saved).entities.size()) + " blocks, " + std::to_string(whole) +
             " with entities, " + std::to_string(again.reports().size()) + " reports\n";
    return steps;
}

class NestedTemplate : public TempDirTest {};

// Fifty levels of blocks that insert the next one twice (2^49 lines), with and without an insert
// of the top block in the entities: reading, resolving, extents and saving take each block
// once, and the draw stops at the budget, all within seconds and little memory.
TEST_F(NestedTemplate, IsReadDrawnScannedAndSavedWithinTimeAndMemory)
{
    const unsigned seconds = UnderSanitizer ? 120 : 20;
    for (const bool insertTop : {true, false}) {
        const childtest::ChildResult child = childtest::RunInChild([&]() -> std::string {
            ::alarm(seconds);
            if (!UnderSanitizer && !childtest::LimitAddressSpace(512 * childtest::MiB))
                return "no address-space limit";
            try {
                return NestedTemplateSteps(Dir, insertTop);
            } catch (const std::exception &e) {
                return std::string("error: ") + e.what();
            }
        });
        EXPECT_EQ(child.Signal, 0) << "insert in the entities: " << insertTop;
        const std::string &steps = child.Output;
        EXPECT_EQ(steps, "read 52 blocks, 0 reports\n"
                         "absorbed\n"
                         "drawn: Blocks inside blocks make more than 1000000 entities to draw\n"
                         "extents " +
                             std::string(insertTop ? "(1000.00, 1000.00, 0.00) (1000.00, 1000.00, 0.00)"
                                                   : "(10000000000.00, 10000000000.00, 10000000000.00) "
                                                     "(-10000000000.00, -10000000000.00, -10000000000.00)") +
                             "\nsaved 52 blocks, 52 with entities, 0 reports\n")
            << "insert in the entities: " << insertTop;
    }
}

} // namespace

/*
 * Tests the DXF writer by saving drawings into a temporary folder and checking the saved text. An
 * empty drawing is compared byte for byte; for the rest, SplitGroups turns the CR LF lines into
 * code/value groups, and Section and ValuesOf cut out the parts a test checks. The tests cover
 * layer and entity order, which blocks are written and in what order, numbers under a
 * decimal-comma locale, keeping the old file when a write fails, error messages, long paths, and
 * that the committed station template equals what its generator builds. Some block cases read the
 * saved file back with create_from_dxf to see that every insert finds its block.
 */
#include "drawing/blocks.h"
#include "drawing/polylines.h"
#include "drawing/stationtemplate.h"
#include "drawing/writer.h"
#include "tests/drawing/drawing_helpers.h"
#include "tests/drawing/sample_drawings.h"
#include "tests/drawing/scripted_reader_ui.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <locale>
#include <sys/resource.h>

using namespace drawingtest;
namespace fs = std::filesystem;

namespace {

// Ends every line with CR LF, the last one too, as the writer does.
std::string Lines(std::initializer_list<const char *> lines)
{
    std::string s;
    for (const char *l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

// The file of a drawing without layers, line for line.
const std::string EmptyDrawingFile = Lines({
    "0",  "SECTION",
    "2",  "HEADER",
    "9",  "$ACADVER",
    "1",  "AC1009",
    "9",  "$DWGCODEPAGE",
    "3",  "ANSI_874",
    "9",  "$EXTMIN",
    "10", "10000000000",
    "20", "10000000000",
    "30", "10000000000",
    "9",  "$EXTMAX",
    "10", "-10000000000",
    "20", "-10000000000",
    "30", "-10000000000",
    "0",  "ENDSEC",
    "0",  "SECTION",
    "2",  "TABLES",
    "0",  "TABLE",
    "2",  "VPORT",
    "0",  "VPORT",
    "2",  "*ACTIVE",
    "70", "0",
    "10", "0",
    "20", "0",
    "11", "1",
    "21", "1",
    "12", "0.000",
    "22", "0.000",
    "13", "0",
    "23", "0",
    "14", "1",
    "24", "1",
    "15", "0",
    "25", "0",
    "16", "0",
    "26", "0",
    "36", "1",
    "17", "0",
    "27", "0",
    "37", "0",
    "40", "48.5",
    "41", "  1.000000",
    "42", "50",
    "43", "0",
    "44", "0",
    "50", "0",
    "51", "0",
    "71", "0",
    "72", "100",
    "73", "1",
    "74", "0",
    "75", "0",
    "76", "0",
    "77", "0",
    "78", "0",
    "0",  "ENDTAB",
    "0",  "TABLE",
    "2",  "LAYER",
    "0",  "ENDTAB",
    "0",  "TABLE",
    "2",  "STYLE",
    "70", "  3",
    "0",  "STYLE",
    "2",  "ROMANS",
    "70", "  0",
    "40", " 0.0",
    "41", " 1.0",
    "50", " 0.0",
    "71", " 0",
    "42", " 1.5",
    "3",  "romans.shx",
    "4",  "",
    "0",  "ENDTAB",
    "0",  "ENDSEC",
    "0",  "SECTION",
    "2",  "BLOCKS",
    "0",  "ENDSEC",
    "0",  "SECTION",
    "2",  "ENTITIES",
    "0",  "ENDSEC",
    "0",  "EOF",
});

// The groups of one section, without its SECTION head and ENDSEC.
std::vector<Group> Section(const std::vector<Group> &groups, const std::string &name)
{
    // Finds the first SECTION group followed by (2, name) and returns the groups up to, but not
    // including, the next ENDSEC, or up to the end if there is none. A missing section fails the
    // test and returns an empty list, so later comparisons fail instead of crashing.
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
        if (groups[i] == Group{0, "SECTION"} && groups[i + 1] == Group{2, name}) {
            std::size_t end = i + 2;
            while (end < groups.size() && groups[end] != Group{0, "ENDSEC"})
                ++end;
            return {groups.begin() + static_cast<long>(i + 2), groups.begin() + static_cast<long>(end)};
        }
    ADD_FAILURE() << "no section " << name;
    return {};
}

// The values of all groups with this code, in file order, with duplicates kept.
std::vector<std::string> ValuesOf(const std::vector<Group> &groups, int code)
{
    std::vector<std::string> values;
    for (const Group &g : groups)
        if (g.first == code)
            values.push_back(g.second);
    return values;
}

class Writer : public TempDirTest {
protected:
    // Always saves to Dir/out.dxf, overwriting an earlier save in the same test. The block-order
    // test reads that same path back.
    std::string Saved(DXF_Object &drawing)
    {
        const fs::path file = Dir / "out.dxf";
        drawing.save_dxf(file.string());
        return ReadFile(file);
    }
};

TEST_F(Writer, EmptyDrawingMatchesLineForLine)
{
    // A drawing with an empty name and no layers.
    DXF_Object drawing("");
    const std::string text = Saved(drawing);
    EXPECT_EQ(text, EmptyDrawingFile);
    SplitGroups(text); // every line ends with CR LF
    EXPECT_TRUE(text.ends_with("0\r\nEOF\r\n"));
}

TEST_F(Writer, LayerTableRunsBackwardsAndEntitiesForwards)
{
    // The LAYER table lists the layers backwards, C with colour 3 first, while ENTITIES follows
    // layer order A, B, C. Each layer record carries flags "   64" and linetype CONTINUOUS.
    auto drawing = LayersDrawing();
    const auto groups = SplitGroups(Saved(*drawing));
    const auto tables = Section(groups, "TABLES");
    EXPECT_EQ(ValuesOf(tables, 62), (std::vector<std::string>{"3", "2", "1"}));
    const auto entities = Section(groups, "ENTITIES");
    EXPECT_EQ(ValuesOf(entities, 8), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Joined(Section(groups, "HEADER")),
              "9 $ACADVER|1 AC1009|9 $DWGCODEPAGE|3 ANSI_874|9 $EXTMIN|10 0|20 0.5|30 0|9 $EXTMAX|10 2|20 0.5|30 0");
    const auto layerTable = Joined(tables);
    EXPECT_NE(layerTable.find("0 LAYER|2 C|70    64|62 3|6 CONTINUOUS|0 LAYER|2 B"), std::string::npos) << layerTable;
}

TEST_F(Writer, LayerZeroIsWrittenWithColourSevenAndHoldsTheBlocks)
{
    auto drawing = BlocksDrawing();
    // Saving changes the drawing itself: layer "0", colour 3 beforehand, holds colour 7
    // afterwards, and the LAYER table then holds the colours 7 and 0.
    const DXF_Layer &zero = *drawing->layers[1];
    ASSERT_EQ(zero.colour_index, 3);
    const auto groups = SplitGroups(Saved(*drawing));
    EXPECT_EQ(zero.colour_index, 7);
    EXPECT_EQ(ValuesOf(Section(groups, "TABLES"), 62), (std::vector<std::string>{"7", "0"}));
    const auto blocks = Section(groups, "BLOCKS");
    EXPECT_EQ(ValuesOf(blocks, 2), std::vector<std::string>{"BM"}); // not the block on layer "Other"
    // BM holds one circle, and ENTITIES holds only the insert of it.
    EXPECT_EQ(ValuesOf(blocks, 0), (std::vector<std::string>{"BLOCK", "CIRCLE", "ENDBLK"}));
    EXPECT_EQ(ValuesOf(Section(groups, "ENTITIES"), 0), std::vector<std::string>{"INSERT"});
    // Blocks add nothing to the extents.
    EXPECT_EQ(Joined(Section(groups, "HEADER")),
              "9 $ACADVER|1 AC1009|9 $DWGCODEPAGE|3 ANSI_874|9 $EXTMIN|10 5|20 5|30 0|9 $EXTMAX|10 5|20 5|30 0");
}

// Blocks on layer "0" written as "B>A,C" (block B inserts A and C; "B>" an insert of no block)
// or "A" (a block holding a line), in that list order.
std::unique_ptr<DXF_Object> InsertingBlocks(const std::vector<std::string> &blocks)
{
    // Each string makes one Block_ at the origin, appended to the BlockListName list of layer "0".
    // Without '>' the block holds one line; with '>' it holds one Insert_ per comma-separated name
    // after it. Example "B>A,C": mark is 1, so at=1 gives "A" and at=3 gives "C". In "D>," both
    // names are empty, so D holds two inserts of no block, read back as D2.
    auto drawing = std::make_unique<DXF_Object>("");
    Entity_List &list = drawing->create_layer("0", false).find_or_create_list(BlockListName);
    for (const std::string &b : blocks) {
        const std::size_t mark = b.find('>');
        auto block = std::make_unique<Block_>(b.substr(0, mark), Origin3D);
        if (mark == std::string::npos)
            block->entities.push_back(std::make_unique<Line_>(Origin3D, Point3D{1, 1, 0}, 3));
        else
            for (std::size_t at = mark; at != std::string::npos; at = b.find(',', at + 1)) {
                const std::size_t end = b.find(',', at + 1);
                block->entities.push_back(std::make_unique<Insert_>(
                    ZAxis3D, Origin3D, Point3D{1, 1, 1}, 0, 2, std::vector<std::unique_ptr<Attrib_>>{},
                    b.substr(at + 1, end == std::string::npos ? end : end - at - 1)));
            }
        list.append_entity(std::move(block));
    }
    return drawing;
}

// The names of the BLOCK records, joined by blanks.
std::string BlockNames(const std::vector<Group> &groups)
{
    // Takes the name from the group two after each (0, BLOCK), where the writer puts code 2; a
    // record without code 2 there adds no name.
    std::string names;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
        if (groups[i] == Group{0, "BLOCK"} && groups[i + 2].first == 2)
            names += (names.empty() ? "" : " ") + groups[i + 2].second;
    return names;
}

TEST_F(Writer, BlocksComeAfterTheBlocksTheyInsertElseInListOrder)
{
    struct Case {
        const char *what;
        std::vector<std::string> blocks;
        const char *written;
        // The blocks as the program reads the file back, with their entity counts and nothing
        // asked; null where the blocks cannot all be whole.
        const char *read;
    };
    // written is the BLOCK order in the file. read lists each block with its entity count as read
    // back, and is null for dangling names, a self-insert and rings, where not every insert can
    // find a block.
    const Case cases[] = {
        {"as the plot takes a template over: the outer block first", {"B>A", "A"}, "A B", "A1 B1"},
        {"in order already", {"A", "B>A", "C>B,A"}, "A B C", "A1 B1 C2"},
        {"three levels, the outermost first", {"C>B", "B>A", "A"}, "A B C", "A1 B1 C1"},
        {"only what has to move moves", {"B>A", "C", "A"}, "A B C", "A1 B1 C1"},
        {"inserted blocks in their list order", {"M>B,A", "A", "B", "N>B"}, "A B M N", "A1 B1 M2 N1"},
        {"an insert finds the first block of its name", {"E>D", "D", "D>,"}, "D E D", "D1 E1 D2"},
        {"an insert of no block, and of a block there is not", {"P>,Q", "R"}, "P R", nullptr},
        {"a block that inserts itself", {"T", "S>S"}, "T S", nullptr},
        {"a ring keeps its list order, and what inserts it comes after", {"Z>X", "X>Y", "Y>X"}, "X Y Z", nullptr},
        {"a ring listed the other way round", {"Y>X", "X>Y"}, "Y X", nullptr},
    };
    // Each case saves to out.dxf and checks the block order. Cases with a read value then read the
    // same file back, expect no reports, and list the entities of layer 0's first list, all taken
    // to be blocks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto drawing = InsertingBlocks(c.blocks);
        EXPECT_EQ(BlockNames(Section(SplitGroups(Saved(*drawing)), "BLOCKS")), c.written);
        if (!c.read)
            continue;
        ScriptedReaderUi ui;
        const auto read = DXF_Object::create_from_dxf((Dir / "out.dxf").string(), nullptr, ui);
        EXPECT_TRUE(ui.reports().empty()) << ui.reports().front();
        std::string blocks;
        for (const auto &e : read->layers.at(0)->entity_lists.at(0)->entities) {
            const auto &b = static_cast<const Block_ &>(*e);
            blocks += (blocks.empty() ? "" : " ") + b.name + std::to_string(b.entities.size());
        }
        EXPECT_EQ(blocks, c.read);
    }
}

TEST_F(Writer, NumbersKeepTheirFullStopUnderADecimalCommaLocale)
{
    // Both the C locale and the C++ global locale are switched to de_DE. The snprintf check proves
    // that "1,5" is what locale-following formatting gives, so a pass means the writer does not
    // follow the locale. Both locales are restored before any assertion, so a failure cannot leave
    // them changed for other tests.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    const std::string localText = check;

    auto drawing = FractionsDrawing();
    const std::string saved = Saved(*drawing);

    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(localText, "1,5"); // the locale was in force
    EXPECT_EQ(saved.find(','), std::string::npos);
    const auto groups = SplitGroups(saved);
    EXPECT_EQ(Joined(Section(groups, "HEADER")), "9 $ACADVER|1 AC1009|9 $DWGCODEPAGE|3 ANSI_874|9 $EXTMIN|10 0.5|20 "
                                                 "-2.5|30 0|9 $EXTMAX|10 1234567.5|20 1.5|30 0.125");
    const auto entities = Joined(Section(groups, "ENTITIES"));
    // Each kind of group has its own format: three decimals for coordinates and height 40, as few
    // digits as needed for the angle 50, and a padded exponent form for thickness 39. Each must
    // appear somewhere in the ENTITIES text.
    for (const char *expected :
         {"10 1.250|20 -2.500|30 0.125|11 1234567.500", "40 1.250", "50 89.5", "39  2.5000000000000000E-001"})
        EXPECT_NE(entities.find(expected), std::string::npos) << expected;
}

TEST_F(Writer, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    // The target starts as "old drawing"; 20000 lines make the new file far larger than the 64 KiB
    // limit set below.
    const fs::path target = Dir / "plot.dxf";
    filetest::WriteAll(target, "old drawing");
    DXF_Object drawing("");
    DXF_Layer &layer = drawing.create_layer("L", false);
    for (int i = 0; i < 20000; ++i)
        layer.file_entity(std::make_unique<Line_>(Point3D{double(i), 0, 0}, Point3D{double(i), 1, 0}, 1));

    // A file size limit makes the write fail half way.
    struct sigaction ignore {
    }, previousAction{};
    // With SIGXFSZ ignored, going past RLIMIT_FSIZE makes the write fail with "File too large"
    // instead of killing the test process. The limit and the handler are both restored before the
    // assertions.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit small = previousLimit;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    try {
        drawing.save_dxf(target.string());
    } catch (const DXF_io_error &e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    sigaction(SIGXFSZ, &previousAction, nullptr);

    EXPECT_EQ(message, "Cannot save \"" + target.string() + "\": File too large");
    // The old content survives, and Dir holds only the target.
    EXPECT_EQ(ReadFile(target), "old drawing");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1); // no temporary left
}

TEST_F(Writer, SaveFailuresNameTheReason)
{
    struct Case {
        fs::path target;
        std::string reason;
    };
    // Saving onto an existing folder must fail with its own message, and the missing parent folder
    // fails with the system's reason. The folder must still be a folder afterwards.
    fs::create_directories(Dir / "folder");
    const Case cases[] = {
        {Dir / "missing" / "plot.dxf", "No such file or directory"},
        {Dir / "folder", "the path names a folder"},
    };
    for (const Case &k : cases) {
        DXF_Object drawing("");
        try {
            drawing.save_dxf(k.target.string());
            ADD_FAILURE() << k.target << " saved";
        } catch (const DXF_io_error &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot save \"" + k.target.string() + "\": " + k.reason);
        }
    }
    EXPECT_TRUE(fs::is_directory(Dir / "folder"));
}

TEST_F(Writer, LongPathsAreNotCut)
{
    // Six folders of 60 characters make the path longer than 255 characters, and the whole empty
    // drawing must still be written there. A 255-character file name, 251 characters plus ".dxf",
    // must work too.
    fs::path folder = Dir;
    for (int i = 0; i < 6; ++i)
        folder /= std::string(60, char('a' + i));
    fs::create_directories(folder);
    const fs::path target = folder / "plot.dxf";
    ASSERT_GT(target.string().size(), 255u);
    DXF_Object drawing("");
    drawing.save_dxf(target.string());
    EXPECT_EQ(ReadFile(target), EmptyDrawingFile);
    // A file name as long as the file system allows.
    const fs::path longName = Dir / (std::string(251, 'n') + ".dxf");
    drawing.save_dxf(longName.string());
    EXPECT_EQ(ReadFile(longName), EmptyDrawingFile);
}

TEST_F(Writer, CommittedTemplateIsWhatTheGeneratorMakes)
{
    // The template saved from BuildStationTemplate must equal the resources file byte for byte,
    // and the committed file's BLOCKS section must name BM and TBM.
    const std::string made = Saved(*BuildStationTemplate());
    const std::string committed = ReadFile(fs::path(QUANDRELITE_SOURCE_DIR) / "resources" / StationTemplateFileName);
    EXPECT_EQ(made, committed) << "run: make_station_template resources/Drawing_bm_tbm.dxf";
    const auto blocks = Section(SplitGroups(committed), "BLOCKS");
    EXPECT_EQ(ValuesOf(blocks, 2), (std::vector<std::string>{"BM", "TBM"}));
}

} // namespace

// Whole files through the reader: every drawing the writer tests save reads back as the same
// drawing, and the R12, R2000 and R2018 files that ezdxf writes, in three code pages, read as
// ezdxf reads them.
#include "drawing/blocks.h"
#include "drawing/reader.h"
#include "drawing/stationtemplate.h"
#include "tests/drawing/model_dump.h"
#include "tests/drawing/plot_fixture.h"
#include "tests/drawing/reader_helpers.h"
#include "tests/drawing/sample_drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace drawingtest;
namespace fs = std::filesystem;

namespace {

// The events a ScriptedReaderUi records when a file reads with nothing to report: the busy-bar
// message twice, then hide. Tests compare whole event lists with it, so any extra message or pause
// fails them.
const std::vector<std::string> QuietReading = {"busy-bar Reading DXF file...", "busy-bar Reading DXF file...", "hide"};

// Each test gets its own folder, Dir, from TempDirTest; files are saved there and read back from
// there.
class ReaderFiles : public TempDirTest {};

// Every insert of the drawing and of its blocks found its block (when it names one).
void ExpectInsertsResolved(const DXF_Object &drawing, const std::string &what)
{
    // For an insert, block is null exactly when block_name is empty: a named insert must have been
    // linked to a block, and an unnamed one to none. A linked block must also carry the insert's
    // name.
    auto check = [&](const DXF_Entity &e) {
        if (auto *insert = dynamic_cast<const Insert_ *>(&e)) {
            EXPECT_EQ(insert->block == nullptr, insert->block_name.empty()) << what << ": " << insert->block_name;
            if (insert->block) {
                EXPECT_EQ(insert->block->name, insert->block_name) << what;
            }
        }
    };
    // Walks every entity of every list of every layer and one level into each Block_, so inserts
    // inside block definitions are checked as well as those in the drawing.
    for (const auto &layer : drawing.layers)
        for (const auto &list : layer->entity_lists)
            for (const auto &e : list->entities) {
                check(*e);
                if (auto *block = dynamic_cast<const Block_ *>(e.get()))
                    for (const auto &inner : block->entities)
                        check(*inner);
            }
}

TEST_F(ReaderFiles, WhatTheWriterSavesReadsBackAsTheSameDrawing)
{
    auto drawings = WriterTestDrawings();
    // The writer test drawings plus one plot-shaped drawing whose first and third entries share a
    // point and a name and differ only in their number.
    drawings.emplace_back("plot", PlotShapedDrawing("plot", {{{651234.567, 1512345.678, 0}, true, 45, "ST1"},
                                                             {{651271.692, 1512358.053, 0}, false, 130.5, "ST2"},
                                                             {{651234.567, 1512345.678, 0}, true, 90, "ST1"}}));
    for (auto &[name, drawing] : drawings) {
        // The file is named after the drawing, and the reader takes the file name as the drawing's
        // name, which is checked below.
        const std::string file = (Dir / (name + ".dxf")).string();
        drawing->save_dxf(file);
        ScriptedReaderUi ui;
        std::vector<std::string> skipped;
        const auto read = DXF_Object::create_from_dxf(file, &skipped, ui);
        EXPECT_EQ(ui.events, QuietReading) << name;
        // The writer passes over the STYLE table; the reader names it.
        EXPECT_EQ(skipped, std::vector<std::string>{"STYLE"}) << name;
        EXPECT_EQ(read->name, name + ".dxf");
        // The model's text heights are written halved; the rest reads back as it was.
        EXPECT_EQ(DumpDrawing(*read), DumpDrawing(*drawing, 0.5)) << name;
        // The expected extents come from the original drawing's layers, starting from plus and
        // minus 1e10 so that any entity narrows them. The read drawing's emin and emax must match
        // them in x and y, with z compared as 0.
        Point3D max{-1e10, -1e10, -1e10}, min{1e10, 1e10, 1e10};
        for (const auto &layer : drawing->layers)
            layer->extend_extents(max, min);
        EXPECT_EQ(PointText(read->emin), PointText({min.x, min.y, 0})) << name;
        EXPECT_EQ(PointText(read->emax), PointText({max.x, max.y, 0})) << name;
        ExpectInsertsResolved(*read, name);
    }
}

TEST_F(ReaderFiles, StationTemplateInTheResourcesReads)
{
    ScriptedReaderUi ui;
    const auto read = DXF_Object::create_from_dxf(
        std::string(QUANDRELITE_SOURCE_DIR) + "/resources/" + StationTemplateFileName, nullptr, ui);
    EXPECT_EQ(ui.events, QuietReading);
    EXPECT_EQ(read->name, StationTemplateFileName);
    EXPECT_EQ(DumpDrawing(*read), DumpDrawing(*BuildStationTemplate()));
}

// The sections of ezdxf_samples.py's output, by file name.
std::map<std::string, std::string> SplitByFile(const std::string &output)
{
    // A line starting "file " opens the section keyed by the rest of that line, and each later
    // line is appended to it with a trailing newline. Lines before the first "file " line are
    // dropped, and a repeated name appends to its earlier section. Example: "x\nfile
    // a.dxf\nL1\nL2" gives {"a.dxf": "L1\nL2\n"}. The last line needs no newline: end becomes the
    // size, and start then passes it.
    std::map<std::string, std::string> files;
    std::string *current = nullptr;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.rfind("file ", 0) == 0)
            current = &files[line.substr(5)];
        else if (current)
            *current += line + "\n";
        start = end + 1;
    }
    return files;
}

TEST_F(ReaderFiles, FilesWrittenByEzdxfReadAsEzdxfReadsThem)
{
    // The test is skipped rather than failed where python3 or ezdxf is missing.
    if (!HaveEzdxf(Dir))
        GTEST_SKIP() << "/usr/bin/python3 with ezdxf (python3-ezdxf) is not installed";
    std::string out;
    const std::string script = std::string(QUANDRELITE_TEST_SCRIPTS_DIR) + "/ezdxf_samples.py";
    // The script writes its sample files into Dir and prints a "file <name>" line, followed by
    // that file's dump, for each file. It must exit with 0 within RunIn's limit of 300, and
    // exactly seven sections must come out.
    ASSERT_EQ(RunIn(Dir, "/usr/bin/python3 " + Quote(script) + " " + Quote(Dir.string()), out, 300), 0) << out;
    const auto expected = SplitByFile(out);
    ASSERT_EQ(expected.size(), 7u) << out;
    // The R12 file has no HEADER, TABLES or BLOCKS section. The reader reports each missing
    // section with a 1500 pause, restarts the busy bar, and then says it is scanning for extents
    // because the file held none.
    const std::vector<std::string> missingSections = {"busy-bar Reading DXF file...",
                                                      "busy No Header or invalid Header section in DXF file",
                                                      "pause 1500",
                                                      "busy No Layers or invalid Tables section in DXF file",
                                                      "pause 1500",
                                                      "busy No Blocks or invalid Blocks section in DXF file",
                                                      "pause 1500",
                                                      "busy-bar Reading DXF file...",
                                                      "busy File contained no Max/Min extents. Scanning...",
                                                      "pause 1500",
                                                      "hide"};
    for (const auto &[file, dump] : expected) {
        ScriptedReaderUi ui;
        std::vector<std::string> skipped;
        const auto read = DXF_Object::create_from_dxf((Dir / file).string(), &skipped, ui);
        EXPECT_EQ(DumpDrawing(*read), dump) << file;
        ExpectInsertsResolved(*read, file);
        // Only this file's extents come from the reader's own scan, so its emax is checked as a
        // value.
        if (file == "r12writer.dxf") {
            EXPECT_EQ(ui.events, missingSections);
            EXPECT_EQ(PointText(read->emax), "(17.50, 6.50, 3.00)");
            continue;
        }
        EXPECT_EQ(ui.events, QuietReading) << file;
        // ezdxf's header extents of a drawing it made are taken as they stand.
        EXPECT_EQ(read->emin.x, 1e20) << file;
        EXPECT_EQ(read->emax.y, -1e20) << file;
        if (file == "r2000.dxf") {
            // The R2000 file holds a CLASSES section and LWPOLYLINE entities; the reader lists
            // both in skipped instead of failing.
            EXPECT_NE(std::find(skipped.begin(), skipped.end(), "CLASSES"), skipped.end());
            EXPECT_NE(std::find(skipped.begin(), skipped.end(), "LWPOLYLINE"), skipped.end());
        }
    }
}

} // namespace

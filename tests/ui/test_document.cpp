// The document: its computation with the input it computed, the result lines in the chosen
// layout, New, and the file it writes and takes from a reader.
#include "ui/document.h"

#include "tests/engine/traverse_builder.h"
#include "tests/sheet/io/readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A closed traverse of five stations that closes exactly (as in the main window's tests).
TInputList FiveStations()
{
    // Nine entries: five stations with four legs between them, the count the tests check through
    // InputList()->Count().
    TraverseBuilder b;
    b.Station("A", {}, Coords{1000, 1000}, true)
        .Leg(100, false, 90)
        .Station("B", 90, Coords{1000, 1100}, true)
        .Leg(100)
        .Station("M", 270)
        .Leg(100)
        .Station("C", 180, Coords{1100, 1200}, true)
        .Leg(100, false, 90)
        .Station("D", {}, Coords{1100, 1300}, true);
    // The list is moved out of the builder rather than copied.
    return std::move(b.List);
}

// A single station and no leg, too little to compute, so the document's computation is refused.
TInputList OneStation()
{
    TraverseBuilder b;
    b.Station("A");
    return std::move(b.List);
}

// Counts the tab separators of a result line. The Full layout gives at least 16 and the Simple
// layout at most 14, which is how the tests tell the two layouts apart.
long Tabs(const std::string &line) { return std::count(line.begin(), line.end(), '\t'); }

} // namespace

TEST(Document, FreshDocumentHasNoResult)
{
    TDocument doc;
    // A fresh document reports 3.06 both as a number and as the header's short-string file
    // version.
    EXPECT_DOUBLE_EQ(doc.ProgramVersion(), 3.06);
    EXPECT_EQ(ShortStringText(doc.Header().FileVersion), "3.06");
    EXPECT_EQ(doc.ProjectInfo(), MakeProjectInfo());
    EXPECT_EQ(doc.UTMSettings(), MakeUTMSettings());
    EXPECT_EQ(doc.DatumInfo(), MakeDatumInfo());
    EXPECT_EQ(doc.OutputFormat(), TResultLayout::Simple);
    EXPECT_EQ(doc.InputList(), nullptr);
    EXPECT_EQ(doc.OutputLines(), nullptr);
    EXPECT_EQ(doc.CalcList(), nullptr);
    EXPECT_FALSE(doc.ComputationExists());
    EXPECT_FALSE(doc.Computed());
    EXPECT_TRUE(doc.LogLines().isEmpty());
}

// The list computed stays with its computation; a refused computation replaces the result as a
// whole, so nothing points into what it left behind.
TEST(Document, ComputationKeepsItsInputAndIsReplacedWhole)
{
    TDocument doc;
    doc.SetOutputFormat(TResultLayout::Full);
    EXPECT_FALSE(doc.ResultAvailable());
    // Full is set before computing, so the computation itself is made with the Full layout, as the
    // check on Computation().OutputFormat() shows.
    doc.Compute(FiveStations(), 0);
    ASSERT_TRUE(doc.ComputationExists());
    EXPECT_TRUE(doc.Computed());
    EXPECT_TRUE(doc.ResultAvailable());
    ASSERT_NE(doc.InputList(), nullptr);
    EXPECT_EQ(doc.InputList()->Count(), 9);
    // The computation holds the same input list pointer that the document returns, so the input
    // stays with the computation that used it.
    EXPECT_EQ(doc.Computation().InputList, doc.InputList());
    EXPECT_EQ(doc.Computation().OutputFormat(), TResultLayout::Full);
    ASSERT_NE(doc.OutputLines(), nullptr);
    // As many output lines as the nine input entries.
    ASSERT_EQ(doc.OutputLines()->size(), 9u);
    EXPECT_GE(Tabs(doc.OutputLines()->front()), 16);
    EXPECT_EQ(doc.CalcList(), doc.Computation().CalcList.get());
    EXPECT_DOUBLE_EQ(doc.Summary().SumObservedDistance, doc.Computation().Summary.SumObservedDistance);
    EXPECT_TRUE(doc.LogLines().contains("Preparing data to compute traverse..."));
    const qsizetype logLength = doc.LogLines().size();

    // One station is refused and the whole computation is replaced. The calc list goes, the output
    // lines become an empty list rather than null, and the input list is the refused one with its
    // single entry.
    doc.Compute(OneStation(), 0);
    EXPECT_FALSE(doc.ComputationExists());
    EXPECT_FALSE(doc.ResultAvailable());
    EXPECT_EQ(doc.CalcList(), nullptr);
    EXPECT_EQ(doc.Computation().InputList, doc.InputList());
    EXPECT_EQ(doc.InputList()->Count(), 1);
    ASSERT_NE(doc.OutputLines(), nullptr);
    EXPECT_TRUE(doc.OutputLines()->empty());
    EXPECT_EQ(doc.Summary().LineCount, 0);
    // The log is restarted for each computation, so it is shorter than the log of the successful
    // five-station run.
    EXPECT_LT(doc.LogLines().size(), logLength) << "the log is the new computation's alone";
}

TEST(Document, LayoutChangeRebuildsTheLinesOfTheSameComputation)
{
    TDocument doc;
    // RebuildOutput returns false while no computation exists.
    EXPECT_FALSE(doc.RebuildOutput()) << "nothing to rebuild before a computation";
    doc.Compute(FiveStations(), 0);
    const TComputation *computation = &doc.Computation();
    const std::size_t count = doc.OutputLines()->size();
    EXPECT_LE(Tabs(doc.OutputLines()->front()), 14);

    // Only the layout changes. RebuildOutput reformats the lines of the existing computation,
    // keeping its address and its line count.
    doc.SetOutputFormat(TResultLayout::Full);
    ASSERT_TRUE(doc.RebuildOutput());
    EXPECT_EQ(&doc.Computation(), computation);
    EXPECT_EQ(doc.OutputLines()->size(), count);
    EXPECT_GE(Tabs(doc.OutputLines()->front()), 16);
    // The last log line written by the rebuild is a single space.
    EXPECT_EQ(doc.LogLines().last(), " ") << "the rebuild is logged";

    // New: the layout and the summary stay, the result and the log go.
    const TSummaryResult summary = doc.Summary();
    doc.SetModified(true);
    // Renew keeps the layout, the summary, the modified flag and the computed flag, and drops the
    // result, the input and the log.
    doc.Renew();
    EXPECT_EQ(doc.OutputFormat(), TResultLayout::Full);
    EXPECT_EQ(doc.OutputLines(), nullptr);
    EXPECT_EQ(doc.InputList(), nullptr);
    EXPECT_FALSE(doc.ComputationExists());
    EXPECT_FALSE(doc.RebuildOutput());
    EXPECT_FALSE(doc.ResultAvailable());
    EXPECT_TRUE(doc.LogLines().isEmpty());
    EXPECT_EQ(doc.Summary().LineCount, summary.LineCount);
    EXPECT_TRUE(doc.Modified());
    EXPECT_TRUE(doc.Computed());
}

TEST(Document, WritesItsFileAndTakesAnOpenedOne)
{
    sheettest::TempDir dir;
    TDocument doc;
    TUTMSettings settings = MakeUTMSettings();
    settings.OnUTM = true;
    settings.ScaleFactor = 0.9996;
    doc.SetUTMSettings(settings);
    // Zero while no file has been written or opened.
    EXPECT_DOUBLE_EQ(doc.OpenedFileVersion(), 0);

    // A failed write changes nothing and says why.
    std::string error;
    // The folder missing does not exist, so the write fails, fills error and leaves the opened
    // version at zero.
    EXPECT_FALSE(doc.WriteFile(QString::fromStdString(dir.File("missing/a.trv")), {"A\t\t\t\t1\t2"}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_DOUBLE_EQ(doc.OpenedFileVersion(), 0);

    const QString path = QString::fromStdString(dir.File("a.trv"));
    // A successful write sets the opened version and header to the document's own but leaves the
    // file name empty.
    ASSERT_TRUE(doc.WriteFile(path, {"A\t\t\t\t1\t2"}, error)) << error;
    EXPECT_DOUBLE_EQ(doc.OpenedFileVersion(), 3.06);
    EXPECT_EQ(doc.OpenedHeader(), doc.Header());
    EXPECT_TRUE(doc.FileName().isEmpty()) << "only Save As names the document's file";
    // SavedAs is what names the file, and ShortFileName gives its last path part.
    doc.SavedAs(path);
    EXPECT_EQ(doc.FileName(), path);
    EXPECT_EQ(doc.ShortFileName(), "a.trv");

    TBlockFileReadWrite reader(path.toStdString());
    ASSERT_TRUE(reader.LoadFile()) << reader.LastError();
    TDocument other;
    other.Compute(FiveStations(), 0);
    other.SetModified(true);
    // Taking the opened file sets the name, the UTM settings and the version from the file, and
    // clears modified and computed. The earlier computation stays, but ResultAvailable is false
    // because it belongs to another traverse.
    other.TakeOpenedFile(path, reader);
    EXPECT_EQ(other.FileName(), path);
    EXPECT_EQ(other.ShortFileName(), "a.trv");
    EXPECT_EQ(other.UTMSettings(), settings);
    EXPECT_DOUBLE_EQ(other.OpenedFileVersion(), 3.06);
    EXPECT_FALSE(other.Modified());
    EXPECT_FALSE(other.Computed());
    EXPECT_TRUE(other.ComputationExists()) << "the last computation stays until the next";
    EXPECT_FALSE(other.ResultAvailable()) << "but it is another traverse's";
}

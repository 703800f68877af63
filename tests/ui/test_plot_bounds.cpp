// The plot command with templates that stand for more than could be drawn, in a program of its
// own that runs under a time and a memory limit: fifty levels of blocks, each inserting the next
// one twice, stop the plot with the window's message within seconds, and the program goes on (the
// traverse, the main window, its other commands, the next plot); a template of 5,000 blocks and
// 100,000 entities plots as any other.
#include "mainplot_fixture.h"

#include "plot/Zoomer.h"
#include "tests/common/child_process.h"
#include "tests/drawing/drawing_helpers.h"

#include <QClipboard>
#include <QToolButton>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace mainwindowtest;
namespace fs = std::filesystem;

using childtest::UnderSanitizer;

// Each case must end within this many seconds, and each plot command within the second figure,
// or the process is stopped (a sanitizer slows the program down several times).
const unsigned CaseSeconds = UnderSanitizer ? 240 : 60;
const unsigned PlotSeconds = UnderSanitizer ? 60 : 10;

// The limit on the address space, set once the application is up: it may take 1 GiB more than it
// holds then (a sanitizer reserves address space of its own, so under one only the time limits
// hold).
class AddressSpaceLimit : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!UnderSanitizer) {
            ASSERT_TRUE(childtest::LimitAddressSpace(1024 * childtest::MiB));
        }
    }
};

[[maybe_unused]] ::testing::Environment *const Limit = ::testing::AddGlobalTestEnvironment(new AddressSpaceLimit);

const QString TooMany =
    QStringLiteral("The plot could not be drawn: Blocks inside blocks make more than 1000000 entities to draw");

class PlotBounds : public MainPlotTest {
protected:
    void SetUp() override
    {
        ::alarm(CaseSeconds);
        MainPlotTest::SetUp();
    }
    void TearDown() override
    {
        MainPlotTest::TearDown();
        ::alarm(0);
    }

    static void WriteTemplate(DXF_Object &drawing)
    {
        const fs::path path = TfrmPlotTraverse::TemplatePath().toStdString();
        fs::remove(path);
        drawing.save_dxf(path.string());
    }

    // Plots with the template in place, within the time a plot may take: the messages shown
    // while the window was up, having been painted, copied to the clipboard and saved to file;
    // the pixels the painted canvas shows.
    QStringList PlotPaintCopyAndSave(const std::string &file, long &drawn)
    {
        prompts.asked.clear();
        drawn = -1;
        ::alarm(PlotSeconds);
        EXPECT_TRUE(Plot([&](TfrmPlotTraverse &plot) {
            drawn = Drawn(plot.CadWin->PaintBox->grab().toImage());
            // The panel says why it could not draw once the paint is over.
            QCoreApplication::processEvents();
            QGuiApplication::clipboard()->clear();
            plot.tbtCopyToClipboard->click();
            prompts.fileAnswers << Chosen(file);
            plot.tbtSaveDXF->click();
        }));
        ::alarm(CaseSeconds);
        return prompts.MessagesAsked();
    }
};

TEST_F(PlotBounds, NestedBlocksStopThePlotWithItsMessageAndTheProgramGoesOn)
{
    const std::string traverse = TypeSaveAndComputeFiveStations();
    for (const bool insertTop : {true, false}) {
        SCOPED_TRACE(insertTop ? "insert of the top block in the entities" : "no insert in the entities");
        WriteTemplate(*drawingtest::NestedBlocksTemplate(50, insertTop));
        const std::string saved = dir.File(insertTop ? "nested-insert.dxf" : "nested.dxf");
        long drawn = 0;
        // Painted, then copied: each draw stops and says why; the save writes every block once.
        EXPECT_EQ(PlotPaintCopyAndSave(saved, drawn), (QStringList{TooMany, TooMany}));
        EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
        ASSERT_TRUE(fs::exists(saved));
        const std::string text = drawingtest::ReadFile(saved);
        std::size_t blocks = 0;
        for (std::size_t at = 0; (at = text.find("\r\nBLOCK\r\n", at)) != std::string::npos; ++at)
            ++blocks;
        EXPECT_EQ(blocks, 52u);
    }

    // The traverse and the main window are as they were: its commands work, and the next plot,
    // with the program's own template, draws.
    EXPECT_EQ(Cell(1, travgrid::StationColumn), "A");
    EXPECT_EQ(Cell(9, travgrid::StationColumn), "D");
    EXPECT_EQ(w->Document().FileName(), QString::fromStdString(traverse));
    EXPECT_FALSE(Compute().isEmpty());
    fs::remove(TfrmPlotTraverse::TemplatePath().toStdString());
    ASSERT_TRUE(InstallStationTemplate());
    long drawn = 0;
    EXPECT_TRUE(PlotPaintCopyAndSave(dir.File("five.dxf"), drawn).isEmpty());
    EXPECT_GT(drawn, 500);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(PlotBounds, TemplateOfFiveThousandBlocksAndHundredThousandEntitiesPlots)
{
    TypeSaveAndComputeFiveStations();
    // 5,000 blocks of 10 lines, and 100,000 entities: an insert of each block and 95,000 lines.
    WriteTemplate(*drawingtest::ManyBlocksTemplate(5000, 10, 100000));
    long drawn = 0;
    EXPECT_TRUE(PlotPaintCopyAndSave(dir.File("many.dxf"), drawn).isEmpty());
    EXPECT_GT(drawn, 500);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    const std::string text = drawingtest::ReadFile(dir.File("many.dxf"));
    std::size_t inserts = 0;
    for (std::size_t at = 0; (at = text.find("\r\nINSERT\r\n", at)) != std::string::npos; ++at)
        ++inserts;
    // The template's inserts and the five stations' symbols.
    EXPECT_EQ(inserts, 5000u + 5u);
}

} // namespace

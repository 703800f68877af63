// The plot command with templates that stand for more than could be drawn, in a program of its
// own that runs under a time and a memory limit: fifty levels of blocks, each inserting the next
// one twice, stop the plot with the window's message within seconds, and the program goes on (the
// traverse, the main window, its other commands, the next plot); a template of 5,000 blocks and
// 100,000 entities plots as any other.
#include "mainplot_fixture.h"

#include "plot/Zoomer.h"
#include "tests/drawing/drawing_helpers.h"

#include <QClipboard>
#include <QToolButton>

#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace mainwindowtest;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool UnderSanitizer = true;
#else
constexpr bool UnderSanitizer = false;
#endif
#else
constexpr bool UnderSanitizer = false;
#endif

// Each case must end within this many seconds, and each plot command within the second figure,
// or the process is stopped (a sanitizer slows the program down several times).
const unsigned CaseSeconds = UnderSanitizer ? 240 : 60;
const unsigned PlotSeconds = UnderSanitizer ? 60 : 10;
// The address space the program may take beyond what it holds when the cases start.
constexpr rlim_t AddressSpaceAllowance = rlim_t{1} << 30;

// The limit on the address space, set once the application is up (a sanitizer reserves address
// space of its own, so under one only the time limits hold).
class AddressSpaceLimit : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (UnderSanitizer)
            return;
        std::FILE *f = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (f) {
            if (std::fscanf(f, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        ASSERT_GT(pages, 0u);
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                             AddressSpaceAllowance;
        const rlimit lim{limit, limit};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &lim), 0);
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

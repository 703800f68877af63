// "Traverse plot ..." from the main window after a computation: the plot window made at start-up
// shows the computed traverse; its clipboard picture, and its saved drawing as ezdxf reads it
// (layers, colours, inserts with their labels, extents, order of entities) and as LibreCAD's
// dxf2pdf renders it. Open clears the plot's canvas.
#include "mainplot_fixture.h"

#include "plot/Zoomer.h"
#include "plot/busybox.h"
#include "drawing/blocks.h"
#include "tests/drawing/drawing_helpers.h"
#include "tests/drawing/scripted_reader_ui.h"

#include <QClipboard>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace mainwindowtest;
namespace fs = std::filesystem;

// What ezdxf reads of the saved plot of FiveStations, a label's position written as "x y z":
// it is where the label was drawn on the screen, checked separately. The template's blocks come
// in the reverse of their order in the template, as the drawing takes them over.
const char *const FiveStationsPlot = R"(version AC1009
encoding cp874
extents 1000.000 1000.000 0.000 1300.000 1100.000 0.000
audit 0 0
recover 0 0
layer 0 7
layer Traverse_BM 7
layer Traverse_Line 7
block TBM 0.000 0.000 0.000
  CIRCLE 0 6 0.000 0.000 0.000 0.500 ext 0.000 0.000 1.000
  LINE 0 6 -0.750 0.000 0.000 0.750 0.000 0.000
  LINE 0 6 0.000 -0.750 0.000 0.000 0.750 0.000
block BM 0.000 0.000 0.000
  CIRCLE 0 6 0.000 0.000 0.000 1.000 ext 0.000 0.000 1.000
  LINE 0 6 0.000 1.000 0.000 -0.866 -0.500 0.000
  LINE 0 6 -0.866 -0.500 0.000 0.866 -0.500 0.000
  LINE 0 6 0.866 -0.500 0.000 0.000 1.000 0.000
LINE Traverse_Line 1 1000.000 1000.000 0.000 1100.000 1000.000 0.000
LINE Traverse_Line 5 1100.000 1000.000 0.000 1100.000 1100.000 0.000
LINE Traverse_Line 5 1100.000 1100.000 0.000 1200.000 1100.000 0.000
LINE Traverse_Line 1 1200.000 1100.000 0.000 1300.000 1100.000 0.000
INSERT Traverse_BM 6 BM 1000.000 1000.000 0.000 6.000 6.000 6.000 0.000 ext 0.000 0.000 1.000
  ATTRIB Traverse_BM 5 x y z 8.000 0.000 A BM 0
INSERT Traverse_BM 6 BM 1100.000 1000.000 0.000 6.000 6.000 6.000 0.000 ext 0.000 0.000 1.000
  ATTRIB Traverse_BM 5 x y z 8.000 -45.000 B BM 0
INSERT Traverse_BM 6 TBM 1100.000 1100.000 0.000 6.000 6.000 6.000 135.000 ext 0.000 0.000 1.000
  ATTRIB Traverse_BM 6 x y z 7.000 -45.000 M TBM 0
INSERT Traverse_BM 6 BM 1200.000 1100.000 0.000 6.000 6.000 6.000 0.000 ext 0.000 0.000 1.000
  ATTRIB Traverse_BM 5 x y z 8.000 -90.000 C BM 0
INSERT Traverse_BM 6 BM 1300.000 1100.000 0.000 6.000 6.000 6.000 0.000 ext 0.000 0.000 1.000
  ATTRIB Traverse_BM 5 x y z 8.000 0.000 D BM 0
POINT Traverse_BM 5 1000.000 1000.000 0.000
POINT Traverse_BM 5 1100.000 1000.000 0.000
POINT Traverse_BM 6 1100.000 1100.000 0.000
POINT Traverse_BM 5 1200.000 1100.000 0.000
POINT Traverse_BM 5 1300.000 1100.000 0.000
)";

TEST_F(MainPlotTest, PlotsTheComputedTraverseCopiesItAndSavesADrawingOthersRead)
{
    ASSERT_TRUE(frmPlotTraverse) << "the plot window is made at start-up";
    EXPECT_EQ(frmPlotTraverse->parentWidget(), w.data());
    const std::string traverse = TypeSaveAndComputeFiveStations();

    const std::string saved = dir.File("five.dxf");
    QString caption;
    long drawn = 0;
    QImage copied;
    QSize box;
    ASSERT_TRUE(Plot([&](TfrmPlotTraverse &plot) {
        caption = plot.windowTitle();
        drawn = Drawn(plot.CadWin->PaintBox->grab().toImage());
        box = plot.CadWin->PaintBox->size();
        QGuiApplication::clipboard()->clear();
        plot.tbtCopyToClipboard->click();
        copied = QGuiApplication::clipboard()->image();
        prompts.fileAnswers << Chosen(saved);
        plot.tbtSaveDXF->click();
    }));
    EXPECT_EQ(caption, QStringLiteral("Traverse Plot - ") + QString::fromStdString(traverse));
    EXPECT_GT(drawn, 500);
    EXPECT_EQ(copied.size(), box);
    // The plot's list is the computation's; the window does not keep it.
    EXPECT_EQ(frmPlotTraverse->CalcList(), nullptr);
    ASSERT_TRUE(fs::exists(saved));

    if (!drawingtest::HaveEzdxf(dir.Path()))
        GTEST_SKIP() << "/usr/bin/python3 with ezdxf (python3-ezdxf) is not installed";
    std::string out;
    ASSERT_EQ(drawingtest::RunIn(dir.Path(),
                                 "/usr/bin/python3 " + drawingtest::Quote(drawingtest::DxfDumpScript()) +
                                     " --extents " + drawingtest::Quote(saved),
                                 out),
              0)
        << out;
    // Each label lies where it was drawn: to the side of its station, less than 7 units plus a
    // label's height from it.
    const double stations[][2] = {{1000, 1000}, {1100, 1000}, {1100, 1100}, {1200, 1100}, {1300, 1100}};
    std::istringstream lines(out);
    std::string line, dump;
    int label = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("file ", 0) == 0)
            continue;
        if (line.rfind("  ATTRIB ", 0) == 0) {
            std::istringstream fields(line);
            std::string kind, layer, colour;
            double x = 0, y = 0, z = 0;
            fields >> kind >> layer >> colour >> x >> y >> z;
            std::string rest;
            std::getline(fields, rest);
            if (label < 5) {
                const double d = std::hypot(x - stations[label][0], y - stations[label][1]);
                EXPECT_GT(d, 3) << line;
                EXPECT_LT(d, 7 + 16) << line;
            }
            ++label;
            line = "  ATTRIB " + layer + " " + colour + " x y z" + rest;
        }
        dump += line + "\n";
    }
    EXPECT_EQ(dump, FiveStationsPlot);

    // LibreCAD renders it: red and blue legs, purple symbols.
    if (!drawingtest::HaveLibreCad())
        GTEST_SKIP() << "librecad or pdftoppm (poppler-utils) is not installed";
    std::string error;
    ASSERT_TRUE(drawingtest::RenderWithLibreCad(dir.Path(), {"five"}, 50, false, error)) << error;
    const drawingtest::Picture page = drawingtest::ReadNetpbm(drawingtest::ReadFile(dir.File("five-1.ppm")));
    ASSERT_FALSE(page.pixels.empty());
    long red = 0, blue = 0, purple = 0;
    for (std::uint32_t rgb : page.pixels) {
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        red += r > 180 && g < 90 && b < 90;
        blue += b > 180 && r < 90 && g < 90;
        purple += r > 90 && b > 90 && g < 60 && std::abs(r - b) < 60;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    EXPECT_GT(purple, 20);
}

TEST_F(MainPlotTest, ThaiStationNamesInTheSavedPlotReadBackInEveryReader)
{
    // FiveStations with its stations named in Thai, and one in German.
    const std::map<std::string, std::string> names = {
        {"A", "หมุด ก"}, {"B", "ข"}, {"M", "Größe"}, {"C", "ค ๑"}, {"D", "ง"}};
    std::vector<TypedCell> cells(std::begin(FiveStations), std::end(FiveStations));
    for (TypedCell &cell : cells)
        if (cell.col == travgrid::StationColumn)
            cell.text = names.at(cell.text).c_str();
    TypeCells(cells);
    Compute();
    const std::string saved = dir.File("thai.dxf");
    ASSERT_TRUE(Plot([&](TfrmPlotTraverse &plot) {
        prompts.fileAnswers << Chosen(saved);
        plot.tbtSaveDXF->click();
    }));
    // The labels in the plot's order, one a station.
    const std::vector<std::string> labels = {"หมุด ก", "ข", "Größe", "ค ๑", "ง"};

    // The file holds Thai in Windows-874 and the rest as escapes.
    const std::string bytes = drawingtest::ReadFile(saved);
    EXPECT_NE(bytes.find("9\r\n$DWGCODEPAGE\r\n3\r\nANSI_874\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n1\r\n\xCB\xC1\xD8\xB4 \xA1\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n1\r\nGr\\U+00F6\\U+00DFe\r\n"), std::string::npos);

    // The program reads its own drawing back with the names.
    drawingtest::ScriptedReaderUi ui;
    const auto read = DXF_Object::create_from_dxf(saved, nullptr, ui);
    std::vector<std::string> readLabels;
    for (const auto &layer : read->layers)
        for (const auto &list : layer->entity_lists)
            for (const auto &e : list->entities)
                if (auto *insert = dynamic_cast<const Insert_ *>(e.get()))
                    for (const auto &a : insert->attribs)
                        readLabels.push_back(a->text);
    EXPECT_EQ(readLabels, labels);
    EXPECT_TRUE(ui.reports().empty());

    // ezdxf reads the same names: its default settings, then decode_dxf_unicode.
    if (!drawingtest::HaveEzdxf(dir.Path()))
        GTEST_SKIP() << "/usr/bin/python3 with ezdxf (python3-ezdxf) is not installed";
    const std::string out = drawingtest::DxfDump(dir.Path(), drawingtest::Quote(saved));
    EXPECT_NE(out.find("\nencoding cp874\naudit 0 0\nrecover 0 0\n"), std::string::npos) << out;
    // Its loader for damaged files reads them the same (it takes the code page only from a header
    // that names the version as well).
    EXPECT_EQ(drawingtest::DxfDump(dir.Path(), "--recover " + drawingtest::Quote(saved)), out);
    std::vector<std::string> ezdxfLabels;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("  ATTRIB ", 0) != 0)
            continue;
        // ATTRIB layer colour x y z height rotation TEXT tag flags; the text may hold blanks.
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; split >> f;)
            fields.push_back(f);
        ASSERT_GE(fields.size(), 11u) << line;
        std::string text = fields[8];
        for (std::size_t i = 9; i + 2 < fields.size(); ++i)
            text += " " + fields[i];
        ezdxfLabels.push_back(text);
    }
    EXPECT_EQ(ezdxfLabels, labels);
}

TEST_F(MainPlotTest, OpenClearsTheCanvasAndTheNextPlotDrawsAgain)
{
    const std::string traverse = TypeSaveAndComputeFiveStations();
    long drawn = 0;
    ASSERT_TRUE(Plot([&](TfrmPlotTraverse &plot) { drawn = Drawn(plot.CadWin->PaintBox->grab().toImage()); }));
    EXPECT_GT(drawn, 500);

    prompts.fileAnswers << Chosen(traverse);
    w->mnuFileOpen->trigger();
    ASSERT_EQ(w->Document().FileName(), QString::fromStdString(traverse));
    EXPECT_EQ(Drawn(frmPlotTraverse->CadWin->PaintBox->grab().toImage()), 0);
    // Until the next computation the command does nothing.
    EXPECT_FALSE(Plot([](TfrmPlotTraverse &) {}));

    Compute();
    drawn = 0;
    ASSERT_TRUE(Plot([&](TfrmPlotTraverse &plot) { drawn = Drawn(plot.CadWin->PaintBox->grab().toImage()); }));
    EXPECT_GT(drawn, 500);
}

TEST(ProgramBody, MakesTheBusyBoxFirstAndFreesItLast)
{
    PrepareApplication(false);
    CreateForms();
    EXPECT_TRUE(Thinking_box);
    ASSERT_TRUE(frmPlotTraverse);
    EXPECT_EQ(frmPlotTraverse->windowTitle(), "Traverse Plotting");
    FreeForms();
    EXPECT_FALSE(frmPlotTraverse);
    EXPECT_EQ(Thinking_box, nullptr);
}

} // namespace

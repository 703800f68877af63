// The plot window on the offscreen screen with computed lists made by hand: what a show builds
// (legs, station symbols, labels and points, the extents), the template's copy put in place,
// the template or one of its blocks missing, the caption, the hints, the picture the clipboard
// gets, and saving (twice the same file, a template with nested blocks, cancelled, failed).
#include "plot/plottraverse.h"

#include "drawing/blocks.h"
#include "drawing/stationtemplate.h"
#include "engine/datamanager.h"
#include "platform/screenscale.h"
#include "plot/Zoomer.h"
#include "plot/stationlabel.h"
#include "tests/common/file_helpers.h"
#include "tests/drawing/scripted_reader_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::WriteAll;

// One station of a hand-made computed list, with the leg that leaves it.
struct StationRow {
    const char *name;
    double e, n;
    bool control = false;
    bool valid = true;
    std::optional<double> angle;
    // The leg to the next station: its adjusted azimuth and whether it carries a control azimuth.
    double azimuth = 0;
    bool controlAzimuth = false;
};

std::unique_ptr<TCalcList> MakeList(const std::vector<StationRow> &rows)
{
    auto list = std::make_unique<TCalcList>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StationRow &r = rows[i];
        auto s = std::make_unique<TCalcStation>();
        s->Name = r.name;
        s->AdjustedEasting = r.e;
        s->AdjustedNorthing = r.n;
        s->HasCoordinates = r.control;
        s->CoordinatesValid = r.valid;
        s->HasAngle = r.angle.has_value();
        s->AdjustedAngle = r.angle.value_or(0);
        list->Add(std::move(s));
        if (i + 1 < rows.size()) {
            auto leg = std::make_unique<TCalcLink>();
            leg->AdjustedAzimuth = r.azimuth;
            leg->HasControlAzimuth = r.controlAzimuth;
            list->Add(std::move(leg));
        }
    }
    return list;
}

// Controls A and B, then P1 and P2, a station P3 without valid coordinates far off, then the
// controls C and D. The leg from B carries a control azimuth.
std::vector<StationRow> SevenStations()
{
    return {
        {"A", 1000, 1000, true, true, {}, 90},
        {"B", 1100, 1000, true, true, 90.0, 0, true},
        {"P1", 1100, 1100, false, true, 270.0, 90},
        {"P2", 1200, 1100, false, true, 120.0, 45},
        {"P3", 99999, -99999, false, false, 180.0, 90},
        {"C", 1300, 1150, true, true, 180.0, 90},
        {"D", 1400, 1150, true, true, {}},
    };
}

struct LineSeen {
    Point3D from, to;
    int colour;
};

// The layer of that name in the drawing, or null.
DXF_Layer *Layer(DXF_Object &drawing, const std::string &name)
{
    for (auto &l : drawing.layers)
        if (l->name == name)
            return l.get();
    return nullptr;
}

// The block of that name in layer "0", or null.
Block_ *FindBlockOf(DXF_Object &drawing, const std::string &name)
{
    if (DXF_Layer *zero = Layer(drawing, "0"))
        for (auto &list : zero->entity_lists)
            for (auto &e : list->entities)
                if (auto *b = dynamic_cast<Block_ *>(e.get()); b && b->name == name)
                    return b;
    return nullptr;
}

// The entities of exactly that class on the layer, in the order of its lists.
template <class T> std::vector<T *> Entities(DXF_Layer *layer)
{
    std::vector<T *> found;
    if (layer)
        for (auto &list : layer->entity_lists)
            for (auto &e : list->entities)
                if (auto *t = dynamic_cast<T *>(e.get()); t && typeid(*t) == typeid(T))
                    found.push_back(t);
    return found;
}

class PlotWindow : public filetest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        qputenv("appdata", QByteArray::fromStdString(Dir.string()));
        window = std::make_unique<TfrmPlotTraverse>();
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("appdata");
        TempDirTest::TearDown();
    }

    fs::path TemplateFile() const { return fs::path(TfrmPlotTraverse::TemplatePath().toStdString()); }

    // A template of our own: the station template without the blocks named.
    void WriteTemplateWithout(const std::vector<std::string> &blockNames)
    {
        auto drawing = BuildStationTemplate();
        auto &blocks = drawing->layers[0]->entity_lists[0]->entities;
        std::erase_if(blocks, [&](const auto &e) {
            const auto *b = dynamic_cast<const Block_ *>(e.get());
            return std::find(blockNames.begin(), blockNames.end(), b->name) != blockNames.end();
        });
        fs::create_directories(TemplateFile().parent_path());
        drawing->save_dxf(TemplateFile().string());
    }

    // Shows the window (which builds the plot) for the list, its canvas painted once (labels
    // are saved where they were drawn).
    void Show(const TCalcList &list)
    {
        window->SetCalcList(&list);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->CadWin->PaintBox->grab();
    }

    std::vector<LineSeen> Lines()
    {
        std::vector<LineSeen> lines;
        for (Line_ *l : Entities<Line_>(Layer(*window->Drawing(), "Traverse_Line")))
            lines.push_back({l->position, l->end_point, l->colour_index});
        return lines;
    }

    // Saves through the save command with the name given to its dialog; the messages shown.
    QStringList Save(const fs::path &file)
    {
        prompts.asked.clear();
        FileDialogAnswer answer;
        answer.accepted = true;
        answer.fileName = QString::fromStdString(file.string());
        prompts.fileAnswers << answer;
        window->tbtSaveDXF->click();
        return prompts.MessagesAsked();
    }

    ScriptedPrompter prompts;
    std::unique_ptr<TfrmPlotTraverse> window;
};

TEST_F(PlotWindow, InstallPutsTheProgramsCopyOnlyWhereNoFileIs)
{
    ASSERT_FALSE(fs::exists(TemplateFile()));
    ASSERT_TRUE(InstallStationTemplate());
    EXPECT_EQ(ReadAll(TemplateFile()),
              ReadAll(fs::path(QUANDRELITE_SOURCE_DIR) / "resources" / StationTemplateFileName));
    // A template the user changed stays as it is.
    WriteAll(TemplateFile(), "mine");
    EXPECT_TRUE(InstallStationTemplate());
    EXPECT_EQ(ReadAll(TemplateFile()), "mine");
}

TEST_F(PlotWindow, LegsAreRedBetweenControlsOrWithAControlAzimuthElseBlueAndSkipInvalidStations)
{
    ASSERT_TRUE(InstallStationTemplate());
    const auto list = MakeList(SevenStations());
    Show(*list);
    ASSERT_NE(window->Drawing(), nullptr);
    EXPECT_TRUE(prompts.MessagesAsked().isEmpty()) << prompts.MessagesAsked().join('|').toStdString();

    // The plot's two layers, then the template's.
    std::vector<std::pair<std::string, int>> layers;
    for (const auto &l : window->Drawing()->layers)
        layers.emplace_back(l->name, l->colour_index);
    EXPECT_EQ(layers, (std::vector<std::pair<std::string, int>>{{"Traverse_Line", 7}, {"Traverse_BM", 7}, {"0", 0}}));

    const std::vector<LineSeen> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    const struct {
        Point3D from, to;
        int colour;
    } expected[] = {
        {{1000, 1000, 0}, {1100, 1000, 0}, 1}, // two controls
        {{1100, 1000, 0}, {1100, 1100, 0}, 1}, // a control azimuth
        {{1100, 1100, 0}, {1200, 1100, 0}, 5}, // neither
        {{1300, 1150, 0}, {1400, 1150, 0}, 1}, // P3 has no valid coordinates: no line to or from it
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(PointsEqual(lines[i].from, expected[i].from)) << i;
        EXPECT_TRUE(PointsEqual(lines[i].to, expected[i].to)) << i;
        EXPECT_EQ(lines[i].colour, expected[i].colour) << i;
    }
    // The extents are the valid stations', the last one's included.
    EXPECT_TRUE(PointsEqual({window->ExtentsMin.x, window->ExtentsMin.y, 0}, {1000, 1000, 0}));
    EXPECT_TRUE(PointsEqual({window->ExtentsMax.x, window->ExtentsMax.y, 0}, {1400, 1150, 0}));
    EXPECT_TRUE(window->CadWin->ViewInitialised());
}

TEST_F(PlotWindow, StationsGetSymbolLabelAndPointExceptAtTheClosingStationsOfALoop)
{
    ASSERT_TRUE(InstallStationTemplate());
    struct Case {
        const char *what;
        const char *closingName; // the name of C, the station at count - 3
        // Station names with their insert's block, or "" for a station without one.
        std::map<std::string, std::string> symbols;
    };
    const Case cases[] = {
        {"an open traverse", "C", {{"A", "BM"}, {"B", "BM"}, {"P1", "TBM"}, {"P2", "TBM"}, {"C", "BM"}, {"D", "BM"}}},
        {"closing on its first station", "A", {{"A", "BM"}, {"B", "BM"}, {"P1", "TBM"}, {"P2", "TBM"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StationRow> rows = SevenStations();
        rows[5].name = c.closingName;
        const auto list = MakeList(rows);
        Show(*list);
        DXF_Layer *marks = Layer(*window->Drawing(), "Traverse_BM");
        ASSERT_NE(marks, nullptr);
        // The inserts first, then the points.
        ASSERT_EQ(marks->list_names, (std::vector<std::string>{"Insert_", "Point_"}));

        std::map<std::string, std::string> symbols;
        for (Insert_ *insert : Entities<Insert_>(marks)) {
            ASSERT_EQ(insert->attribs.size(), 1u);
            const Attrib_ &label = *insert->attribs[0];
            const bool control = insert->block_name == "BM";
            symbols[label.text] = insert->block_name;
            EXPECT_EQ(insert->block, FindBlockOf(*window->Drawing(), insert->block_name));
            EXPECT_TRUE(PointsEqual(insert->scale, {6, 6, 6}));
            EXPECT_EQ(insert->colour_index, 6);
            EXPECT_EQ(label.tag, insert->block_name);
            EXPECT_EQ(label.height, control ? 16.0 : 14.0);
            EXPECT_EQ(label.colour_index, control ? 5 : 6);
            EXPECT_EQ(label.v_justify, 2);
            EXPECT_TRUE(label.visible);
            EXPECT_TRUE(PointsEqual(label.align_point, insert->position));
            // The control symbol stands upright; the other turns with its label.
            EXPECT_DOUBLE_EQ(insert->rotation * RadToDeg, control ? 0 : label.rotation) << label.text;
        }
        EXPECT_EQ(symbols, c.symbols);

        // Every station with valid coordinates has its point, blue for control stations.
        std::vector<std::pair<Point3D, int>> points;
        for (Point_ *p : Entities<Point_>(marks))
            points.emplace_back(p->position, p->colour_index);
        ASSERT_EQ(points.size(), 6u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const StationRow &r = rows[i < 4 ? i : i + 1];
            EXPECT_TRUE(PointsEqual(points[i].first, {r.e, r.n, 0})) << r.name;
            EXPECT_EQ(points[i].second, r.control ? 5 : 6) << r.name;
        }
        // The blocks draw their circles six times as large.
        for (auto &e : Layer(*window->Drawing(), "0")->entity_lists[0]->entities)
            EXPECT_TRUE(PointsEqual(static_cast<Block_ &>(*e).radius_scale, {6, 6, 6}));
        window->hide();
    }
}

TEST(StationLabel, TurnsToTheBisectorOfTheAngle)
{
    struct Case {
        std::optional<double> angle;
        std::optional<double> leaving; // the leaving leg's azimuth, none for the last station
        double rotation;
    };
    const Case cases[] = {
        {270.0, 0.0, 45},                     // the back azimuth 180 turned by 225, folded below 180
        {120.0, 45.0, 165},                   // 225 turned by 300
        {90.0, 0.0, 135},   {180.0, {}, 180}, // no leaving leg: azimuth 90
        {{}, 45.0, 90},                       // no angle: level
    };
    for (const Case &c : cases) {
        TCalcStation s;
        s.HasAngle = c.angle.has_value();
        s.AdjustedAngle = c.angle.value_or(0);
        TCalcLink leg;
        leg.AdjustedAzimuth = c.leaving.value_or(0);
        EXPECT_NEAR(StationLabelRotation(s, c.leaving ? &leg : nullptr), c.rotation, 1e-9)
            << c.angle.value_or(-1) << " " << c.leaving.value_or(-1);
    }
}

TEST_F(PlotWindow, WithoutTheTemplateItSaysWhereItLookedAndCloses)
{
    const auto list = MakeList(SevenStations());
    window->SetCalcList(list.get());
    window->show();
    const QString path = QString::fromStdString(TemplateFile().string());
    EXPECT_EQ(
        prompts.MessagesAsked(),
        QStringList{QStringLiteral("Cannot find based file \"Drawing_bm_tbm.dxf\" for traverse plot\nin ") + path});
    // It closes once it is up.
    EXPECT_TRUE(window->isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    // Nothing but the plot's two empty layers was built, and nothing is drawn.
    ASSERT_NE(window->Drawing(), nullptr);
    EXPECT_EQ(window->Drawing()->layer_count(), 2);
    EXPECT_EQ(window->CadWin->Drawing(), nullptr);
}

TEST_F(PlotWindow, AMissingBlockLeavesItsStationsPointAndLabelAndIsToldOnce)
{
    struct Case {
        std::vector<std::string> missing;
        const char *message;
        int inserts; // of the 6 stations, 4 controls
    };
    const Case cases[] = {
        {{"BM"}, " has no block \"BM\": the control stations are plotted without their symbol.", 2},
        {{"TBM"}, " has no block \"TBM\": the traverse stations are plotted without their symbol.", 4},
        {{"BM", "TBM"}, " has no blocks \"BM\" and \"TBM\": the stations are plotted without their symbols.", 0},
    };
    const auto list = MakeList(SevenStations());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        WriteTemplateWithout(c.missing);
        prompts.asked.clear();
        Show(*list);
        EXPECT_EQ(prompts.MessagesAsked(),
                  QStringList{QStringLiteral("The template drawing ") + TfrmPlotTraverse::TemplatePath() +
                              QString::fromUtf8(c.message)});
        DXF_Layer *marks = Layer(*window->Drawing(), "Traverse_BM");
        EXPECT_EQ(int(Entities<Insert_>(marks).size()), c.inserts);
        EXPECT_EQ(Entities<Point_>(marks).size(), 6u);
        // Each station without its symbol keeps its label as a text of its own.
        std::vector<std::string> texts;
        for (Text_ *t : Entities<Text_>(marks))
            texts.push_back(t->text);
        EXPECT_EQ(int(texts.size()), 6 - c.inserts);
        // What is built draws and saves.
        prompts.asked.clear();
        EXPECT_TRUE(Save(Dir / "partial.dxf").isEmpty());
        EXPECT_TRUE(fs::exists(Dir / "partial.dxf"));
        window->hide();
    }
}

TEST_F(PlotWindow, CaptionNamesTheFileAndIsCutAt255Bytes)
{
    ASSERT_TRUE(InstallStationTemplate());
    const auto list = MakeList(SevenStations());
    EXPECT_EQ(window->windowTitle(), "Traverse Plotting");
    window->FileName = QStringLiteral("/data/loop.trv");
    Show(*list);
    EXPECT_EQ(window->windowTitle(), "Traverse Plot - /data/loop.trv");
    window->hide();
    // 16 bytes of caption, then two-byte letters: 119 of them fit.
    window->FileName = QString(200, QChar(0x00E9));
    Show(*list);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Traverse Plot - ") + QString(119, QChar(0x00E9)));
}

TEST_F(PlotWindow, ScaledAt144Dpi)
{
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    EXPECT_EQ(window->size(), QSize(1152, 573));
    // The 32-pixel pictures up to one and a half times the design resolution, on buttons scaled
    // from 44 pixels.
    EXPECT_EQ(window->ToolImageSize, 32);
    EXPECT_EQ(window->tbtSaveDXF->size(), QSize(66, 66));
    EXPECT_EQ(window->tbtExit->iconSize(), QSize(32, 32));
    EXPECT_EQ(window->StatusBar1->minimumHeight(), 45);
}

TEST_F(PlotWindow, HintsFollowThePointer)
{
    ASSERT_TRUE(InstallStationTemplate());
    const auto list = MakeList(SevenStations());
    Show(*list);
    const struct {
        QWidget *over;
        QString hint;
    } cases[] = {
        {window->tbtSaveDXF, "Save to Autocad DXF file format."},
        {window->CadWin->PaintBox, "Left click and drag to zoom. Middle click and drag to pan map."},
        {window->tbtCopyToClipboard, "Copy image to clipboard."},
        {window->tbtExit, "Exit traverse plotting."},
    };
    for (const auto &c : cases) {
        QTest::mouseMove(c.over, c.over->rect().center());
        EXPECT_EQ(window->StatusPanel->text(), c.hint);
    }
}

TEST_F(PlotWindow, TheClipboardGetsTheViewFramedInBlackOnWhite)
{
    ASSERT_TRUE(InstallStationTemplate());
    const auto list = MakeList(SevenStations());
    Show(*list);
    QGuiApplication::clipboard()->clear();
    window->tbtCopyToClipboard->click();
    const QImage picture = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QSize size = window->CadWin->PaintBox->size();
    ASSERT_EQ(picture.size(), size);
    for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                                QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, 0)})
        EXPECT_EQ(picture.pixel(corner), qRgb(0, 0, 0)) << corner.x() << "," << corner.y();
    EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 255, 255));
    // The blue leg from P1 to P2, at its middle.
    double scale = 0;
    const ScreenPoint middle = window->CadWin->WorldToScreen({1150, 1100, 0}, nullptr, scale);
    EXPECT_EQ(picture.pixel(middle.x, middle.y), qRgb(0, 0, 255));
    // The same view as the panel shows, inside the frame.
    const QImage shown = window->CadWin->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.copy(1, 1, size.width() - 2, size.height() - 2),
              shown.copy(1, 1, size.width() - 2, size.height() - 2));
}

TEST_F(PlotWindow, ADrawingThatFailsToDrawIsToldInAMessageBox)
{
    ASSERT_TRUE(InstallStationTemplate());
    const auto list = MakeList(SevenStations());
    Show(*list);
    // An insert of a block the drawing does not hold.
    window->Drawing()->put_entity(std::make_unique<Insert_>(ZAxis3D, Point3D{1000, 1000, 0}, Point3D{1, 1, 1}, 0, 6,
                                                            std::vector<std::unique_ptr<Attrib_>>{}, "NOWHERE"),
                                  "Traverse_BM");
    const QStringList expected{QStringLiteral("The plot could not be drawn: Block reference NOWHERE not found")};
    prompts.asked.clear();
    window->CadWin->PaintBox->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.MessagesAsked(), expected);
    prompts.asked.clear();
    QGuiApplication::clipboard()->clear();
    window->tbtCopyToClipboard->click();
    EXPECT_EQ(prompts.MessagesAsked(), expected);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(PlotWindow, TwoShowsSaveTheSameFile)
{
    ASSERT_TRUE(InstallStationTemplate());
    const auto list = MakeList(SevenStations());
    Show(*list);
    ASSERT_TRUE(Save(Dir / "first.dxf").isEmpty());
    // The dialog asks for a DXF file.
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, ScriptedPrompter::Kind::SaveFile);
    EXPECT_EQ(prompts.asked[0].options.defaultSuffix, ".dxf");
    ASSERT_EQ(prompts.asked[0].options.filters.size(), 2);
    EXPECT_EQ(prompts.asked[0].options.filters[0].text, "Autocad DXF  (*.dxf)");
    EXPECT_EQ(prompts.asked[0].options.filters[1].patterns, QStringList{"*.*"});
    window->hide();
    Show(*list);
    ASSERT_TRUE(Save(Dir / "second.dxf").isEmpty());
    const std::string first = ReadAll(Dir / "first.dxf");
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, ReadAll(Dir / "second.dxf"));
}

TEST_F(PlotWindow, WhatHoldsANumberThatIsNotFiniteIsLeftOutOfTheSavedFileAndTold)
{
    ASSERT_TRUE(InstallStationTemplate());
    std::vector<StationRow> rows = SevenStations();
    // P2's easting is not a number: its leg from P1 (P3 has no valid coordinates), its symbol
    // with its label and its point.
    rows[3].e = std::nan("");
    const auto list = MakeList(rows);
    Show(*list);
    const fs::path saved = Dir / "plot.dxf";
    EXPECT_EQ(Save(saved), QStringList{QStringLiteral("3 drawing objects held a number that is not finite (NaN or "
                                                      "infinity) and were left out of the saved file.")});
    const std::string text = ReadAll(saved);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("NaN"), std::string::npos);
    // The rest is there: three legs of the four and five symbols of the six stations drawn.
    std::size_t lines = 0, inserts = 0;
    for (std::size_t at = 0; (at = text.find("\r\nLINE\r\n", at)) != std::string::npos; ++at)
        ++lines;
    for (std::size_t at = 0; (at = text.find("\r\nINSERT\r\n", at)) != std::string::npos; ++at)
        ++inserts;
    EXPECT_EQ(lines, 3u + 5u); // the template's blocks hold 5 lines
    EXPECT_EQ(inserts, 5u);
    // One such object: the azimuth that leaves P1 turns its label by NaN, and its symbol with the
    // label is left out. A plot without any is told nothing.
    window->hide();
    rows = SevenStations();
    rows[2].azimuth = std::nan("");
    const auto one = MakeList(rows);
    Show(*one);
    EXPECT_EQ(Save(saved), QStringList{QStringLiteral("1 drawing object held a number that is not finite (NaN or "
                                                      "infinity) and was left out of the saved file.")});
    window->hide();
    const auto good = MakeList(SevenStations());
    Show(*good);
    EXPECT_TRUE(Save(saved).isEmpty());
}

// The template's blocks come over in reverse order; the saved plot holds each block after the
// blocks it inserts, so that the program reads it back with every block whole.
TEST_F(PlotWindow, ASavedPlotReadsBackWithTheTemplatesNestedBlocksWhole)
{
    // A holds a line, B an insert of A; C3 a line, C2 two inserts of C3, C1 one of C2, C0 one of
    // C1. The entities hold an insert of B and one of C0. (Blocks in the file: BM, TBM, A, B,
    // C3, C2, C1, C0.)
    auto drawing = BuildStationTemplate();
    Entity_List &blocks = drawing->find_or_create_layer("0").find_or_create_list(BlockListName);
    const auto insertOf = [](const std::string &name, const Point3D &at) {
        return std::make_unique<Insert_>(ZAxis3D, at, Point3D{1, 1, 1}, 0, 3, std::vector<std::unique_ptr<Attrib_>>{},
                                         name);
    };
    const auto block = [&](const std::string &name, std::vector<std::string> inserted) {
        auto b = std::make_unique<Block_>(name, Origin3D);
        if (inserted.empty())
            b->entities.push_back(std::make_unique<Line_>(Origin3D, Point3D{5, 5, 0}, 3));
        for (std::size_t i = 0; i < inserted.size(); ++i)
            b->entities.push_back(insertOf(inserted[i], {double(i), 0, 0}));
        blocks.append_entity(std::move(b));
    };
    block("A", {});
    block("B", {"A"});
    block("C3", {});
    block("C2", {"C3", "C3"});
    block("C1", {"C2"});
    block("C0", {"C1"});
    for (const char *name : {"B", "C0"}) {
        auto top = insertOf(name, {1050, 1050, 0});
        top->resolve_block(&blocks);
        drawing->put_entity(std::move(top), "0");
    }
    fs::create_directories(TemplateFile().parent_path());
    drawing->save_dxf(TemplateFile().string());

    const auto list = MakeList(SevenStations());
    Show(*list);
    EXPECT_TRUE(prompts.MessagesAsked().isEmpty()) << prompts.MessagesAsked().join('|').toStdString();
    const fs::path saved = Dir / "plot.dxf";
    ASSERT_TRUE(Save(saved).isEmpty());

    drawingtest::ScriptedReaderUi ui;
    const auto read = DXF_Object::create_from_dxf(saved.string(), nullptr, ui);
    EXPECT_TRUE(ui.reports().empty()) << ui.reports().front();
    std::map<std::string, std::size_t> sizes;
    for (const char *name : {"BM", "TBM", "A", "B", "C3", "C2", "C1", "C0"}) {
        const Block_ *b = FindBlockOf(*read, name);
        ASSERT_NE(b, nullptr) << name;
        sizes[name] = b->entities.size();
    }
    EXPECT_EQ(sizes, (std::map<std::string, std::size_t>{
                         {"BM", 4}, {"TBM", 3}, {"A", 1}, {"B", 1}, {"C3", 1}, {"C2", 2}, {"C1", 1}, {"C0", 1}}));
    // The inserts of B and C0 come back and resolve: the whole chain is there to draw.
    Entity_List &readBlocks = read->find_or_create_layer("0").find_or_create_list(BlockListName);
    std::vector<std::string> tops;
    for (Insert_ *insert : Entities<Insert_>(Layer(*read, "0"))) {
        tops.push_back(insert->block_name);
        EXPECT_NO_THROW(insert->resolve_block(&readBlocks)) << insert->block_name;
    }
    EXPECT_EQ(tops, (std::vector<std::string>{"C0", "B"}));
}

TEST_F(PlotWindow, ACancelledSaveWritesNothingAndAFailedOneKeepsTheOldFile)
{
    ASSERT_TRUE(InstallStationTemplate());
    const auto list = MakeList(SevenStations());
    Show(*list);
    // Cancelled.
    window->tbtSaveDXF->click();
    EXPECT_TRUE(prompts.MessagesAsked().isEmpty());
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << "only the template's folder";

    // A file that may not be replaced: the reason is shown and the file is as it was.
    const fs::path old = Dir / "old.dxf";
    WriteAll(old, "the old drawing");
    fs::permissions(old, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const QStringList messages = Save(old);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cannot save \"") + QString::fromStdString(old.string())))
        << messages[0].toStdString();
    EXPECT_EQ(ReadAll(old), "the old drawing");
    // A folder that does not exist.
    EXPECT_EQ(Save(Dir / "no-such-folder" / "plot.dxf").size(), 1);
    EXPECT_FALSE(fs::exists(Dir / "no-such-folder"));
}

} // namespace

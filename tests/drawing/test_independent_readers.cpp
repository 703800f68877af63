// Drawing files read back by readers no one here wrote: ezdxf (audit, then every layer, block,
// entity and attribute compared with the model) and LibreCAD's dxf2pdf (the drawing rendered).
#include "drawing/blocks.h"
#include "drawing/polylines.h"
#include "drawing/writer.h"
#include "tests/drawing/drawing_helpers.h"
#include "tests/drawing/plot_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

using namespace drawingtest;
namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string &s)
{
    std::string q = "'";
    for (char ch : s)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Runs a command line in folder with a private home and a time limit; its standard output and
// error output come back in output.
int RunIn(const fs::path &folder, const std::string &command, std::string &output, int seconds = 120)
{
    const fs::path home = folder / "home";
    fs::create_directories(home);
    const fs::path log = folder / "command.log";
    const std::string line = "cd " + Quote(folder.string()) + " && HOME=" + Quote(home.string()) +
                             " timeout -k 5 " + std::to_string(seconds) + " " + command + " >" +
                             Quote(log.string()) + " 2>&1 </dev/null";
    const int rc = std::system(line.c_str());
    output = ReadFile(log);
    return rc == -1 ? -1 : WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
}

bool HaveEzdxf(const fs::path &folder)
{
    std::string out;
    return fs::exists("/usr/bin/python3") && RunIn(folder, "/usr/bin/python3 -c 'import ezdxf'", out, 60) == 0;
}

std::string Num(double v) { return DxfNumberText(v); }
std::string Pt(const Point3D &p) { return Num(p.x) + " " + Num(p.y) + " " + Num(p.z); }
std::string Ext(const DXF_Entity &e) { return " ext " + Pt(e.ocs ? e.extrusion : ZAxis3D); }

// One entity as dxf_dump.py prints what ezdxf read of it.
std::string EntityLine(const DXF_Entity &e, const std::string &layer)
{
    const std::string head = e.dxf_name() + " " + layer + " " + std::to_string(e.colour_index) + " ";
    if (auto *a = dynamic_cast<const Attrib_ *>(&e)) {
        std::string s = head + Pt(a->position) + " " + Num(a->height * 0.5) + " " + Num(90 - a->rotation) + " " +
                        a->text + " " + a->tag + " " + (a->visible ? "0" : "1");
        if (auto *d = dynamic_cast<const Attdef_ *>(&e))
            s += " " + d->prompt;
        return s;
    }
    if (auto *t = dynamic_cast<const Text_ *>(&e))
        return head + Pt(t->position) + " " + Num(t->height * 0.5) + " " + Num(90 - t->rotation) + " " + t->text;
    if (auto *i = dynamic_cast<const Insert_ *>(&e)) {
        std::string s = head + i->block_name + " " + Pt(i->position) + " " + Num(i->scale.x) + " " + Num(i->scale.y) +
                        " " + Num(i->scale.z) + " " + Num(i->rotation * RadToDeg) + Ext(e);
        for (const auto &a : i->attribs)
            s += "\n  " + EntityLine(*a, layer);
        return s;
    }
    if (auto *a = dynamic_cast<const Arc_ *>(&e))
        return head + Pt(a->position) + " " + Num(a->radius) + " " + Num(a->start_angle * RadToDeg) + " " +
               Num(a->end_angle * RadToDeg) + Ext(e);
    if (auto *c = dynamic_cast<const Circle_ *>(&e))
        return head + Pt(c->position) + " " + Num(c->radius) + Ext(e);
    if (auto *l = dynamic_cast<const Line_ *>(&e))
        return head + Pt(l->position) + " " + Pt(l->end_point);
    if (auto *p = dynamic_cast<const Point_ *>(&e))
        return head + Pt(p->position);
    if (auto *s = dynamic_cast<const Solid_ *>(&e)) {
        const auto &v = s->vertices;
        return head + Pt(v[0]) + " " + Pt(v[1]) + " " + Pt(v[2]) + " " + Pt(v[v.size() > 3 ? 3 : 2]) + " " +
               Num(s->thickness);
    }
    if (auto *f = dynamic_cast<const Face3D_ *>(&e)) {
        const auto &v = f->vertices;
        return head + Pt(v[0]) + " " + Pt(v[1]) + " " + Pt(v[2]) + " " + Pt(v[v.size() > 3 ? 3 : 2]);
    }
    if (auto *m = dynamic_cast<const Polygon_mesh_ *>(&e)) {
        std::string s = head + std::to_string(16 + (m->closed_m ? 1 : 0) + (m->closed_n ? 32 : 0)) + " " +
                        std::to_string(m->m_count) + " " + std::to_string(m->n_count) + Ext(e);
        for (const Point3D &v : m->vertices)
            s += "\n  VERTEX 64 " + Pt(v);
        return s;
    }
    if (auto *m = dynamic_cast<const Polyface_mesh_ *>(&e)) {
        std::string s = head + "64 " + std::to_string(m->vertex_count()) + " " + std::to_string(m->face_count()) + Ext(e);
        for (const Point3D &v : m->vertices)
            s += "\n  VERTEX 192 " + Pt(v);
        for (const auto &face : m->faces)
            s += "\n  VERTEX 128 " + std::to_string(face[0] + 1) + " " + std::to_string(face[1] + 1) + " " +
                 std::to_string(face[2] + 1) + " " + std::to_string(face[3] + 1);
        return s;
    }
    if (auto *p = dynamic_cast<const Polyline_ *>(&e)) {
        std::string s = head + (p->closed ? "9" : "8") + " 0 0" + Ext(e);
        for (const Point3D &v : p->vertices)
            s += "\n  VERTEX 32 " + Pt(v);
        return s;
    }
    ADD_FAILURE() << "no dump for " << e.class_name();
    return "?";
}

// What dxf_dump.py should print for the drawing saved as file.
std::string ExpectedDump(const DXF_Object &drawing, const std::string &file)
{
    std::string s = "file " + file + "\nversion AC1009\naudit 0 0\nrecover 0 0\n";
    // ezdxf gives every document a layer "0" of colour 7.
    if (std::none_of(drawing.layers.begin(), drawing.layers.end(), [](const auto &l) { return l->name == "0"; }))
        s += "layer 0 7\n";
    for (auto it = drawing.layers.rbegin(); it != drawing.layers.rend(); ++it)
        s += "layer " + (*it)->name + " " + std::to_string((*it)->colour_index) + "\n";
    const DXF_Layer *zero = nullptr;
    for (const auto &layer : drawing.layers)
        if (layer->name == "0")
            zero = layer.get();
    if (zero)
        for (const auto &list : zero->entity_lists)
            if (list->name == BlockListName)
                for (const auto &e : list->entities) {
                    const auto &block = static_cast<const Block_ &>(*e);
                    s += "block " + block.name + " " + Pt(block.base_point) + "\n";
                    for (const auto &inner : block.entities) {
                        std::string line = EntityLine(*inner, "0");
                        for (std::size_t at = 0; (at = line.find('\n', at)) != std::string::npos; at += 3)
                            line.replace(at, 1, "\n  ");
                        s += "  " + line + "\n";
                    }
                }
    for (const auto &layer : drawing.layers)
        for (const auto &list : layer->entity_lists)
            if (list->name != BlockListName)
                for (const auto &e : list->entities)
                    s += EntityLine(*e, layer->name) + "\n";
    return s;
}

// A drawing with every entity class: the plot's layers, blocks and station inserts, a block
// with arcs, points and an attribute definition, and a layer of shapes.
std::unique_ptr<DXF_Object> EveryClassDrawing()
{
    auto drawing = PlotShapedDrawing("Every class", {{{1000, 2000, 0}, true, 45, "S1"},
                                                     {{1050.25, 2010.5, 0}, false, 105, "S2"},
                                                     {{1080.125, 1990.75, 0}, false, 165, "S3"},
                                                     {{1000, 2000, 0}, true, 90, "S1"}});
    DXF_Layer &shapes = drawing->create_layer("Shapes", false);
    shapes.colour_index = 3;
    Entity_List &blocks = drawing->find_or_create_layer("0").find_or_create_list(BlockListName);
    auto mark = std::make_unique<Block_>("MARK", Point3D{1, 1, 0});
    mark->entities.push_back(std::make_unique<Arc_>(ZAxis3D, Point3D{1, 1, 0}, 0.5, 30, 300, 2));
    mark->entities.push_back(std::make_unique<Point_>(ZAxis3D, Point3D{1, 1, 0}, 2));
    mark->entities.push_back(std::make_unique<Attdef_>(ZAxis3D, Point3D{1, 2, 0}, Origin3D, "?", "NAME",
                                                       "Station name", 0, 0, 1, 2));
    blocks.append_entity(std::move(mark));
    auto marked = std::make_unique<Insert_>(ZAxis3D, Point3D{1100, 2050, 0}, Point3D{2, 2, 1}, 0, 4,
                                            std::vector<std::unique_ptr<Attrib_>>{}, "MARK");
    marked->resolve_block(&blocks);
    shapes.file_entity(std::move(marked));

    shapes.file_entity(std::make_unique<Circle_>(Point3D{0, 0, -1}, Point3D{-1020, 1980, 0}, 15, 3));
    shapes.file_entity(std::make_unique<Arc_>(ZAxis3D, Point3D{1040, 1960, 0}, 12.5, 10, 200, 0));
    auto text = std::make_unique<Text_>(ZAxis3D, Point3D{1000, 1950, 0}, Point3D{1040, 1950, 0}, "Quandrelite plot", 5, 1, 6);
    text->rotation = 90;
    shapes.file_entity(std::move(text));
    const Point3D ring[] = {{1100, 1950, 0}, {1120, 1950, 0}, {1120, 1970, 0}, {1100, 1970, 0}, {1100, 1950, 0}};
    shapes.file_entity(std::make_unique<Polyline_>(ZAxis3D, ring, 0, false));
    shapes.file_entity(std::make_unique<Polyline_>(ZAxis3D, std::span<const Point3D>(ring, 3), 1, false));
    shapes.file_entity(std::make_unique<Polyline_>(Point3D{0, 0, -1}, std::span<const Point3D>(ring, 4), 2, true));
    const Point3D tri[] = {{1130, 1950, 0}, {1150, 1950, 0}, {1140, 1965, 5}};
    shapes.file_entity(std::make_unique<Face3D_>(tri, 4, true));
    shapes.file_entity(std::make_unique<Face3D_>(std::span<const Point3D>(ring, 4), 4, true));
    const Point3D quad[] = {{1160, 1950, 0}, {1180, 1950, 0}, {1160, 1970, 0}, {1180, 1970, 0}};
    shapes.file_entity(std::make_unique<Solid_>(ZAxis3D, quad, 1, 2.5));
    std::vector<Point3D> grid;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            grid.push_back({1200.0 + 10 * j, 1950.0 + 10 * i, double(i * j)});
    shapes.file_entity(std::make_unique<Polygon_mesh_>(grid, 3, 4, 33, 5));
    const Point3D cube[] = {{1260, 1950, 0}, {1280, 1950, 0}, {1280, 1970, 0}, {1260, 1970, 0}, {1270, 1960, 10}};
    const Polyface_mesh_::Face faces[] = {{0, 1, 2, 3}, {0, 1, 4, -1}, {1, 2, 4, -1}};
    shapes.file_entity(std::make_unique<Polyface_mesh_>(cube, faces, 6));
    return drawing;
}

// Draws every list, as the plot does before it saves, so that labels have a drawn position.
void DrawAll(DXF_Object &drawing, const Mapping &map)
{
    RecordingCanvas canvas;
    for (auto &layer : drawing.layers)
        for (auto &list : layer->entity_lists)
            if (list->name != BlockListName)
                list->draw_all(canvas, map.world_to_screen(), nullptr);
}

class IndependentReaders : public TempDirTest {};

TEST_F(IndependentReaders, EzdxfAuditsAndReadsBackWhatWasWritten)
{
    if (!HaveEzdxf(Dir))
        GTEST_SKIP() << "/usr/bin/python3 with ezdxf (python3-ezdxf) is not installed";
    const Mapping map{2, -1900, 4200};
    auto drawing = EveryClassDrawing();
    DrawAll(*drawing, map);
    drawing->screen_to_world = map.screen_to_world();
    const fs::path every = Dir / "every.dxf", empty = Dir / "empty.dxf", templ = Dir / "template.dxf";
    drawing->save_dxf(every.string());
    DXF_Object nothing("");
    nothing.save_dxf(empty.string());
    auto station = BuildStationTemplate();
    station->save_dxf(templ.string());

    std::string out;
    const std::string script = std::string(QUANDRELITE_TEST_SCRIPTS_DIR) + "/dxf_dump.py";
    ASSERT_EQ(RunIn(Dir, "/usr/bin/python3 " + Quote(script) + " " + Quote(every.string()) + " " +
                           Quote(empty.string()) + " " + Quote(templ.string()),
                  out),
              0)
        << out;
    EXPECT_EQ(out, ExpectedDump(*drawing, every.string()) + ExpectedDump(nothing, empty.string()) +
                       ExpectedDump(*station, templ.string()));
}

// Counts the pixels darker than white in a grey PGM (P5) picture.
long DarkPixels(const std::string &pgm)
{
    std::istringstream in(pgm);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    if (magic != "P5" || w <= 0 || h <= 0)
        return -1;
    long dark = 0;
    for (long i = 0; i < long(w) * h; ++i)
        if (in.get() < maxval - 30)
            ++dark;
    return dark;
}

TEST_F(IndependentReaders, LibreCadRendersTheDrawing)
{
    if (!fs::exists("/usr/bin/librecad") || !fs::exists("/usr/bin/pdftoppm"))
        GTEST_SKIP() << "librecad or pdftoppm (poppler-utils) is not installed";
    const Mapping map{2, -1900, 4200};
    auto drawing = EveryClassDrawing();
    DrawAll(*drawing, map);
    drawing->screen_to_world = map.screen_to_world();
    drawing->save_dxf((Dir / "every.dxf").string());
    DXF_Object nothing("");
    nothing.save_dxf((Dir / "empty.dxf").string());

    std::string out;
    ASSERT_EQ(RunIn(Dir, "env QT_QPA_PLATFORM=offscreen /usr/bin/librecad dxf2pdf -a every.dxf empty.dxf", out), 0) << out;
    for (const char *name : {"every", "empty"}) {
        const fs::path pdf = Dir / (std::string(name) + ".pdf");
        ASSERT_TRUE(fs::exists(pdf)) << name << ": " << out;
        ASSERT_EQ(RunIn(Dir, "/usr/bin/pdftoppm -r 30 -gray " + Quote(pdf.string()) + " " + name, out), 0) << out;
    }
    // dxf2pdf writes a page even for an empty drawing: the drawn one must show something.
    const long drawn = DarkPixels(ReadFile(Dir / "every-1.pgm"));
    const long blank = DarkPixels(ReadFile(Dir / "empty-1.pgm"));
    EXPECT_EQ(blank, 0);
    EXPECT_GT(drawn, 200);
}

} // namespace

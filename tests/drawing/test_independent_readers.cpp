// Drawing files read back by readers no one here wrote: ezdxf (audit, then every layer, block,
// entity and attribute compared with the model) and LibreCAD's dxf2pdf (the drawing rendered).
#include "drawing/blocks.h"
#include "drawing/polylines.h"
#include "drawing/stationtemplate.h"
#include "drawing/writer.h"
#include "tests/drawing/drawing_helpers.h"
#include "tests/drawing/model_dump.h"
#include "tests/drawing/sample_drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace drawingtest;
namespace fs = std::filesystem;

namespace {

std::string Num(double v) { return DumpNumber(v); }
std::string Pt(const Point3D &p) { return DumpPoint(p); }
std::string Ext(const DXF_Entity &e) { return DumpExtrusion(e); }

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
    if (std::string curve = CurveText(e); !curve.empty())
        return head + curve;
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
        std::string s =
            head + "64 " + std::to_string(m->vertex_count()) + " " + std::to_string(m->face_count()) + Ext(e);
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
    std::string s = "file " + file + "\nversion AC1009\nencoding cp874\naudit 0 0\nrecover 0 0\n";
    for (auto it = drawing.layers.rbegin(); it != drawing.layers.rend(); ++it)
        s += "layer " + (*it)->name + " " + std::to_string((*it)->colour_index) + "\n";
    // ezdxf gives every document a layer "0" of colour 7, after the file's layers.
    if (std::none_of(drawing.layers.begin(), drawing.layers.end(), [](const auto &l) { return l->name == "0"; }))
        s += "layer 0 7\n";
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
    auto drawings = WriterTestDrawings();
    const Mapping map{2, -1900, 4200};
    std::string files, expected;
    for (auto &[name, drawing] : drawings) {
        DrawAll(*drawing, map);
        drawing->screen_to_world = map.screen_to_world();
        const std::string file = (Dir / (name + ".dxf")).string();
        drawing->save_dxf(file);
        files += " " + Quote(file);
        expected += ExpectedDump(*drawing, file);
    }
    // Its loader for damaged files reads them the same.
    for (const char *loader : {"", " --recover"}) {
        std::string out;
        ASSERT_EQ(RunIn(Dir, "/usr/bin/python3 " + Quote(DxfDumpScript()) + loader + files, out), 0) << out;
        EXPECT_EQ(out, expected) << loader;
    }
}

TEST_F(IndependentReaders, EzdxfReadsTheNamesAndTextsTheProgramHolds)
{
    if (!HaveEzdxf(Dir))
        GTEST_SKIP() << "/usr/bin/python3 with ezdxf (python3-ezdxf) is not installed";
    auto drawing = TextsDrawing(&TextCase::held);
    const Mapping map{2, 100, 400};
    DrawAll(*drawing, map);
    drawing->screen_to_world = map.screen_to_world();
    const std::string file = (Dir / "texts.dxf").string();
    drawing->save_dxf(file);
    // The drawing as every reader reads it back: line breaks as blanks, a byte that is no UTF-8
    // as U+FFFD. (Saved too, so that its labels have their written positions.)
    auto readBack = TextsDrawing(&TextCase::read);
    DrawAll(*readBack, map);
    readBack->screen_to_world = map.screen_to_world();
    readBack->save_dxf((Dir / "read-back.dxf").string());
    const std::string expected = ExpectedDump(*readBack, file);
    int escapedNames = 0;
    for (const TextCase &c : TextCases())
        escapedNames += c.name && c.bytes.find("\\U+") != std::string::npos;
    // Its loader for damaged files takes the code page from the header as well (it needs the
    // version there too).
    for (const std::string loader : {"", "--recover "}) {
        SCOPED_TRACE(loader);
        // ezdxf's audit takes a layer name as written: one holding an escape is an invalid name to
        // it (it still reads the name), once for each entity on that layer. (After the loader for
        // damaged files the audit finds nothing.)
        std::string out = DxfDump(Dir, loader + Quote(file));
        const std::size_t audit = out.find("\naudit ");
        ASSERT_NE(audit, std::string::npos) << out;
        const std::size_t recover = out.find("\nrecover ", audit);
        std::istringstream complaints(out.substr(audit + 1, recover - audit - 1));
        std::string line;
        std::getline(complaints, line);
        EXPECT_EQ(line, "audit " + std::to_string(loader.empty() ? escapedNames : 0) + " 0");
        while (std::getline(complaints, line)) {
            EXPECT_EQ(line.rfind("   203 Invalid layer name \"", 0), 0u) << line;
            EXPECT_NE(line.find("\\U+"), std::string::npos) << line;
        }
        out.replace(audit + 1, recover - audit, "audit 0 0\n");
        EXPECT_EQ(out, expected);
    }
}

TEST_F(IndependentReaders, EzdxfReadsTheNumbersAtTheEndsOfTheRange)
{
    if (!HaveEzdxf(Dir))
        GTEST_SKIP() << "/usr/bin/python3 with ezdxf (python3-ezdxf) is not installed";
    auto drawing = FarNumbersDrawing(FarNumbers::notFinite);
    const std::string file = (Dir / "far.dxf").string();
    EXPECT_EQ(drawing->save_dxf(file), 4);
    std::string expected = ExpectedDump(*FarNumbersDrawing(FarNumbers::written), file);
    const std::string big = DumpNumber(1e308);
    expected.insert(expected.find("audit"),
                    "extents " + DumpNumber(-1e308) + " -" + big + " 0.000 " + big + " " + big + " 0.000\n");
    EXPECT_EQ(DxfDump(Dir, "--extents " + Quote(file)), expected);
}

TEST_F(IndependentReaders, LibreCadRendersTheDrawing)
{
    if (!HaveLibreCad())
        GTEST_SKIP() << "librecad or pdftoppm (poppler-utils) is not installed";
    const Mapping map{2, -1900, 4200};
    auto drawing = EveryClassDrawing();
    DrawAll(*drawing, map);
    drawing->screen_to_world = map.screen_to_world();
    drawing->save_dxf((Dir / "every.dxf").string());
    DXF_Object nothing("");
    nothing.save_dxf((Dir / "empty.dxf").string());

    std::string error;
    ASSERT_TRUE(RenderWithLibreCad(Dir, {"every", "empty"}, 30, true, error)) << error;
    // dxf2pdf writes a page even for an empty drawing: the drawn one must show something.
    const long drawn = DarkPixels(ReadNetpbm(ReadFile(Dir / "every-1.pgm")));
    const long blank = DarkPixels(ReadNetpbm(ReadFile(Dir / "empty-1.pgm")));
    EXPECT_EQ(blank, 0);
    EXPECT_GT(drawn, 200);
}

TEST_F(IndependentReaders, LibreCadDrawsThaiTextsInTheDeclaredCodePage)
{
    if (!HaveLibreCad())
        GTEST_SKIP() << "librecad or pdftoppm (poppler-utils) is not installed";
    // "รค รฉ" is C3 A4 20 C3 A9 in Windows-874, which is "ä é" in UTF-8; "หมุด ก" is no UTF-8.
    const struct {
        const char *text;
        const char *bytes;
        const char *escapes;
    } texts[] = {
        {"รค รฉ", "\xC3\xA4 \xC3\xA9", "\\U+0E23\\U+0E04 \\U+0E23\\U+0E09"},
        {"หมุด ก", "\xCB\xC1\xD8\xB4 \xA1", "\\U+0E2B\\U+0E21\\U+0E38\\U+0E14 \\U+0E01"},
    };
    DXF_Object drawing("");
    DXF_Layer &layer = drawing.create_layer("L", false);
    const Point3D frame[] = {{-10, -10, 0}, {90, -10, 0}, {90, 40, 0}, {-10, 40, 0}};
    layer.file_entity(std::make_unique<Polyline_>(ZAxis3D, frame, 7, true));
    double y = 0;
    for (const auto &t : texts) {
        auto text = std::make_unique<Text_>(ZAxis3D, Point3D{0, y, 0}, Origin3D, t.text, 16, 7, 0);
        text->rotation = 90;
        layer.file_entity(std::move(text));
        y += 20;
    }
    drawing.save_dxf((Dir / "bytes.dxf").string());
    // The same file with the texts as escapes, which LibreCAD reads whatever the header says.
    std::string escaped = ReadFile(Dir / "bytes.dxf");
    for (const auto &t : texts) {
        const std::string line = std::string("\r\n1\r\n") + t.bytes + "\r\n";
        const std::size_t at = escaped.find(line);
        ASSERT_NE(at, std::string::npos) << t.text;
        escaped.replace(at, line.size(), std::string("\r\n1\r\n") + t.escapes + "\r\n");
    }
    filetest::WriteAll(Dir / "escapes.dxf", escaped);

    std::string error;
    ASSERT_TRUE(RenderWithLibreCad(Dir, {"bytes", "escapes"}, 100, true, error)) << error;
    // Its fonts have no Thai: each character is drawn as the same placeholder, in both files.
    // Bytes taken as UTF-8 would draw "ä é", and three placeholders for "หมุด".
    const Picture bytes = ReadNetpbm(ReadFile(Dir / "bytes-1.pgm"));
    const Picture escapes = ReadNetpbm(ReadFile(Dir / "escapes-1.pgm"));
    EXPECT_GT(DarkPixels(escapes), 200);
    ASSERT_EQ(bytes.pixels.size(), escapes.pixels.size());
    long differing = 0;
    for (std::size_t i = 0; i < bytes.pixels.size(); ++i)
        differing += bytes.pixels[i] != escapes.pixels[i];
    EXPECT_EQ(differing, 0);
}

} // namespace

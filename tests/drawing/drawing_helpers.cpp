/*
 * Helpers for the drawing tests. They provide a canvas that records each drawing call as a line of
 * text, and a world-to-screen mapping made of a scale and an origin. They run shell commands in a
 * folder under a time limit, render DXF files through LibreCAD and pdftoppm, and count the dark
 * pixels of the result. They also build station templates with nested or many blocks, and split
 * DXF text into pairs of group code and value. RecordOf ties the writer to the splitter, and
 * Joined turns the groups into one comparable line.
 */
#include "tests/drawing/drawing_helpers.h"

#include "drawing/blocks.h"
#include "drawing/output.h"
#include "drawing/stationtemplate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace drawingtest {

namespace {

std::string Xy(ScreenPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string Hex(TColor c)
{
    char buf[16];
    // Colours print as six hex digits with leading zeros: 0xFF becomes #0000ff.
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(c));
    return buf;
}

std::string Points(const char *what, std::span<const ScreenPoint> points)
{
    std::string s = what;
    for (const ScreenPoint &p : points)
        s += " " + Xy(p);
    return s;
}

} // namespace

void RecordingCanvas::set_pen_colour(TColor c)
{
    pen = c;
    calls.push_back("pen " + Hex(c));
}
void RecordingCanvas::move_to(ScreenPoint p) { calls.push_back("move " + Xy(p)); }
void RecordingCanvas::line_to(ScreenPoint p) { calls.push_back("line " + Xy(p)); }
void RecordingCanvas::polyline(std::span<const ScreenPoint> points) { calls.push_back(Points("polyline", points)); }
void RecordingCanvas::polygon(std::span<const ScreenPoint> points) { calls.push_back(Points("polygon", points)); }
void RecordingCanvas::arc(ScreenPoint c1, ScreenPoint c2, ScreenPoint s, ScreenPoint e)
{
    calls.push_back("arc " + Xy(c1) + " " + Xy(c2) + " " + Xy(s) + " " + Xy(e));
}
void RecordingCanvas::set_pixel(ScreenPoint p, TColor c) { calls.push_back("pixel " + Xy(p) + " " + Hex(c)); }
void RecordingCanvas::set_font_height(int pixels)
{
    height = pixels;
    calls.push_back("font " + std::to_string(pixels));
}
void RecordingCanvas::set_font_colour(TColor c)
{
    fontColour = c;
    calls.push_back("fontcolour " + Hex(c));
}
void RecordingCanvas::set_font_orientation(int tenths) { calls.push_back("orient " + std::to_string(tenths)); }
// Every character counts 8 pixels wide and every text 20 high, whatever the font height, so
// positions derived from extents are predictable: "abc" gives 24 by 20.
ScreenSize RecordingCanvas::text_extent(std::string_view text) { return {8 * static_cast<int>(text.size()), 20}; }
void RecordingCanvas::text_out(ScreenPoint p, std::string_view text)
{
    calls.push_back("text " + Xy(p) + " " + std::string(text));
}

world_to_screen_func Mapping::world_to_screen() const
{
    // The lambda holds its own copy of the mapping, so it does not depend on this Mapping living
    // on.
    const Mapping m = *this;
    return [m](const Point3D &p, const Matrix4 *matrix, double &scale) {
        const Point3D w = matrix ? TransformPoint(*matrix, p) : p;
        scale = m.scale;
        // Screen y grows downward, so world y is subtracted from the origin: with scale 2 and
        // origin (100,100), world (3,4) maps to (106,92).
        return ScreenPoint{m.originX + RoundScreen(w.x * m.scale), m.originY - RoundScreen(w.y * m.scale)};
    };
}

screen_to_world_func Mapping::screen_to_world() const
{
    const Mapping m = *this;
    return [m](int sx, int sy, double &wx, double &wy) {
        // The inverse without rounding: with the same scale and origin, screen (106,92) gives back
        // (3,4).
        wx = (sx - m.originX) / m.scale;
        wy = (m.originY - sy) / m.scale;
    };
}

std::string Quote(const std::string &s)
{
    // Wraps the text in single quotes for the shell, and each quote inside becomes quote,
    // backslash-quote, quote, so it's becomes 'it'\''s'.
    std::string q = "'";
    for (char ch : s)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

int RunIn(const std::filesystem::path &folder, const std::string &command, std::string &output, int seconds)
{
    const std::filesystem::path home = folder / "home";
    std::filesystem::create_directories(home);
    const std::filesystem::path log = folder / "command.log";
    // The command runs in folder with HOME set to a private folder and no input. It runs under
    // timeout, which kills it 5 seconds after the limit if it lingers. Both of its output streams
    // go to one log file.
    const std::string line = "cd " + Quote(folder.string()) + " && HOME=" + Quote(home.string()) + " timeout -k 5 " +
                             std::to_string(seconds) + " " + command + " >" + Quote(log.string()) + " 2>&1 </dev/null";
    const int rc = std::system(line.c_str());
    output = ReadFile(log);
    // The status is decoded as a shell does: the exit code, or 128 plus the signal that ended the
    // shell, or -1 when system could not run the shell.
    return rc == -1 ? -1 : WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
}

bool HaveEzdxf(const std::filesystem::path &folder)
{
    std::string out;
    return std::filesystem::exists("/usr/bin/python3") &&
           RunIn(folder, "/usr/bin/python3 -c 'import ezdxf'", out, 60) == 0;
}

std::string DxfDumpScript() { return QUANDRELITE_DXF_DUMP_SCRIPT; }

std::string DxfDump(const std::filesystem::path &folder, const std::string &arguments)
{
    std::string out;
    // A nonzero exit fails the test and shows the output in the message, but the output is
    // returned either way.
    EXPECT_EQ(RunIn(folder, "/usr/bin/python3 " + Quote(DxfDumpScript()) + " " + arguments, out), 0) << out;
    return out;
}

bool HaveLibreCad()
{
    return std::filesystem::exists("/usr/bin/librecad") && std::filesystem::exists("/usr/bin/pdftoppm");
}

bool RenderWithLibreCad(const std::filesystem::path &folder, const std::vector<std::string> &names, int dpi, bool grey,
                        std::string &error)
{
    std::string files, out;
    for (const std::string &name : names)
        files += " " + Quote(name + ".dxf");
    // LibreCAD is slow to start: one call for all the files.
    if (RunIn(folder, "env QT_QPA_PLATFORM=offscreen /usr/bin/librecad dxf2pdf -a" + files, out) != 0) {
        error = "dxf2pdf failed: " + out;
        return false;
    }
    for (const std::string &name : names) {
        // dxf2pdf ends well even when it wrote nothing.
        const std::filesystem::path pdf = folder / (name + ".pdf");
        if (!std::filesystem::exists(pdf)) {
            error = name + ".pdf was not written: " + out;
            return false;
        }
        // pdftoppm writes its pictures under the name passed as prefix. -gray makes it write
        // one-channel PGM rather than PPM, and ReadNetpbm reads both.
        if (RunIn(folder,
                  "/usr/bin/pdftoppm -r " + std::to_string(dpi) + (grey ? " -gray " : " ") + Quote(pdf.string()) + " " +
                      Quote(name),
                  out) != 0) {
            error = "pdftoppm failed on " + name + ".pdf: " + out;
            return false;
        }
    }
    return true;
}

Picture ReadNetpbm(const std::string &bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    // Only binary PPM (P6, three channels) and PGM (P5, one channel) are read; the single byte
    // after maxval ends the header, which get() skipped.
    const int channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    // A bad header, a maxval above 255, or too few bytes for every sample gives an empty picture.
    if (channels == 0 || w <= 0 || h <= 0 || maxval <= 0 || maxval > 255 ||
        bytes.size() < std::size_t(in.tellg()) + std::size_t(w) * h * channels)
        return {};
    Picture picture{w, h, {}};
    picture.pixels.reserve(std::size_t(w) * h);
    for (long i = 0; i < long(w) * h; ++i) {
        std::uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) {
            // A grey sample is read once, then copied from the low byte of rgb into the next two
            // bytes: with maxval 255, grey 128 becomes 0x808080.
            const int v = c < channels ? in.get() : int(rgb & 0xFF);
            rgb = (rgb << 8) | std::uint32_t(v * 255 / maxval);
        }
        picture.pixels.push_back(rgb);
    }
    return picture;
}

long DarkPixels(const Picture &picture)
{
    // -1 marks a picture that could not be read, as distinct from a blank one with 0 dark pixels.
    if (picture.pixels.empty())
        return -1;
    long dark = 0;
    for (std::uint32_t rgb : picture.pixels)
        if (((rgb >> 16) & 0xFF) < 225 || ((rgb >> 8) & 0xFF) < 225 || (rgb & 0xFF) < 225)
            ++dark;
    return dark;
}

namespace {

std::unique_ptr<Insert_> InsertAt(const Point3D &at, const std::string &block)
{
    return std::make_unique<Insert_>(ZAxis3D, at, Point3D{1, 1, 1}, 0, 7, std::vector<std::unique_ptr<Attrib_>>{},
                                     block);
}

Entity_List &TemplateBlocks(DXF_Object &drawing)
{
    return drawing.find_or_create_layer("0").find_or_create_list(BlockListName);
}

} // namespace

std::unique_ptr<DXF_Object> NestedBlocksTemplate(int levels, bool insertTop)
{
    auto drawing = BuildStationTemplate();
    Entity_List &blocks = TemplateBlocks(*drawing);
    // Blocks are built deepest first. N(levels-1) holds one line and each Nk two inserts of
    // N(k+1), so N0 draws 2^(levels-1) lines: levels 3 gives 4.
    for (int k = levels - 1; k >= 0; --k) {
        auto block = std::make_unique<Block_>("N" + std::to_string(k), Origin3D);
        if (k == levels - 1) {
            block->entities.push_back(std::make_unique<Line_>(Point3D{0, 0, 0}, Point3D{1, 1, 0}, 3));
        } else {
            const std::string next = "N" + std::to_string(k + 1);
            block->entities.push_back(InsertAt({0, 0, 0}, next));
            block->entities.push_back(InsertAt({1, 0, 0}, next));
        }
        blocks.append_entity(std::move(block));
    }
    blocks.entities.back()->resolve_block(&blocks);
    if (insertTop) {
        auto top = InsertAt({1000, 1000, 0}, "N0");
        top->resolve_block(&blocks);
        drawing->put_entity(std::move(top), "0");
    }
    return drawing;
}

std::unique_ptr<DXF_Object> ManyBlocksTemplate(int blockCount, int lines, int entities)
{
    auto drawing = BuildStationTemplate();
    Entity_List &blocks = TemplateBlocks(*drawing);
    for (int b = 0; b < blockCount; ++b) {
        auto block = std::make_unique<Block_>("B" + std::to_string(b), Origin3D);
        for (int i = 0; i < lines; ++i)
            block->entities.push_back(std::make_unique<Line_>(Point3D{0, double(i), 0}, Point3D{5, double(i), 0}, 3));
        blocks.append_entity(std::move(block));
    }
    drawing->create_layer("Base", false).colour_index = 8;
    for (int e = 0; e < entities; ++e) {
        // The entities lie on a grid 400 wide, one unit apart: entity 401 sits at (1001,1001).
        const Point3D at{1000.0 + e % 400, 1000.0 + e / 400, 0};
        // The first blockCount entities insert one block each, and the rest are short diagonal
        // lines.
        if (e < blockCount) {
            auto insert = InsertAt(at, "B" + std::to_string(e));
            insert->resolve_block(&blocks);
            drawing->put_entity(std::move(insert), "Base");
        } else {
            drawing->put_entity(std::make_unique<Line_>(at, Point3D{at.x + 0.5, at.y + 0.5, 0}, 0), "Base");
        }
    }
    return drawing;
}

std::vector<Group> SplitGroups(const std::string &text)
{
    std::vector<Group> groups;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line must end in CR LF. A missing line end, a bare LF or an odd line count ends with a
    // test failure and no groups, since groups are built only after every line is split.
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            ADD_FAILURE() << "last line has no line end: " << text.substr(start);
            return groups;
        }
        // lf == start also keeps the index from going before the text when the first line is
        // empty.
        if (lf == start || text[lf - 1] != '\r') {
            ADD_FAILURE() << "line without CR LF after byte " << start;
            return groups;
        }
        lines.push_back(text.substr(start, lf - 1 - start));
        start = lf + 1;
    }
    if (lines.size() % 2 != 0) {
        ADD_FAILURE() << "odd number of lines: " << lines.size();
        return groups;
    }
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const std::string &code = lines[i];
        // A code is plain digits without a leading zero, so 0 passes but 08, 010 and codes padded
        // with blanks are refused.
        const bool plain = !code.empty() && code.find_first_not_of("0123456789") == std::string::npos &&
                           (code.size() == 1 || code[0] != '0');
        if (!plain) {
            ADD_FAILURE() << "not a group code: '" << code << "' at line " << i + 1;
            return groups;
        }
        groups.emplace_back(std::stoi(code), lines[i + 1]);
    }
    return groups;
}

std::vector<Group> RecordOf(DXF_Entity &entity, const std::string &layer, const screen_to_world_func &s2w)
{
    DXF_Output out;
    entity.write_dxf(out, layer, s2w);
    return SplitGroups(std::string(out.text()));
}

std::string Joined(const std::vector<Group> &groups)
{
    std::string s;
    for (const Group &g : groups) {
        // Groups join as code, space and value, with | between groups: 0 LINE|8 Base.
        if (!s.empty())
            s += "|";
        s += std::to_string(g.first) + " " + g.second;
    }
    return s;
}

} // namespace drawingtest

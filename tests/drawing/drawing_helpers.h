// Helpers of the drawing tests: a canvas that records its calls, a plain screen mapping and a
// splitter of drawing files into groups; per-test folders and whole-file reads come from the
// engine tests' file helpers.
#pragma once

#include "drawing/canvas.h"
#include "drawing/entity.h"
#include "drawing/layers.h"
#include "tests/common/file_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drawingtest {

// Records every call as a line of text ("move 1,2", "line 3,4", "arc 0,0 10,10 10,5 10,5",
// "pixel 4,4 #0000ff", "polygon 1,1 2,2", "font 25", "fontcolour #ff0000", "orient 900",
// "text 3,4 Abc"). Pen and font properties keep what was set. A text is 8 pixels wide a
// character and 20 pixels high.
class RecordingCanvas : public Drawing_canvas {
public:
    std::vector<std::string> calls;
    TColor pen = 0;
    int height = 0;
    TColor fontColour = 0;

    TColor pen_colour() const override { return pen; }
    void set_pen_colour(TColor c) override;
    void move_to(ScreenPoint p) override;
    void line_to(ScreenPoint p) override;
    void polyline(std::span<const ScreenPoint> points) override;
    void polygon(std::span<const ScreenPoint> points) override;
    void arc(ScreenPoint corner1, ScreenPoint corner2, ScreenPoint start, ScreenPoint end) override;
    void set_pixel(ScreenPoint p, TColor c) override;
    int font_height() const override { return height; }
    void set_font_height(int pixels) override;
    TColor font_colour() const override { return fontColour; }
    void set_font_colour(TColor c) override;
    void set_font_orientation(int tenths) override;
    ScreenSize text_extent(std::string_view text) override;
    void text_out(ScreenPoint p, std::string_view text) override;
};

// World (x, y) to screen: (originX + x s, originY - y s), rounded, with s pixels per unit; the
// matrix, when given, is applied first. Screen to world is its inverse.
struct Mapping {
    double scale = 10;
    int originX = 0;
    int originY = 0;

    world_to_screen_func world_to_screen() const;
    screen_to_world_func screen_to_world() const;
};

using Group = std::pair<int, std::string>;

// Splits drawing-file text into groups; fails the test (returning what it split so far) when a
// line does not end with CR LF, a code line is not a plain decimal number, or a value is missing.
std::vector<Group> SplitGroups(const std::string &text);
// The record(s) an entity writes, as groups.
std::vector<Group> RecordOf(DXF_Entity &entity, const std::string &layer = "L", const screen_to_world_func &s2w = {});
// Groups written as "code value" lines joined by "|", for compact expectations.
std::string Joined(const std::vector<Group> &groups);

// dxf_dump.py, which prints what ezdxf reads of drawing files.
std::string DxfDumpScript();
// What dxf_dump.py prints, run in folder with the arguments given (quoted as they need); the test
// fails when the script does not end well.
std::string DxfDump(const std::filesystem::path &folder, const std::string &arguments);

// A text in single quotes for the shell.
std::string Quote(const std::string &s);
// Runs a command line in folder with a private home and a time limit; its standard output and
// error output come back in output. The exit status, or 128 + the signal that ended it.
int RunIn(const std::filesystem::path &folder, const std::string &command, std::string &output, int seconds = 120);
// Whether /usr/bin/python3 can import ezdxf.
bool HaveEzdxf(const std::filesystem::path &folder);

// Whether LibreCAD and poppler's pdftoppm are installed.
bool HaveLibreCad();
// Renders drawing files of folder (names without ".dxf") with LibreCAD's dxf2pdf into PDFs in one
// call, then their first pages with pdftoppm into "<name>-1.ppm" (colour) or "<name>-1.pgm"
// (grey) at dpi. False, with what went wrong in error, when a step failed.
bool RenderWithLibreCad(const std::filesystem::path &folder, const std::vector<std::string> &names, int dpi, bool grey,
                        std::string &error);

// A picture read from a binary PGM (P5) or PPM (P6) file, its pixels as 0xRRGGBB; empty when the
// bytes hold no such picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
Picture ReadNetpbm(const std::string &bytes);
// The pixels darker than white (any channel more than 30 below it); -1 for an empty picture.
long DarkPixels(const Picture &picture);

// The plot's station template with blocks that insert each other: "N<levels - 1>" holds a line,
// each "N<k>" above it two inserts of "N<k + 1>", and they stand in the file deepest first, so
// every insert finds its block. Drawn whole, "N0" makes 2^(levels - 1) lines. With insertTop the
// entities hold an insert of "N0" on layer "0"; without, only the blocks' own list draws them.
// The inserts of both templates are resolved, as the reader gives them.
std::unique_ptr<DXF_Object> NestedBlocksTemplate(int levels, bool insertTop);
// The plot's station template with blocks more blocks "B<i>" of lines each, and entities more
// entities on layer "Base": an insert of each block, the rest lines.
std::unique_ptr<DXF_Object> ManyBlocksTemplate(int blocks, int lines, int entities);

using filetest::TempDirTest;
inline std::string ReadFile(const std::filesystem::path &p) { return filetest::ReadAll(p); }

} // namespace drawingtest

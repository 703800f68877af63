// Drawings that the writer tests save and that the independent readers check.
#pragma once

#include "drawing/layers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drawingtest {

// Layers "A", "B" and "C" of colours 1, 2 and 3, a point on each.
std::unique_ptr<DXF_Object> LayersDrawing();
// Layer "Other" holding a block list (blocks there are not written), then layer "0" of colour 3
// with block "BM" and an insert of it.
std::unique_ptr<DXF_Object> BlocksDrawing();
// A line, a turned text and a solid whose numbers have fractions.
std::unique_ptr<DXF_Object> FractionsDrawing();
// Every entity class: the plot's layers, blocks and station inserts, a block with an arc, a
// point and an attribute definition, and a layer of shapes.
std::unique_ptr<DXF_Object> EveryClassDrawing();

// A text as the model holds it, as every reader reads it back, and as a drawing file holds it
// (in Windows-874, with \U+XXXX escapes).
struct TextCase {
    const char *what;
    std::string held;
    std::string read;
    std::string bytes;
    // Whether it also names a layer and a block (a backslash belongs in no name).
    bool name;
};
// ASCII, Thai, Latin-1, a character of both code pages, characters of neither, one beyond
// U+FFFF, line breaks, a typed escape, a byte that is no UTF-8.
const std::vector<TextCase> &TextCases();
// For each case, by its held or read text: a layer named by it (else "T<i>") holding a TEXT of
// it, and on layer "Inserts" an insert of a block named by it when the file holds it without
// escapes (else "B<i>") whose attribute has it as tag and text; the block holds an attribute
// definition with it as tag and prompt. (ezdxf refuses a file with a block name that holds an
// escape, or an insert on a layer whose name does.)
std::unique_ptr<DXF_Object> TextsDrawing(std::string TextCase::*text);

// Numbers at the ends of the double range: a line to (1e308, -1e308, 1e-300), a point at
// (-1e308, 1e308, 0) and a circle of radius 2e250 on layer "Far". notFinite adds a line with a
// NaN coordinate, a point at infinity and a text of NaN height on that layer, and a block "NaNs"
// on layer "0" holding a circle and a line to NaN, inserted on "Far". written is what the writer
// writes of that: the block with its circle alone and the insert, layer "0" of colour 7.
enum class FarNumbers { finite, notFinite, written };
std::unique_ptr<DXF_Object> FarNumbersDrawing(FarNumbers kind);

// The drawings the writer tests save, by short name: "every", "empty" (no layers), "template"
// (the station template), "layers", "blocks" and "fractions".
std::vector<std::pair<std::string, std::unique_ptr<DXF_Object>>> WriterTestDrawings();

} // namespace drawingtest

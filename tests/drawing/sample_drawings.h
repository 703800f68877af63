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

// The drawings the writer tests save, by short name: "every", "empty" (no layers), "template"
// (the station template), "layers", "blocks" and "fractions".
std::vector<std::pair<std::string, std::unique_ptr<DXF_Object>>> WriterTestDrawings();

} // namespace drawingtest

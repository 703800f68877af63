// Helpers of the reader tests: drawing-file text from groups, and reading such text through the
// scripted stand-in.
#pragma once

#include "drawing/reader.h"
#include "tests/drawing/drawing_helpers.h"
#include "tests/drawing/scripted_reader_ui.h"

#include <memory>
#include <string>
#include <vector>

namespace drawingtest {

// Groups as lines "code" and "value", each ended by eol.
std::string GroupText(const std::vector<Group> &groups, const char *eol = "\n");
// A whole file: HEADER with the extents (-1, -1) to (100, 100), TABLES with the active viewport and
// the layers given as (name, colour number), BLOCKS and ENTITIES with the groups given, EOF.
std::string FileText(const std::vector<Group> &blocks, const std::vector<Group> &entities,
                     const std::vector<std::pair<std::string, int>> &layerTable = {});
// The same with ENTITIES alone (plus EOF).
std::string EntitiesOnly(const std::vector<Group> &entities);

// A reading: the drawing, the stand-in with what it was shown, the names passed over.
struct Reading {
    std::unique_ptr<DXF_Object> drawing;
    ScriptedReaderUi ui;
    std::vector<std::string> skipped;

    // The entity lists' entities of the layer, in the order of the lists.
    std::vector<const DXF_Entity *> entities(const std::string &layer = "") const;
    // Every entity filed on any layer, layers and lists in order (blocks left out).
    std::vector<const DXF_Entity *> all() const;
    const DXF_Layer *layer(const std::string &name) const;
};

// Writes the text to a file in folder and reads it; answers go to the questions in turn.
std::unique_ptr<Reading> ReadDrawingText(const std::filesystem::path &folder, const std::string &text,
                                         std::deque<bool> answers = {});

} // namespace drawingtest

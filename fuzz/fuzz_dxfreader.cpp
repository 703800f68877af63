// libFuzzer target for the drawing-file reader (DXF_Object::create_from_dxf).
//
// Each input is written to a file and read with a stand-in that answers OK to the first
// questions and Cancel after that. Whatever was read must then save, and the saved file must
// read back without a question or an error box, with the same layers, the same number of
// entities in each list and the same blocks.
// The same function replays a corpus in the normal build (tests/drawing/corpus_replay.cpp).
#include "drawing/blocks.h"
#include "drawing/reader.h"
#include "fuzz/scratch_files.h"
#include "tests/drawing/scripted_reader_ui.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Layer names with the entity count of each of their lists, and the blocks with the number of
// entities each holds.
std::map<std::string, std::string> Shape(const DXF_Object &drawing)
{
    std::map<std::string, std::string> shape;
    for (const auto &layer : drawing.layers) {
        shape["layer " + layer->name];
        for (const auto &list : layer->entity_lists) {
            shape["list " + layer->name + " " + list->name] = std::to_string(list->entities.size());
            if (list->name == BlockListName)
                for (const auto &e : list->entities) {
                    const auto &block = static_cast<const Block_ &>(*e);
                    shape["block " + block.name] += " " + std::to_string(block.entities.size());
                }
        }
    }
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string input = fuzzfiles::ScratchPath("quandrelite-fuzz-dxf-", "in.dxf");
    static const std::string output = fuzzfiles::ScratchPath("quandrelite-fuzz-dxf-", "out.dxf");
    fuzzfiles::WriteInput(input, data, size);

    drawingtest::ScriptedReaderUi ui;
    ui.answers = {true, true, true};
    ui.defaultAnswer = false;
    std::vector<std::string> skipped;
    const auto drawing = DXF_Object::create_from_dxf(input, &skipped, ui);
    if (!drawing)
        std::abort();

    // What was read saves, and reads back cleanly as the same drawing.
    drawing->save_dxf(output);
    drawingtest::ScriptedReaderUi again_ui;
    const auto again = DXF_Object::create_from_dxf(output, nullptr, again_ui);
    if (!again_ui.reports().empty()) {
        for (const std::string &r : again_ui.reports())
            std::fprintf(stderr, "reading the saved drawing: %s\n", r.c_str());
        std::abort();
    }
    if (Shape(*drawing) != Shape(*again)) {
        std::fprintf(stderr, "the saved drawing reads back with another shape\n");
        std::abort();
    }
    return 0;
}

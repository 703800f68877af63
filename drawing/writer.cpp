/*
 * Writes the layers handed to DXF_Writer as one DXF file, section by section, through a DXF_Output
 * that streams into an atomic file's temporary file. write_all fixes the order: HEADER, TABLES,
 * BLOCKS, ENTITIES, then EOF, a checked flush and the commit that replaces the target. Every
 * entity record sits between begin_record and end_record, so the output can drop a whole record.
 * Before HEADER is written, write_header runs the same records through a trial output, so the
 * extents it writes cover only what ENTITIES will keep. Layer "0"'s block list goes to BLOCKS and
 * every other list goes to ENTITIES.
 */
#include "drawing/writer.h"

#include "base/atomicfile.h"
#include "drawing/blocks.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// group code and value, as written, of the fixed viewport table
constexpr struct {
    // The values are text and are written exactly as spelled here, leading spaces included, in the
    // order listed.
    int code;
    const char *value;
} VportTable[] = {{0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"},  {2, "*ACTIVE"},     {70, "0"},  {10, "0"}, {20, "0"},
                  {11, "1"},    {21, "1"},    {12, "0.000"}, {22, "0.000"},      {13, "0"},  {23, "0"}, {14, "1"},
                  {24, "1"},    {15, "0"},    {25, "0"},     {16, "0"},          {26, "0"},  {36, "1"}, {17, "0"},
                  {27, "0"},    {37, "0"},    {40, "48.5"},  {41, "  1.000000"}, {42, "50"}, {43, "0"}, {44, "0"},
                  {50, "0"},    {51, "0"},    {71, "0"},     {72, "100"},        {73, "1"},  {74, "0"}, {75, "0"},
                  {76, "0"},    {77, "0"},    {78, "0"},     {0, "ENDTAB"}};

// Written verbatim by write_style_table like VportTable; it opens and closes its own TABLE.
constexpr struct {
    int code;
    const char *value;
} StyleTable[] = {{0, "TABLE"}, {2, "STYLE"}, {70, "  3"}, {0, "STYLE"}, {2, "ROMANS"},     {70, "  0"}, {40, " 0.0"},
                  {41, " 1.0"}, {50, " 0.0"}, {71, " 0"},  {42, " 1.5"}, {3, "romans.shx"}, {4, ""},     {0, "ENDTAB"}};

} // namespace

DXF_Writer::DXF_Writer(const std::string &file_name, std::vector<std::unique_ptr<DXF_Layer>> &layers)
    : FLayers(layers), FTarget(std::make_unique<TAtomicFile>(file_name))
{
    // The records stream into the atomic file's temporary file (a target that may not be
    // replaced is refused here).
    std::FILE *file = FTarget->Stream();
    // A null stream means the temporary file could not be made; fail throws, so a writer never
    // exists without FOut.
    if (!file)
        fail(FTarget->Error());
    FOut = std::make_unique<DXF_Output>(file);
}

// Members are destroyed in reverse order of declaration, so FOut goes before FTarget.
DXF_Writer::~DXF_Writer() = default;

void DXF_Writer::fail(const std::string &reason) const
{
    // Every failure is reported as DXF_io_error naming the target path, not the temporary file.
    throw DXF_io_error("Cannot save \"" + FTarget->TargetPath() + "\": " + reason);
}

void DXF_Writer::write_all()
{
    write_header();
    write_tables();
    write_blocks();
    write_entities();
    FOut->text(0, "EOF");
    // The flush is checked before Commit, so a write error still held in a buffer stops the target
    // from being replaced by a short file.
    if (!FOut->flush())
        fail(FOut->error());
    if (!FTarget->Commit())
        fail(FTarget->Error());
}

void DXF_Writer::write_header()
{
    // Reset on each call, so the extents come from this pass alone; when no entity contributes,
    // emin stays above emax.
    emin = {1e10, 1e10, 1e10};
    emax = {-1e10, -1e10, -1e10};
    // The extents of what the ENTITIES section will hold: the records not left out, tried first.
    DXF_Output trial{DXF_Output::Trial{}};
    // Walks the layers and lists in the same order, with the same block-list test, as
    // write_entities, so the trial keeps exactly the records that ENTITIES will keep.
    for (const auto &layer : FLayers)
        for (const auto &list : layer->entity_lists)
            if (list->name != BlockListName)
                for (const auto &e : list->entities) {
                    trial.begin_record();
                    e->write_dxf(trial, layer->name, screen_to_world);
                    // end_record tells whether the trial kept the record; an entity that is left
                    // out must not widen the extents.
                    if (trial.end_record())
                        extend_by(*e);
                }
    DXF_Output &out = *FOut;
    out.text(0, "SECTION");
    out.text(2, "HEADER");
    // Readers apply the code page only to a file whose version they know.
    out.text(9, "$ACADVER");
    out.text(1, WrittenVersion);
    out.text(9, "$DWGCODEPAGE");
    out.text(3, WrittenCodePage);
    out.text(9, "$EXTMIN");
    out.general_number(10, emin.x);
    out.general_number(20, emin.y);
    out.general_number(30, emin.z);
    out.text(9, "$EXTMAX");
    out.general_number(10, emax.x);
    out.general_number(20, emax.y);
    out.general_number(30, emax.z);
    out.text(0, "ENDSEC");
}

void DXF_Writer::extend_by(const DXF_Entity &e)
{
    // Starting at the infinities lets an axis the entity never touches be told apart from one it
    // sets.
    constexpr double Inf = std::numeric_limits<double>::infinity();
    Point3D hi{-Inf, -Inf, -Inf}, lo{Inf, Inf, Inf};
    e.extend_extents(hi, lo);
    // An axis the entity does not reach keeps its start value; one it reaches must be finite.
    for (double v : {hi.x, hi.y, hi.z})
        if (v != -Inf && !std::isfinite(v))
            return;
    // Example: a line ending at (1, NaN, 0) leaves hi.y as NaN, which is neither -Inf nor finite,
    // so the whole entity is skipped and the extents stay as they were.
    for (double v : {lo.x, lo.y, lo.z})
        if (v != Inf && !std::isfinite(v))
            return;
    // Only an entity whose every reached axis is finite gets this far.
    MaxPoint(emax, hi);
    MinPoint(emin, lo);
}

void DXF_Writer::write_tables()
{
    FOut->text(0, "SECTION");
    FOut->text(2, "TABLES");
    write_vport_table();
    write_layer_table();
    write_style_table();
    FOut->text(0, "ENDSEC");
}

void DXF_Writer::write_vport_table()
{
    for (const auto &g : VportTable)
        FOut->text(g.code, g.value);
}

void DXF_Writer::write_layer_table()
{
    DXF_Output &out = *FOut;
    out.text(0, "TABLE");
    out.text(2, "LAYER");
    // The layers are listed in reverse order of FLayers.
    for (auto it = FLayers.rbegin(); it != FLayers.rend(); ++it) {
        DXF_Layer &layer = **it;
        // Layer "0" is set to colour 7 in the layer object itself, not only in the file.
        if (layer.name == "0")
            layer.colour_index = 7;
        out.text(0, "LAYER");
        out.text(2, layer.name);
        out.text(70, "   64");
        out.integer(62, layer.colour_index);
        out.text(6, "CONTINUOUS");
    }
    out.text(0, "ENDTAB");
}

void DXF_Writer::write_style_table()
{
    for (const auto &g : StyleTable)
        FOut->text(g.code, g.value);
}

void DXF_Writer::write_entity(DXF_Entity &e, const std::string &layer)
{
    // The begin and end pair lets DXF_Output drop the whole record when a number in it is not
    // finite, and count it for left_out.
    FOut->begin_record();
    e.write_dxf(*FOut, layer, screen_to_world);
    FOut->end_record();
}

// Counts only records sent to FOut, never those of write_header's trial pass.
int DXF_Writer::left_out() const { return FOut->left_out(); }

void DXF_Writer::write_blocks()
{
    FOut->text(0, "SECTION");
    FOut->text(2, "BLOCKS");
    DXF_Layer *zero = nullptr;
    // When several layers are named "0", the last one found supplies the blocks.
    for (const auto &layer : FLayers)
        if (layer->name == "0")
            zero = layer.get();
    if (zero) {
        // Readers find the block of an insert only among the blocks read before it.
        std::vector<DXF_Entity *> blocks;
        // Only layer "0"'s block list is written here; block lists on other layers appear in
        // neither section.
        for (const auto &list : zero->entity_lists)
            if (list->name == BlockListName)
                for (const auto &e : list->entities)
                    blocks.push_back(e.get());
        const std::string layer_name = "0";
        for (DXF_Entity *e : BlocksAfterWhatTheyInsert(blocks))
            write_entity(*e, layer_name);
    }
    // The section is written even when there is no layer "0" or it holds no blocks.
    FOut->text(0, "ENDSEC");
}

void DXF_Writer::write_entities()
{
    FOut->text(0, "SECTION");
    FOut->text(2, "ENTITIES");
    // Same traversal as the trial in write_header, so the header's extents match the records
    // written here.
    for (const auto &layer : FLayers)
        for (const auto &list : layer->entity_lists)
            if (list->name != BlockListName)
                for (const auto &e : list->entities)
                    write_entity(*e, layer->name);
    FOut->text(0, "ENDSEC");
}

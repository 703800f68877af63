/*
 * Builds drawing-file text from (code, value) groups and reads it back through the drawing reader.
 * GroupText renders groups as line pairs, and FileText and EntitiesOnly wrap caller groups in
 * fixed sections. ReadDrawingText writes that text to a file and calls DXF_Object::create_from_dxf
 * with a ScriptedReaderUi that gives canned answers. The Reading it returns keeps the drawing, the
 * UI and the skipped names, and offers lookups by layer.
 */
#include "tests/drawing/reader_helpers.h"

#include "drawing/blocks.h"

#include <fstream>

namespace drawingtest {

// Each group becomes two lines, code then value, for example {0, "EOF"} gives "0\nEOF\n"; eol lets
// a test use "\r\n" instead.
std::string GroupText(const std::vector<Group> &groups, const char *eol)
{
    std::string s;
    for (const auto &[code, value] : groups)
        s += std::to_string(code) + eol + value + eol;
    return s;
}

std::string FileText(const std::vector<Group> &blocks, const std::vector<Group> &entities,
                     const std::vector<std::pair<std::string, int>> &layerTable)
{
    // A fixed header and table prefix; the layer table is left open so the requested layers can be
    // appended before it is closed.
    std::vector<Group> g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$EXTMIN"}, {10, "-1"},   {20, "-1"},     {30, "0"},
                            {9, "$EXTMAX"}, {10, "100"},   {20, "100"},    {30, "0"},    {0, "ENDSEC"},  {0, "SECTION"},
                            {2, "TABLES"},  {0, "TABLE"},  {2, "VPORT"},   {0, "VPORT"}, {2, "*ACTIVE"}, {70, "0"},
                            {0, "ENDTAB"},  {0, "TABLE"},  {2, "LAYER"}};
    for (const auto &[name, colour] : layerTable) {
        // Every layer gets group 70 set to 64, its colour number as group 62 and linetype
        // CONTINUOUS.
        g.insert(g.end(), {{0, "LAYER"}, {2, name}, {70, "64"}, {62, std::to_string(colour)}, {6, "CONTINUOUS"}});
    }
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
    // The caller's groups are spliced in unchanged, so they must include their own 0 records.
    g.insert(g.end(), blocks.begin(), blocks.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    g.insert(g.end(), entities.begin(), entities.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return GroupText(g);
}

std::string EntitiesOnly(const std::vector<Group> &entities)
{
    // No header or tables at all, only the entities section and EOF.
    std::vector<Group> g = {{0, "SECTION"}, {2, "ENTITIES"}};
    g.insert(g.end(), entities.begin(), entities.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return GroupText(g);
}

// A linear search that returns the first layer with that name, or null when none has it.
const DXF_Layer *Reading::layer(const std::string &name) const
{
    for (const auto &l : drawing->layers)
        if (l->name == name)
            return l.get();
    return nullptr;
}

// Unlike all(), this includes the layer's block list, in list order.
std::vector<const DXF_Entity *> Reading::entities(const std::string &name) const
{
    std::vector<const DXF_Entity *> found;
    if (const DXF_Layer *l = layer(name))
        for (const auto &list : l->entity_lists)
            for (const auto &e : list->entities)
                found.push_back(e.get());
    return found;
}

// Lists named BlockListName are skipped, so block definitions never appear here.
std::vector<const DXF_Entity *> Reading::all() const
{
    std::vector<const DXF_Entity *> found;
    for (const auto &l : drawing->layers)
        for (const auto &list : l->entity_lists)
            if (list->name != BlockListName)
                for (const auto &e : list->entities)
                    found.push_back(e.get());
    return found;
}

std::unique_ptr<Reading> ReadDrawingText(const std::filesystem::path &folder, const std::string &text,
                                         std::deque<bool> answers)
{
    // Every call writes the same file name, so each new text replaces the one before.
    const auto path = folder / "drawing.dxf";
    {
        // Binary mode keeps line ends exactly as given, and the inner scope closes the stream so
        // the file is complete before the reader opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    auto r = std::make_unique<Reading>();
    // The answers are moved into the UI before reading starts, because the reader asks its
    // questions while it reads.
    r->ui.answers = std::move(answers);
    r->drawing = DXF_Object::create_from_dxf(path.string(), &r->skipped, r->ui);
    return r;
}

} // namespace drawingtest

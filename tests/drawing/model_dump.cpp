/*
 * Turns a drawing model into text lines so two drawings can be compared as strings. DumpDrawing
 * lists layers sorted by name, then the entities of layer "0"'s block list, then every other
 * entity list of each layer, sorted by list name. DumpEntity picks one branch per entity by trying
 * dynamic_casts in a fixed order, so the order of the casts decides which branch an entity takes.
 * Entities that own others, such as inserts with attributes and blocks with members, dump those
 * recursively, and Indent pushes each nested line one level deeper.
 */
#include "tests/drawing/model_dump.h"

#include "drawing/blocks.h"
#include "drawing/polylines.h"

#include <algorithm>
#include <map>

namespace drawingtest {

namespace {

// Short local names for the public formatters, used by every dump function below.
std::string Num(double v) { return DumpNumber(v); }
std::string Pt(const Point3D &p) { return DumpPoint(p); }
std::string Ext(const DXF_Entity &e) { return DumpExtrusion(e); }

// Adds two spaces after every newline, so a multi-line dump nests under its owner; for example
// "a\nb" becomes "a\n  b". Text without a newline is left unchanged.
void Indent(std::string &lines)
{
    // Stepping by 3 moves past the inserted "\n  ", so the same newline is never found and
    // replaced again.
    for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 3)
        lines.replace(at, 1, "\n  ");
}

} // namespace

std::string DumpNumber(double v) { return DxfNumberText(v); }
std::string DumpPoint(const Point3D &p) { return Num(p.x) + " " + Num(p.y) + " " + Num(p.z); }
std::string DumpExtrusion(const DXF_Entity &e) { return " ext " + Pt(e.ocs ? e.extrusion : ZAxis3D); }

std::string CurveText(const DXF_Entity &e)
{
    // Angles are multiplied by RadToDeg, so the dump shows degrees whatever unit the entity
    // stores.
    if (auto *a = dynamic_cast<const Arc_ *>(&e))
        return Pt(a->position) + " " + Num(a->radius) + " " + Num(a->start_angle * RadToDeg) + " " +
               Num(a->end_angle * RadToDeg) + Ext(e);
    if (auto *c = dynamic_cast<const Circle_ *>(&e))
        return Pt(c->position) + " " + Num(c->radius) + Ext(e);
    if (auto *l = dynamic_cast<const Line_ *>(&e))
        return Pt(l->position) + " " + Pt(l->end_point);
    return {};
}

// The head carries the class name and colour number; f multiplies only text and attribute heights.
std::string DumpEntity(const DXF_Entity &e, double f)
{
    const std::string head = std::string(e.class_name()) + " " + std::to_string(e.colour_index) + " ";
    if (auto *t = dynamic_cast<const Text_ *>(&e)) {
        std::string s = head + Pt(t->position) + " " + Pt(t->align_point) + " " + Num(t->height * f) + " " + t->text +
                        " " + std::to_string(t->h_justify) + Ext(e);
        // These casts are on e itself but only reached for entities that also cast to Text_, so
        // attribute and definition extras always follow the text fields.
        if (auto *a = dynamic_cast<const Attrib_ *>(&e))
            s += " tag " + a->tag + (a->visible ? " visible" : " invisible");
        if (auto *d = dynamic_cast<const Attdef_ *>(&e))
            s += " prompt " + d->prompt;
        return s;
    }
    if (auto *i = dynamic_cast<const Insert_ *>(&e)) {
        std::string s = head + i->block_name + " " + Pt(i->position) + " " + Pt(i->scale) + " " +
                        Num(i->rotation * RadToDeg) + Ext(e);
        // Each attribute goes on its own line two spaces in, below the insert's line.
        for (const auto &a : i->attribs)
            s += "\n  " + DumpEntity(*a, f);
        return s;
    }
    // Runs only after the text and insert casts have failed; an empty result means the entity is
    // none of the three curve kinds.
    if (std::string curve = CurveText(e); !curve.empty())
        return head + curve;
    if (auto *p = dynamic_cast<const Point_ *>(&e))
        return head + Pt(p->position) + Ext(e);
    // Prints the vertex count and then every stored vertex; only a Solid_ adds its thickness and
    // extrusion.
    if (auto *face = dynamic_cast<const Face3D_ *>(&e)) {
        std::string s = head + std::to_string(face->vertex_count());
        for (const Point3D &v : face->vertices)
            s += " " + Pt(v);
        if (auto *solid = dynamic_cast<const Solid_ *>(&e))
            s += " thickness " + Num(solid->thickness) + Ext(e);
        return s;
    }
    if (auto *m = dynamic_cast<const Polygon_mesh_ *>(&e)) {
        // The closed flags are printed as 0 or 1, after the m and n counts.
        std::string s = head + std::to_string(m->m_count) + " " + std::to_string(m->n_count) + " " +
                        std::to_string(int(m->closed_m)) + " " + std::to_string(int(m->closed_n));
        for (const Point3D &v : m->vertices)
            s += "\n  " + Pt(v);
        return s;
    }
    if (auto *m = dynamic_cast<const Polyface_mesh_ *>(&e)) {
        std::string s = head + std::to_string(m->vertex_count()) + " " + std::to_string(m->face_count());
        for (const Point3D &v : m->vertices)
            s += "\n  " + Pt(v);
        // Each face prints exactly four indices, one per slot of the face record.
        for (const auto &face : m->faces)
            s += "\n  face " + std::to_string(face[0]) + " " + std::to_string(face[1]) + " " + std::to_string(face[2]) +
                 " " + std::to_string(face[3]);
        return s;
    }
    if (auto *p = dynamic_cast<const Polyline_ *>(&e)) {
        std::string s = head + (p->closed ? "closed " : "open ") + std::to_string(p->vertex_count()) + Ext(e);
        for (const Point3D &v : p->vertices)
            s += "\n  " + Pt(v);
        return s;
    }
    // A block line has no class name or colour, only its name and base point; its members are
    // dumped recursively and indented, so a nested insert's attribute lines end up four spaces in.
    if (auto *b = dynamic_cast<const Block_ *>(&e)) {
        std::string s = "block " + b->name + " " + Pt(b->base_point);
        for (const auto &inner : b->entities) {
            std::string line = DumpEntity(*inner, f);
            Indent(line);
            s += "\n  " + line;
        }
        return s;
    }
    // "?" marks an entity that matched none of the casts above.
    return head + "?";
}

std::string DumpDrawing(const DXF_Object &drawing, double f)
{
    // The map orders layers by name; when two layers share a name, emplace keeps the first.
    std::map<std::string, const DXF_Layer *> layers;
    for (const auto &layer : drawing.layers)
        layers.emplace(layer->name, layer.get());
    std::string s;
    for (const auto &[name, layer] : layers)
        s += "layer " + name + " " + std::to_string(layer->colour_index) + "\n";
    // Blocks are printed only from layer "0"; a block list on any other layer is skipped here and
    // again by the filter below, so such blocks never appear.
    if (const auto zero = layers.find("0"); zero != layers.end())
        for (const auto &list : zero->second->entity_lists)
            if (list->name == BlockListName)
                for (const auto &e : list->entities)
                    s += DumpEntity(*e, f) + "\n";
    for (const auto &[name, layer] : layers) {
        // Lists are sorted by name as well, and a repeated list name keeps only its first list.
        std::map<std::string, const Entity_List *> lists;
        for (const auto &list : layer->entity_lists)
            if (list->name != BlockListName)
                lists.emplace(list->name, list.get());
        for (const auto &[list_name, list] : lists) {
            s += "list " + name + " " + list_name + "\n";
            for (const auto &e : list->entities) {
                std::string line = DumpEntity(*e, f);
                Indent(line);
                // Each entity's first line gets two spaces here, and Indent has already moved its
                // later lines four spaces in.
                s += "  " + line + "\n";
            }
        }
    }
    return s;
}

} // namespace drawingtest

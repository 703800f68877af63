/*
 * Keeps the drawing model's ownership tree: a DXF_Object owns its layers, each DXF_Layer owns one
 * Entity_List per entity class, and each list owns its entities, all through unique_ptr. Entities
 * come in through DXF_Layer::file_entity, which picks the list by class name. Layers are found by
 * exact name and lists with letter case ignored. Saving hands the layers to a writer, and absorb
 * moves a second drawing's entities into this one.
 */
#include "drawing/layers.h"

#include "drawing/blocks.h"
#include "drawing/writer.h"

#include <algorithm>
#include <cctype>

namespace {

// Sizes are compared first; each byte reaches tolower as unsigned char, since a negative char
// value is outside what tolower accepts.
bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// ---------------------------------------------------------------------------
// Entity_List
// ---------------------------------------------------------------------------

Entity_List::Entity_List(std::string_view name) : name(FitText(name)) {}

void Entity_List::append_entity(std::unique_ptr<DXF_Entity> entity) { entities.push_back(std::move(entity)); }

void Entity_List::draw_all(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer)
{
    for (auto &e : entities)
        e->draw(canvas, map, outer);
}

void Entity_List::extend_extents(Point3D &max, Point3D &min) const
{
    for (const auto &e : entities)
        e->extend_extents(max, min);
}

// ---------------------------------------------------------------------------
// DXF_Layer
// ---------------------------------------------------------------------------

DXF_Layer::DXF_Layer(std::string_view name) : name(FitText(name)) {}

Entity_List &DXF_Layer::find_or_create_list(std::string_view list_name)
{
    // No two lists have names that differ in letter case alone, so a list of exactly this name
    // is the one; most look-ups find it so.
    for (std::size_t i = 0; i < list_names.size(); ++i)
        if (list_names[i] == list_name)
            return *entity_lists[i];
    // Second pass, letter case ignored: a look-up for "line_" finds a list named "Line_".
    for (std::size_t i = 0; i < list_names.size(); ++i)
        if (SameTextIgnoringCase(list_names[i], list_name))
            return *entity_lists[i];
    // The new list points back to its layer, and its name, already fitted by the constructor, goes
    // into list_names, so the two vectors stay index for index.
    auto list = std::make_unique<Entity_List>(list_name);
    list->layer = this;
    entity_lists.push_back(std::move(list));
    list_names.push_back(entity_lists.back()->name);
    return *entity_lists.back();
}

// The list is found before the entity is moved away. Colour numbers 0 and 256 take the layer's
// number and any other is kept; the result is true in every case.
bool DXF_Layer::file_entity(std::unique_ptr<DXF_Entity> entity)
{
    Entity_List &list = find_or_create_list(entity->class_name());
    if (entity->colour_index == 0 || entity->colour_index == 256)
        entity->assign_colour_index(colour_index);
    list.append_entity(std::move(entity));
    return true;
}

void DXF_Layer::extend_extents(Point3D &max, Point3D &min) const
{
    for (const auto &list : entity_lists)
        list->extend_extents(max, min);
}

// ---------------------------------------------------------------------------
// DXF_Object
// ---------------------------------------------------------------------------

DXF_Object::DXF_Object(std::string_view name) : name(name.empty() ? std::string("Untitled") : FitText(name)) {}

// The writer gets the layers and this drawing's screen_to_world before write_all; an exception
// from writing leaves without a count.
int DXF_Object::save_dxf(const std::string &file_name)
{
    DXF_Writer writer(file_name, layers);
    writer.screen_to_world = screen_to_world;
    writer.write_all();
    return writer.left_out();
}

DXF_Layer *DXF_Object::find_layer(std::string_view layer_name) const
{
    for (const auto &layer : layers)
        if (layer->name == layer_name)
            return layer.get();
    return nullptr;
}

DXF_Layer &DXF_Object::create_layer(std::string_view layer_name, bool allow_existing)
{
    if (DXF_Layer *layer = find_layer(layer_name)) {
        if (!allow_existing)
            throw DXF_exception("Attempted to create layer with existing name");
        return *layer;
    }
    layers.push_back(std::make_unique<DXF_Layer>(layer_name));
    return *layers.back();
}

// The name is checked before the layer is taken in; on the exception the layer is destroyed with
// the parameter.
void DXF_Object::append_layer(std::unique_ptr<DXF_Layer> layer)
{
    if (find_layer(layer->name))
        throw DXF_exception("Attempted to add layer with existing name");
    layers.push_back(std::move(layer));
}

DXF_Layer &DXF_Object::layer_for_entity(std::string_view layer_name) const
{
    DXF_Layer *layer = find_layer(layer_name);
    if (!layer)
        throw DXF_exception("Attempted to add to unnamed layer");
    return *layer;
}

DXF_Layer &DXF_Object::find_or_create_layer(std::string_view layer_name)
{
    if (DXF_Layer *layer = find_layer(layer_name))
        return *layer;
    return create_layer(layer_name, true);
}

// Layer "0" and its block list are made first when missing; the reference stays good while layers
// and lists are added, since each list has its own allocation behind a unique_ptr.
void DXF_Object::absorb(DXF_Object &other)
{
    Entity_List &blocks = find_or_create_layer("0").find_or_create_list(BlockListName);
    for (auto &from_layer : other.layers) {
        DXF_Layer &to_layer = find_or_create_layer(from_layer->name);
        for (auto &from : from_layer->entity_lists) {
            Entity_List &to = to_layer.find_or_create_list(from->name);
            // Entities are taken from the back, so [a, b, c] arrives as c, b, a; the other drawing
            // keeps its layers and lists, emptied.
            while (!from->entities.empty()) {
                std::unique_ptr<DXF_Entity> e = std::move(from->entities.back());
                from->entities.pop_back();
                // The raw pointer is kept because e is empty after the move; an insert is resolved
                // only once it belongs to this drawing.
                DXF_Entity *moved = e.get();
                to.append_entity(std::move(e));
                if (auto *insert = dynamic_cast<Insert_ *>(moved))
                    insert->resolve_block(&blocks);
            }
        }
    }
}

// Appends without clearing lines; the first line carries neither layer nor list.
void DXF_Object::list_to_strings(std::vector<DXF_structure_line> &lines)
{
    lines.push_back({name, nullptr, nullptr});
    for (auto &layer : layers) {
        lines.push_back({"  " + layer->name, layer.get(), nullptr});
        for (auto &list : layer->entity_lists)
            lines.push_back({"    " + list->name, nullptr, list.get()});
    }
}

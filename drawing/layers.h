// The containers of the drawing model: a drawing is a named list of layers with its extents, a
// layer keeps its entities in one list per entity class.
#pragma once

#include "drawing/entity.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The error of the drawing's layer rules.
class DXF_exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A drawing file could not be opened, created, read or written; the message names the file and
// the reason.
class DXF_io_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DXF_Layer;
class DXF_reader_ui;

class Entity_List {
public:
    // The class name of its entities ("Block_").
    std::string name;
    DXF_Layer *layer = nullptr;
    std::vector<std::unique_ptr<DXF_Entity>> entities;

    explicit Entity_List(std::string_view name);

    void append_entity(std::unique_ptr<DXF_Entity> entity);
    void draw_all(Drawing_canvas &canvas, const world_to_screen_func &map, const Matrix4 *outer);
    void extend_extents(Point3D &max, Point3D &min) const;
};

class DXF_Layer {
public:
    // Compared exactly, byte for byte.
    std::string name;
    int colour_index = 0;
    // The names of the entity lists, in the order of the lists.
    std::vector<std::string> list_names;
    std::vector<std::unique_ptr<Entity_List>> entity_lists;

    explicit DXF_Layer(std::string_view name);

    // Appends the entity to the list of its class (made when missing); an entity of colour
    // number 0 or 256 takes the layer's colour number.
    bool file_entity(std::unique_ptr<DXF_Entity> entity);
    // The list of that name (letter case ignored), made when missing.
    Entity_List &find_or_create_list(std::string_view name);
    int list_count() const { return static_cast<int>(entity_lists.size()); }
    void extend_extents(Point3D &max, Point3D &min) const;
};

// One line of a drawing's structure: the drawing's name, a layer or one of its lists.
struct DXF_structure_line {
    std::string text;
    DXF_Layer *layer = nullptr;
    Entity_List *list = nullptr;
};

class DXF_Object {
public:
    // Passed to every entity writer when the drawing is saved.
    screen_to_world_func screen_to_world;
    std::string name;
    std::vector<std::unique_ptr<DXF_Layer>> layers;
    Point3D emax{};
    Point3D emin{};

    // "Untitled" for an empty name.
    explicit DXF_Object(std::string_view name);

    // The drawing read from the file: named after the file without its folder, with the
    // extents and layers read. When the file cannot be opened, ui shows why and the drawing is
    // empty, named by the whole path. skipped (when not null) receives the names of what the
    // reader passed over; what it reports, it reports through ui.
    static std::unique_ptr<DXF_Object> create_from_dxf(const std::string &file_name, std::vector<std::string> *skipped,
                                                       DXF_reader_ui &ui);

    // Writes the whole drawing to the file, through a temporary file that replaces it only when
    // everything was written; DXF_io_error says why a save failed. Returns how many entities were
    // left out because they hold a number that is not finite.
    int save_dxf(const std::string &file_name);
    int layer_count() const { return static_cast<int>(layers.size()); }
    // The first layer of that name when allowed; "Attempted to create layer with existing name"
    // when not; else a new layer (colour number 0) at the end.
    DXF_Layer &create_layer(std::string_view name, bool allow_existing);
    // "Attempted to add layer with existing name" when a layer has its name.
    void append_layer(std::unique_ptr<DXF_Layer> layer);
    // Files the entity on the first layer of that name; "Attempted to add to unnamed layer"
    // (the entity staying with the caller) when there is none.
    template <class Entity> bool put_entity(std::unique_ptr<Entity> &&entity, std::string_view layer_name)
    {
        return layer_for_entity(layer_name).file_entity(std::move(entity));
    }
    DXF_Layer &find_or_create_layer(std::string_view name);
    // Moves every entity of the other drawing into this one, each list's entities in reverse
    // order, and resolves moved inserts against layer "0"'s block list.
    void absorb(DXF_Object &other);
    // The drawing's name, then for each layer two blanks and its name, followed by four blanks
    // and the name of each of its lists.
    void list_to_strings(std::vector<DXF_structure_line> &lines);
    Point3D extents_min() const { return emin; }
    Point3D extents_max() const { return emax; }

private:
    DXF_Layer *find_layer(std::string_view name) const;
    DXF_Layer &layer_for_entity(std::string_view name) const;
};

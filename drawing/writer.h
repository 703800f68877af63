// Writes a drawing as an ASCII DXF file: HEADER with the version (AC1009), the code page of its
// texts and the extents, TABLES (VPORT, LAYER, STYLE), BLOCKS with layer "0"'s blocks (each after
// the blocks it inserts, else in list order), ENTITIES with everything else, EOF. An entity whose
// record would hold a number that is not finite is left out (a block's entities one by one); the
// extents are those of the entities that ENTITIES holds, where their own extents are finite.
#pragma once

#include "drawing/layers.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TAtomicFile;

class DXF_Writer {
public:
    // Passed to every entity writer; attribute records need it.
    screen_to_world_func screen_to_world;
    Point3D emin{};
    Point3D emax{};

    // Opens a temporary file beside file_name (DXF_io_error when it cannot); file_name itself is
    // replaced only when write_all has written everything.
    DXF_Writer(const std::string &file_name, std::vector<std::unique_ptr<DXF_Layer>> &layers);
    DXF_Writer(const DXF_Writer &) = delete;
    DXF_Writer &operator=(const DXF_Writer &) = delete;
    // Closes the file; a file not written to the end is removed and the target left as it was.
    ~DXF_Writer();

    // The whole file, then the target replaced by it; DXF_io_error when any of it fails.
    void write_all();
    void write_header();
    void write_tables();
    void write_vport_table();
    void write_layer_table();
    void write_style_table();
    void write_blocks();
    void write_entities();
    // The entities left out so far.
    int left_out() const;

private:
    // Widens the extents by the entity's, when those are finite.
    void extend_by(const DXF_Entity &e);
    // The entity's record, left out when it would hold a number that is not finite.
    void write_entity(DXF_Entity &e, const std::string &layer);
    [[noreturn]] void fail(const std::string &reason) const;

    std::vector<std::unique_ptr<DXF_Layer>> &FLayers;
    std::unique_ptr<TAtomicFile> FTarget;
    std::unique_ptr<DXF_Output> FOut;
};

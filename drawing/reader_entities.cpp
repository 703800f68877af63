// The half of the reader that turns entity records into entities: one record of groups into an
// abstract_entity, the record into the entity of its kind, and the two kinds that span several
// records, inserts with their attributes and polylines with their vertices.
#include "drawing/reader.h"

#include "drawing/blocks.h"
#include "drawing/polylines.h"

#include <cstdlib>

namespace {

// Used both when an insert names a block not among those read so far and when checking that block
// through Block_visit throws a runtime_error.
const std::string UndefinedBlockText =
    "Cannot reference an undefined BLOCK\r\n\r\n(File may not have been saved with BLOCKs)\r\n";

// Three corners when the fourth repeats the third, else four.
std::span<const Point3D> Corners(const abstract_entity &r)
{
    // The span views the record's own points, so it holds only until that record is read again;
    // read_entity passes it straight to the entity's constructor.
    return {r.point, PointsEqual(r.point[2], r.point[3]) ? 3u : 4u};
}

} // namespace

// Gives the index in layers of the layer for a group 8 name, creating the layer at the end of the
// list the first time its fitted name is met. The last raw name looked up is cached, so a run of
// records on one layer skips FitText and the map. Names that FitText makes equal share one layer.
std::size_t DXF_Reader::layer_index(std::string_view name)
{
    if (FLastLayer != SIZE_MAX && name == FLastLayerName)
        return FLastLayer;
    std::string fitted = FitText(name);
    auto it = FLayerIndex.find(fitted);
    if (it == FLayerIndex.end()) {
        layers.push_back(std::make_unique<DXF_Layer>(fitted));
        it = FLayerIndex.emplace(std::move(fitted), layers.size() - 1).first;
    }
    // The cache holds the name as given, not as fitted, to match the comparison made on entry.
    FLastLayerName.assign(name);
    FLastLayer = it->second;
    return FLastLayer;
}

bool DXF_Reader::read_record_with_layer(abstract_entity &record, std::size_t &layer)
{
    if (!read_entity_groups(record))
        return false;
    // layer is written only once the record has been read; a failed read leaves it as the caller
    // set it.
    layer = layer_index(record.layer);
    return true;
}

void DXF_Reader::fail_entity(std::string_view name) const
{
    throw DXF_read_exception("Error reading " + std::string(name) + " entity", FLineNumber);
}

std::unique_ptr<Attrib_> DXF_Reader::make_attrib(const abstract_entity &r) const
{
    return std::make_unique<Attrib_>(r.extrusion, r.point[0], r.point[1], r.text, r.name, r.flags, r.count[1], r.size,
                                     r.colour);
}

DXF_Reader::Entity_read DXF_Reader::read_entity(std::string_view name, std::string_view terminator,
                                                std::unique_ptr<DXF_Entity> &entity, std::size_t &layer)
{
    // The terminator is tested before the kind, so a terminating name is never read as a record or
    // passed over.
    if (name == terminator)
        return Entity_read::terminated;
    const std::string_view kind = name;
    // Reads the record of a simple kind into FRecord and sets layer; a record that cannot be read
    // throws with the entity kind. The reference wrapper lets each branch bind FRecord without
    // copying it.
    auto record = [&] {
        if (!read_record_with_layer(FRecord, layer))
            fail_entity(kind);
        return std::cref(FRecord);
    };
    if (kind == "LINE") {
        const abstract_entity &r = record();
        entity = std::make_unique<Line_>(r.point[0], r.point[1], r.colour);
    } else if (kind == "POINT") {
        const abstract_entity &r = record();
        entity = std::make_unique<Point_>(r.extrusion, r.point[0], r.colour);
    } else if (kind == "INSERT") {
        entity = read_insert(kind, layer);
    } else if (kind == "POLYLINE") {
        entity = read_polyline(kind, layer);
    } else if (kind == "TEXT") {
        const abstract_entity &r = record();
        entity = std::make_unique<Text_>(r.extrusion, r.point[0], r.point[1], r.text, r.size, r.colour, r.count[1]);
    } else if (kind == "CIRCLE") {
        const abstract_entity &r = record();
        entity = std::make_unique<Circle_>(r.extrusion, r.point[0], r.size, r.colour);
    } else if (kind == "ARC") {
        const abstract_entity &r = record();
        entity = std::make_unique<Arc_>(r.extrusion, r.point[0], r.size, r.angle, r.end_angle, r.colour);
    } else if (kind == "3DFACE") {
        const abstract_entity &r = record();
        entity = std::make_unique<Face3D_>(Corners(r), r.colour, true);
    } else if (kind == "SOLID") {
        const abstract_entity &r = record();
        entity = std::make_unique<Solid_>(r.extrusion, Corners(r), r.colour, r.thickness);
    } else if (kind == "ATTDEF") {
        const abstract_entity &r = record();
        entity = std::make_unique<Attdef_>(r.extrusion, r.point[0], r.point[1], r.text, r.name, r.prompt, r.flags,
                                           r.count[1], r.size, r.colour);
    } else if (kind == "ATTRIB") {
        entity = make_attrib(record());
    } else {
        skip(kind);
        return Entity_read::nothing;
    }
    // Every branch above makes an entity except read_polyline for a mesh whose size does not match
    // its vertices; that case is reported as nothing, not as an error.
    return entity ? Entity_read::made : Entity_read::nothing;
}

// ATTRIB and VERTEX records are passed over with all their groups. SEQEND is read and ends the
// walk, any other record is pushed back for the caller, and the end of the input just returns.
void DXF_Reader::skip_sequence()
{
    for (;;) {
        const int code = read_group();
        if (code == NoGroup)
            return;
        if (code != 0)
            continue;
        if (FValue == "SEQEND")
            return;
        if (FValue != "ATTRIB" && FValue != "VERTEX") {
            push_back(0, FValue);
            return;
        }
    }
}

bool DXF_Reader::next_in_sequence(std::string_view kind, std::string_view name)
{
    // The record before was read up to its next group 0, which was pushed back, so a group 0 must
    // come now; any other code, or none, marks the entity as damaged.
    if (read_group() != 0)
        fail_entity(name);
    if (FValue == kind)
        return true;
    // Not SEQEND: the sequence ended without it, and the group starts the next record.
    if (FValue != "SEQEND")
        push_back(0, FValue);
    return false;
}

std::unique_ptr<DXF_Entity> DXF_Reader::read_insert(std::string_view name, std::size_t &layer)
{
    if (!read_record_with_layer(FRecord, layer))
        fail_entity(name);
    // The records that follow are read into FPartRecord: the head stays as it was read.
    const abstract_entity &head = FRecord;
    std::vector<std::unique_ptr<Attrib_>> attribs;
    // Only a value of 1 reads attributes here; with any other value, ATTRIB records that follow
    // are left for the caller to read as entities of their own.
    if (head.follows == 1) {
        while (next_in_sequence("ATTRIB", name)) {
            // The attribute's layer index is dropped because the attribute goes with the insert,
            // yet a new group 8 name still creates its layer.
            std::size_t attrib_layer = 0;
            if (!read_record_with_layer(FPartRecord, attrib_layer))
                fail_entity(name);
            attribs.push_back(make_attrib(FPartRecord));
            // The test comes after the push, so the break leaves MaxAttribs + 1 attributes in the
            // list.
            if (attribs.size() > Insert_::MaxAttribs) {
                // The insert is refused (below, by its constructor); its other attributes are
                // passed over with it.
                skip_sequence();
                break;
            }
        }
    }
    // Zero scales, which include scales the record lacks, become 1: a head with only group 41 of 2
    // gives the scale (2, 1, 1).
    const Point3D scale{head.scale.x == 0 ? 1 : head.scale.x, head.scale.y == 0 ? 1 : head.scale.y,
                        head.scale.z == 0 ? 1 : head.scale.z};
    auto insert = std::make_unique<Insert_>(head.extrusion, head.point[0], scale, head.angle, head.colour,
                                            std::move(attribs), head.name);
    // Resolved against the blocks read so far; a block is never resolved through itself, so
    // no chain of blocks can lead back to one.
    if (!insert->block_name.empty()) {
        // Before any block has been read FBlocks is null, so every block name counts as undefined
        // then.
        const auto it = FBlocks ? FBlockIndex.find(insert->block_name) : FBlockIndex.end();
        if (it == FBlockIndex.end())
            throw DXF_read_exception(UndefinedBlockText, FLineNumber);
        try {
            Block_visit closed(*it->second);
        } catch (const std::runtime_error &) {
            throw DXF_read_exception(UndefinedBlockText, FLineNumber);
        }
        insert->block = it->second;
    }
    insert->block_list = FBlocks;
    return insert;
}

std::unique_ptr<DXF_Entity> DXF_Reader::read_polyline(std::string_view name, std::size_t &layer)
{
    if (!read_record_with_layer(FRecord, layer))
        fail_entity(name);
    // The records that follow are read into FPartRecord: the head stays as it was read.
    const abstract_entity &head = FRecord;
    // Flag 16 makes a polygon mesh and wins over flag 64, which makes a polyface mesh. With
    // neither flag the vertices form a polyline, closed when flag 1 is set.
    const bool mesh = (head.flags & 16) != 0;
    const bool polyface = !mesh && (head.flags & 64) != 0;
    std::vector<Point3D> points;
    std::vector<Polyface_mesh_::Face> faces;
    std::size_t vertex_records = 0;
    // A limit passed: the rest of the polyline is passed over, then it is refused.
    auto refuse = [&](const std::string &text) {
        // The line number is taken before skip_sequence moves on, so the error names the line
        // where the limit was passed.
        const long long at = FLineNumber;
        skip_sequence();
        throw DXF_read_exception(text, at);
    };
    while (next_in_sequence("VERTEX", name)) {
        if (!read_entity_groups(FPartRecord))
            fail_entity(name);
        ++vertex_records;
        const abstract_entity &v = FPartRecord;
        bool is_point = true;
        if (mesh) {
            if ((v.flags & 64) == 0)
                fail_entity(name);
        } else if (polyface) {
            // In a polyface mesh a vertex with flag 128 alone is a face record, and one with both
            // 128 and 64 is a point; any other mix is damage.
            if ((v.flags & 192) == 128) {
                is_point = false;
                if (faces.size() == MaxFaces)
                    refuse("Polyface mesh contained more than " + std::to_string(MaxFaces) + " faces");
                Polyface_mesh_::Face face{};
                for (int k = 0; k < 4; ++k)
                    face[static_cast<std::size_t>(k)] =
                        static_cast<int>(std::llabs(static_cast<long long>(v.count[k])) - 1);
                faces.push_back(face);
            } else if ((v.flags & 192) != 192) {
                fail_entity(name);
            }
        }
        if (is_point) {
            if (points.size() == MaxVertices)
                refuse("Polyline contained more than " + std::to_string(MaxVertices) + " vertices");
            points.push_back(v.point[0]);
        }
    }
    if (mesh) {
        const long long m = head.count[0], n = head.count[1];
        // Every vertex record counts, so a 3 by 4 mesh needs exactly 12 of them; with 11, or a
        // size under 1, no entity is made. The product is taken in long long so that two large
        // sizes cannot overflow.
        if (m < 1 || n < 1 || m * n != static_cast<long long>(vertex_records))
            return nullptr;
        return std::make_unique<Polygon_mesh_>(points, head.count[0], head.count[1], head.flags, head.colour);
    }
    if (polyface) {
        // Every corner must name a vertex of the mesh (or none).
        for (const auto &face : faces)
            for (int index : face)
                if (index >= static_cast<long long>(points.size()))
                    fail_entity(name);
        return std::make_unique<Polyface_mesh_>(points, faces, head.colour);
    }
    return std::make_unique<Polyline_>(head.extrusion, points, head.colour, (head.flags & 1) != 0);
}

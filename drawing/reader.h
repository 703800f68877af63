// Reads an ASCII drawing file into layers of entity lists and block definitions, with the
// drawing's extents. Lenient: it walks the file group by group, takes the sections, tables and
// entities it knows, passes over the rest (naming what it passed over in an optional list),
// goes past a missing or damaged section to the next one, and asks after each damaged entity
// whether to go on. What it shows the user goes through a DXF_reader_ui.
#pragma once

#include "base/regularfile.h"
#include "drawing/dxftext.h"
#include "drawing/layers.h"
#include "drawing/readerui.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Attrib_;
class Block_;

// A reading error: the text, then, for a line number of 0 or more, CR LF and "Error occured at
// or near line number " with the number.
class DXF_read_exception : public std::runtime_error {
public:
    DXF_read_exception(const std::string &text, long long line_number);
};

// The values of one entity record's groups; zeros and empty texts for groups the record lacks.
struct abstract_entity {
    // Groups 10-30, 11-31, 12-32 and 13-33.
    Point3D point[4]{};
    double elevation = 0; // 38
    double thickness = 0; // 39
    double size = 0;      // 40: height or radius
    Point3D scale{};      // 41, 42, 43
    double angle = 0;     // 50: rotation or start angle, degrees
    double end_angle = 0; // 51
    int colour = 0;       // 62
    int follows = 0;      // 66: entities follow
    int flags = 0;        // 70
    int count[4]{};       // 71-74: mesh sizes, justification, face corners
    std::string text;     // 1
    std::string name;     // 2: block name, attribute tag
    std::string prompt;   // 3
    std::string layer;    // 8
    Point3D extrusion{};  // 210, 220, 230; (0, 0, 1) when absent, then made of length 1

    void reset();
};

class DXF_Reader {
public:
    // The code read_group gives when no group could be read.
    static constexpr int NoGroup = -2;
    // The progress bar moves one step for every this many bytes read.
    static constexpr int ProgressBlock = 4096;
    // A polyline takes at most this many vertex points, a polyface mesh this many faces.
    static constexpr int MaxVertices = 8192;
    static constexpr int MaxFaces = 4096;

    // Opens the file (DXF_io_error when it cannot be opened or names no regular file) and puts
    // the progress bar at 0 of (file size) div ProgressBlock. Only the bytes the file holds now
    // are read, however it grows meanwhile.
    DXF_Reader(const std::string &file_name, DXF_reader_ui &ui);
    DXF_Reader(const DXF_Reader &) = delete;
    DXF_Reader &operator=(const DXF_Reader &) = delete;
    ~DXF_Reader();

    // Where the names of passed-over sections, tables, table entries and entities go (none:
    // nowhere).
    void set_skipped_list(std::vector<std::string> *list) { FSkipped = list; }
    // The whole file: HEADER, TABLES, BLOCKS, ENTITIES, then the extents scan when the header
    // gave none. Every error is shown through the ui and ends the reading; what was read stays.
    // Always true.
    bool read_all();
    Point3D extents_min() const { return emin; }
    Point3D extents_max() const { return emax; }
    // The layers read; the caller owns them and the reader keeps none.
    std::vector<std::unique_ptr<DXF_Layer>> release_layers();

    // The next group: its code (NoGroup at the end of the input, or for a code line that is no
    // group code); current_value() holds its value until the next read.
    int read_group();
    // The group is delivered again by the next read_group.
    void push_back(int code, std::string_view value);
    // read_group; false for NoGroup, else the value is copied out.
    bool next_group(int &code, std::string &value);
    int current_code() const { return FCode; }
    std::string_view current_value() const { return FValue; }
    // Whether the end of the input was met (or a read failed).
    bool at_end() const { return FStatus != 0; }
    long long line_number() const { return FLineNumber; }
    // The whole current value as a number ("." as separator); "Invalid Floating point
    // conversion" or "Invalid Integer conversion" with the line number when it is none, the
    // input state unchanged.
    double value_as_real() const;
    int value_as_integer() const;
    // Remembers the place of the next group (a group pushed back is forgotten); goes back to it.
    void mark_position();
    void rewind_to_mark();

    // Moves past the head of the named section. Sections of other names that come before it in
    // a drawing file (HEADER, TABLES, BLOCKS, ENTITIES), or that this reader does not know, are
    // passed over; a section that comes after it ends the search with false, so that the next
    // search finds it.
    bool move_to_section(std::string_view name);
    bool read_header();
    bool read_tables();
    bool read_blocks();
    bool read_entities();

    // Outcome of reading one entity.
    enum class Entity_read { made, nothing, terminated };
    // One entity of the named kind, whose group 0 has just been read: made (entity and the index
    // of its layer in layers set), nothing (a kind passed over), or the terminating name met.
    // DXF_read_exception for a damaged record.
    Entity_read read_entity(std::string_view name, std::string_view terminator, std::unique_ptr<DXF_Entity> &entity,
                            std::size_t &layer);
    // Fills the record from the groups up to the next group 0, which is pushed back; false when
    // the input ends or a code line is no group code. Its texts are decoded to UTF-8.
    bool read_entity_groups(abstract_entity &record);

    // Every layer read or created while reading, in that order.
    std::vector<std::unique_ptr<DXF_Layer>> layers;

private:
    // Reads the next line into FValue; false at the end of the input (a last line without a
    // line break included) or when a read fails.
    bool read_line();
    bool read_line_slow(std::size_t taken);
    bool fill_buffer();
    // The next group of a section, a table or an entry: a line where a code should stand that is
    // no group code is passed over, as what is left of a damaged record; false at the end of the
    // input.
    bool section_group(int &code);
    void skip(std::string_view name);
    // Passes over groups up to the next group 0: a record (its name the current value), the
    // terminating name (read; none when empty), or the end of the input.
    enum class Next { record, ended, out };
    Next next_record(std::string_view terminator);
    bool read_point(Point3D &p);
    // The name group 2 and, when wanted, the colour group 62 of a table entry, wherever they
    // stand in it; the entry's groups up to the next group 0, which is pushed back.
    bool read_table_entry(std::string &name, int *colour);
    bool read_layer_table();
    bool read_vport_table();
    bool read_block();
    // Entities up to the group 0 of the terminating name, filed on their layers or, with a
    // block, into the block.
    bool read_entity_list(std::string_view terminator, Block_ *block);
    // A record and the index of the layer its group 8 names (found or created); false when the
    // record cannot be read.
    bool read_record_with_layer(abstract_entity &record, std::size_t &layer);
    std::size_t layer_index(std::string_view name);
    std::unique_ptr<Attrib_> make_attrib(const abstract_entity &record) const;
    // The record whose group 0 was just read and the records that follow it; the entity (none
    // for a mesh whose size does not match its vertices) and the index of its layer.
    std::unique_ptr<DXF_Entity> read_insert(std::string_view name, std::size_t &layer);
    std::unique_ptr<DXF_Entity> read_polyline(std::string_view name, std::size_t &layer);
    // Whether a record of the kind follows in an attribute or vertex sequence (its group 0 read);
    // false at the SEQEND that ends the sequence, or at another record, which is left to be read
    // next. The entity fails when no group can be read.
    bool next_in_sequence(std::string_view kind, std::string_view name);
    // Passes over the rest of an attribute or vertex sequence, up to and with its SEQEND.
    void skip_sequence();
    [[noreturn]] void fail_entity(std::string_view name) const;

    DXF_reader_ui &FUi;
    TRegularFile FFile;
    std::int64_t FSize = 0;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FLength = 0;
    std::size_t FPos = 0;
    // File offset of the buffer's first byte.
    std::int64_t FStart = 0;
    std::int64_t FMark = 0;
    // 0 while there is more to read; -1 at the end of the input, 1 after a read that failed.
    int FStatus = 0;
    int FCode = NoGroup;
    std::string_view FValue;
    // A value line that is not read whole from the buffer, cut to MaxValueBytes.
    char FLine[MaxValueBytes + 1]{};
    bool FPushed = false;
    int FPushedCode = 0;
    std::size_t FPushedLength = 0;
    char FPushedValue[MaxValueBytes + 1]{};
    long long FLineNumber = 0;
    std::int64_t FBytesRead = 0;
    long long FStepsShown = 0;
    Point3D emin{};
    Point3D emax{};
    std::vector<std::string> *FSkipped = nullptr;
    // First layer of each name; the last layer looked up.
    std::unordered_map<std::string, std::size_t> FLayerIndex;
    std::string FLastLayerName;
    std::size_t FLastLayer = SIZE_MAX;
    // Layer "0"'s list of blocks once there is one, and the first block of each name.
    Entity_List *FBlocks = nullptr;
    std::unordered_map<std::string, Block_ *> FBlockIndex;
    abstract_entity FRecord;
    abstract_entity FPartRecord;
    // Texts (names, tags, prompts, text values) by the header's code page and version.
    DXF_Text_decoder FText;
};

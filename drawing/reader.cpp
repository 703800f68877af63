/*
 * Reads a DXF drawing file into layers of entities. The file is read through one fixed buffer:
 * fill_buffer moves the window, read_line and read_group take fast paths over the buffered bytes
 * and fall back to read_line_slow, and push_back keeps one group so the next read_group returns it
 * again. FValue is only a view into the buffer, FLine or the pushed copy, so it holds only until
 * the next read. read_all marks a place, searches for each section in turn and rewinds on failure;
 * the table and entity readers are built on next_record, and create_from_dxf wraps the whole run
 * and moves the layers into a DXF_Object.
 */
#include "drawing/reader.h"

#include "drawing/blocks.h"
#include "drawing/polylines.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// 64 KiB; fill_buffer never asks the file for more than this at once.
constexpr std::size_t BufferSize = 1 << 16;
constexpr std::string_view ReadingText = "Reading DXF file...";
constexpr std::string_view WarningTitle = "DXF read error warning";
constexpr std::string_view ErrorTitle = "DXF Read Error";
// How long a note about a missing section stays up before reading goes on.
constexpr int PauseMilliseconds = 1500;

// Only space and tab: a carriage return is not a blank, so it never gets trimmed here.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    // tolower is given an unsigned char, since a negative char value would be out of its range.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first LF in [p, end), or null; cr becomes the first carriage return met on the way (or
// one after the LF), when there is one. Eight bytes at a time: a byte equal to c makes the
// word's bytes x c zero, and the lowest zero byte of a word is found exactly.
const char *FindLineEnd(const char *p, const char *end, const char *&cr)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
    // A byte of v that is zero sets its high bit in the result; bytes above a true zero can be set
    // falsely by the borrow, but the lowest set byte is always a true zero.
    auto zero_bytes = [](std::uint64_t v) { return (v - Ones) & ~v & Highs; };
    // Little-endian only, so that the lowest bits of the word are the byte at p; other machines,
    // and the last fewer than eight bytes, go through the byte loop below.
    while (std::endian::native == std::endian::little && end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t lf = zero_bytes(word ^ (Ones * '\n'));
        // Only the first carriage return is kept; one found after the LF in the same word is still
        // stored, and callers compare cr with the LF.
        if (!cr) {
            if (const std::uint64_t r = zero_bytes(word ^ (Ones * '\r')))
                cr = p + std::countr_zero(r) / 8;
        }
        if (lf)
            return p + std::countr_zero(lf) / 8;
        p += 8;
    }
    // Bytes one at a time, for the tail and for big-endian machines.
    for (; p < end; ++p) {
        if (*p == '\n')
            return p;
        if (*p == '\r' && !cr)
            cr = p;
    }
    return nullptr;
}

// Digits alone, as a number of 0 or more that fits 32 bits.
bool ParseDigits(std::string_view text, int &value)
{
    // Nine digits at most, so 999999999 is the largest and v * 10 never overflows an int; longer
    // texts are left to the caller's general path.
    if (text.empty() || text.size() > 9)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// A whole text as a 32-bit integer: blanks around it, an optional sign, decimal digits.
bool ParseInteger(std::string_view text, int &value)
{
    // The common case of bare digits needs no trimming or from_chars.
    if (ParseDigits(text, value))
        return true;
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes no plus sign, so it is dropped here; a digit must follow, which refuses "+"
    // and "+-5".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return false;
    }
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out-of-range numbers and trailing characters both fail.
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// A group code line: leading blanks, then a number of 0 or more and nothing after it.
bool ParseCode(std::string_view text, int &code)
{
    // Only leading blanks are trimmed: "  10" gives 10, while "10 " and "-1" are refused.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    if (ParseDigits(text, code))
        return true;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), code);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && code >= 0;
}

// Where a section stands in a drawing file; -1 for a section this reader does not read.
int SectionOrder(std::string_view name)
{
    // The order here is the order read_all reads the sections in.
    constexpr std::string_view order[] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};
    for (int i = 0; i < 4; ++i)
        if (name == order[i])
            return i;
    return -1;
}

// A plain decimal of at most 15 digits ("-12.375"): the digits as a whole number are exact in a
// double, and so is the power of ten that scales them, so one division gives the correctly
// rounded value, as the general conversion would. Anything else is left to that conversion.
bool ParsePlainDecimal(std::string_view text, double &value)
{
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text.data(), *end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    // 16 characters after the sign is the most that 15 digits and a point can take.
    if (end - p > 16)
        return false;
    std::uint64_t digits = 0;
    const char *start = p;
    // The unsigned cast makes characters below '0' wrap to large values, so one comparison tests
    // for a digit.
    while (p < end && static_cast<unsigned>(*p - '0') < 10)
        digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    long whole = p - start, decimals = 0;
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        while (p < end && static_cast<unsigned>(*p - '0') < 10)
            digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        decimals = p - fraction;
    }
    // Example: "-12.375" gives digits 12375, whole 2, decimals 3, and 12375 / 1e3 = 12.375. "12."
    // and ".5" pass; "", "-", ".", "1e5" and a 16-digit text are refused.
    if (p != end || whole + decimals == 0 || whole + decimals > 15)
        return false;
    double v = static_cast<double>(digits);
    if (decimals > 0)
        v /= Powers[decimals];
    value = negative ? -v : v;
    return true;
}

// Of length 1; a direction of no length stays as it is (the entity then takes the z axis).
Point3D UnitDirection(const Point3D &p)
{
    // Dividing by the largest component first keeps the length from overflowing or underflowing
    // when it is computed.
    const double m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    // Zero and infinite sizes are returned unchanged.
    if (!(m > 0) || !std::isfinite(m))
        return p;
    return NormalisePoint({p.x / m, p.y / m, p.z / m});
}

std::string OpenError(const std::string &file_name, const std::string &reason)
{
    return "Cannot open \"" + file_name + "\": " + reason;
}

} // namespace

// ---------------------------------------------------------------------------
// DXF_read_exception and abstract_entity
// ---------------------------------------------------------------------------

DXF_read_exception::DXF_read_exception(const std::string &text, long long line_number)
    : std::runtime_error(
          line_number >= 0 ? text + "\r\nError occured at or near line number " + std::to_string(line_number) : text)
{
}

// Called before every record, so no value carries over from the record read before it.
void abstract_entity::reset()
{
    for (Point3D &p : point)
        p = {};
    elevation = thickness = size = angle = end_angle = 0;
    scale = {};
    colour = follows = flags = 0;
    for (int &c : count)
        c = 0;
    text.clear();
    name.clear();
    prompt.clear();
    layer.clear();
    // The default extrusion is the z axis; read_entity_groups normalises only directions that
    // differ from it.
    extrusion = ZAxis3D;
}

// ---------------------------------------------------------------------------
// Opening, buffer and lines
// ---------------------------------------------------------------------------

DXF_Reader::DXF_Reader(const std::string &file_name, DXF_reader_ui &ui) : FUi(ui)
{
    // Opened without blocking, so that a named pipe never holds the open up; the status of what
    // was opened then refuses what is no regular file.
    if (!FFile.Open(file_name)) {
        // A failure at the open step reports the system's reason; any other failure means the path
        // was opened but is no regular file.
        const TFileFailure &failure = FFile.Failure();
        if (failure.Step == TFileFailure::TStep::Open)
            throw DXF_io_error(OpenError(file_name, failure.System));
        const bool folder = failure.Step == TFileFailure::TStep::NotRegular && failure.Kind == TFileKind::Folder;
        throw DXF_io_error(OpenError(file_name, folder ? "the path names a folder" : "the path names no regular file"));
    }
    FSize = static_cast<std::int64_t>(FFile.Size());
    FBuffer = std::make_unique<char[]>(BufferSize);
    // One progress step for each ProgressBlock bytes of file.
    FUi.reset_progress(FSize / ProgressBlock);
}

DXF_Reader::~DXF_Reader() = default;

// The layer index and block pointers refer into layers, so they are cleared before the layers are
// moved out.
std::vector<std::unique_ptr<DXF_Layer>> DXF_Reader::release_layers()
{
    FLayerIndex.clear();
    FLastLayer = SIZE_MAX;
    FBlocks = nullptr;
    FBlockIndex.clear();
    return std::move(layers);
}

// FStart first moves past the bytes already buffered; after rewind_to_mark sets FLength to 0, this
// makes the next read start at the mark.
bool DXF_Reader::fill_buffer()
{
    FStart += static_cast<std::int64_t>(FLength);
    FLength = 0;
    FPos = 0;
    const std::int64_t left = FSize - FStart;
    // FStatus: 0 for a filled buffer, -1 for end of file, 1 for a read error.
    if (left <= 0) {
        FStatus = -1;
        return false;
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, BufferSize));
    const std::int64_t got = FFile.ReadAt(static_cast<std::uint64_t>(FStart), FBuffer.get(), want);
    if (got <= 0) {
        FStatus = got < 0 ? 1 : -1;
        return false;
    }
    FLength = static_cast<std::size_t>(got);
    FStatus = 0;
    // Bytes read again after a rewind are counted again, so the progress shown can only grow.
    FBytesRead += got;
    const long long steps = FBytesRead / ProgressBlock;
    if (steps > FStepsShown) {
        FUi.advance_progress(steps - FStepsShown);
        FStepsShown = steps;
    }
    return true;
}

bool DXF_Reader::read_line()
{
    // The line number goes up even when no line can be read.
    ++FLineNumber;
    if (FStatus != 0)
        return false;
    // Most lines lie whole in the buffer and hold no carriage return but the one that ends them:
    // their value is the buffer's bytes.
    const char *begin = FBuffer.get() + FPos;
    const char *end = FBuffer.get() + FLength;
    const char *p = begin;
    int returns = 0;
    while (p < end && *p != '\n')
        returns += *p++ == '\r';
    if (p < end) {
        std::size_t n = static_cast<std::size_t>(p - begin);
        // returns == 1 means the line holds a carriage return, so n is at least 1 here; only a CR
        // right before the LF is dropped.
        if (returns == 1 && begin[n - 1] == '\r') {
            --n;
            returns = 0;
        }
        // A stray carriage return, an over-long line, or a line running past the buffer's end
        // takes read_line_slow from the same start, since FPos is still unchanged.
        if (returns == 0 && n <= MaxValueBytes) {
            FPos += static_cast<std::size_t>(p - begin) + 1;
            FValue = {begin, n};
            return true;
        }
    }
    return read_line_slow(0);
}

// Copies the line into FLine: every byte but carriage returns, up to MaxValueBytes of them.
bool DXF_Reader::read_line_slow(std::size_t taken)
{
    for (;;) {
        // At end of file the bytes gathered so far become FValue, but false is returned, so a last
        // line with no LF counts as unread.
        if (FPos >= FLength && !fill_buffer()) {
            FValue = {FLine, taken};
            return false;
        }
        const char *begin = FBuffer.get() + FPos;
        const char *end = FBuffer.get() + FLength;
        const auto *lf = static_cast<const char *>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        const char *stop = lf ? lf : end;
        // Bytes past MaxValueBytes are dropped, but the scan still runs on to the LF.
        for (const char *p = begin; p < stop && taken < MaxValueBytes; ++p)
            if (*p != '\r')
                FLine[taken++] = *p;
        FPos = static_cast<std::size_t>(stop - FBuffer.get()) + (lf ? 1 : 0);
        if (lf) {
            FValue = {FLine, taken};
            return true;
        }
    }
}

int DXF_Reader::read_group()
{
    // A pushed group comes back without moving the buffer or the line number.
    if (FPushed) {
        FPushed = false;
        FValue = {FPushedValue, FPushedLength};
        return FCode = FPushedCode;
    }
    // Most groups are a short code line of digits and a value line, both whole in the buffer and
    // ended by LF or CR LF: read them in one pass. Anything else takes the long way, from the
    // same place.
    {
        const char *p = FBuffer.get() + FPos;
        const char *end = FBuffer.get() + FLength;
        while (p < end && IsBlank(*p))
            ++p;
        int code = 0, digits = 0;
        // Nine digits at most, as in ParseDigits, so code cannot overflow.
        while (p < end && *p >= '0' && *p <= '9' && digits < 9) {
            code = code * 10 + (*p++ - '0');
            ++digits;
        }
        if (p < end && *p == '\r')
            ++p;
        // The code line must end right after its digits; trailing blanks or a line split over the
        // buffer's end go the long way.
        if (digits > 0 && p < end && *p == '\n') {
            const char *begin = p + 1;
            const char *cr = nullptr;
            const char *lf = FindLineEnd(begin, end, cr);
            if (lf) {
                std::size_t n = static_cast<std::size_t>(lf - begin);
                // A carriage return in the line other than one right before its LF takes the long way.
                if (cr && cr < lf) {
                    if (cr != lf - 1)
                        n = MaxValueBytes + 1;
                    else
                        --n;
                }
                if (n <= MaxValueBytes) {
                    FPos = static_cast<std::size_t>(lf - FBuffer.get()) + 1;
                    // Two lines, the code and the value, are taken at once.
                    FLineNumber += 2;
                    FValue = {begin, n};
                    return FCode = code;
                }
            }
        }
    }
    // Empty lines before a code line are passed over.
    do {
        if (!read_line())
            return FCode = NoGroup;
    } while (FValue.empty());
    int code = 0;
    // A code line that is no valid code gives NoGroup after taking only that line; section_group
    // then goes on from the next line.
    if (!ParseCode(FValue, code))
        return FCode = NoGroup;
    if (!read_line())
        return FCode = NoGroup;
    return FCode = code;
}

void DXF_Reader::push_back(int code, std::string_view value)
{
    // The value is copied, since it may point into the buffer, which the next fill overwrites;
    // memmove because it may already be FPushedValue itself. Only one group is kept, and values
    // are cut to MaxValueBytes.
    FPushedLength = std::min(value.size(), MaxValueBytes);
    std::memmove(FPushedValue, value.data(), FPushedLength);
    FPushedCode = code;
    FPushed = true;
    FCode = code;
    FValue = {FPushedValue, FPushedLength};
}

// The value is copied into a string because FValue lasts only until the next read.
bool DXF_Reader::next_group(int &code, std::string &value)
{
    code = read_group();
    if (code < 0)
        return false;
    value.assign(FValue);
    return true;
}

double DXF_Reader::value_as_real() const
{
    double v = 0;
    // The exact fast parse first; anything it refuses goes to TryParseDouble, and failing both
    // throws with the current line number.
    if (!ParsePlainDecimal(FValue, v) && !TryParseDouble(FValue, v))
        throw DXF_read_exception("Invalid Floating point conversion", FLineNumber);
    return v;
}

int DXF_Reader::value_as_integer() const
{
    int v = 0;
    if (!ParseInteger(FValue, v))
        throw DXF_read_exception("Invalid Integer conversion", FLineNumber);
    return v;
}

void DXF_Reader::mark_position()
{
    // The absolute file offset of the next unread byte; a pushed group lies before it, so it is
    // dropped.
    FMark = FStart + static_cast<std::int64_t>(FPos);
    FPushed = false;
}

void DXF_Reader::rewind_to_mark()
{
    FPushed = false;
    // The status is cleared so that reading can resume after an end of file was met.
    FStatus = 0;
    // A mark inside the current buffer needs only FPos moved back.
    if (FMark >= FStart && FMark <= FStart + static_cast<std::int64_t>(FLength)) {
        FPos = static_cast<std::size_t>(FMark - FStart);
        return;
    }
    // The next fill starts at the mark.
    FStart = FMark;
    FLength = 0;
    FPos = 0;
}

bool DXF_Reader::section_group(int &code)
{
    // NoGroup from a bad code line is passed over; only the end of the file stops the search.
    for (;;) {
        code = read_group();
        if (code != NoGroup)
            return true;
        if (at_end())
            return false;
    }
}

void DXF_Reader::skip(std::string_view name)
{
    // Names are recorded only when a list was set with set_skipped_list.
    if (FSkipped)
        FSkipped->emplace_back(name);
}

// One record's groups; here, beside the group reading it calls for every group.
bool DXF_Reader::read_entity_groups(abstract_entity &r)
{
    r.reset();
    for (;;) {
        const int code = read_group();
        switch (code) {
        case NoGroup: return false;
        case 0:
            // The code 0 group starts the next record; pushing it back lets the caller's
            // next_record see it.
            push_back(0, FValue);
            if (!PointsEqual(r.extrusion, ZAxis3D))
                r.extrusion = UnitDirection(r.extrusion);
            return true;
        case 1: FText.decode(FValue, r.text); break;
        case 2: FText.decode(FValue, r.name); break;
        case 3: FText.decode(FValue, r.prompt); break;
        case 8: FText.decode(FValue, r.layer); break;
        case 10:
        case 11:
        case 12:
        // Codes 10 to 13 fill points 0 to 3; the y and z codes below follow the same offsets.
        case 13: r.point[code - 10].x = value_as_real(); break;
        case 20:
        case 21:
        case 22:
        case 23: r.point[code - 20].y = value_as_real(); break;
        case 30:
        case 31:
        case 32:
        case 33: r.point[code - 30].z = value_as_real(); break;
        case 38: r.elevation = value_as_real(); break;
        case 39: r.thickness = value_as_real(); break;
        case 40: r.size = value_as_real(); break;
        case 41: r.scale.x = value_as_real(); break;
        case 42: r.scale.y = value_as_real(); break;
        case 43: r.scale.z = value_as_real(); break;
        case 50: r.angle = value_as_real(); break;
        case 51: r.end_angle = value_as_real(); break;
        case 62: r.colour = value_as_integer(); break;
        case 66: r.follows = value_as_integer(); break;
        case 70: r.flags = value_as_integer(); break;
        case 71:
        case 72:
        case 73:
        // Codes 71 to 74 fill count[0] to count[3].
        case 74: r.count[code - 71] = value_as_integer(); break;
        case 210: r.extrusion.x = value_as_real(); break;
        case 220: r.extrusion.y = value_as_real(); break;
        case 230: r.extrusion.z = value_as_real(); break;
        // Any other group is ignored.
        default: break;
        }
    }
}

// ---------------------------------------------------------------------------
// Sections
// ---------------------------------------------------------------------------

bool DXF_Reader::move_to_section(std::string_view name)
{
    const int wanted = SectionOrder(name);
    for (;;) {
        // An empty terminator never gives Next::ended, so only the end of the file stops here.
        if (next_record({}) == Next::out)
            return false;
        if (FValue != "SECTION") {
            skip(FValue);
            continue;
        }
        int code = 0;
        if (!section_group(code))
            return false;
        if (code != 2) {
            skip(FValue);
            continue;
        }
        if (FValue == name)
            return true;
        const int met = SectionOrder(FValue);
        // Meeting a later known section stops the search, so looking for TABLES (1) stops at
        // BLOCKS (2); unknown names (-1) are passed over, and an unknown wanted name never stops
        // early.
        if (met > wanted && wanted >= 0)
            return false;
        skip(FValue);
    }
}

bool DXF_Reader::read_point(Point3D &p)
{
    for (;;) {
        const int code = read_group();
        // A code 0 ends the search without being pushed back.
        if (code < 0 || code == 0)
            return false;
        if (code == 10)
            break;
    }
    const double x = value_as_real();
    // The group after the 10 is taken as y whatever its code; z is left as it was.
    if (read_group() < 0)
        return false;
    p.x = x;
    p.y = value_as_real();
    return true;
}

bool DXF_Reader::read_header()
{
    for (;;) {
        int code = 0;
        if (!section_group(code))
            return false;
        // Only a code 0 ENDSEC ends the section.
        if (code == 0 && FValue == "ENDSEC")
            return true;
        if (code != 9)
            continue;
        if (FValue == "$EXTMAX") {
            if (!read_point(emax))
                return false;
        } else if (FValue == "$EXTMIN") {
            if (!read_point(emin))
                return false;
        } else if (FValue == "$CECOLOR") {
            // The colour is converted, so a bad value still throws, and then not kept.
            const int next = read_group();
            if (next == 62)
                value_as_integer();
            else if (next >= 0)
                push_back(next, FValue);
        } else if (FValue == "$DWGCODEPAGE" || FValue == "$ACADVER") {
            // The code page and the version say how the file's texts are to be read.
            const int wanted = FValue == "$DWGCODEPAGE" ? 3 : 1;
            const int next = read_group();
            // $DWGCODEPAGE carries its value in code 3, $ACADVER in code 1.
            if (next == wanted && wanted == 3)
                FText.set_code_page(FValue);
            else if (next == wanted)
                FText.set_version(FValue);
            else if (next >= 0)
                push_back(next, FValue);
        }
    }
}

DXF_Reader::Next DXF_Reader::next_record(std::string_view terminator)
{
    for (;;) {
        int code = 0;
        if (!section_group(code))
            return Next::out;
        // Every code 0 group starts a record; FValue then holds its name.
        if (code == 0)
            return !terminator.empty() && FValue == terminator ? Next::ended : Next::record;
    }
}

bool DXF_Reader::read_tables()
{
    Next next;
    while ((next = next_record("ENDSEC")) == Next::record) {
        if (FValue != "TABLE")
            continue;
        // The group after TABLE should be code 2 naming the table.
        const int code = read_group();
        if (code != 2) {
            if (code >= 0)
                push_back(code, FValue);
            continue;
        }
        if (FValue == "LAYER") {
            if (!read_layer_table())
                return false;
        } else if (FValue == "VPORT") {
            if (!read_vport_table())
                return false;
        } else {
            // Entries of other tables are passed over by next_record, since their records are not
            // named TABLE.
            skip(FValue);
        }
    }
    return next == Next::ended;
}

bool DXF_Reader::read_table_entry(std::string &name, int *colour)
{
    bool named = false;
    name.clear();
    for (;;) {
        int code = 0;
        // At end of file the entry counts as read only when it was named.
        if (!section_group(code))
            return named;
        if (code == 0) {
            push_back(0, FValue);
            return named;
        }
        // Only the first code 2 names the entry; later ones are ignored.
        if (code == 2 && !named) {
            FText.decode(FValue, name);
            named = true;
        } else if (code == 62 && colour) {
            *colour = value_as_integer();
        }
    }
}

bool DXF_Reader::read_layer_table()
{
    std::string name;
    Next next;
    while ((next = next_record("ENDTAB")) == Next::record) {
        if (FValue != "LAYER") {
            skip(FValue);
            continue;
        }
        int colour = 0;
        if (!read_table_entry(name, &colour))
            continue;
        // An entry repeating a layer's name is passed over: the first one holds.
        const std::string fitted = FitText(name);
        // FLayerIndex maps a layer's name to its position in layers.
        if (FLayerIndex.count(fitted))
            continue;
        layers.push_back(std::make_unique<DXF_Layer>(fitted));
        layers.back()->colour_index = colour;
        FLayerIndex.emplace(fitted, layers.size() - 1);
    }
    return next == Next::ended;
}

bool DXF_Reader::read_vport_table()
{
    bool active = false;
    std::string name;
    Next next;
    while ((next = next_record("ENDTAB")) == Next::record) {
        // After the *ACTIVE entry, every later record is passed over unread.
        if (active)
            continue;
        if (FValue != "VPORT") {
            skip(FValue);
            continue;
        }
        if (!read_table_entry(name, nullptr))
            continue;
        // The name is compared without regard to case.
        if (SameTextIgnoringCase(name, "*ACTIVE"))
            active = true;
        else
            skip(name);
    }
    return next == Next::ended;
}

bool DXF_Reader::read_blocks()
{
    Next next;
    while ((next = next_record("ENDSEC")) == Next::record)
        if (FValue == "BLOCK" && !read_block())
            return false;
    return next == Next::ended;
}

bool DXF_Reader::read_block()
{
    std::size_t record_layer = 0;
    if (!read_record_with_layer(FRecord, record_layer))
        return false;
    // Every block is filed on layer "0"; FBlocks is set once, from the first block read.
    DXF_Layer &zero = *layers[layer_index("0")];
    auto block = std::make_unique<Block_>(FRecord.name, FRecord.point[0]);
    Block_ *b = block.get();
    zero.file_entity(std::move(block));
    if (!FBlocks)
        FBlocks = &zero.find_or_create_list(BlockListName);
    // try_emplace keeps the first block of a name in the index.
    FBlockIndex.try_emplace(b->name, b);
    // Open while its entities are read: an insert of it among them is refused.
    Block_visit open(*b);
    return read_entity_list("ENDBLK", b);
}

bool DXF_Reader::read_entities() { return read_entity_list("ENDSEC", nullptr); }

bool DXF_Reader::read_entity_list(std::string_view terminator, Block_ *block)
{
    std::string name;
    for (;;) {
        const Next next = next_record(terminator);
        if (next != Next::record)
            return next == Next::ended;
        // Copied, since FValue changes while the entity is read.
        name.assign(FValue);
        std::unique_ptr<DXF_Entity> entity;
        std::size_t layer = 0;
        Entity_read outcome = Entity_read::nothing;
        try {
            outcome = read_entity(name, terminator, entity, layer);
        } catch (const DXF_read_exception &e) {
            FUi.hide_busy();
            // Declining to continue throws with no line number, so no line text is added to the
            // message.
            if (!FUi.ask_continue(WarningTitle, e.what()))
                throw DXF_read_exception("User aborted", -1);
            FUi.show_busy_with_bar(ReadingText);
            continue;
        } catch (const std::bad_alloc &) {
            // Running out of memory is not recovered from here.
            throw;
        } catch (const std::exception &e) {
            FUi.hide_busy();
            FUi.show_message(e.what());
            FUi.show_busy_with_bar(ReadingText);
            continue;
        }
        // The record named by the terminator ends the list.
        if (outcome == Entity_read::terminated)
            return true;
        if (!entity)
            continue;
        // Entities of a block go into the block, all others onto the layer chosen for the record.
        if (block)
            block->entities.push_back(std::move(entity));
        else
            layers[layer]->file_entity(std::move(entity));
    }
}

// ---------------------------------------------------------------------------
// Whole file and drawing
// ---------------------------------------------------------------------------

bool DXF_Reader::read_all()
{
    FUi.show_busy_with_bar(ReadingText);
    try {
        // The three sections read_all may do without, in file order.
        const struct {
            const char *name;
            bool (DXF_Reader::*read)();
            const char *missing;
        } sections[] = {
            {"HEADER", &DXF_Reader::read_header, "No Header or invalid Header section in DXF file"},
            {"TABLES", &DXF_Reader::read_tables, "No Layers or invalid Tables section in DXF file"},
            {"BLOCKS", &DXF_Reader::read_blocks, "No Blocks or invalid Blocks section in DXF file"},
        };
        for (const auto &s : sections) {
            mark_position();
            if (!move_to_section(s.name) || !(this->*s.read)()) {
                FUi.show_busy(s.missing);
                FUi.pause(PauseMilliseconds);
                // The next search passes over a damaged section met again from here.
                rewind_to_mark();
            }
        }
        FUi.show_busy_with_bar(ReadingText);
        // The entities section must be found and read, or the whole read fails.
        if (!move_to_section("ENTITIES") || !read_entities())
            throw DXF_read_exception("No Entities or invalid Entities section in DXF file", -1);
    } catch (const std::exception &e) {
        // Reading errors, "User aborted", and running out of memory alike end the reading.
        FUi.hide_busy();
        FUi.show_error(ErrorTitle, e.what());
    }
    // Either extent left at the origin means the header gave none; they are rebuilt from every
    // layer, starting from reversed limits of 1e10.
    if (PointsEqual(emin, Origin3D) || PointsEqual(emax, Origin3D)) {
        FUi.show_busy("File contained no Max/Min extents. Scanning...");
        FUi.pause(PauseMilliseconds);
        emin = {1e10, 1e10, 1e10};
        emax = {-1e10, -1e10, -1e10};
        for (const auto &layer : layers)
            layer->extend_extents(emax, emin);
    }
    FUi.hide_busy();
    // Errors have already been shown to the user, so true is returned in every case.
    return true;
}

std::unique_ptr<DXF_Object> DXF_Object::create_from_dxf(const std::string &file_name, std::vector<std::string> *skipped,
                                                        DXF_reader_ui &ui)
{
    std::unique_ptr<DXF_Reader> reader;
    try {
        reader = std::make_unique<DXF_Reader>(file_name, ui);
    } catch (const std::exception &e) {
        // A file that cannot be opened still yields a drawing, empty and named by the full path.
        ui.show_error(ErrorTitle, e.what());
        return std::make_unique<DXF_Object>(file_name);
    }
    reader->set_skipped_list(skipped);
    if (!reader->read_all())
        return std::make_unique<DXF_Object>(file_name);
    // Only the part after the last '/' names the drawing.
    const std::size_t slash = file_name.find_last_of('/');
    auto drawing = std::make_unique<DXF_Object>(slash == std::string::npos ? file_name : file_name.substr(slash + 1));
    drawing->emin = reader->extents_min();
    drawing->emax = reader->extents_max();
    drawing->layers = reader->release_layers();
    return drawing;
}

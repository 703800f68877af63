/*
 * Builds group lines in FBuffer, of which the first FLength bytes are used: code() reserves room
 * and writes the code line, the value goes straight into the buffer, and line_end() advances
 * FLength. Numbers pass usable(), which spoils the innermost open record for a value that is not
 * finite, and end_record() cuts such a record away. flush() hands on only what precedes the first
 * open record.
 */
#include "drawing/output.h"

#include "base/numtext.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Size of the pieces handed to the file.
constexpr std::size_t PieceSize = std::size_t{1} << 20;
// Room of the exponent form: sign, 17 digits, point, "E", sign, three digits.
constexpr std::size_t ExponentRoom = 32;

// The shortest exponent form that reads back as the same finite value ("1E+308", "-2.5E-300").
char *ExponentTo(char *dst, double value)
{
    // to_chars gives the shortest round-trip digits in scientific form, "4e-04" for 0.0004,
    // written as "4E-04".
    char *end = std::to_chars(dst, dst + ExponentRoom, value, std::chars_format::scientific).ptr;
    std::replace(dst, end, 'e', 'E');
    return end;
}

} // namespace

DXF_Output::DXF_Output() = default;

DXF_Output::DXF_Output(Trial) : FTrial(true) {}

DXF_Output::DXF_Output(std::FILE *file) : FFile(file) { FBuffer.resize(PieceSize); }

// With a file, held text goes out first; the buffer grows only when an open record keeps the room
// from freeing, to double its size or at least the need.
char *DXF_Output::room(std::size_t n)
{
    if (FLength + n > FBuffer.size()) {
        if (FFile)
            flush();
        if (FLength + n > FBuffer.size())
            FBuffer.resize(std::max(FBuffer.size() * 2, FLength + n));
    }
    return FBuffer.data() + FLength;
}

// The 16 extra bytes hold the code's digits and two CR LF pairs. FLength moves only in line_end,
// so a half-written group counts for nothing.
char *DXF_Output::code(int code, std::size_t value_room)
{
    char *p = room(value_room + 16);
    p = std::to_chars(p, p + 12, code).ptr;
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

void DXF_Output::line_end(char *end)
{
    *end++ = '\r';
    *end++ = '\n';
    FLength = static_cast<std::size_t>(end - FBuffer.data());
}

void DXF_Output::text(int c, std::string_view value)
{
    if (FTrial)
        return;
    if (!DXF_Text_encoder::plain(value, MaxValueBytes)) {
        FEncoded.clear();
        FEncoder.append(value, FEncoded, MaxValueBytes);
        value = FEncoded;
    }
    char *p = code(c, value.size());
    if (!value.empty())
        std::memcpy(p, value.data(), value.size());
    line_end(p + value.size());
}

void DXF_Output::integer(int c, long long value)
{
    if (FTrial)
        return;
    char *p = code(c, 24);
    line_end(std::to_chars(p, p + 24, value).ptr);
}

double DXF_Output::usable(double value)
{
    if (std::isfinite(value))
        return value;
    if (!FRecords.empty())
        FRecords.back().spoilt = true;
    return 0;
}

void DXF_Output::number(int c, double value) { fixed_number(c, value, false); }

void DXF_Output::nonzero_number(int c, double value) { fixed_number(c, value, true); }

// usable() runs before the trial check, so a trial run still spoils records. 0.0004 gives "0.000",
// with no digit 1 to 9, so keep_nonzero writes "4E-04".
void DXF_Output::fixed_number(int c, double value, bool keep_nonzero)
{
    value = usable(value);
    if (FTrial)
        return;
    char *p = code(c, FixedTextRoom);
    char *end = FormatFixedTo(p, value, 3);
    const auto madeZero = [&] {
        return value != 0 && std::none_of(p, end, [](char ch) { return ch >= '1' && ch <= '9'; });
    };
    if (static_cast<std::size_t>(end - p) > MaxTextBytes || (keep_nonzero && madeZero()))
        end = ExponentTo(p, value);
    line_end(end);
}

void DXF_Output::general_number(int c, double value)
{
    value = usable(value);
    if (FTrial)
        return;
    const std::string text = GeneralNumberText(value);
    double back = 0;
    if (TryParseDouble(text, back)) {
        this->text(c, text);
        return;
    }
    char *p = code(c, ExponentRoom);
    line_end(ExponentTo(p, value));
}

void DXF_Output::scientific_number(int c, double value)
{
    value = usable(value);
    if (!FTrial)
        text(c, ScientificNumberText(value));
}

void DXF_Output::point(int n, const Point3D &p)
{
    number(n, p.x);
    number(n + 10, p.y);
    number(n + 20, p.z);
}

void DXF_Output::begin_record() { FRecords.push_back({FLength, false}); }

// Needs a matching begin_record. A spoilt record is cut away with any records nested in it; its
// mark does not pass to the record around it.
bool DXF_Output::end_record()
{
    const Record record = FRecords.back();
    FRecords.pop_back();
    if (!record.spoilt)
        return true;
    FLength = record.start;
    ++FLeftOut;
    return false;
}

// With 100 bytes held and a record open at 60: 60 are written, 40 moved to the front, the record
// then starting at 0. After a failed write the part is still dropped; errno 0 is reported as EIO.
bool DXF_Output::flush()
{
    if (!FFile)
        return true;
    // What an open record holds may still be taken back: it stays, moved to the front.
    const std::size_t done = FRecords.empty() ? FLength : FRecords.front().start;
    if (FError.empty() && done > 0 && std::fwrite(FBuffer.data(), 1, done, FFile) != done)
        FError = std::strerror(errno ? errno : EIO);
    if (done < FLength)
        std::memmove(FBuffer.data(), FBuffer.data() + done, FLength - done);
    FLength -= done;
    for (Record &r : FRecords)
        r.start -= done;
    return FError.empty();
}

#include "drawing/output.h"

#include "base/numtext.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// Size of the pieces handed to the file.
constexpr std::size_t PieceSize = std::size_t{1} << 20;

} // namespace

DXF_Output::DXF_Output() = default;

DXF_Output::DXF_Output(std::FILE *file) : FFile(file) { FBuffer.resize(PieceSize); }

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
    char *p = code(c, value.size());
    if (!value.empty())
        std::memcpy(p, value.data(), value.size());
    line_end(p + value.size());
}

void DXF_Output::integer(int c, long long value)
{
    char *p = code(c, 24);
    line_end(std::to_chars(p, p + 24, value).ptr);
}

void DXF_Output::number(int c, double value)
{
    char *p = code(c, FixedTextRoom);
    line_end(FormatFixedTo(p, value, 3));
}

void DXF_Output::point(int n, const Point3D &p)
{
    number(n, p.x);
    number(n + 10, p.y);
    number(n + 20, p.z);
}

bool DXF_Output::flush()
{
    if (!FFile)
        return true;
    if (FError.empty() && FLength > 0 && std::fwrite(FBuffer.data(), 1, FLength, FFile) != FLength)
        FError = std::strerror(errno ? errno : EIO);
    FLength = 0;
    return FError.empty();
}

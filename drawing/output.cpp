#include "drawing/output.h"

#include "base/numtext.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// Size of the pieces handed to the file.
constexpr std::size_t PieceSize = std::size_t{1} << 20;

} // namespace

DXF_Output::DXF_Output() = default;

DXF_Output::DXF_Output(std::FILE *file) : FFile(file) { FBuffer.reserve(PieceSize + 4 * FixedTextRoom); }

void DXF_Output::reserve_room()
{
    if (FFile && FBuffer.size() >= PieceSize)
        flush();
}

void DXF_Output::code(int code)
{
    reserve_room();
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, code);
    FBuffer.append(buf, res.ptr);
    FBuffer += "\r\n";
}

void DXF_Output::text(int c, std::string_view value)
{
    code(c);
    FBuffer += value;
    FBuffer += "\r\n";
}

void DXF_Output::integer(int c, long long value)
{
    code(c);
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    FBuffer.append(buf, res.ptr);
    FBuffer += "\r\n";
}

void DXF_Output::number(int c, double value)
{
    code(c);
    char buf[FixedTextRoom + 2];
    char *end = FormatFixedTo(buf, value, 3);
    *end++ = '\r';
    *end++ = '\n';
    FBuffer.append(buf, end);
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
    if (FError.empty() && !FBuffer.empty() && std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile) != FBuffer.size())
        FError = std::strerror(errno ? errno : EIO);
    FBuffer.clear();
    return FError.empty();
}

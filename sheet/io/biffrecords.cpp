/*
 * Encodes record bodies and text for the binary spreadsheet writers. Bytes appends little-endian
 * integers and doubles to a buffer, and PatchU32 overwrites a value already written. RecordStream
 * frames each body with its id and length and splits long bodies into CONTINUE records. Text
 * becomes UTF-16, or code page 874 through a byte table built once from iconv.
 */
#include "sheet/io/biffrecords.h"

#include "base/utf.h"

#include <iconv.h>

#include <cstring>
#include <unordered_map>

namespace sheet::io::biff {

Bytes &Bytes::F64(double v)
{
    // The double's bit pattern is copied out and written low byte first, eight bytes in all.
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        FData += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return *this;
}

// Overwrites four bytes at `at` in place, low byte first, for a length or offset known only after
// later bytes were appended; the caller keeps at + 4 within the string.
void PatchU32(std::string &data, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void RecordStream::Record(std::uint16_t id, std::string_view body)
{
    const std::size_t max = MaxBody();
    std::uint16_t currentId = id;
    // The do-while writes one header even for an empty body, so Record(id) gives a record of
    // length zero. Only the first piece carries `id`: in BIFF8 a 10000-byte body becomes 8224
    // bytes under `id` and 1776 under CONTINUE.
    do {
        const std::size_t n = std::min(body.size(), max);
        FOut += static_cast<char>(currentId & 0xFF);
        FOut += static_cast<char>(currentId >> 8);
        FOut += static_cast<char>(n & 0xFF);
        FOut += static_cast<char>(n >> 8);
        FOut.append(body.substr(0, n));
        body.remove_prefix(n);
        currentId = Continue;
    } while (!body.empty());
}

namespace {

// Unicode → CP874 for the upper half of the code page, built once with iconv from the
// code page's own definition.
const std::unordered_map<char32_t, unsigned char> &Cp874Table()
{
    static const std::unordered_map<char32_t, unsigned char> table = [] {
        std::unordered_map<char32_t, unsigned char> t;
        iconv_t cd = iconv_open("UTF-32LE", "CP874");
        // If iconv cannot open the code page, the table stays empty and every non-ASCII character
        // converts to '?'.
        if (cd == reinterpret_cast<iconv_t>(-1))
            return t;
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            char in[1] = {static_cast<char>(byte)};
            unsigned char outBuf[8] = {};
            char *inPtr = in;
            char *outPtr = reinterpret_cast<char *>(outBuf);
            std::size_t inLeft = 1, outLeft = sizeof outBuf;
            // Resetting the converter before each byte keeps one byte's state from affecting the
            // next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Any result other than exactly four output bytes, one UTF-32 code point, leaves the
            // byte out of the table.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 4)
                continue; // undefined in the code page
            const char32_t cp = outBuf[0] | (outBuf[1] << 8) | (outBuf[2] << 16) | (char32_t(outBuf[3]) << 24);
            t.emplace(cp, static_cast<unsigned char>(byte));
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text, bool &malformed) { return ::Utf8ToUtf16(text, &malformed); }

std::string Utf8ToCp874(std::string_view text, bool &lost)
{
    std::string out;
    out.reserve(text.size());
    const auto &table = Cp874Table();
    for (std::size_t i = 0; i < text.size();) {
        // DecodeUtf8 advances i past the sequence; a negative result is handled like a character
        // the table lacks.
        const long cp = DecodeUtf8(text, i);
        if (cp >= 0 && cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        auto it = cp >= 0 ? table.find(static_cast<char32_t>(cp)) : table.end();
        if (it == table.end()) {
            out += '?';
            // `lost` is only ever set here, never cleared, so the caller starts it false.
            lost = true;
        } else {
            out += static_cast<char>(it->second);
        }
    }
    return out;
}

} // namespace sheet::io::biff

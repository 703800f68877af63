// Record layer shared by the binary spreadsheet writers (BIFF2, BIFF5, BIFF8): byte
// buffers, records with CONTINUE splitting, and the text encodings the versions use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sheet::io::biff {

enum class Version { Biff2, Biff5, Biff8 };

// Little-endian byte buffer for record bodies.
class Bytes {
public:
    Bytes &U8(unsigned v)
    {
        FData += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes &U16(unsigned v)
    {
        FData += static_cast<char>(v & 0xFF);
        FData += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    Bytes &U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FData += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes &F64(double v);
    Bytes &Raw(std::string_view bytes)
    {
        FData.append(bytes);
        return *this;
    }
    Bytes &Zeros(std::size_t n)
    {
        FData.append(n, '\0');
        return *this;
    }
    std::size_t Size() const { return FData.size(); }
    const std::string &Data() const { return FData; }
    std::string &Data() { return FData; }
    void Clear() { FData.clear(); }

private:
    std::string FData;
};

void PatchU32(std::string &data, std::size_t at, std::uint32_t v);

// Writes records to a byte stream. A body longer than the version's record limit goes on
// in CONTINUE records.
class RecordStream {
public:
    explicit RecordStream(Version v) : FVersion(v) {}
    static constexpr std::uint16_t Continue = 0x003C;

    // Largest record body: 8224 bytes in BIFF8, 2080 before.
    std::size_t MaxBody() const { return FVersion == Version::Biff8 ? 8224 : 2080; }
    Version GetVersion() const { return FVersion; }

    void Record(std::uint16_t id, std::string_view body);
    void Record(std::uint16_t id, const Bytes &body) { Record(id, std::string_view(body.Data())); }
    void Record(std::uint16_t id) { Record(id, std::string_view()); }
    // The stream so far, for positions of records and for records written by hand (the
    // shared string table, whose CONTINUE records must not split a string's header).
    std::size_t Position() const { return FOut.size(); }
    std::string &Data() { return FOut; }
    void Reserve(std::size_t n) { FOut.reserve(n); }

private:
    Version FVersion;
    std::string FOut;
};

// UTF-8 → UTF-16. Malformed sequences become U+FFFD and set `malformed`.
std::u16string Utf8ToUtf16(std::string_view text, bool &malformed);

// UTF-8 → Windows code page 874 (Thai, a superset of ASCII). Characters the code page
// cannot hold become "?" and set `lost`.
std::string Utf8ToCp874(std::string_view text, bool &lost);

inline constexpr std::uint16_t CodePageThai = 874;
inline constexpr std::uint16_t CodePageUtf16 = 1200;

} // namespace sheet::io::biff

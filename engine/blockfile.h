// Traverse files (".trv"): the reader and writer.
//
// Current layout (version 2.0 and above; all numbers little-endian):
//
//   offset  size  content
//        0  1290  TFileHeader
//     1290  8449  TProjectInfo  (UTF-16LE texts, reserved block, sign-separator byte)
//     9739   534  TDatumInfo
//    10273    26  TUTMSettings
//    10299     4  int32: number of lines - 1 (-1 when there are none)
//    10303   ...  per line: int32 byte count L, then L bytes of UTF-8 text, no terminator
//
// Files of a version below 2.0 use the old layout (blockfile_legacy.h) and are converted when
// read; files are always written in the current layout.
//
// The lines are the input grid's rows as the grid writes them (cells joined by TAB); they are
// opaque here. In memory a line is a std::string holding the line's UTF-8 bytes exactly as
// stored in the file; a line read back ends at its first zero byte, if any.
//
// A traverse file is untrusted input. The reader checks every count and length against the
// bytes that remain: a damaged, truncated or crafted file makes LoadFile return false with a
// reason in LastError(), leaves the object's records and lines as they were and never reads
// past the end of the file. A path that names no regular file (a folder, a named pipe, a
// device) is refused before it is opened, and a file larger than MaxTraverseFileSize from
// its size before it is read. At most TraverseKeptLineLimit lines are kept; so whatever a
// file holds, reading it takes at most about twice the file's size in memory.
//
// Saving is atomic: the file is written beside the target under a temporary name, flushed to
// disk and renamed over the target, so a failed save leaves an existing file untouched. A
// target that is a symbolic link stays one (the file it names is replaced), the permission
// bits of the file replaced are kept, and a read-only file is refused (base/atomicfile.h).
#pragma once

#include "base/bytestream.h"
#include "engine/datamanager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TShortString128 = TShortString<128>;

#pragma pack(push, 1)

struct TFileHeader {
    TShortString128 CompanyName;
    TShortString128 FileDescription;
    TShortString128 FileVersion;
    TShortString128 InternalName;
    TShortString128 LegalCopyright;
    TShortString128 LegalTrademarks;
    TShortString128 OriginalFilename;
    TShortString128 ProductName;
    TShortString128 ProductVersion;
    TShortString128 Comments;
};

#pragma pack(pop)

static_assert(sizeof(TShortString128) == 129);
static_assert(sizeof(TFileHeader) == 1290, "TFileHeader must be 1290 bytes");
static_assert(offsetof(TFileHeader, LegalCopyright) == 516);
static_assert(offsetof(TFileHeader, ProductName) == 903);
static_assert(offsetof(TFileHeader, Comments) == 1161);

// Every byte zero.
TFileHeader MakeFileHeader();

bool operator==(const TFileHeader &a, const TFileHeader &b);

// The two header texts a traverse file must carry to be accepted. Every header the program
// writes must hold them in ProductName and LegalCopyright.
inline constexpr std::string_view TraverseProductName = "Quandrelite";
inline constexpr std::string_view TraverseLegalCopyright = "Copyright (c) Darezored";

// True when ProductName and LegalCopyright hold exactly the two signature texts.
bool HasTraverseSignature(const TFileHeader &header);

// Offsets and sizes of the current layout.
inline constexpr std::size_t TraverseProjectInfoOffset = 1290;
inline constexpr std::size_t TraverseDatumInfoOffset = 9739;
inline constexpr std::size_t TraverseUTMSettingsOffset = 10273;
inline constexpr std::size_t TraverseLinesOffset = 10299;
// The line area of old files of version 1.2 and below.
inline constexpr std::size_t LegacyTraverseLinesOffset = 2642;

// No traverse file comes near this size; a larger one is refused before it is read.
inline constexpr std::uint64_t MaxTraverseFileSize = std::uint64_t(256) * 1024 * 1024;
// The input grid has 1999 rows for lines (grid rows 1 to 1999), and every file the program
// writes holds that many. The reader keeps no more: further lines are checked like the others
// and counted in TBlockFileReadWrite::LinesNotKept, but not stored (millions of empty lines
// would otherwise take many times the file's size).
inline constexpr std::size_t TraverseKeptLineLimit = 1999;

// One std::string per line, holding the line's UTF-8 bytes.
using TTextLines = std::vector<std::string>;

struct TLegacyProjectBlock;

class TBlockFileReadWrite {
public:
    explicit TBlockFileReadWrite(std::string fileName = {});

    // The last SaveFile succeeded.
    bool Saved = false;
    // Lines to write (SetLines) or the lines read by LoadFile, which the caller may move out;
    // LoadFile keeps the first TraverseKeptLineLimit lines of the file.
    TTextLines Lines;
    // How many lines of the file read follow the first TraverseKeptLineLimit (read, checked
    // and counted, but not kept in Lines); 0 for every file the program writes.
    std::size_t LinesNotKept = 0;
    // Header to write.
    TFileHeader Header{};
    // Header read from the file.
    TFileHeader ReadHeader{};
    TProjectInfo ProjectInfo{};
    TDatumInfo DatumInfo{};
    TUTMSettings UTMSettings{};
    // Path of the file (UTF-8).
    std::string FileName;
    // Version of the file read: major + minor / 100.
    double HeaderVersion = 0;

    void SetHeader(const TFileHeader &header) { Header = header; }
    TFileHeader GetHeader() const { return ReadHeader; }
    void SetLines(TTextLines lines) { Lines = std::move(lines); }

    // Writes Header, the three records and Lines to FileName in the current layout. False when
    // anything failed; an existing file is then left as it was.
    bool SaveFile();
    // Reads FileName. On success fills ReadHeader, the three records, HeaderVersion, Lines and
    // LinesNotKept; on failure changes none of them and LastError() says why.
    bool LoadFile();
    // Why the last SaveFile or LoadFile failed (empty after a success).
    const std::string &LastError() const { return FLastError; }

    // Reads "major.minor.build", each a run of decimal digits; stops at the first failure and
    // keeps what it has read (a text without digits gives 0, 0, 0). True when all three parts
    // were read.
    static bool TryParseVersion(std::string_view text, int &major, int &minor, int &build);

    // Fills ReadHeader, ProjectInfo and DatumInfo from an old file's header and project block:
    // the header fields are copied, the project texts converted from Windows-874 to UTF-16.
    // False (with the reason) only when the system cannot convert Windows-874 text.
    bool ConvertLegacyBlocks(const TFileHeader &legacyHeader, const TLegacyProjectBlock &block, std::string &error);

private:
    // The steps of LoadFile, run on a scratch object over the file's bytes.
    bool LoadImage(std::string_view image, std::string &error);
    void ReadBlocks(std::string_view image);
    bool ReadLines(std::string_view image, std::string &error);
    // The steps of SaveFile: the header and the three records, then the lines (false when a
    // line or the list is too long for the format's 32-bit counts).
    void WriteBlocks(TByteSink &out) const;
    bool WriteLines(TByteSink &out, std::string &error) const;

    std::string FLastError;
};

// Byte images of the three records as stored in the current layout, and their readers.
// The readers take exactly the record's size in bytes; any non-zero Boolean byte reads as True.
std::string EncodeFileHeader(const TFileHeader &header);
std::string EncodeProjectInfo(const TProjectInfo &info);
std::string EncodeDatumInfo(const TDatumInfo &info);
std::string EncodeUTMSettings(const TUTMSettings &settings);
TFileHeader DecodeFileHeader(std::string_view bytes);
TProjectInfo DecodeProjectInfo(std::string_view bytes);
TDatumInfo DecodeDatumInfo(std::string_view bytes);
TUTMSettings DecodeUTMSettings(std::string_view bytes);

// A short string's byte image, in the current layout and the old one alike: its length byte,
// then every byte of its field. A read leaves what lies past the end of the bytes as it was.
template <std::size_t N> void ReadShortString(TByteStream &in, TShortString<N> &s)
{
    in.ReadU8(s.Length);
    in.ReadInto(s.Chars, sizeof s.Chars);
}
template <std::size_t N> void WriteShortString(TByteSink &out, const TShortString<N> &s)
{
    out.WriteU8(s.Length);
    out.WriteBytes(s.Chars, sizeof s.Chars);
}

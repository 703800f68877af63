/*
 * Reads and writes traverse files as byte images. Each record has an encoder that appends its
 * fields in file order. Each decoder starts from the record's Make form and overwrites only what
 * the bytes supply. SaveFile builds the whole image in memory, the header and records first and
 * then the lines, and hands it to WriteFileAtomically. LoadFile reads the whole file, parses it
 * into a scratch object through LoadImage, ReadBlocks and ReadLines, and copies the results back
 * only on success; LoadImage picks the current layout or the legacy reader by the header's
 * version.
 */
#include "engine/blockfile.h"

#include "base/atomicfile.h"
#include "base/regularfile.h"
#include "engine/blockfile_legacy.h"
#include "base/bytestream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

// The UTF-16 texts fill the first bytes of TProjectInfo; they are moved unit by unit through
// memcpy because the packed record gives its arrays no alignment.
constexpr std::size_t ProjectTextBytes = offsetof(TProjectInfo, ReservedText);

// Why a traverse file cannot be read, in the reader's words.
std::string ReadFailureText(const TFileFailure &failure)
{
    using TStep = TFileFailure::TStep;
    switch (failure.Step) {
    case TStep::NotRegular: {
        std::string reason = FileKindReason(failure.Kind);
        // Overwrites the first character with 'T' so that the text can open the message as a
        // sentence.
        reason[0] = 'T'; // "the path names ..."
        return reason + ".";
    }
    case TStep::TooLarge:
        return "The file is too large to be a traverse file (" + std::to_string(failure.Size) + " bytes; at most " +
               std::to_string(MaxTraverseFileSize) + ").";
    // A failure after the file was opened is reported as a read failure; the other steps fall
    // through to the open message below.
    case TStep::OpenedStatus:
    case TStep::Read: return "The file cannot be read: " + failure.System + ".";
    case TStep::None:
    case TStep::PathStatus:
    case TStep::Open: break;
    }
    // Also reached for None, PathStatus and Open.
    return "The file cannot be opened: " + failure.System + ".";
}

} // namespace

// ---------------------------------------------------------------------------
// Header fields and record images
// ---------------------------------------------------------------------------

TFileHeader MakeFileHeader()
{
    TFileHeader h;
    // memset clears every byte, so the memcmp in operator== sees no stray bytes.
    std::memset(&h, 0, sizeof h);
    return h;
}

// Compares the whole packed record byte by byte, so two headers with equal texts but different
// bytes past a length are unequal.
bool operator==(const TFileHeader &a, const TFileHeader &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool HasTraverseSignature(const TFileHeader &header)
{
    // Both texts must match exactly; the other eight fields are not looked at.
    return ShortStringText(header.ProductName) == TraverseProductName &&
           ShortStringText(header.LegalCopyright) == TraverseLegalCopyright;
}

std::string EncodeFileHeader(const TFileHeader &header)
{
    TByteSink out;
    // The ten fields go out in declaration order, each as its length byte and its whole character
    // array, 129 bytes apiece, which makes 10 x 129 = 1290 bytes, the size of TFileHeader.
    for (const TShortString128 *f :
         {&header.CompanyName, &header.FileDescription, &header.FileVersion, &header.InternalName,
          &header.LegalCopyright, &header.LegalTrademarks, &header.OriginalFilename, &header.ProductName,
          &header.ProductVersion, &header.Comments})
        WriteShortString(out, *f);
    return std::move(out.Bytes());
}

TFileHeader DecodeFileHeader(std::string_view bytes)
{
    // Fields the bytes do not reach keep MakeFileHeader's zeroes.
    TFileHeader h = MakeFileHeader();
    TByteStream in(bytes);
    for (TShortString128 *f : {&h.CompanyName, &h.FileDescription, &h.FileVersion, &h.InternalName, &h.LegalCopyright,
                               &h.LegalTrademarks, &h.OriginalFilename, &h.ProductName, &h.ProductVersion, &h.Comments})
        ReadShortString(in, *f);
    return h;
}

std::string EncodeProjectInfo(const TProjectInfo &info)
{
    TByteSink out;
    const auto *raw = reinterpret_cast<const unsigned char *>(&info);
    // Each 2-byte unit is copied through memcpy into a local and written as a 16-bit number, not
    // as raw bytes.
    for (std::size_t i = 0; i < ProjectTextBytes; i += 2) {
        std::uint16_t unit = 0;
        std::memcpy(&unit, raw + i, 2);
        out.WriteU16(unit);
    }
    // The reserved block is copied as raw bytes, followed by the sign-separator flag as a Boolean.
    out.WriteBytes(raw + ProjectTextBytes, sizeof info.ReservedText);
    out.WriteBool(info.SignSeparator);
    return std::move(out.Bytes());
}

TProjectInfo DecodeProjectInfo(std::string_view bytes)
{
    TProjectInfo info = MakeProjectInfo();
    auto *raw = reinterpret_cast<unsigned char *>(&info);
    TByteStream in(bytes);
    // Mirrors EncodeProjectInfo, unit by unit in the same order.
    for (std::size_t i = 0; i < ProjectTextBytes; i += 2) {
        std::uint16_t unit = 0;
        in.ReadU16(unit);
        std::memcpy(raw + i, &unit, 2);
    }
    in.ReadInto(raw + ProjectTextBytes, sizeof info.ReservedText);
    bool sign = false;
    in.ReadBool(sign);
    info.SignSeparator = sign;
    return info;
}

std::string EncodeDatumInfo(const TDatumInfo &info)
{
    TByteSink out;
    // Two int32 indices, then two doubles, then the two short strings: the order in which
    // DecodeDatumInfo reads them back.
    out.WriteI32(info.DatumIndex);
    out.WriteI32(info.EllipsoidIndex);
    out.WriteDouble(info.SemiMajorAxis);
    out.WriteDouble(info.InvFlattening);
    WriteShortString(out, info.DatumName);
    WriteShortString(out, info.EllipsoidName);
    return std::move(out.Bytes());
}

TDatumInfo DecodeDatumInfo(std::string_view bytes)
{
    TDatumInfo info = MakeDatumInfo();
    TByteStream in(bytes);
    std::int32_t i = 0;
    double d = 0;
    // Each field is replaced only when its read succeeds, so bytes that run short leave the rest
    // at MakeDatumInfo's values.
    if (in.ReadI32(i))
        info.DatumIndex = i;
    if (in.ReadI32(i))
        info.EllipsoidIndex = i;
    if (in.ReadDouble(d))
        info.SemiMajorAxis = d;
    if (in.ReadDouble(d))
        info.InvFlattening = d;
    ReadShortString(in, info.DatumName);
    ReadShortString(in, info.EllipsoidName);
    return info;
}

std::string EncodeUTMSettings(const TUTMSettings &settings)
{
    TByteSink out;
    // Two Boolean bytes, then three doubles.
    out.WriteBool(settings.OnUTM);
    out.WriteBool(settings.UseMeanElevation);
    out.WriteDouble(settings.MeanElevation);
    out.WriteDouble(settings.ScaleFactor);
    out.WriteDouble(settings.ReservedValue);
    return std::move(out.Bytes());
}

TUTMSettings DecodeUTMSettings(std::string_view bytes)
{
    TUTMSettings s = MakeUTMSettings();
    TByteStream in(bytes);
    bool b = false;
    double d = 0;
    // As in DecodeDatumInfo, a field the bytes do not reach keeps MakeUTMSettings's value.
    if (in.ReadBool(b))
        s.OnUTM = b;
    if (in.ReadBool(b))
        s.UseMeanElevation = b;
    if (in.ReadDouble(d))
        s.MeanElevation = d;
    if (in.ReadDouble(d))
        s.ScaleFactor = d;
    if (in.ReadDouble(d))
        s.ReservedValue = d;
    return s;
}

// ---------------------------------------------------------------------------
// TBlockFileReadWrite
// ---------------------------------------------------------------------------

TBlockFileReadWrite::TBlockFileReadWrite(std::string fileName)
    : Header(MakeFileHeader()), ReadHeader(MakeFileHeader()), ProjectInfo(MakeProjectInfo()),
      DatumInfo(MakeDatumInfo()), UTMSettings(MakeUTMSettings()), FileName(std::move(fileName))
{
}

bool TBlockFileReadWrite::TryParseVersion(std::string_view text, int &major, int &minor, int &build)
{
    // All three start at 0, so a part that is never reached stays 0.
    major = minor = build = 0;
    std::size_t pos = 0;
    // A run needs at least one digit. The check before each digit stops once the value exceeds
    // 10000, which keeps it at most 100009. Example: "2.10.3" gives 2, 10, 3 and true; "2.x" gives
    // 2, 0, 0 and false.
    auto readRun = [&](int &value) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            return false;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (value > 10000)
                return false;
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        return true;
    };
    auto skipDot = [&]() {
        if (pos >= text.size() || text[pos] != '.')
            return false;
        ++pos;
        return true;
    };
    return readRun(major) && skipDot() && readRun(minor) && skipDot() && readRun(build);
}

void TBlockFileReadWrite::WriteBlocks(TByteSink &out) const
{
    // Appended in file order: header, project info, datum info, UTM settings; WriteLines adds the
    // lines after them.
    out.Bytes() += EncodeFileHeader(Header);
    out.Bytes() += EncodeProjectInfo(ProjectInfo);
    out.Bytes() += EncodeDatumInfo(DatumInfo);
    out.Bytes() += EncodeUTMSettings(UTMSettings);
}

bool TBlockFileReadWrite::WriteLines(TByteSink &out, std::string &error) const
{
    // The count and the lengths are stored as int32, so none may exceed its maximum.
    constexpr std::size_t maxCount = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    if (Lines.size() > maxCount) {
        error = "There are too many lines to save.";
        return false;
    }
    // The count is stored as size - 1, so an empty list writes -1.
    out.WriteI32(static_cast<std::int32_t>(Lines.size()) - 1);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const std::string &line = Lines[i];
        if (line.size() > maxCount) {
            error = "Line " + std::to_string(i + 1) + " is too long to save.";
            return false;
        }
        // Each line is written as its byte count followed by its bytes, with no terminator.
        out.WriteI32(static_cast<std::int32_t>(line.size()));
        out.WriteBytes(line.data(), line.size());
    }
    return true;
}

bool TBlockFileReadWrite::SaveFile()
{
    // Reset first, so a failure at any step leaves Saved false and LastError set.
    Saved = false;
    FLastError.clear();
    // The whole file is built in memory and then written beside the target and renamed over it.
    TByteSink image;
    std::string error;
    WriteBlocks(image);
    // A list or line that is too long stops the save before any file is touched.
    if (!WriteLines(image, error)) {
        FLastError = error;
        return false;
    }
    if (!WriteFileAtomically(FileName, image.Bytes(), error)) {
        FLastError = "The file cannot be saved: " + error + ".";
        return false;
    }
    Saved = true;
    return true;
}

bool TBlockFileReadWrite::LoadFile()
{
    FLastError.clear();
    std::string image;
    std::string error;
    // The path is checked before it is opened, so that a named pipe or a device is never opened.
    TFileFailure failure;
    // The regular-file check and the size limit both come before any byte is read; failure records
    // the step that failed.
    if (!ReadWholeRegularFile(FileName, MaxTraverseFileSize, image, failure)) {
        FLastError = ReadFailureText(failure);
        return false;
    }
    // Everything is read into a scratch object so that a refused file changes nothing here.
    TBlockFileReadWrite scratch(FileName);
    // All parsing runs on the in-memory image; scratch takes FileName only through its
    // constructor.
    if (!scratch.LoadImage(image, error)) {
        FLastError = error;
        return false;
    }
    // Header, the header to write, is not touched by a load; only ReadHeader is replaced.
    ReadHeader = scratch.ReadHeader;
    ProjectInfo = scratch.ProjectInfo;
    DatumInfo = scratch.DatumInfo;
    UTMSettings = scratch.UTMSettings;
    HeaderVersion = scratch.HeaderVersion;
    Lines = std::move(scratch.Lines);
    LinesNotKept = scratch.LinesNotKept;
    return true;
}

bool TBlockFileReadWrite::LoadImage(std::string_view image, std::string &error)
{
    // A file shorter than one header cannot even be checked for the signature.
    if (image.size() < sizeof(TFileHeader)) {
        error = "The file is too short to be a traverse file.";
        return false;
    }
    const TFileHeader header = DecodeFileHeader(image.substr(0, sizeof(TFileHeader)));
    if (!HasTraverseSignature(header)) {
        error = "The file is not a Quandrelite traverse file.";
        return false;
    }
    int major = 0, minor = 0, build = 0;
    TryParseVersion(ShortStringText(header.FileVersion), major, minor, build);
    // Example: "2.0.1" gives 2.0 and the current layout; "1.25.0" gives 1.25, which goes to the
    // legacy reader but reads its lines at TraverseLinesOffset. A text with no digits gives 0.
    HeaderVersion = major + minor / 100.0;

    if (HeaderVersion >= 2.0) {
        // Checking the whole record area here lets ReadBlocks take its substrings without further
        // checks.
        if (image.size() < TraverseLinesOffset) {
            error = "The file is damaged: it ends inside its project settings.";
            return false;
        }
        ReadBlocks(image);
        return ReadLines(image, error);
    }

    // Older files go through the legacy reader over the same bytes, and its header and project
    // block are converted into this object's records.
    TByteStream handle(image);
    TLegacyTraverseReader legacy;
    if (!legacy.OpenLegacyHeader(&handle)) {
        error = legacy.Error();
        return false;
    }
    TFileHeader legacyHeader = MakeFileHeader();
    TLegacyProjectBlock block{};
    legacy.GetLegacyHeader(legacyHeader);
    legacy.GetLegacyProjectBlock(block);
    legacy.GetLegacySettings(UTMSettings);
    if (!ConvertLegacyBlocks(legacyHeader, block, error))
        return false;
    // The lines are read through a new stream over the image, whatever point the legacy reader
    // reached.
    return ReadLines(image, error);
}

void TBlockFileReadWrite::ReadBlocks(std::string_view image)
{
    // Each substring is exactly one record's size at its fixed offset, and LoadImage has already
    // checked that the image reaches TraverseLinesOffset.
    ReadHeader = DecodeFileHeader(image.substr(0, sizeof(TFileHeader)));
    ProjectInfo = DecodeProjectInfo(image.substr(TraverseProjectInfoOffset, sizeof(TProjectInfo)));
    DatumInfo = DecodeDatumInfo(image.substr(TraverseDatumInfoOffset, sizeof(TDatumInfo)));
    UTMSettings = DecodeUTMSettings(image.substr(TraverseUTMSettingsOffset, sizeof(TUTMSettings)));
}

bool TBlockFileReadWrite::ReadLines(std::string_view image, std::string &error)
{
    TByteStream in(image);
    // Versions above 1.2 keep their lines at the current offset; all others use the legacy one.
    if (!in.Seek(HeaderVersion > 1.2 ? TraverseLinesOffset : LegacyTraverseLinesOffset)) {
        error = "The file is damaged: it ends before its lines.";
        return false;
    }
    std::int32_t last = 0;
    if (!in.ReadI32(last)) {
        error = "The file is damaged: it ends inside its line count.";
        return false;
    }
    // Every line takes at least its 4-byte length, which bounds the count by the bytes left.
    if (last < -1 || (last >= 0 && static_cast<std::size_t>(last) + 1 > in.Remaining() / 4)) {
        error = "The file is damaged: its line count does not fit the file.";
        return false;
    }
    TTextLines lines;
    // Widened through int64 so that last = -1 gives a count of 0.
    const std::size_t count = static_cast<std::size_t>(static_cast<std::int64_t>(last) + 1);
    // The reservation is capped at the kept-line limit, however large the count is.
    lines.reserve(std::min(count, TraverseKeptLineLimit));
    for (std::int32_t i = 0; i <= last; ++i) {
        std::int32_t length = 0;
        std::string_view bytes;
        if (!in.ReadI32(length)) {
            error = "The file is damaged: it ends before line " + std::to_string(i + 1) + ".";
            return false;
        }
        if (length < 0 || !in.ReadBytes(static_cast<std::size_t>(length), bytes)) {
            error = "The file is damaged: line " + std::to_string(i + 1) + " is longer than the rest of the file.";
            return false;
        }
        // Lines past the limit are still read through, so a truncated tail is still reported.
        if (lines.size() == TraverseKeptLineLimit)
            continue; // checked, counted, not kept
        // A zero byte ends the line early, and the bytes after it are dropped.
        const std::size_t zero = bytes.find('\0');
        if (zero != std::string_view::npos)
            bytes = bytes.substr(0, zero);
        lines.emplace_back(bytes);
    }
    // The count minus the lines kept; 0 when the file holds no more lines than the limit.
    LinesNotKept = count - lines.size();
    Lines = std::move(lines);
    return true;
}

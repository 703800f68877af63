/*
 * Decodes the byte images of an old traverse file's project and settings blocks and turns them
 * into the current records. TLegacyTraverseReader reads the header and both blocks one after
 * another from the stream. It replaces its stored copies only when every read succeeds, and it
 * rounds the settings' doubles on the way. TBlockFileReadWrite::ConvertLegacyBlocks then copies
 * the header texts into a fresh header, converts the Windows-874 project texts to UTF-16 inside a
 * copy of ProjectInfo, and fills a copy of DatumInfo. It stores all three only after every text
 * has converted.
 */
#include "engine/blockfile_legacy.h"

#include "engine/surveyutils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Rounds a value by printing it with the given number of decimals and parsing it back.
double RoundThroughText(double value, int decimals)
{
    // A value that is not finite skips the round trip. A failed parse also returns the input
    // unchanged.
    if (!std::isfinite(value))
        return value;
    double parsed = 0;
    return TryParseDouble(FormatFixed(value, decimals), parsed) ? parsed : value;
}

} // namespace

TLegacyProjectBlock DecodeLegacyProjectBlock(std::string_view bytes)
{
    TLegacyProjectBlock b;
    // Zeroed first, so any field the stream runs out before stays zero.
    std::memset(&b, 0, sizeof b);
    TByteStream in(bytes);
    // Read in the order the texts lie in the packed block, which must match the struct's field
    // order.
    for (TShortString128 *s : {&b.ProjectName, &b.Organization, &b.Location, &b.TraverseDescription, &b.SurveyedDate,
                               &b.LoopNo, &b.FromStation, &b.ToStation})
        ReadShortString(in, *s);
    bool flag = false;
    // When this read fails, flag stays false and so does SignSeparator.
    in.ReadBool(flag);
    b.SignSeparator = flag;
    // The unused bytes are consumed so the next read starts at DatumIndex, offset 1036.
    in.ReadInto(b.Unused1, sizeof b.Unused1);
    std::int32_t i = 0;
    double d = 0;
    // Each number is stored only when its read succeeds; otherwise the memset zero remains.
    if (in.ReadI32(i))
        b.DatumIndex = i;
    if (in.ReadI32(i))
        b.EllipsoidIndex = i;
    in.ReadInto(b.Unused2, sizeof b.Unused2);
    if (in.ReadDouble(d))
        b.SemiMajorAxis = d;
    if (in.ReadDouble(d))
        b.InvFlattening = d;
    ReadShortString(in, b.DatumName);
    ReadShortString(in, b.EllipsoidName);
    return b;
}

TLegacySettings DecodeLegacySettings(std::string_view bytes)
{
    TLegacySettings s;
    std::memset(&s, 0, sizeof s);
    TByteStream in(bytes);
    bool flag = false;
    if (in.ReadBool(flag))
        s.OnUTM = flag;
    if (in.ReadBool(flag))
        s.UseMeanElevation = flag;
    // Skipping these six bytes puts MeanElevation at offset 8.
    in.ReadInto(s.Unused, sizeof s.Unused);
    double d = 0;
    if (in.ReadDouble(d))
        s.MeanElevation = d;
    if (in.ReadDouble(d))
        s.ScaleFactor = d;
    if (in.ReadDouble(d))
        s.ReservedValue = d;
    return s;
}

TUTMSettings ConvertLegacySettings(const TLegacySettings &raw)
{
    // Any field not set below keeps the value MakeUTMSettings gives it.
    TUTMSettings s = MakeUTMSettings();
    s.OnUTM = raw.OnUTM;
    s.UseMeanElevation = raw.UseMeanElevation;
    s.MeanElevation = RoundThroughText(raw.MeanElevation, 10);
    // Fourteen decimals drop the low-order noise of a double: for example, 1.0000000000000002
    // prints as 1.00000000000000 and parses back as exactly 1.
    s.ScaleFactor = RoundThroughText(raw.ScaleFactor, 14);
    s.ReservedValue = RoundThroughText(raw.ReservedValue, 10);
    return s;
}

// ---------------------------------------------------------------------------
// TLegacyTraverseReader
// ---------------------------------------------------------------------------

bool TLegacyTraverseReader::OpenLegacyHeader(TByteStream *handle)
{
    // A null handle returns before FLoaded is assigned, so the loaded flag from an earlier open is
    // kept.
    if (!handle) {
        FError = "The file is not open.";
        return false;
    }
    // After a failed read FLoaded is false, so the getters copy nothing, even though the stored
    // records still hold the earlier load.
    FLoaded = ReadLegacyHeader(*handle);
    return FLoaded;
}

bool TLegacyTraverseReader::ReadLegacyHeader(TByteStream &handle)
{
    std::string_view bytes;
    // Reads from the handle's current position, so the caller must place it at the file's start.
    if (!handle.ReadBytes(sizeof(TFileHeader), bytes)) {
        FError = "The file is too short to be a traverse file.";
        return false;
    }
    const TFileHeader header = DecodeFileHeader(bytes);
    if (!HasTraverseSignature(header)) {
        FError = "The file is not a Quandrelite traverse file.";
        return false;
    }
    std::string_view project, settings;
    // Both blocks are read before any member changes, so a file that ends early leaves FHeader,
    // FProjectBlock and FSettings as they were.
    if (!handle.ReadBytes(sizeof(TLegacyProjectBlock), project) ||
        !handle.ReadBytes(sizeof(TLegacySettings), settings)) {
        FError = "The file is damaged: it ends inside its project settings.";
        return false;
    }
    FHeader = header;
    FProjectBlock = DecodeLegacyProjectBlock(project);
    FSettings = ConvertLegacySettings(DecodeLegacySettings(settings));
    FError.clear();
    return true;
}

void TLegacyTraverseReader::GetLegacyHeader(TFileHeader &header) const
{
    if (FLoaded)
        header = FHeader;
}

void TLegacyTraverseReader::GetLegacyProjectBlock(TLegacyProjectBlock &block) const
{
    if (FLoaded)
        block = FProjectBlock;
}

void TLegacyTraverseReader::GetLegacySettings(TUTMSettings &settings) const
{
    if (FLoaded)
        settings = FSettings;
}

// ---------------------------------------------------------------------------
// Conversion to the current records
// ---------------------------------------------------------------------------

bool TBlockFileReadWrite::ConvertLegacyBlocks(const TFileHeader &legacyHeader, const TLegacyProjectBlock &block,
                                              std::string &error)
{
    // Only the ten texts below come from the old header; every other field keeps MakeFileHeader's
    // value.
    TFileHeader header = MakeFileHeader();
    const TShortString128 *from[] = {&legacyHeader.CompanyName,      &legacyHeader.FileDescription,
                                     &legacyHeader.FileVersion,      &legacyHeader.InternalName,
                                     &legacyHeader.LegalCopyright,   &legacyHeader.LegalTrademarks,
                                     &legacyHeader.OriginalFilename, &legacyHeader.ProductName,
                                     &legacyHeader.ProductVersion,   &legacyHeader.Comments};
    TShortString128 *to[] = {&header.CompanyName,      &header.FileDescription, &header.FileVersion,
                             &header.InternalName,     &header.LegalCopyright,  &header.LegalTrademarks,
                             &header.OriginalFilename, &header.ProductName,     &header.ProductVersion,
                             &header.Comments};
    // from and to pair up by position, so both arrays must list the fields in the same order.
    for (std::size_t i = 0; i < std::size(to); ++i)
        SetShortString(*to[i], ShortStringText(*from[i]));

    // Works on copies so that a failed conversion returns with the members untouched and the
    // reason in error.
    TProjectInfo info = ProjectInfo;
    struct TextField {
        const TShortString128 *source;
        std::size_t offset;   // of the UTF-16 array inside TProjectInfo
        std::size_t capacity; // in units
    };
    const TextField texts[] = {
        {&block.ProjectName, offsetof(TProjectInfo, ProjectName), 512},
        {&block.Organization, offsetof(TProjectInfo, Organization), 512},
        {&block.Location, offsetof(TProjectInfo, Location), 512},
        {&block.TraverseDescription, offsetof(TProjectInfo, TraverseDescription), 128},
        {&block.SurveyedDate, offsetof(TProjectInfo, SurveyedDate), 128},
        {&block.LoopNo, offsetof(TProjectInfo, LoopNo), 128},
        {&block.FromStation, offsetof(TProjectInfo, FromStation), 128},
        {&block.ToStation, offsetof(TProjectInfo, ToStation), 128},
    };
    for (const TextField &t : texts) {
        std::u16string unicode;
        if (!Windows874ToUtf16(ShortStringText(*t.source), unicode, error))
            return false;
        // Cut to the array, the rest zero-filled: a text that fills it has no terminating zero.
        unicode.resize(t.capacity, u'\0');
        // Copies capacity * 2 bytes, the byte size of capacity UTF-16 units. For example, a
        // 10-unit name with capacity 128 fills units 0–9 and zeroes units 10–127, 256 bytes in
        // all. Each capacity must equal its array's length in TProjectInfo.
        std::memcpy(reinterpret_cast<unsigned char *>(&info) + t.offset, unicode.data(), t.capacity * 2);
    }
    info.SignSeparator = block.SignSeparator;

    // The datum's indices, axis and flattening are copied as read, with no checks here.
    TDatumInfo datum = DatumInfo;
    datum.DatumIndex = block.DatumIndex;
    datum.EllipsoidIndex = block.EllipsoidIndex;
    datum.SemiMajorAxis = block.SemiMajorAxis;
    datum.InvFlattening = block.InvFlattening;
    SetShortString(datum.DatumName, ShortStringText(block.DatumName));
    SetShortString(datum.EllipsoidName, ShortStringText(block.EllipsoidName));

    // All three records are assigned together, only after every text has converted.
    ReadHeader = header;
    ProjectInfo = info;
    DatumInfo = datum;
    return true;
}

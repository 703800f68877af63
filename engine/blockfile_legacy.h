// The old traverse-file layout (header versions below 2.0). Such files are only read; they are
// converted to the current records when opened and saved in the current layout.
//
//   offset  size  content
//        0  1290  header, laid out as TFileHeader
//     1290  1296  TLegacyProjectBlock (texts in Windows-874)
//     2586    32  TLegacySettings
//     2618    24  not read
//     2642   ...  the line area of files of version 1.2 and below, as in the current layout
//
// Files of a version above 1.2 and below 2.0 hold their lines at the current layout's offset.
#pragma once

#include "engine/blockfile.h"
#include "base/bytestream.h"
#include "base/codepage.h"

#include <cstdint>
#include <string>
#include <string_view>

using TShortString102 = TShortString<102>;

#pragma pack(push, 1)

struct TLegacyProjectBlock {
    TShortString128 ProjectName;
    TShortString128 Organization;
    TShortString128 Location;
    TShortString128 TraverseDescription;
    TShortString128 SurveyedDate;
    TShortString128 LoopNo;
    TShortString128 FromStation;
    TShortString128 ToStation;
    bool SignSeparator;
    std::uint8_t Unused1[3];
    std::int32_t DatumIndex;
    std::int32_t EllipsoidIndex;
    std::uint8_t Unused2[4];
    double SemiMajorAxis;
    double InvFlattening;
    TShortString102 DatumName;
    TShortString128 EllipsoidName;
};

struct TLegacySettings {
    bool OnUTM;
    bool UseMeanElevation;
    std::uint8_t Unused[6];
    double MeanElevation;
    double ScaleFactor;
    double ReservedValue;
};

#pragma pack(pop)

static_assert(sizeof(TLegacyProjectBlock) == 1296, "TLegacyProjectBlock must be 1296 bytes");
static_assert(offsetof(TLegacyProjectBlock, SignSeparator) == 1032);
static_assert(offsetof(TLegacyProjectBlock, DatumIndex) == 1036);
static_assert(offsetof(TLegacyProjectBlock, SemiMajorAxis) == 1048);
static_assert(offsetof(TLegacyProjectBlock, DatumName) == 1064);
static_assert(offsetof(TLegacyProjectBlock, EllipsoidName) == 1167);
static_assert(sizeof(TLegacySettings) == 32, "TLegacySettings must be 32 bytes");
static_assert(offsetof(TLegacySettings, MeanElevation) == 8);

inline constexpr std::size_t LegacyProjectBlockOffset = 1290;
inline constexpr std::size_t LegacySettingsOffset = 2586;

// Reads the byte images of the two blocks (exactly their size in bytes; little-endian; any
// non-zero Boolean byte reads as True).
TLegacyProjectBlock DecodeLegacyProjectBlock(std::string_view bytes);
TLegacySettings DecodeLegacySettings(std::string_view bytes);

// The old settings as the current record: the flags copied, each double rounded by printing
// and parsing it back (mean elevation and the reserved value to 10 decimals, the scale factor
// to 14). A value that is not finite is kept as it is.
TUTMSettings ConvertLegacySettings(const TLegacySettings &raw);

// Reads an old file's header and its two blocks. Keeps, from its last successful read until
// the next one, a loaded flag, the header, the project block and the converted settings.
class TLegacyTraverseReader {
public:
    // When the handle is valid, reads from its position (ReadLegacyHeader) and remembers the
    // result as the loaded flag; returns the flag.
    bool OpenLegacyHeader(TByteStream *handle);
    // Reads and checks the header, then reads the two blocks. False when the header lacks the
    // signature texts or the file ends before the blocks do.
    bool ReadLegacyHeader(TByteStream &handle);

    // Copy out what was read; when nothing was loaded the destination is left unchanged.
    void GetLegacyHeader(TFileHeader &header) const;
    void GetLegacyProjectBlock(TLegacyProjectBlock &block) const;
    void GetLegacySettings(TUTMSettings &settings) const;

    bool Loaded() const { return FLoaded; }
    // Why the last read failed.
    const std::string &Error() const { return FError; }

private:
    bool FLoaded = false;
    TFileHeader FHeader{};
    TLegacyProjectBlock FProjectBlock{};
    TUTMSettings FSettings{};
    std::string FError;
};

// Sample traverse files for the tests and the fuzzer's seed corpus: a header as the program
// writes it, a current-layout file with filled records and an old-layout file built byte by
// byte at the offsets of the old layout.
#pragma once

#include "engine/blockfile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace blockfile_samples {

inline TFileHeader ProgramHeader(std::string_view fileVersion = "3.06")
{
    TFileHeader h = MakeFileHeader();
    SetShortString(h.CompanyName, "www.darezored.example");
    SetShortString(h.FileDescription, "Quandrelite by Darezored");
    SetShortString(h.FileVersion, fileVersion);
    SetShortString(h.InternalName, "Quandrelite");
    SetShortString(h.LegalCopyright, TraverseLegalCopyright);
    SetShortString(h.LegalTrademarks, "Darezored & Quandrelite");
    SetShortString(h.ProductName, TraverseProductName);
    SetShortString(h.Comments, "Quandrelite for Civil/Surveyor");
    return h;
}

// Records with a value in every field, texts that fill their arrays among them.
inline void FillRecords(TProjectInfo &info, TDatumInfo &datum, TUTMSettings &utm)
{
    info = MakeProjectInfo();
    SetFixedText(info.ProjectName, std::u16string(512, u'P'));
    SetFixedText(info.Organization, u"Department of Lands \u0E01\u0E23\u0E21");
    SetFixedText(info.Location, u"Chiang Mai");
    SetFixedText(info.TraverseDescription, u"T-17");
    SetFixedText(info.SurveyedDate, u"12 March 2024");
    SetFixedText(info.LoopNo, u"3");
    SetFixedText(info.FromStation, u"BM1");
    SetFixedText(info.ToStation, std::u16string(128, u'\u0E2A'));
    for (std::size_t i = 0; i < sizeof info.ReservedText; ++i)
        info.ReservedText[i] = static_cast<std::uint8_t>(i * 7 + 3);
    info.SignSeparator = true;

    datum = MakeDatumInfo();
    datum.DatumIndex = 1;
    datum.EllipsoidIndex = 1;
    datum.SemiMajorAxis = 6378137.0;
    datum.InvFlattening = 298.257223563;
    SetShortString(datum.DatumName, "WGS 1984");
    SetShortString(datum.EllipsoidName, "WGS 84");

    utm = MakeUTMSettings();
    utm.OnUTM = true;
    utm.UseMeanElevation = true;
    utm.MeanElevation = 312.5;
    utm.ScaleFactor = 0.9996;
    utm.ReservedValue = -1.25;
}

inline TTextLines SampleLines()
{
    return {"BM1\t#**=#=*=#=**=#*=\t#**=#=*=#=**=#*=\t#**=#=*=#=**=#*=\t1520461.364\t662154.147",
            "#**=#=*=#=**=#*=\t#**=#=*=#=**=#*=\t45.3020\t125.432\t#**=#=*=#=**=#*=\t#**=#=*=#=**=#*=",
            "สถานี 2\t90.0000\t#**=#=*=#=**=#*=\t#**=#=*=#=**=#*=\t\t", ""};
}

// --- byte-level building of the old layout ---

inline void PutBytes(std::string &image, std::size_t offset, std::string_view bytes)
{
    if (image.size() < offset + bytes.size())
        image.resize(offset + bytes.size(), '\0');
    image.replace(offset, bytes.size(), bytes);
}

inline void PutI32(std::string &image, std::size_t offset, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    PutBytes(image, offset, std::string_view(b, 4));
}

inline void PutDouble(std::string &image, std::size_t offset, double value)
{
    auto u = std::bit_cast<std::uint64_t>(value);
    char b[8];
    for (char &c : b) {
        c = char(u & 0xFF);
        u >>= 8;
    }
    PutBytes(image, offset, std::string_view(b, 8));
}

// A length byte and the text (the rest of the field stays as it is).
inline void PutShortString(std::string &image, std::size_t offset, std::string_view text)
{
    PutBytes(image, offset, std::string(1, char(text.size())));
    PutBytes(image, offset + 1, text);
}

// Count - 1 and the length-prefixed lines, from the given offset.
inline void PutLines(std::string &image, std::size_t offset, const TTextLines &lines)
{
    PutI32(image, offset, static_cast<std::int32_t>(lines.size()) - 1);
    offset += 4;
    for (const std::string &line : lines) {
        PutI32(image, offset, static_cast<std::int32_t>(line.size()));
        PutBytes(image, offset + 4, line);
        offset += 4 + line.size();
    }
}

// A current-layout file with empty records and count lines, each the given text, written a
// block at a time so that large files take little memory to make.
inline void WriteRepeatedLinesFile(const std::filesystem::path &path, std::int64_t count, std::string_view line)
{
    std::string start = EncodeFileHeader(ProgramHeader());
    start += EncodeProjectInfo(MakeProjectInfo());
    start += EncodeDatumInfo(MakeDatumInfo());
    start += EncodeUTMSettings(MakeUTMSettings());
    PutI32(start, start.size(), static_cast<std::int32_t>(count - 1));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(start.data(), static_cast<std::streamsize>(start.size()));
    std::string one;
    PutI32(one, 0, static_cast<std::int32_t>(line.size()));
    one += line;
    const std::int64_t perBlock = std::max<std::int64_t>(1, (1 << 20) / static_cast<std::int64_t>(one.size()));
    std::string block;
    for (std::int64_t i = 0; i < std::min(perBlock, count); ++i)
        block += one;
    for (std::int64_t left = count; left > 0;) {
        const std::int64_t n = std::min(left, perBlock);
        out.write(block.data(), static_cast<std::streamsize>(n * static_cast<std::int64_t>(one.size())));
        left -= n;
    }
}

// Thai texts in Windows-874: "สวัสดี" and "กรุงเทพ".
inline const std::string ThaiGreeting874 = "\xCA\xC7\xD1\xCA\xB4\xD5";
inline const std::string ThaiBangkok874 = "\xA1\xC3\xD8\xA7\xE0\xB7\xBE";

// An old-layout file of the given version: header, project block with Thai texts, settings
// block, and the lines at 2642 (version 1.2 and below) or at 10299 (above 1.2).
inline std::string LegacyImage(std::string_view fileVersion, const TTextLines &lines)
{
    std::string image = EncodeFileHeader(ProgramHeader(fileVersion));
    const std::size_t p = 1290;
    PutShortString(image, p + 0, ThaiGreeting874);  // project name
    PutShortString(image, p + 129, "Org \x80");     // organisation, with the euro sign
    PutShortString(image, p + 258, ThaiBangkok874); // location
    PutShortString(image, p + 387, "T-1");          // traverse description
    PutShortString(image, p + 516, "1 Jan 2001");   // surveyed date
    PutShortString(image, p + 645, "7");            // loop number
    PutShortString(image, p + 774,
                   "A\xDB"
                   "B");                                      // from station: 0xDB is undefined
    PutShortString(image, p + 903, std::string(128, '\xA1')); // to station fills its field
    PutBytes(image, p + 1032, "\x01");                        // sign separator
    PutBytes(image, p + 1033, "\xEE\xEE\xEE");                // not read
    PutI32(image, p + 1036, 1);                               // datum index
    PutI32(image, p + 1040, 2);                               // ellipsoid index
    PutBytes(image, p + 1044, "\xEE\xEE\xEE\xEE");            // not read
    PutDouble(image, p + 1048, 6378137.0);
    PutDouble(image, p + 1056, 298.257223563);
    PutShortString(image, p + 1064, "WGS 1984");
    PutShortString(image, p + 1167, "WGS 84");
    const std::size_t s = 2586;
    PutBytes(image, s + 0, "\x01\x01");
    PutBytes(image, s + 2, "\xEE\xEE\xEE\xEE\xEE\xEE");
    PutDouble(image, s + 8, 12.34567890123);
    PutDouble(image, s + 16, 0.999612345678901);
    PutDouble(image, s + 24, 1.23456789012345);
    image.resize(2642, '\0');

    int major = 0, minor = 0, build = 0;
    TBlockFileReadWrite::TryParseVersion(fileVersion, major, minor, build);
    const double version = major + minor / 100.0;
    PutLines(image, version > 1.2 ? TraverseLinesOffset : LegacyTraverseLinesOffset, lines);
    return image;
}

} // namespace blockfile_samples

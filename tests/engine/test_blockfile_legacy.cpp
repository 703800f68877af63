/*
 * Tests reading traverse files of the old layout, built by LegacyImage from a version text and
 * lines. The reader must convert the old single-byte code-page texts into UTF-16, fill the current
 * records, header and lines, and refuse unsigned or truncated images; the results then save and
 * load in the current layout unchanged. Lower-level tests cover the legacy reader, which copies
 * nothing out until OpenLegacyHeader succeeds, the rounding of the old settings, and the
 * Windows-874 to UTF-16 converter.
 */
#include "engine/blockfile_legacy.h"

#include "tests/engine/blockfile_samples.h"
#include "tests/common/file_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace blockfile_samples;
using filetest::ReadAll;
using filetest::WriteAll;

// The records are packed: their numeric fields are copied (unary +) before gtest takes them by
// reference, as a reference to an unaligned field would be undefined.

namespace {

class LegacyBlockFile : public filetest::TempDirTest {
protected:
    // Writes the image under name in the test folder and returns its path for a reader.
    fs::path Write(const std::string &name, std::string_view image)
    {
        const fs::path p = Dir / name;
        WriteAll(p, image);
        return p;
    }
};

} // namespace

TEST_F(LegacyBlockFile, OldFileOpensWithThaiTextsInUnicodeAndSavesInTheCurrentLayout)
{
    // The line texts pass through as bytes; only the record texts are converted to UTF-16.
    const TTextLines lines = {"a", "bc", "สถานี\t1"};
    const fs::path old = Write("old.trv", LegacyImage("1.0", lines));

    TBlockFileReadWrite r(old.string());
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_DOUBLE_EQ(r.HeaderVersion, 1.0);
    EXPECT_EQ(r.Lines, lines);

    const TProjectInfo &info = r.ProjectInfo;
    EXPECT_EQ(FixedText(info.ProjectName), u"สวัสดี");
    EXPECT_EQ(FixedText(info.Organization), u"Org \u20AC");
    EXPECT_EQ(FixedText(info.Location), u"กรุงเทพ");
    EXPECT_EQ(FixedText(info.TraverseDescription), u"T-1");
    EXPECT_EQ(FixedText(info.SurveyedDate), u"1 Jan 2001");
    EXPECT_EQ(FixedText(info.LoopNo), u"7");
    EXPECT_EQ(FixedText(info.FromStation), u"A\uFFFDB");             // 0xDB has no character in the code page
    EXPECT_EQ(FixedText(info.ToStation), std::u16string(128, u'ก')); // fills the array, no terminator
    EXPECT_TRUE(info.SignSeparator);
    // The reserved bytes of a converted record all come back zero.
    for (std::uint8_t b : info.ReservedText)
        ASSERT_EQ(b, 0);

    EXPECT_EQ(+r.DatumInfo.DatumIndex, 1);
    EXPECT_EQ(+r.DatumInfo.EllipsoidIndex, 2);
    EXPECT_EQ(+r.DatumInfo.SemiMajorAxis, 6378137.0);
    EXPECT_EQ(+r.DatumInfo.InvFlattening, 298.257223563);
    EXPECT_EQ(ShortStringText(r.DatumInfo.DatumName), "WGS 1984");
    EXPECT_EQ(ShortStringText(r.DatumInfo.EllipsoidName), "WGS 84");

    EXPECT_TRUE(r.UTMSettings.OnUTM);
    EXPECT_TRUE(r.UTMSettings.UseMeanElevation);
    // These values come out rounded, as the settings-conversion test below shows case by case.
    EXPECT_EQ(+r.UTMSettings.MeanElevation, 12.3456789012);
    EXPECT_EQ(+r.UTMSettings.ScaleFactor, 0.9996123456789);
    EXPECT_EQ(+r.UTMSettings.ReservedValue, 1.2345678901);

    const TFileHeader h = r.GetHeader();
    EXPECT_EQ(ShortStringText(h.FileVersion), "1.0");
    EXPECT_TRUE(HasTraverseSignature(h));

    // Saved as the program saves: its own header, the records and lines just read.
    const fs::path current = Dir / "current.trv";
    TBlockFileReadWrite w(current.string());
    w.SetHeader(ProgramHeader("3.06"));
    w.ProjectInfo = r.ProjectInfo;
    w.DatumInfo = r.DatumInfo;
    w.UTMSettings = r.UTMSettings;
    w.SetLines(r.Lines);
    ASSERT_TRUE(w.SaveFile()) << w.LastError();
    const std::string image = ReadAll(current);
    // The converted texts are now stored as UTF-16LE units at the current offset 1290.
    EXPECT_EQ(image.substr(1290, 4), std::string("\x2A\x0E\x27\x0E", 4)); // ส ว in UTF-16LE

    TBlockFileReadWrite back(current.string());
    ASSERT_TRUE(back.LoadFile()) << back.LastError();
    EXPECT_DOUBLE_EQ(back.HeaderVersion, 3.06);
    EXPECT_TRUE(back.ProjectInfo == r.ProjectInfo);
    EXPECT_TRUE(back.DatumInfo == r.DatumInfo);
    EXPECT_TRUE(back.UTMSettings == r.UTMSettings);
    EXPECT_EQ(back.Lines, lines);
}

TEST_F(LegacyBlockFile, VersionDecidesWhereTheLinesAre)
{
    struct Case {
        const char *version;
        double headerVersion;
    };
    // 1.20 and 1.5 (= 1.05) keep the lines at 2642; 1.50 (= 1.5) has them at 10299.
    const Case cases[] = {{"1.0", 1.0}, {"1.20", 1.2}, {"1.5", 1.05}, {"1.50", 1.5}, {"1.99", 1.99}};
    // The version alone decides the line offset: only values above 1.2 read the lines at 10299.
    // That is why "1.5", which parses as 1.05, still uses the old place.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const fs::path p = Write("v.trv", LegacyImage(c.version, {"first", "second"}));
        TBlockFileReadWrite r(p.string());
        ASSERT_TRUE(r.LoadFile()) << r.LastError();
        EXPECT_DOUBLE_EQ(r.HeaderVersion, c.headerVersion);
        EXPECT_EQ(r.Lines, (TTextLines{"first", "second"}));
        EXPECT_EQ(FixedText(r.ProjectInfo.ProjectName), u"สวัสดี");
    }
}

TEST_F(LegacyBlockFile, OldFileWithoutSignatureIsRefused)
{
    std::string image = LegacyImage("1.0", {"a"});
    // The legacy image places header fields at their offsets in TFileHeader. One trailing space in
    // the product name is enough to refuse the file.
    PutShortString(image, offsetof(TFileHeader, ProductName), "Quandrelite ");
    TBlockFileReadWrite r(Write("nosig.trv", image).string());
    EXPECT_FALSE(r.LoadFile());
    EXPECT_EQ(r.LastError(), "The file is not a Quandrelite traverse file.");

    image = LegacyImage("1.0", {"a"});
    PutShortString(image, offsetof(TFileHeader, LegalCopyright), "");
    TBlockFileReadWrite r2(Write("nosig2.trv", image).string());
    EXPECT_FALSE(r2.LoadFile());
}

TEST_F(LegacyBlockFile, TruncatedOldFileIsRefusedAtEveryLength)
{
    // Both line offsets are cut at every length: "1.0" with the lines at 2642 and "1.50" with them
    // at 10299.
    for (const char *version : {"1.0", "1.50"}) {
        SCOPED_TRACE(version);
        const std::string image = LegacyImage(version, {"a", "bc"});
        const fs::path cut = Dir / "cut.trv";
        for (std::size_t length = 0; length < image.size(); ++length) {
            WriteAll(cut, std::string_view(image).substr(0, length));
            TBlockFileReadWrite r(cut.string());
            ASSERT_FALSE(r.LoadFile()) << "accepted at length " << length;
            ASSERT_FALSE(r.LastError().empty()) << "no reason at length " << length;
        }
    }
}

TEST_F(LegacyBlockFile, OverlongLengthBytesAreCutToTheirFields)
{
    std::string image = LegacyImage("1.0", {});
    // A 128-byte name is written, then its length byte is raised to 255. The reader must clip each
    // name to its field: 128 units for the project name, 102 bytes for the datum name and 128 for
    // the ellipsoid name.
    PutShortString(image, 1290, std::string(128, 'n'));
    image[1290] = '\xFF';        // project name claims 255 bytes in a 128-byte field
    image[1290 + 1064] = '\xFF'; // datum name claims 255 bytes in a 102-byte field
    image[1290 + 1167] = '\xFF'; // ellipsoid name, 128-byte field
    TBlockFileReadWrite r(Write("long.trv", image).string());
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_EQ(FixedText(r.ProjectInfo.ProjectName), std::u16string(128, u'n'));
    EXPECT_EQ(ShortStringText(r.DatumInfo.DatumName).size(), 102u);
    EXPECT_EQ(ShortStringText(r.DatumInfo.EllipsoidName).size(), 128u);
}

TEST(LegacySettings, DoublesAreRoundedThroughTheirPrintedForm)
{
    TLegacySettings raw{};
    raw.OnUTM = true;
    raw.UseMeanElevation = false;
    struct Case {
        double mean, scale, reserved;
        double wantMean, wantScale, wantReserved;
    };
    // MeanElevation and ReservedValue are rounded to 10 decimal places and ScaleFactor to 13. For
    // example -5.000000000061 becomes -5.0000000001, 1e-11 becomes 0, and 0.999999999999996 rounds
    // up to 1.0.
    const Case cases[] = {
        {12.34567890123, 0.999612345678901, 0.0, 12.3456789012, 0.9996123456789, 0.0},
        {-5.000000000061, 1.0, 1e-11, -5.0000000001, 1.0, 0.0},
        {1234.5, 0.999999999999996, -7.25, 1234.5, 1.0, -7.25},
    };
    for (const Case &c : cases) {
        raw.MeanElevation = c.mean;
        raw.ScaleFactor = c.scale;
        raw.ReservedValue = c.reserved;
        const TUTMSettings s = ConvertLegacySettings(raw);
        EXPECT_TRUE(s.OnUTM);
        EXPECT_FALSE(s.UseMeanElevation);
        EXPECT_EQ(+s.MeanElevation, c.wantMean);
        EXPECT_EQ(+s.ScaleFactor, c.wantScale);
        EXPECT_EQ(+s.ReservedValue, c.wantReserved);
    }
}

TEST(LegacyReader, NothingIsCopiedOutUntilAReadSucceeds)
{
    TLegacyTraverseReader reader;
    // A null stream is refused, and the getters then leave header and settings exactly as passed
    // in.
    EXPECT_FALSE(reader.OpenLegacyHeader(nullptr));

    TFileHeader header = MakeFileHeader();
    SetShortString(header.Comments, "untouched");
    TUTMSettings settings = MakeUTMSettings();
    settings.ScaleFactor = 42;
    reader.GetLegacyHeader(header);
    reader.GetLegacySettings(settings);
    EXPECT_EQ(ShortStringText(header.Comments), "untouched");
    EXPECT_EQ(+settings.ScaleFactor, 42);

    const std::string image = LegacyImage("1.0", {});
    // A 2000-byte prefix is too short for the old header; the failed open still copies nothing
    // into the settings.
    TByteStream shortStream(std::string_view(image).substr(0, 2000));
    EXPECT_FALSE(reader.OpenLegacyHeader(&shortStream));
    reader.GetLegacySettings(settings);
    EXPECT_EQ(+settings.ScaleFactor, 42);

    TByteStream stream(image);
    ASSERT_TRUE(reader.OpenLegacyHeader(&stream));
    // A successful open consumes exactly the first 2618 bytes of the image.
    EXPECT_EQ(stream.Position(), 2618u);
    reader.GetLegacySettings(settings);
    EXPECT_EQ(+settings.ScaleFactor, 0.9996123456789);
    TLegacyProjectBlock block{};
    reader.GetLegacyProjectBlock(block);
    EXPECT_EQ(+block.DatumIndex, 1);
    // The raw project block keeps the code-page bytes as they were; only the full load converts
    // them to UTF-16.
    EXPECT_EQ(ShortStringText(block.ProjectName), ThaiGreeting874);
}

TEST(Windows874, ConvertsThaiBytesToUnicode)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // Bytes below 0x80 pass through unchanged, including a zero byte, which is kept rather than
    // ending the text. Bytes without a character in the code page, such as 0xDB and 0xDC, each
    // become U+FFFD.
    const Case cases[] = {
        {"", u""},
        {"abc 123", u"abc 123"},
        {ThaiGreeting874, u"สวัสดี"},
        {"\xA1\xFB", u"\u0E01\u0E5B"}, // first and last Thai letters of the code page
        {"\x80", u"\u20AC"},
        {"x\xDB\xDCy", u"x\uFFFD\uFFFDy"},
        {std::string(1, '\0') + "a", std::u16string(1, u'\0') + u"a"},
    };
    for (const Case &c : cases) {
        // Starting from "old" shows that the converter replaces the output instead of appending to
        // it.
        std::u16string out = u"old";
        std::string error;
        ASSERT_TRUE(Windows874ToUtf16(c.bytes, out, error)) << error;
        EXPECT_EQ(out, c.text);
    }
}

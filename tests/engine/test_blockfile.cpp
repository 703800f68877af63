/*
 * Tests the block-file writer and reader of traverse files. A writer filled with the program's
 * header, the three records and text lines saves a file; its raw bytes are then checked at fixed
 * offsets, or loaded by a new reader and compared. The layout the tests rely on is the records up
 * to offset 10299, then a little-endian 32-bit value holding the line count minus one, then each
 * line as a 32-bit length followed by its bytes. Loading must refuse a file without both signature
 * texts, a file cut short at any length, and counts or lengths that run past the end of the file.
 * Saving writes a temporary file and renames it over the target.
 */
#include "engine/blockfile.h"

#include "tests/engine/blockfile_samples.h"
#include "tests/common/file_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace blockfile_samples;
using filetest::ReadAll;
using filetest::WriteAll;

namespace {

// Reads the little-endian 32-bit value at offset. The loop starts at the highest byte, offset + 3,
// and shifts each lower byte in beneath it, so the bytes 01 00 00 00 give 1. image.at throws
// std::out_of_range when fewer than four bytes remain.
std::int32_t I32At(const std::string &image, std::size_t offset)
{
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(image.at(offset + static_cast<std::size_t>(i)));
    // The conversion to a signed type wraps modulo 2^32, so the bytes FF FF FF FF give -1, the
    // value an empty file stores.
    return static_cast<std::int32_t>(u);
}

// Assembles the eight bytes at offset in little-endian order and reinterprets them as a double
// with std::bit_cast, so the test compares the exact stored bit pattern rather than a parsed
// value.
double DoubleAt(const std::string &image, std::size_t offset)
{
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(image.at(offset + static_cast<std::size_t>(i)));
    return std::bit_cast<double>(u);
}

// Fixture whose base class supplies Dir, the folder every test writes its files into.
class BlockFile : public filetest::TempDirTest {
protected:
    // A writer holding the program's header, filled records and the sample lines.
    TBlockFileReadWrite FilledWriter(const fs::path &path, TTextLines lines = SampleLines())
    {
        // Each call builds a new writer bound to path. Nothing is written until SaveFile.
        TBlockFileReadWrite w(path.string());
        w.SetHeader(ProgramHeader());
        // Fills the writer's three public records with the sample values whose offsets are checked
        // below.
        FillRecords(w.ProjectInfo, w.DatumInfo, w.UTMSettings);
        w.SetLines(std::move(lines));
        return w;
    }
};

} // namespace

// The file ends directly after the count. That count is -1, meaning zero lines, and the 10299
// bytes of header and records plus 4 give 10303.
TEST_F(BlockFile, FileWithoutLinesIs10303BytesEndingWithMinusOne)
{
    const fs::path path = Dir / "empty.trv";
    TBlockFileReadWrite w = FilledWriter(path, {});
    ASSERT_TRUE(w.SaveFile()) << w.LastError();
    EXPECT_TRUE(w.Saved);
    const std::string image = ReadAll(path);
    ASSERT_EQ(image.size(), 10303u);
    EXPECT_EQ(I32At(image, 10299), -1);

    TBlockFileReadWrite r(path.string());
    // A line left in the reader beforehand shows that a load replaces Lines rather than appending
    // to them.
    r.Lines = {"left over"};
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_TRUE(r.Lines.empty());
    EXPECT_TRUE(r.LastError().empty());
}

TEST_F(BlockFile, TwoLinesAreWrittenAsCountAndLengthPrefixedBytes)
{
    const fs::path path = Dir / "two.trv";
    TBlockFileReadWrite w = FilledWriter(path, {"a", "bc"});
    ASSERT_TRUE(w.SaveFile()) << w.LastError();
    const std::string image = ReadAll(path);
    // The count ends at 10303. After it, each line takes a 4-byte length plus its bytes: 4 + 1 for
    // "a" and 4 + 2 for "bc".
    ASSERT_EQ(image.size(), 10303u + 4 + 1 + 4 + 2);
    // A count of 1 means two lines. The explicit length of 15 (4 + 4 + 1 + 4 + 2) keeps the
    // embedded zero bytes, which the char-pointer constructor alone would stop at.
    const std::string expected("\x01\x00\x00\x00"
                               "\x01\x00\x00\x00"
                               "a"
                               "\x02\x00\x00\x00"
                               "bc",
                               15);
    EXPECT_EQ(image.substr(10299), expected);

    TBlockFileReadWrite r(path.string());
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_EQ(r.Lines, (TTextLines{"a", "bc"}));
}

TEST_F(BlockFile, RecordsAreStoredAtTheirOffsetsLittleEndian)
{
    const fs::path path = Dir / "offsets.trv";
    TBlockFileReadWrite w = FilledWriter(path);
    ASSERT_TRUE(w.SaveFile()) << w.LastError();
    const std::string image = ReadAll(path);

    // Header fields: a length byte, then the text.
    EXPECT_EQ(image.substr(258, 5), std::string("\x04"
                                                "3.06"));
    EXPECT_EQ(image.substr(516, 1 + TraverseLegalCopyright.size()),
              std::string(1, char(TraverseLegalCopyright.size())) + std::string(TraverseLegalCopyright));
    EXPECT_EQ(image.substr(903, 12), std::string("\x0B"
                                                 "Quandrelite"));
    EXPECT_EQ(image.substr(1161, 31), std::string("\x1E"
                                                  "Quandrelite for Civil/Surveyor"));
    EXPECT_EQ(image[1161 + 31], '\0'); // the rest of a field the program builds is zero

    // TProjectInfo at 1290: UTF-16LE units.
    EXPECT_EQ(image.substr(1290, 2), std::string("P\0", 2));
    EXPECT_EQ(image.substr(1290 + 1022, 2), std::string("P\0", 2)); // the 512th unit, no terminator
    EXPECT_EQ(image.substr(1290 + 1024, 4), std::string("D\0e\0", 4));
    EXPECT_EQ(image.substr(1290 + 2048, 2), std::string("C\0", 2));
    EXPECT_EQ(image.substr(1290 + 3072, 2), std::string("T\0", 2));
    EXPECT_EQ(image.substr(1290 + 4096, 2), std::string("\x2A\x0E", 2)); // U+0E2A
    EXPECT_EQ(static_cast<unsigned char>(image[1290 + 4352 + 1]), 10u);  // ReservedText[1] = 1 * 7 + 3
    EXPECT_EQ(image[1290 + 8448], '\x01');                               // SignSeparator

    // TDatumInfo at 9739.
    EXPECT_EQ(I32At(image, 9739), 1);
    EXPECT_EQ(I32At(image, 9739 + 4), 1);
    EXPECT_EQ(DoubleAt(image, 9739 + 8), 6378137.0);
    EXPECT_EQ(DoubleAt(image, 9739 + 16), 298.257223563);
    EXPECT_EQ(image.substr(9739 + 24, 9), std::string("\x08"
                                                      "WGS 1984"));
    EXPECT_EQ(image.substr(9739 + 279, 7), std::string("\x06"
                                                       "WGS 84"));

    // TUTMSettings at 10273.
    EXPECT_EQ(image.substr(10273, 2), std::string("\x01\x01"));
    EXPECT_EQ(DoubleAt(image, 10275), 312.5);
    EXPECT_EQ(DoubleAt(image, 10283), 0.9996);
    EXPECT_EQ(DoubleAt(image, 10291), -1.25);
    // The stored count is always one less than the number of lines.
    EXPECT_EQ(I32At(image, 10299), static_cast<std::int32_t>(SampleLines().size()) - 1);
}

TEST_F(BlockFile, SavingWhatWasReadReproducesTheFileByteForByte)
{
    const fs::path first = Dir / "first.trv";
    TBlockFileReadWrite w = FilledWriter(first);
    ASSERT_TRUE(w.SaveFile()) << w.LastError();

    TBlockFileReadWrite r(first.string());
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    // GetHeader returns what was read; it must equal the header the writer was given.
    EXPECT_TRUE(r.GetHeader() == w.Header);
    EXPECT_TRUE(r.ProjectInfo == w.ProjectInfo);
    EXPECT_TRUE(r.DatumInfo == w.DatumInfo);
    EXPECT_TRUE(r.UTMSettings == w.UTMSettings);
    EXPECT_EQ(r.Lines, SampleLines());
    // The version text "3.06" parses to 3 + 6 / 100.
    EXPECT_DOUBLE_EQ(r.HeaderVersion, 3.06);
    // The sample fills all 512 units, and FixedText then takes the whole array because there is no
    // terminator to stop at.
    EXPECT_EQ(FixedText(r.ProjectInfo.ProjectName).size(), 512u);
    EXPECT_EQ(FixedText(r.ProjectInfo.ToStation), std::u16string(128, u'\u0E2A'));

    const fs::path second = Dir / "second.trv";
    // Each part read back is copied into a new writer. Byte equality of the two files then shows
    // that reading and writing lose or re-encode nothing.
    TBlockFileReadWrite again(second.string());
    again.SetHeader(r.GetHeader());
    again.ProjectInfo = r.ProjectInfo;
    again.DatumInfo = r.DatumInfo;
    again.UTMSettings = r.UTMSettings;
    again.SetLines(r.Lines);
    ASSERT_TRUE(again.SaveFile()) << again.LastError();
    EXPECT_EQ(ReadAll(second), ReadAll(first));

    // Records as the program creates them (all bytes zero) survive as well.
    const fs::path zero = Dir / "zero.trv";
    TBlockFileReadWrite z(zero.string());
    z.SetHeader(ProgramHeader());
    // Only a header is set. The records keep the state the writer starts with, and there are no
    // lines.
    ASSERT_TRUE(z.SaveFile());
    TBlockFileReadWrite zr(zero.string());
    ASSERT_TRUE(zr.LoadFile()) << zr.LastError();
    // MakeProjectInfo and the other two builders give records as the program creates them, all
    // bytes zero. A load must reproduce them exactly.
    EXPECT_TRUE(zr.ProjectInfo == MakeProjectInfo());
    EXPECT_TRUE(zr.DatumInfo == MakeDatumInfo());
    EXPECT_TRUE(zr.UTMSettings == MakeUTMSettings());
}

TEST_F(BlockFile, LineEndsAtItsFirstZeroByte)
{
    const fs::path path = Dir / "zero-byte.trv";
    // The explicit length 5 puts a zero byte inside the first line. The line read back stops
    // there, giving "ab", and the following line is still found.
    TBlockFileReadWrite w = FilledWriter(path, {std::string("ab\0cd", 5), "e"});
    ASSERT_TRUE(w.SaveFile());
    TBlockFileReadWrite r(path.string());
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_EQ(r.Lines, (TTextLines{"ab", "e"}));
}

TEST(BlockFileVersion, TryParseVersionTable)
{
    struct Case {
        const char *text;
        int major, minor, build;
        bool complete;
        double version;
    };
    // Digits before the first dot give major, digits after it give minor, and digits after a
    // second dot give build. The call returns true only when all three parts are present, and any
    // other character ends the parse. Because the version is major + minor / 100, "2.5" gives 2.05
    // while "2.50" gives 2.5. In "9999999999.5" the run stops at 99999, which is above 10000 with
    // another digit following. "1.123456789" gives minor 12345, so 1 + 123.45 = 124.45.
    const Case cases[] = {
        {"3.06", 3, 6, 0, false, 3.06},
        {"2.5", 2, 5, 0, false, 2.05},
        {"2.50", 2, 50, 0, false, 2.5},
        {"1.20", 1, 20, 0, false, 1.2},
        {"1.5", 1, 5, 0, false, 1.05},
        {"1.0", 1, 0, 0, false, 1.0},
        {"1.2.3", 1, 2, 3, true, 1.02},
        {"7", 7, 0, 0, false, 7.0},
        {"2.x", 2, 0, 0, false, 2.0},
        {"", 0, 0, 0, false, 0.0},
        {"abc", 0, 0, 0, false, 0.0},
        {".5", 0, 0, 0, false, 0.0},
        {"2 .5", 2, 0, 0, false, 2.0},
        // A run stops once its value has passed 10000 and another digit follows.
        {"100009", 100009, 0, 0, false, 100009.0},
        {"9999999999.5", 99999, 0, 0, false, 99999.0},
        {"1.123456789", 1, 12345, 0, false, 124.45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from -1 shows that every output is written, even for texts such as "" or "abc"
        // that set them to zero.
        int major = -1, minor = -1, build = -1;
        EXPECT_EQ(TBlockFileReadWrite::TryParseVersion(c.text, major, minor, build), c.complete);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(build, c.build);
        EXPECT_DOUBLE_EQ(major + minor / 100.0, c.version);
    }
    // The version of "1.20" is exactly the one that still takes the old line offset.
    int major = 0, minor = 0, build = 0;
    TBlockFileReadWrite::TryParseVersion("1.20", major, minor, build);
    EXPECT_FALSE(major + minor / 100.0 > 1.2);
}

TEST_F(BlockFile, VersionTwoPointFiveIsReadInTheCurrentLayout)
{
    const fs::path path = Dir / "v25.trv";
    TBlockFileReadWrite w = FilledWriter(path, {"x"});
    // "2.5" parses as 2.05, which is above 1.2, so the reader takes the lines at the current
    // offset. An equal ProjectInfo also shows the records were read at their current places.
    SetShortString(w.Header.FileVersion, "2.5");
    ASSERT_TRUE(w.SaveFile());
    TBlockFileReadWrite r(path.string());
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_DOUBLE_EQ(r.HeaderVersion, 2.05);
    EXPECT_TRUE(r.ProjectInfo == w.ProjectInfo);
    EXPECT_EQ(r.Lines, (TTextLines{"x"}));
}

TEST_F(BlockFile, HeaderWithoutBothSignatureTextsIsRefused)
{
    struct Case {
        const char *what;
        const char *productName;
        std::string copyright;
        bool accepted;
    };
    const Case cases[] = {
        {"both texts", "Quandrelite", std::string(TraverseLegalCopyright), true},
        {"product name with a trailing space", "Quandrelite ", std::string(TraverseLegalCopyright), false},
        {"product name in other case", "quandrelite", std::string(TraverseLegalCopyright), false},
        {"empty product name", "", std::string(TraverseLegalCopyright), false},
        {"other copyright", "Quandrelite", "Copyright (c) Someone else", false},
        {"empty copyright", "Quandrelite", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = Dir / "signature.trv";
        TBlockFileReadWrite w = FilledWriter(path);
        SetShortString(w.Header.ProductName, c.productName);
        SetShortString(w.Header.LegalCopyright, c.copyright);
        ASSERT_TRUE(w.SaveFile());

        TBlockFileReadWrite r(path.string());
        // Values placed in the reader before the load must survive a refusal, which shows that a
        // rejected header changes neither records nor lines.
        SetFixedText(r.ProjectInfo.ProjectName, u"kept");
        r.Lines = {"kept"};
        EXPECT_EQ(r.LoadFile(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(r.LastError(), "The file is not a Quandrelite traverse file.");
            EXPECT_EQ(FixedText(r.ProjectInfo.ProjectName), u"kept");
            EXPECT_EQ(r.Lines, (TTextLines{"kept"}));
            // A refused header also leaves the parsed version at zero.
            EXPECT_EQ(r.HeaderVersion, 0.0);
        }
    }
}

TEST_F(BlockFile, TruncatedFileIsRefusedAtEveryLength)
{
    const fs::path path = Dir / "whole.trv";
    TBlockFileReadWrite w = FilledWriter(path, {"a", "bc", ""});
    ASSERT_TRUE(w.SaveFile());
    const std::string image = ReadAll(path);

    const fs::path cut = Dir / "cut.trv";
    // Every prefix of the file, from 0 bytes up to one byte short of the whole, must be refused
    // with a reason.
    for (std::size_t length = 0; length < image.size(); ++length) {
        WriteAll(cut, std::string_view(image).substr(0, length));
        TBlockFileReadWrite r(cut.string());
        ASSERT_FALSE(r.LoadFile()) << "accepted at length " << length;
        ASSERT_FALSE(r.LastError().empty()) << "no reason at length " << length;
        ASSERT_TRUE(r.Lines.empty());
    }
    // The uncut image loads, so the refusals above come from the truncation alone.
    WriteAll(cut, image);
    TBlockFileReadWrite r(cut.string());
    EXPECT_TRUE(r.LoadFile()) << r.LastError();
}

TEST_F(BlockFile, CraftedCountsAndLengthsAreRefused)
{
    const fs::path path = Dir / "base.trv";
    TBlockFileReadWrite w = FilledWriter(path, {"a", "bc"});
    ASSERT_TRUE(w.SaveFile());
    const std::string base = ReadAll(path);

    struct Case {
        const char *what;
        std::size_t offset;
        std::int32_t value;
        const char *reason;
    };
    // The base file has two lines, so its count at 10299 is 1, and a value of 2 announces one line
    // more than the file holds. The first line's length is at 10303. The second line's length is
    // at 10303 + 4 + 1 = 10308, and a value of 3 there is one more than the 2 bytes that remain.
    // The messages number lines from 1.
    const Case cases[] = {
        {"huge line count", 10299, 0x7FFFFFFF, "The file is damaged: its line count does not fit the file."},
        {"line count below -1", 10299, -2, "The file is damaged: its line count does not fit the file."},
        {"most negative line count", 10299, INT32_MIN, "The file is damaged: its line count does not fit the file."},
        {"one line too many", 10299, 2, "The file is damaged: its line count does not fit the file."},
        {"negative line length", 10303, -1, "The file is damaged: line 1 is longer than the rest of the file."},
        {"huge line length", 10303, 0x7FFFFFFF, "The file is damaged: line 1 is longer than the rest of the file."},
        {"last line one byte too long", 10308, 3, "The file is damaged: line 2 is longer than the rest of the file."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string image = base;
        // Overwrites the four bytes at offset with the value in little-endian order.
        PutI32(image, c.offset, c.value);
        const fs::path crafted = Dir / "crafted.trv";
        WriteAll(crafted, image);
        TBlockFileReadWrite r(crafted.string());
        EXPECT_FALSE(r.LoadFile());
        EXPECT_EQ(r.LastError(), c.reason);
    }

    // A line count with room for four-byte lengths but not for what they announce.
    std::string image = base;
    PutI32(image, 10299, 3);
    image += std::string(8, '\0');
    // The first line claims 100 bytes when only the 8 added zero bytes follow its length, so this
    // time the length check refuses the file, not the count check.
    PutI32(image, 10303, 100);
    WriteAll(Dir / "crafted.trv", image);
    TBlockFileReadWrite r((Dir / "crafted.trv").string());
    EXPECT_FALSE(r.LoadFile());

    // Bytes after the last line are not part of the file's content and are ignored.
    WriteAll(Dir / "tail.trv", base + "trailing");
    TBlockFileReadWrite t((Dir / "tail.trv").string());
    ASSERT_TRUE(t.LoadFile()) << t.LastError();
    EXPECT_EQ(t.Lines, (TTextLines{"a", "bc"}));
}

TEST_F(BlockFile, AnyNonZeroBooleanByteReadsAsTrueAndIsWrittenAsOne)
{
    const fs::path path = Dir / "bools.trv";
    TBlockFileReadWrite w = FilledWriter(path, {});
    // OnUTM is set false here so that its byte is written as zero before being patched to 0xFF.
    w.UTMSettings.OnUTM = false;
    ASSERT_TRUE(w.SaveFile());
    std::string image = ReadAll(path);
    // Patches the three boolean bytes in place: 0x02 and 0xFF must both read as true, and zero
    // must read as false.
    image[1290 + 8448] = '\x02'; // SignSeparator
    image[10273] = '\xFF';       // OnUTM
    image[10274] = '\0';         // UseMeanElevation
    WriteAll(path, image);

    TBlockFileReadWrite r(path.string());
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_TRUE(r.ProjectInfo.SignSeparator);
    EXPECT_TRUE(r.UTMSettings.OnUTM);
    EXPECT_FALSE(r.UTMSettings.UseMeanElevation);

    const fs::path resaved = Dir / "resaved.trv";
    TBlockFileReadWrite s(resaved.string());
    s.SetHeader(r.GetHeader());
    s.ProjectInfo = r.ProjectInfo;
    s.DatumInfo = r.DatumInfo;
    s.UTMSettings = r.UTMSettings;
    ASSERT_TRUE(s.SaveFile());
    const std::string out = ReadAll(resaved);
    // Writing normalises every true value to the byte 1.
    EXPECT_EQ(out[1290 + 8448], '\x01');
    EXPECT_EQ(out[10273], '\x01');
    EXPECT_EQ(out[10274], '\0');
}

TEST_F(BlockFile, FileThatCannotBeOpenedIsReportedNotThrown)
{
    TBlockFileReadWrite r((Dir / "missing.trv").string());
    EXPECT_FALSE(r.LoadFile());
    // rfind with position 0 tests whether the text starts with the prefix. The system's own reason
    // follows that prefix.
    EXPECT_EQ(r.LastError().rfind("The file cannot be opened:", 0), 0u) << r.LastError();

    // A folder opens differently from a missing path, yet must still end in a refused load with a
    // reason rather than an exception.
    TBlockFileReadWrite d(Dir.string()); // a folder is no file
    EXPECT_FALSE(d.LoadFile());
    EXPECT_FALSE(d.LastError().empty());
}

TEST_F(BlockFile, FailedSaveReportsFalseAndLeavesTheOldFile)
{
    // The folder does not exist: the temporary file cannot be created.
    TBlockFileReadWrite w = FilledWriter(Dir / "no-such-folder" / "x.trv");
    // SaveFile fails before anything is written, and it creates no missing folder on the way.
    EXPECT_FALSE(w.SaveFile());
    EXPECT_FALSE(w.Saved);
    EXPECT_EQ(w.LastError().rfind("The file cannot be saved:", 0), 0u) << w.LastError();
    EXPECT_FALSE(fs::exists(Dir / "no-such-folder"));

    // The target is a folder: writing succeeds but the final rename fails, and the folder
    // with what it holds stays as it was; no temporary file is left behind.
    const fs::path folder = Dir / "taken.trv";
    fs::create_directories(folder);
    WriteAll(folder / "inside", "old");
    TBlockFileReadWrite v = FilledWriter(folder);
    EXPECT_FALSE(v.SaveFile());
    EXPECT_FALSE(v.Saved);
    EXPECT_FALSE(v.LastError().empty());
    EXPECT_EQ(ReadAll(folder / "inside"), "old");
    // Only the folder itself remains in Dir, so the temporary file written before the failed
    // rename was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    // A save over an existing file replaces it whole.
    const fs::path path = Dir / "existing.trv";
    WriteAll(path, "previous content");
    TBlockFileReadWrite ok = FilledWriter(path, {"a"});
    ASSERT_TRUE(ok.SaveFile()) << ok.LastError();
    EXPECT_TRUE(ok.Saved);
    // The old 16 bytes are gone: the file is exactly the new image, 10303 bytes plus 4 + 1 for the
    // line "a".
    EXPECT_EQ(ReadAll(path).size(), 10303u + 5);
}

/*
 * Tests reading files that must be regular files no larger than a limit. ReadRegularFile reads a
 * whole file or reports it missing or refused. NotARegularFileReason names what else a path is.
 * TRegularFile opens a file, checks it, reads it at an offset or whole, and records its last
 * failure. Each test works in a fresh temporary folder from the fixture, where it makes files, a
 * folder, a named pipe and symbolic links, and compares one-line outcomes with expected text.
 */
#include "base/regularfile.h"

#include "tests/common/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using RegularFile = filetest::TempDirTest;

// What a read of at most 8 bytes gave: "read <bytes>", "missing" or "refused: <reason>".
std::string Read(const fs::path &path)
{
    // bytes starts as a marker, so the outcome shows whether a missing or refused read wrote into
    // it.
    std::string bytes = "untouched", error;
    switch (ReadRegularFile(path.string(), 8, bytes, error)) {
    case TFileReadResult::Read: return "read " + bytes;
    case TFileReadResult::Missing: return "missing" + (bytes == "untouched" ? std::string() : " (bytes changed)");
    case TFileReadResult::Refused: return "refused: " + error + (bytes == "untouched" ? "" : " (bytes changed)");
    }
    // Reached only if ReadRegularFile returns a value outside its three cases.
    return "?";
}

} // namespace

TEST_F(RegularFile, OnlyRegularFilesUpToTheLimitAreRead)
{
    // eight is exactly the limit of 8 that Read uses, and nine is one byte over it.
    filetest::WriteAll(Dir / "eight", "12345678");
    filetest::WriteAll(Dir / "nine", "123456789");
    filetest::WriteAll(Dir / "empty", "");
    fs::create_directory(Dir / "folder");
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0600), 0);
    // Links are followed: link reads as its target, and link-to-pipe is refused as the pipe it
    // points to.
    fs::create_symlink(Dir / "eight", Dir / "link");
    fs::create_symlink(Dir / "pipe", Dir / "link-to-pipe");
    struct Case {
        fs::path path;
        std::string read; // what Read gives
        std::string kind; // what NotARegularFileReason gives
    } const cases[] = {
        {Dir / "eight", "read 12345678", ""},
        {Dir / "empty", "read ", ""},
        {Dir / "link", "read 12345678", ""},
        {Dir / "nine", "refused: the file is too large (9 bytes; at most 8)", ""},
        {Dir / "none", "missing", ""},
        {Dir / "eight" / "below", "missing", ""},
        {Dir / "folder", "refused: the path names a folder, not a file", "the path names a folder, not a file"},
        {Dir / "pipe", "refused: the path names a named pipe, not a file", "the path names a named pipe, not a file"},
        {Dir / "link-to-pipe", "refused: the path names a named pipe, not a file",
         "the path names a named pipe, not a file"},
        {"/dev/zero", "refused: the path names a device, not a file", "the path names a device, not a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(Read(c.path), c.read);
        EXPECT_EQ(NotARegularFileReason(c.path.string()), c.kind);
    }
}

namespace {

// How opening gave out: "open <size>" or the failure's step with what it carries.
std::string OpenOutcome(bool opened, const TRegularFile &file)
{
    if (opened)
        return "open " + std::to_string(file.Size());
    const TFileFailure &f = file.Failure();
    switch (f.Step) {
    // A missing path is told apart from other path failures, which carry the system's message.
    case TFileFailure::TStep::PathStatus: return f.Missing ? "path: missing" : "path: " + f.System;
    case TFileFailure::TStep::Open: return "open failed: " + f.System;
    case TFileFailure::TStep::NotRegular: return "not regular: " + FileKindReason(f.Kind);
    case TFileFailure::TStep::TooLarge: return "too large: " + std::to_string(f.Size);
    // Any step not listed, such as Read, shows as other.
    default: return "other";
    }
}

} // namespace

TEST_F(RegularFile, OpenRefusesWhatItOpenedAndCheckAndOpenRefusesBeforeOpening)
{
    filetest::WriteAll(Dir / "nine", "123456789");
    fs::create_directory(Dir / "folder");
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::uint64_t maxSize;
        std::string open;         // what Open gives
        std::string checkAndOpen; // what CheckAndOpen gives
    } const cases[] = {
        {Dir / "nine", 9, "open 9", "open 9"},
        {Dir / "nine", NoFileSizeLimit, "open 9", "open 9"},
        {Dir / "nine", 8, "too large: 9", "too large: 9"},
        {Dir / "none", 8, "open failed: No such file or directory", "path: missing"},
        {Dir / "nine" / "below", 8, "open failed: Not a directory", "path: missing"},
        {Dir / "folder", 8, "not regular: the path names a folder, not a file",
         "not regular: the path names a folder, not a file"},
        // A named pipe without a writer: the open returns at once instead of waiting for one.
        {Dir / "pipe", 8, "not regular: the path names a named pipe, not a file",
         "not regular: the path names a named pipe, not a file"},
        {"/dev/null", 8, "not regular: the path names a device, not a file",
         "not regular: the path names a device, not a file"},
    };
    // The same file object is used for both calls. For a missing path, or a path through a regular
    // file, CheckAndOpen stops at the path check, while Open reports the system error from the
    // open itself.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.string() + " at most " + std::to_string(c.maxSize));
        TRegularFile file;
        const bool opened = file.Open(c.path.string(), c.maxSize);
        EXPECT_EQ(OpenOutcome(opened, file), c.open);
        EXPECT_EQ(file.IsOpen(), opened);
        const bool checked = file.CheckAndOpen(c.path.string(), c.maxSize);
        EXPECT_EQ(OpenOutcome(checked, file), c.checkAndOpen);
        EXPECT_EQ(file.IsOpen(), checked);
    }
}

TEST_F(RegularFile, ReadsInPiecesAndWholeAsTheFileWasWhenOpened)
{
    const fs::path path = Dir / "digits";
    filetest::WriteAll(path, "0123456789");
    TRegularFile file;
    ASSERT_TRUE(file.Open(path.string()));
    char piece[4];
    struct Read {
        std::uint64_t offset;
        std::string got; // the bytes read, or "end"
    } const reads[] = {{0, "0123"}, {8, "89"}, {3, "3456"}, {10, "end"}, {1000, "end"}};
    // Reads go at any offset in any order. One that reaches the end gives fewer bytes (offset 8
    // gives two), and one at or past the end gives 0, shown as end.
    for (const Read &r : reads) {
        SCOPED_TRACE(r.offset);
        const std::int64_t n = file.ReadAt(r.offset, piece, sizeof piece);
        ASSERT_GE(n, 0);
        EXPECT_EQ(n == 0 ? "end" : std::string(piece, static_cast<std::size_t>(n)), r.got);
    }

    // What the file gains after it was opened is not read; a file cut short gives what is left.
    std::string bytes = "untouched";
    filetest::WriteAll(path, "0123456789abcdef");
    // ReadAll replaces what bytes held rather than appending to it.
    ASSERT_TRUE(file.ReadAll(bytes));
    EXPECT_EQ(bytes, "0123456789");
    // Cut to 4 bytes, the file still reads with success and gives those 4, rather than failing at
    // the lost tail.
    filetest::WriteAll(path, "0123");
    ASSERT_TRUE(file.ReadAll(bytes));
    EXPECT_EQ(bytes, "0123");

    // A read of a file that is closed fails with the system's reason.
    file.Close();
    // -1 marks a failure, as distinct from 0, which marks the end of the file.
    EXPECT_EQ(file.ReadAt(0, piece, sizeof piece), -1);
    EXPECT_EQ(file.Failure().Step, TFileFailure::TStep::Read);
    EXPECT_FALSE(file.Failure().System.empty());
}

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
    std::string bytes = "untouched", error;
    switch (ReadRegularFile(path.string(), 8, bytes, error)) {
    case TFileReadResult::Read:
        return "read " + bytes;
    case TFileReadResult::Missing:
        return "missing" + (bytes == "untouched" ? std::string() : " (bytes changed)");
    case TFileReadResult::Refused:
        return "refused: " + error + (bytes == "untouched" ? "" : " (bytes changed)");
    }
    return "?";
}

} // namespace

TEST_F(RegularFile, OnlyRegularFilesUpToTheLimitAreRead)
{
    filetest::WriteAll(Dir / "eight", "12345678");
    filetest::WriteAll(Dir / "nine", "123456789");
    filetest::WriteAll(Dir / "empty", "");
    fs::create_directory(Dir / "folder");
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(Dir / "eight", Dir / "link");
    fs::create_symlink(Dir / "pipe", Dir / "link-to-pipe");
    struct Case {
        fs::path path;
        std::string read;   // what Read gives
        std::string kind;   // what NotARegularFileReason gives
    } const cases[] = {
        {Dir / "eight", "read 12345678", ""},
        {Dir / "empty", "read ", ""},
        {Dir / "link", "read 12345678", ""},
        {Dir / "nine", "refused: the file is too large (9 bytes; at most 8)", ""},
        {Dir / "none", "missing", ""},
        {Dir / "eight" / "below", "missing", ""},
        {Dir / "folder", "refused: the path names a folder, not a file", "the path names a folder, not a file"},
        {Dir / "pipe", "refused: the path names a named pipe, not a file",
         "the path names a named pipe, not a file"},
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

// Traverse files against what a file system can put in their place: files of millions of
// lines, files larger than the reader accepts, named pipes, folders, devices and symbolic
// links to read; long names, symbolic links, kept permissions and read-only files to save.
#include "engine/blockfile.h"

#include "tests/engine/blockfile_samples.h"
#include "tests/common/child_process.h"
#include "tests/common/file_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace blockfile_samples;
using filetest::ReadAll;
using filetest::WriteAll;

namespace {

using childtest::MiB;
using childtest::UnderSanitizer;

// What a read gave: "accepted <lines kept> <lines not kept>" or "refused: <reason>".
std::string ReadResult(const fs::path &path)
{
    // Lines past the reader's keep limit are only counted in LinesNotKept, so both numbers appear
    // in the result.
    TBlockFileReadWrite r(path.string());
    if (!r.LoadFile())
        return "refused: " + r.LastError();
    return "accepted " + std::to_string(r.Lines.size()) + " " + std::to_string(r.LinesNotKept);
}

// Reads the file in a child process whose address space may grow by no more than allowance
// bytes, and which is stopped after 30 seconds, so that a read that blocks fails the test
// instead of hanging it. Returns the child's ReadResult, or how the child ended.
std::string ReadInLimitedChild(const fs::path &path, std::uint64_t allowance)
{
    // RunInChild runs the lambda in another process and reports its returned text and any signal
    // that ended it. alarm(30) ends a blocked read with SIGALRM.
    const childtest::ChildResult r = childtest::RunInChild([&]() -> std::string {
        ::alarm(30);
        // If the limit cannot be set, the returned text matches no expected result, so the case
        // fails instead of running unbounded.
        if (!childtest::LimitAddressSpace(allowance))
            return "no address-space limit";
        // Under the address-space limit an allocation that does not fit throws std::bad_alloc,
        // which is turned into a result rather than ending the child.
        try {
            return ReadResult(path);
        } catch (const std::bad_alloc &) {
            return "out of memory";
        }
    });
    // A child killed by a signal, such as the alarm, reports both whatever output it had and the
    // signal number.
    if (r.Signal != 0)
        return r.Output + " (child ended by signal " + std::to_string(r.Signal) + ")";
    return r.Output;
}

// One line of "x" per count, saved by the writer.
void SaveLines(const fs::path &path, std::size_t count)
{
    // Sets only the header and the lines; the records stay as the writer creates them.
    TBlockFileReadWrite w(path.string());
    w.SetHeader(ProgramHeader());
    w.SetLines(TTextLines(count, "x"));
    ASSERT_TRUE(w.SaveFile()) << w.LastError();
}

// Temporary files of the atomic write left anywhere under the folder.
int TemporaryFilesUnder(const fs::path &dir)
{
    // Counts every entry, in any subfolder, whose name begins with the prefix the writer gives its
    // temporary files.
    int n = 0;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().rfind(".quandrelite-", 0) == 0)
            ++n;
    return n;
}

// Masking with perms::all keeps only the nine read, write and execute bits and drops set-user-ID,
// set-group-ID and sticky.
fs::perms Mode(const fs::path &p) { return fs::status(p).permissions() & fs::perms::all; }

// A file holding "old" with the given permission bits.
fs::path OldFile(const fs::path &p, int mode)
{
    WriteAll(p, "old");
    fs::permissions(p, static_cast<fs::perms>(mode));
    return p;
}

using HostileFile = filetest::TempDirTest;

} // namespace

TEST_F(HostileFile, ReadingEveryKindOfFileStaysWithinTwiceItsSizeAndNeverBlocks)
{
    // The whole test runs under an address-space limit, so it cannot work when a sanitizer is
    // present.
    if (UnderSanitizer)
        GTEST_SKIP() << "a sanitizer reserves more address space than any limit here allows";
    struct Case {
        const char *what;
        std::function<fs::path()> make;
        std::string expected;
        // Extra address space the read may take; 0: twice the file's size.
        std::uint64_t allowance = 0;
    };
    // The reader keeps at most 1999 lines and counts the rest: 16,000,000 - 1999 = 15,998,001.
    // Each empty line costs only its 4-byte length, which makes the first file 64 MB.
    const Case cases[] = {
        {"16 million empty lines (64 MB)",
         [&] {
             WriteRepeatedLinesFile(Dir / "empty-lines.trv", 16'000'000, "");
             return Dir / "empty-lines.trv";
         },
         "accepted 1999 15998001"},
        {"a million lines of a typical row",
         [&] {
             WriteRepeatedLinesFile(Dir / "rows.trv", 1'000'000, "BM1\t90.0000\t#\t#\t1000.000\t2000.000");
             return Dir / "rows.trv";
         },
         "accepted 1999 998001"},
        {"1999 lines: all kept",
         [&] {
             SaveLines(Dir / "1999.trv", 1999);
             return Dir / "1999.trv";
         },
         "accepted 1999 0"},
        {"2000 lines: the last one counted",
         [&] {
             SaveLines(Dir / "2000.trv", 2000);
             return Dir / "2000.trv";
         },
         "accepted 1999 1"},
        {"a damaged line beyond those kept",
         [&] {
             SaveLines(Dir / "damaged.trv", 2001);
             std::string image = ReadAll(Dir / "damaged.trv");
             PutI32(image, TraverseLinesOffset + 4 + 2000 * 5, 2); // the last line claims 2 bytes
             WriteAll(Dir / "damaged.trv", image);
             return Dir / "damaged.trv";
         },
         "refused: The file is damaged: line 2001 is longer than the rest of the file."},
        {"one 32 MB line",
         [&] {
             WriteRepeatedLinesFile(Dir / "long-line.trv", 1, std::string(32 * MiB, 'x'));
             return Dir / "long-line.trv";
         },
         "accepted 1 0"},
        {"a file of exactly the largest size",
         [&] {
             SaveLines(Dir / "largest.trv", 0);
             // resize_file pads with zero bytes, and the reader ignores bytes after the lines, so
             // a file of exactly MaxTraverseFileSize is accepted.
             fs::resize_file(Dir / "largest.trv", MaxTraverseFileSize); // zero bytes after the lines
             return Dir / "largest.trv";
         },
         "accepted 0 0"},
        {"a file one byte larger: refused from its size, before it is read",
         [&] {
             SaveLines(Dir / "larger.trv", 0);
             fs::resize_file(Dir / "larger.trv", MaxTraverseFileSize + 1);
             return Dir / "larger.trv";
         },
         "refused: The file is too large to be a traverse file (268435457 bytes; at most 268435456).", 16 * MiB},
        {"a named pipe",
         [&] {
             ::mkfifo((Dir / "pipe.trv").c_str(), 0600);
             return Dir / "pipe.trv";
         },
         "refused: The path names a named pipe, not a file."},
        {"a symbolic link to a named pipe",
         [&] {
             ::mkfifo((Dir / "pipe2").c_str(), 0600);
             fs::create_symlink("pipe2", Dir / "to-pipe.trv");
             return Dir / "to-pipe.trv";
         },
         "refused: The path names a named pipe, not a file."},
        {"a folder",
         [&] {
             fs::create_directory(Dir / "folder.trv");
             return Dir / "folder.trv";
         },
         "refused: The path names a folder, not a file."},
        {"a device", [] { return fs::path("/dev/null"); }, "refused: The path names a device, not a file."},
        {"a symbolic link to a traverse file",
         [&] {
             SaveLines(Dir / "real.trv", 1);
             fs::create_symlink("real.trv", Dir / "link.trv");
             return Dir / "link.trv";
         },
         "accepted 1 0"},
        {"a symbolic link to nothing",
         [&] {
             fs::create_symlink("nowhere.trv", Dir / "dangling.trv");
             return Dir / "dangling.trv";
         },
         "refused: The file cannot be opened: No such file or directory."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.make();
        std::error_code ec;
        // Pipes, folders and devices count as size zero, so their allowance is the 16 MiB slack
        // alone.
        const std::uint64_t size = fs::is_regular_file(path, ec) ? fs::file_size(path) : 0;
        // For a regular file the read may take twice the file's size plus 16 MiB. For the 64 MB
        // file that is 128 MB + 16 MiB.
        const std::uint64_t allowance = c.allowance != 0 ? c.allowance : 2 * size + 16 * MiB;
        EXPECT_EQ(ReadInLimitedChild(path, allowance), c.expected);
        // Regular files over one MiB are deleted after their case; symlink_status keeps links
        // themselves out of this check.
        if (fs::is_regular_file(fs::symlink_status(path, ec)) && size > MiB)
            fs::remove(path);
    }
}

TEST_F(HostileFile, LinesBeyondThoseKeptAreNeitherKeptNorSavedAgain)
{
    const fs::path path = Dir / "many.trv";
    WriteRepeatedLinesFile(path, 2500, "row");
    TBlockFileReadWrite r(path.string());
    // A stale count set beforehand shows that a successful load overwrites it.
    r.LinesNotKept = 7;
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_EQ(r.Lines, TTextLines(TraverseKeptLineLimit, "row"));
    // 2500 lines minus the 1999 kept leaves 501 not kept.
    EXPECT_EQ(r.LinesNotKept, 501u);

    // A refused file leaves the count as it was; a file within the limit sets it to 0.
    WriteAll(Dir / "text.trv", "no traverse file");
    TBlockFileReadWrite refused((Dir / "text.trv").string());
    refused.LinesNotKept = 7;
    EXPECT_FALSE(refused.LoadFile());
    EXPECT_EQ(refused.LinesNotKept, 7u);
    // The same reader saves the 1999 kept lines to a new file. Reading that file back keeps all of
    // them and counts none as not kept.
    r.FileName = (Dir / "again.trv").string();
    r.SetHeader(r.GetHeader());
    ASSERT_TRUE(r.SaveFile()) << r.LastError();
    ASSERT_TRUE(r.LoadFile()) << r.LastError();
    EXPECT_EQ(r.Lines.size(), TraverseKeptLineLimit);
    EXPECT_EQ(r.LinesNotKept, 0u);
}

TEST_F(HostileFile, SavingKeepsLinksAndPermissionsAndRefusesReadOnlyFiles)
{
    // umask can only be read by setting it, so the old mask is restored at once. New files then
    // get 0666 with the mask's bits cleared.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto newFileMode = static_cast<fs::perms>(0666 & ~mask);
    // Thai characters take three bytes each in UTF-8.
    auto longName = [](std::size_t bytes) {
        std::string name;
        while (name.size() + 3 + 4 <= bytes)
            name += "\xE0\xB8\xAA"; // U+0E2A
        name.append(bytes - 4 - name.size(), 'a');
        return name + ".trv";
    };
    struct Case {
        const char *what;
        // Prepares the folder; returns the path to save to and the file that must hold the result.
        std::function<std::pair<fs::path, fs::path>(const fs::path &)> prepare;
        std::string error; // empty: saved
        fs::perms mode;    // of the file that holds the result
    };
    // Existing files keep their permission bits and links stay links, with the file they lead to
    // receiving the content. A missing link target is created with the new-file mode. Files
    // without owner write permission, pipes and endless link loops are refused. The value unknown
    // skips the mode check for the loop.
    const Case cases[] = {
        {"a new file",
         [](const fs::path &d) {
             return std::pair{d / "new.trv", d / "new.trv"};
         },
         "", newFileMode},
        {"a name of 235 bytes",
         [&](const fs::path &d) {
             return std::pair{d / longName(235), d / longName(235)};
         },
         "", newFileMode},
        {"a name of 240 bytes",
         [&](const fs::path &d) {
             return std::pair{d / longName(240), d / longName(240)};
         },
         "", newFileMode},
        {"a name of 255 bytes, the most a folder holds",
         [&](const fs::path &d) {
             return std::pair{d / longName(255), d / longName(255)};
         },
         "", newFileMode},
        {"a file of mode 0600",
         [](const fs::path &d) {
             return std::pair{OldFile(d / "private.trv", 0600), d / "private.trv"};
         },
         "", static_cast<fs::perms>(0600)},
        {"a file of mode 0664",
         [](const fs::path &d) {
             return std::pair{OldFile(d / "shared.trv", 0664), d / "shared.trv"};
         },
         "", static_cast<fs::perms>(0664)},
        {"a symbolic link to a file in another folder",
         [](const fs::path &d) {
             fs::create_directory(d / "store");
             fs::create_symlink(OldFile(d / "store" / "real.trv", 0640), d / "link.trv");
             return std::pair{d / "link.trv", d / "store" / "real.trv"};
         },
         "", static_cast<fs::perms>(0640)},
        {"a relative link to a relative link",
         [](const fs::path &d) {
             fs::create_directory(d / "a");
             fs::create_directory(d / "b");
             WriteAll(d / "b" / "real.trv", "old");
             fs::create_symlink("../b/real.trv", d / "a" / "first.trv");
             fs::create_symlink("a/first.trv", d / "second.trv");
             return std::pair{d / "second.trv", d / "b" / "real.trv"};
         },
         "", newFileMode},
        {"a link to a file not there yet",
         [](const fs::path &d) {
             fs::create_symlink("later.trv", d / "early.trv");
             return std::pair{d / "early.trv", d / "later.trv"};
         },
         "", newFileMode},
        {"a read-only file (0444)",
         [](const fs::path &d) {
             return std::pair{OldFile(d / "locked.trv", 0444), d / "locked.trv"};
         },
         "The file cannot be saved: the file is read-only.", static_cast<fs::perms>(0444)},
        {"a file without write permission for its owner (0466)",
         [](const fs::path &d) {
             return std::pair{OldFile(d / "owner-locked.trv", 0466), d / "owner-locked.trv"};
         },
         "The file cannot be saved: the file is read-only.", static_cast<fs::perms>(0466)},
        {"a link to a read-only file",
         [](const fs::path &d) {
             OldFile(d / "locked-behind.trv", 0400);
             fs::create_symlink("locked-behind.trv", d / "to-locked.trv");
             return std::pair{d / "to-locked.trv", d / "locked-behind.trv"};
         },
         "The file cannot be saved: the file is read-only.", static_cast<fs::perms>(0400)},
        {"a named pipe",
         [](const fs::path &d) {
             ::mkfifo((d / "pipe.trv").c_str(), 0644);
             return std::pair{d / "pipe.trv", d / "pipe.trv"};
         },
         "The file cannot be saved: the path names no regular file.", static_cast<fs::perms>(0644)},
        {"a chain of links without end",
         [](const fs::path &d) {
             fs::create_symlink("loop-b.trv", d / "loop-a.trv");
             fs::create_symlink("loop-a.trv", d / "loop-b.trv");
             return std::pair{d / "loop-a.trv", d / "loop-a.trv"};
         },
         "The file cannot be saved: Too many levels of symbolic links.", fs::perms::unknown},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered folder, so its temporary-file count and contents cannot
        // mix with another case's.
        const fs::path dir = Dir / std::to_string(n++);
        fs::create_directory(dir);
        const auto [target, file] = c.prepare(dir);
        std::error_code ec;
        // Recorded so the check after saving can show that a link was not replaced by a regular
        // file.
        const bool wasLink = fs::is_symlink(fs::symlink_status(target));
        // The old contents are kept so that a refused save can be shown to have left the file
        // untouched.
        const std::string before = fs::is_regular_file(file, ec) ? ReadAll(file) : "";

        TBlockFileReadWrite w(target.string());
        w.SetHeader(ProgramHeader());
        w.SetLines({"saved"});
        EXPECT_EQ(w.SaveFile(), c.error.empty());
        EXPECT_EQ(w.LastError(), c.error);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(target)), wasLink);
        if (c.mode != fs::perms::unknown) {
            EXPECT_EQ(Mode(file), c.mode);
        }
        if (c.error.empty()) {
            TBlockFileReadWrite r(target.string());
            ASSERT_TRUE(r.LoadFile()) << r.LastError();
            EXPECT_EQ(r.Lines, TTextLines{"saved"});
            // The file holding the result must be a regular file, not a link, and must be readable
            // back through the original path.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        } else if (fs::is_regular_file(file, ec)) {
            EXPECT_EQ(ReadAll(file), before);
        }
        // Whether the save succeeded or was refused, no temporary file may remain anywhere in the
        // case's folder.
        EXPECT_EQ(TemporaryFilesUnder(dir), 0);
    }
}

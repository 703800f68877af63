#include "base/atomicfile.h"

#include "tests/common/child_process.h"
#include "tests/common/file_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using AtomicFile = filetest::TempDirTest;
using filetest::ReadAll;

TEST_F(AtomicFile, ReplacesTargetAndLeavesNoTemporaryFile)
{
    const fs::path target = Dir / "a.trv";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "old", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "new content", error)) << error;
    EXPECT_EQ(ReadAll(target), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    {
        TAtomicFile abandoned(target.string());
        ASSERT_TRUE(abandoned.Write("half"));
    } // not committed: the target keeps its content and the temporary file goes
    EXPECT_EQ(ReadAll(target), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST(AtomicFileErrors, UnwritableFolderFailsWithAReason)
{
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("/nonexistent-folder-q/x.trv", "x", error));
    EXPECT_FALSE(error.empty());
}

// Writers that produce the file with a library of their own write it at TempPath after a first
// Write has created it, and may replace it there (a zip library writes a file of its own
// beside it and renames it over). Commit still gives the result the replaced file's
// permission bits and replaces the file a symbolic link leads to.
TEST_F(AtomicFile, FileReplacedAtTheTemporaryPathStillTakesTheTargetsModeAndLink)
{
    fs::create_directory(Dir / "store");
    const fs::path real = Dir / "store" / "sheet.xlsx";
    filetest::WriteAll(real, "old");
    fs::permissions(real, static_cast<fs::perms>(0640));
    const fs::path link = Dir / "sheet.xlsx";
    fs::create_symlink("store/sheet.xlsx", link);

    TAtomicFile file(link.string());
    EXPECT_EQ(file.TargetPath(), link.string());
    EXPECT_EQ(fs::path(file.FinalPath()), Dir / "store/sheet.xlsx");
    // A short name of its own beside the file replaced.
    EXPECT_EQ(fs::path(file.TempPath()).parent_path(), Dir / "store");
    EXPECT_LE(fs::path(file.TempPath()).filename().string().size(), 30u);

    ASSERT_TRUE(file.Write({})) << file.Error();
    const fs::path temp = file.TempPath();
    filetest::WriteAll(Dir / "store" / "library-output", "new");
    fs::permissions(Dir / "store" / "library-output", static_cast<fs::perms>(0600));
    fs::rename(Dir / "store" / "library-output", temp);
    ASSERT_TRUE(file.Commit()) << file.Error();

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(link), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, static_cast<fs::perms>(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "store"), fs::directory_iterator()), 1);
}

TEST_F(AtomicFile, ReadOnlyTargetIsRefusedBeforeAnythingIsCreated)
{
    const fs::path target = Dir / "locked.csv";
    filetest::WriteAll(target, "old");
    fs::permissions(target, static_cast<fs::perms>(0444));
    TAtomicFile file(target.string());
    EXPECT_FALSE(file.Write("new"));
    EXPECT_EQ(file.Error(), "the file is read-only");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    // Made read-only after the data was written: the commit refuses and the temporary file goes.
    const fs::path later = Dir / "later.csv";
    filetest::WriteAll(later, "old");
    {
        TAtomicFile f(later.string());
        ASSERT_TRUE(f.Write("new")) << f.Error();
        fs::permissions(later, static_cast<fs::perms>(0400));
        EXPECT_FALSE(f.Commit());
        EXPECT_EQ(f.Error(), "the file is read-only");
    }
    EXPECT_EQ(ReadAll(later), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);
}

TEST(AtomicFileErrors, CommitWithoutWriteFailsWithAReason)
{
    TAtomicFile file("/tmp/quandrelite-never-written.trv");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), "nothing was written");
    EXPECT_FALSE(fs::exists("/tmp/quandrelite-never-written.trv"));
}

TEST_F(AtomicFile, TargetNameAsLongAsTheFileSystemAllows)
{
    const fs::path target = Dir / (std::string(251, 'n') + ".trv");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "content", error)) << error;
    EXPECT_EQ(ReadAll(target), "content");
}

TEST_F(AtomicFile, StreamTakesPiecesAndRefusesATargetThatIsNoRegularFile)
{
    // Written in pieces through the stream it hands out (the same stream each time).
    const fs::path target = Dir / "plot.dxf";
    filetest::WriteAll(target, "old");
    {
        TAtomicFile file(target.string());
        std::FILE *out = file.Stream();
        ASSERT_NE(out, nullptr) << file.Error();
        EXPECT_EQ(file.Stream(), out);
        std::fputs("0\nSECTION\n", out);
        std::fputs("0\nEOF\n", out);
        EXPECT_EQ(ReadAll(target), "old");
        ASSERT_TRUE(file.Commit()) << file.Error();
    }
    EXPECT_EQ(ReadAll(target), "0\nSECTION\n0\nEOF\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    // A named pipe as the target is refused from its status, never opened (which would wait for
    // a reader), and nothing is made beside it; in a child with a deadline so a wait shows.
    const fs::path pipe = Dir / "pipe.dxf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const childtest::ChildResult r = childtest::RunInChild([&] {
        ::alarm(5);
        TAtomicFile file(pipe.string());
        const bool opened = file.Stream() != nullptr;
        const std::string said = (opened ? "opened: " : "refused: ") + file.Error();
        return said + (file.Commit() ? ", then committed" : "");
    });
    EXPECT_EQ(r.Signal, 0) << "the pipe was waited on";
    EXPECT_EQ(r.Output, "refused: the path names no regular file");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);
}

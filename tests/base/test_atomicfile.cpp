#include "base/atomicfile.h"

#include "tests/common/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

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

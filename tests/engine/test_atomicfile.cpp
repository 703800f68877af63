/*
 * Tests WriteFileAtomically and TAtomicFile. A second write replaces the target's content; a
 * TAtomicFile dropped without commit leaves the target as it was and removes its temporary file; a
 * write into a missing folder fails with a non-empty reason.
 */
#include "engine/atomicfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(AtomicFile, ReplacesTargetAndLeavesNoTemporaryFile)
{
    // The folder name mixes gtest's random seed with rand(), so separate runs do not share a
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("qatomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(std::rand()));
    fs::create_directories(dir);
    const fs::path target = dir / "a.trv";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "old", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "new content", error)) << error;
    EXPECT_EQ(ReadAll(target), "new content");
    // One entry means no temporary file is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    {
        TAtomicFile abandoned(target.string());
        ASSERT_TRUE(abandoned.Write("half"));
    } // not committed: the target keeps its content and the temporary file goes
    EXPECT_EQ(ReadAll(target), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(AtomicFile, UnwritableFolderFailsWithAReason)
{
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("/nonexistent-folder-q/x.trv", "x", error));
    EXPECT_FALSE(error.empty());
}

// Every writer of the registry: a failed write is reported and leaves no half-written file
// under the target name; a successful one replaces the target.
#include "sheet/io/registry.h"
#include "tests/sheet/io/readers.h"
#include "tests/sheet/io/sheet_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using namespace sheet;
using namespace sheet::io;
using namespace sheettest;
namespace fs = std::filesystem;

namespace {

// The whole file as raw bytes; the binary mode keeps CRLF and other bytes as they are.
std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every entry of the folder, leftover temporary files included, sorted so the comparison does not
// depend on the order the directory is listed in.
std::vector<std::string> Names(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files larger than the limit cannot be written while it is in force (writes fail as on a full disk).
class FileSizeLimit {
public:
    // Lowers only the soft RLIMIT_FSIZE limit. SIGXFSZ is ignored, so a write past the limit fails
    // with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = FOld;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Restores the old limit and signal handler, so files written after the scope are not limited.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace

// Each writer is tried on two unwritable targets: a path in a folder that does not exist, and a
// path under a regular file. Afterwards the folder holds only that regular file.
TEST(WriteFailure, FolderThatDoesNotExistIsReportedAndNothingIsCreated)
{
    const Worksheet ws = MakeFormattedSheet(4);
    TempDir dir;
    const WriterRegistry &reg = WriterRegistry::Default();
    for (int i = 0; i < reg.Count(); ++i) {
        const SpreadsheetWriter *w = reg.At(i);
        for (const std::string &target : {dir.File("missing/sheet." + w->DefaultExtension()),
                                          dir.File("plain-file/sheet." + w->DefaultExtension())}) {
            // The plain file is made before the second target is tried, so that target's parent
            // exists but is not a folder.
            if (target.find("plain-file") != std::string::npos)
                std::ofstream(dir.File("plain-file")) << "a file, not a folder";
            std::string error;
            EXPECT_FALSE(w->Write(ws, target, error)) << w->FilterText();
            EXPECT_FALSE(error.empty()) << w->FilterText();
        }
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"plain-file"}) << w->FilterText();
    }
}

// With a 2000-byte limit, a 200-row sheet cannot be fully written. The old content must survive,
// and no temporary file may stay next to the target.
TEST(WriteFailure, WriteThatRunsOutOfSpaceKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const Worksheet ws = MakeFormattedSheet(200);
    TempDir dir;
    const WriterRegistry &reg = WriterRegistry::Default();
    for (int i = 0; i < reg.Count(); ++i) {
        const SpreadsheetWriter *w = reg.At(i);
        const std::string target = dir.File("sheet." + w->DefaultExtension());
        std::ofstream(target) << "the old file";
        std::string error;
        bool ok;
        {
            // The limit lives only in this block, so Read, Names and fs::remove below run without
            // it.
            FileSizeLimit limit(2000);
            ok = w->Write(ws, target, error);
        }
        EXPECT_FALSE(ok) << w->FilterText();
        EXPECT_FALSE(error.empty()) << w->FilterText();
        EXPECT_EQ(Read(target), "the old file") << w->FilterText();
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"sheet." + w->DefaultExtension()}) << w->FilterText();
        // The target is removed so the next writer starts from a folder holding only its own old
        // file.
        fs::remove(target);
    }
}

// The 12 bytes of "the old file" must be replaced by more than 100 bytes of output, and no second
// entry may appear in the folder.
TEST(WriteFailure, SuccessfulWriteReplacesTheOldFile)
{
    const Worksheet ws = MakeFormattedSheet(4);
    TempDir dir;
    const WriterRegistry &reg = WriterRegistry::Default();
    for (int i = 0; i < reg.Count(); ++i) {
        const SpreadsheetWriter *w = reg.At(i);
        const std::string target = dir.File("sheet." + w->DefaultExtension());
        std::ofstream(target) << "the old file";
        std::string error;
        EXPECT_TRUE(w->Write(ws, target, error)) << w->FilterText() << ": " << error;
        EXPECT_GT(fs::file_size(target), 100u) << w->FilterText();
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"sheet." + w->DefaultExtension()}) << w->FilterText();
        fs::remove(target);
    }
}

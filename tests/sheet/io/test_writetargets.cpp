// Every writer of the registry against what the target can be: a symbolic link (kept; the
// file it names is replaced), a file with its own permission bits (kept), a read-only file
// (refused, unchanged) and a name as long as a folder holds.
#include "sheet/io/registry.h"
#include "tests/sheet/io/readers.h"
#include "tests/common/file_helpers.h"
#include "tests/sheet/io/sheet_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace sheet;
using namespace sheet::io;
using namespace sheettest;
namespace fs = std::filesystem;

namespace {

fs::perms Mode(const fs::path &p) { return fs::status(p).permissions() & fs::perms::all; }

std::size_t Entries(const fs::path &dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(WriteTarget, LinksPermissionsReadOnlyFilesAndLongNames)
{
    const Worksheet ws = MakeFormattedSheet(4);
    const WriterRegistry &reg = WriterRegistry::Default();
    for (int i = 0; i < reg.Count(); ++i) {
        const SpreadsheetWriter *w = reg.At(i);
        SCOPED_TRACE(w->FilterText());
        const std::string ext = "." + w->DefaultExtension();
        TempDir dir;
        const fs::path root = dir.Path();
        std::string error;

        // Through a symbolic link to a private file in another folder.
        fs::create_directory(root / "store");
        const fs::path real = root / "store" / ("real" + ext);
        std::ofstream(real) << "old";
        fs::permissions(real, static_cast<fs::perms>(0600));
        const fs::path link = root / ("link" + ext);
        fs::create_symlink(real, link);
        EXPECT_TRUE(w->Write(ws, link.string(), error)) << error;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_GT(fs::file_size(real), 100u);
        EXPECT_EQ(Mode(real), static_cast<fs::perms>(0600));
        EXPECT_EQ(Entries(root / "store"), 1u);

        // A read-only file is not replaced.
        const fs::path locked = root / ("locked" + ext);
        std::ofstream(locked) << "old";
        fs::permissions(locked, static_cast<fs::perms>(0444));
        error.clear();
        EXPECT_FALSE(w->Write(ws, locked.string(), error));
        // (The xls writers give the reason alone, the others after the path.)
        EXPECT_TRUE(EndsWith(error, "the file is read-only")) << error;
        EXPECT_EQ(filetest::ReadAll(locked), "old");

        // A name of 240 bytes (Thai, three bytes a character, and the extension).
        std::string name;
        while (name.size() + 3 + ext.size() <= 240)
            name += "\xE0\xB8\xAA";
        name.append(240 - ext.size() - name.size(), 'a');
        name += ext;
        ASSERT_EQ(name.size(), 240u);
        error.clear();
        EXPECT_TRUE(w->Write(ws, (root / name).string(), error)) << error;
        EXPECT_GT(fs::file_size(root / name), 100u);
        EXPECT_EQ(Entries(root), 4u); // store, link, locked and the long name
    }
}

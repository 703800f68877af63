/*
 * Tests for the writer registry, which keeps one writer per file format, ordered by the format's
 * place in FileFormat rather than by the order writers are added. The tests look writers up by
 * index, by format and by filter text, and check the joined filter list a save dialog shows. They
 * also check that ForFileName picks a writer from a typed path and a chosen filter position, and
 * that it adds the filter's extension to the path when that is needed. FakeWriter stands in for a
 * real writer; its tag shows which of two writers for the same format the registry kept.
 */
#include "sheet/io/registry.h"

#include <gtest/gtest.h>

using namespace sheet;
using namespace sheet::io;

namespace {

// Minimal writer whose format is set by the test; the registry only needs Format() and the base
// class's filter text to place and find it.
class FakeWriter : public SpreadsheetWriter {
public:
    FakeWriter(FileFormat f, int tag) : FFormat(f), tag(tag) {}
    FileFormat Format() const override { return FFormat; }
    // Never touches the sheet or the disk and always reports success; the registry tests only look
    // writers up and never write.
    bool Write(const Worksheet &, const std::string &, std::string &, std::vector<std::string> *) const override
    {
        return true;
    }
    FileFormat FFormat;
    // Sets apart two writers of the same format, so a test can see which one survived a
    // replacement.
    int tag;
};

} // namespace

// Writers are added in the order WikiTable, Excel5, Xlsx, Csv, Excel5, but the registry holds
// Xlsx, Excel5, Csv, WikiTable, which is the FileFormat order.
TEST(WriterRegistry, KeepsTheSaveDialogOrderWhateverTheOrderOfAdding)
{
    WriterRegistry r;
    r.Add(std::make_unique<FakeWriter>(FileFormat::WikiTable, 1));
    r.Add(std::make_unique<FakeWriter>(FileFormat::Excel5, 2));
    r.Add(std::make_unique<FakeWriter>(FileFormat::Xlsx, 3));
    r.Add(std::make_unique<FakeWriter>(FileFormat::Csv, 4));
    r.Add(std::make_unique<FakeWriter>(FileFormat::Excel5, 5)); // replaces the first Excel 5 writer
    ASSERT_EQ(r.Count(), 4);
    EXPECT_EQ(r.At(0)->Format(), FileFormat::Xlsx);
    EXPECT_EQ(r.At(1)->Format(), FileFormat::Excel5);
    // The Excel 5 writer left is the one with tag 5, so adding a format a second time replaces the
    // first writer instead of being ignored.
    EXPECT_EQ(static_cast<const FakeWriter *>(r.At(1))->tag, 5);
    EXPECT_EQ(r.At(2)->Format(), FileFormat::Csv);
    EXPECT_EQ(r.At(3)->Format(), FileFormat::WikiTable);
    // Indexes past either end give null instead of failing.
    EXPECT_EQ(r.At(4), nullptr);
    EXPECT_EQ(r.At(-1), nullptr);
    EXPECT_EQ(r.FindByFilter("Comma-delimited files (*.csv)"), r.At(2));
    // The Excel 2.1 filter text is known to FilterText, but no writer for that format was added,
    // so the lookup by filter finds nothing.
    EXPECT_EQ(r.FindByFilter("Excel 2.1 spreadsheets (*.xls)"), nullptr);
    EXPECT_EQ(r.Find(FileFormat::WikiTable), r.At(3));
    // The filters of the held writers, in registry order, joined by ";;", which is the separator a
    // Qt file dialog's filter list uses.
    EXPECT_EQ(r.DialogFilter(), "Excel XML spreadsheet (*.xlsx);;Excel 5 spreadsheet (*.xls);;"
                                "Comma-delimited files (*.csv);;WikiTable (WikiMedia-Format, *.wikitable_wikimedia)");
}

// FilterText and DefaultExtension are free functions of the format; the three binary Excel formats
// share the extension "xls" and differ only in their filter text.
TEST(WriterRegistry, FilterTextsAndExtensionsOfTheSevenFormats)
{
    struct Row {
        FileFormat format;
        const char *filter;
        const char *ext;
    };
    const Row rows[] = {
        {FileFormat::Xlsx, "Excel XML spreadsheet (*.xlsx)", "xlsx"},
        {FileFormat::Excel97, "Excel 97-2003 spreadsheets (*.xls)", "xls"},
        {FileFormat::Excel5, "Excel 5 spreadsheet (*.xls)", "xls"},
        {FileFormat::Excel21, "Excel 2.1 spreadsheets (*.xls)", "xls"},
        {FileFormat::Ods, "LibreOffice/OpenOffice spreadsheet (*.ods)", "ods"},
        {FileFormat::Csv, "Comma-delimited files (*.csv)", "csv"},
        {FileFormat::WikiTable, "WikiTable (WikiMedia-Format, *.wikitable_wikimedia)", "wikitable_wikimedia"},
    };
    for (const Row &row : rows) {
        EXPECT_STREQ(FilterText(row.format), row.filter);
        EXPECT_STREQ(DefaultExtension(row.format), row.ext);
    }
}

// The built-in registry has one writer for each of the seven formats.
TEST(WriterRegistry, DefaultRegistryHoldsTheBuiltInWritersInDialogOrder)
{
    const WriterRegistry &r = WriterRegistry::Default();
    ASSERT_EQ(r.Count(), 7);
    // Each format value is strictly greater than the one before it, so the writers follow
    // FileFormat order and no format appears twice.
    for (int i = 1; i < r.Count(); ++i)
        EXPECT_LT(static_cast<int>(r.At(i - 1)->Format()), static_cast<int>(r.At(i)->Format()));
    for (FileFormat f : {FileFormat::Xlsx, FileFormat::Excel97, FileFormat::Excel5, FileFormat::Excel21,
                         FileFormat::Ods, FileFormat::Csv, FileFormat::WikiTable}) {
        const SpreadsheetWriter *w = r.Find(f);
        ASSERT_NE(w, nullptr) << FilterText(f);
        // Looking a writer up by its own filter text gives the same writer back, so no two writers
        // share a filter text.
        EXPECT_EQ(r.FindByFilter(w->FilterText()), w);
    }
}

// ForFileName takes the path by reference and may add an extension to it; the int is the 0-based
// position of the filter chosen in the dialog.
TEST(WriterRegistry, FileNameAndFormatAlwaysAgree)
{
    const WriterRegistry &r = WriterRegistry::Default();
    // Filter positions (0-based) of the dialog.
    enum { Xlsx, Xls97, Xls5, Xls21, Ods, Csv, Wiki };
    struct Case {
        std::string typed;
        int filter;
        std::string path;
        FileFormat format;
    } cases[] = {
        // No extension: the chosen filter's is added.
        {"/data/result", Csv, "/data/result.csv", FileFormat::Csv},
        {"/data/result", Xls5, "/data/result.xls", FileFormat::Excel5},
        {"/data/result.", Ods, "/data/result.ods", FileFormat::Ods},
        {"/data/v1.2/result", Wiki, "/data/v1.2/result.wikitable_wikimedia", FileFormat::WikiTable},
        // An extension of no format counts as part of the name.
        {"/data/result.2024", Xlsx, "/data/result.2024.xlsx", FileFormat::Xlsx},
        // A format's extension chooses that format, in any case.
        {"/data/r.csv", Xlsx, "/data/r.csv", FileFormat::Csv},
        {"/data/r.XLSX", Csv, "/data/r.XLSX", FileFormat::Xlsx},
        {"/data/r.ods", Xls97, "/data/r.ods", FileFormat::Ods},
        {"/data/r.wikitable_wikimedia", Xlsx, "/data/r.wikitable_wikimedia", FileFormat::WikiTable},
        // Three formats share ".xls": the chosen one when it is one of them, else the first.
        {"/data/r.xls", Xls21, "/data/r.xls", FileFormat::Excel21},
        {"/data/r.Xls", Xls5, "/data/r.Xls", FileFormat::Excel5},
        {"/data/r.xls", Csv, "/data/r.xls", FileFormat::Excel97},
    };
    for (const Case &c : cases) {
        // A copy is made because ForFileName rewrites its path argument.
        std::string path = c.typed;
        const SpreadsheetWriter *w = r.ForFileName(path, c.filter);
        ASSERT_NE(w, nullptr) << c.typed;
        EXPECT_EQ(w->Format(), c.format) << c.typed;
        EXPECT_EQ(path, c.path) << c.typed;
    }
    std::string path = "/data/result";
    // Position 7 is one past the seven filters: no writer is found and the path is left unchanged.
    EXPECT_EQ(r.ForFileName(path, 7), nullptr);
    EXPECT_EQ(path, "/data/result");
}

// What a format cannot hold is written visibly and reported, never dropped in silence.
#include "sheet/io/writers.h"
#include "tests/sheet/io/readers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <map>

using namespace sheet;
using namespace sheet::io;
using namespace sheettest;

namespace {

// True when any warning contains part as a substring, so a warning only has to name the cell,
// limit or sheet name somewhere.
bool Mentions(const std::vector<std::string> &warnings, const std::string &part)
{
    for (const std::string &w : warnings)
        if (w.find(part) != std::string::npos)
            return true;
    return false;
}

// A 3x3 sheet with what some formats cannot hold: a NaN and an infinite number, a 40,000-character
// text, a sheet name with ':' and '/', and a merge over A3:C3 whose covered cell B3 holds text.
Worksheet AwkwardSheet()
{
    Worksheet ws(3, 3);
    ws.name = "Loop 7: a/b";
    ws.WriteNumber(0, 0, std::numeric_limits<double>::quiet_NaN());
    ws.WriteNumber(0, 1, std::numeric_limits<double>::infinity(), "0.000");
    std::string longText;
    // Letters a to z repeating, so a cut text keeps a known length and content.
    for (int i = 0; i < 40000; ++i)
        longText += static_cast<char>('a' + i % 26);
    ws.WriteText(1, 0, longText);
    ws.WriteText(2, 0, "top");
    ws.WriteText(2, 1, "under the merge");
    ws.Merge(2, 0, 2, 2);
    return ws;
}

} // namespace

TEST(DegradedWrite, WarningsOfTheFormatsThatCannotHoldEverything)
{
    struct Row {
        FileFormat format;
        std::vector<std::string> mentions;
    };
    // The parts each format's warnings must mention: A1 and B1 for the non-finite numbers, 32767
    // for the text length, the sheet name with ':' and '/' turned to '_', and A3:C3 for the merge
    // that would hide "under the merge".
    const Row rows[] = {
        {FileFormat::Xlsx, {"A1", "B1", "32767", "Loop 7_ a_b", "A3:C3"}},
        {FileFormat::Ods, {"A1", "B1", "Loop 7_ a_b", "A3:C3"}},
        {FileFormat::WikiTable, {"A3:C3"}},
    };
    const Worksheet ws = AwkwardSheet();
    TempDir dir;
    for (const Row &row : rows) {
        std::vector<std::string> warnings;
        std::string error;
        const SpreadsheetWriter *w = WriterRegistry::Default().Find(row.format);
        // Each format's file goes into the same folder under its own extension.
        ASSERT_TRUE(w->Write(ws, dir.File(std::string("awkward.") + DefaultExtension(row.format)), error, &warnings))
            << error;
        for (const std::string &part : row.mentions)
            EXPECT_TRUE(Mentions(warnings, part)) << FilterText(row.format) << " says nothing of " << part << ":\n"
                                                  << Lines(warnings);
    }
}

TEST(DegradedWrite, XlsxKeepsWhatItCanAndShowsTheRest)
{
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed for the system's Python 3 (Debian package python3-openpyxl)";
    const Worksheet ws = AwkwardSheet();
    TempDir dir;
    const std::string path = dir.File("awkward.xlsx");
    std::string error;
    ASSERT_TRUE(MakeXlsxWriter()->Write(ws, path, error)) << error;
    QJsonObject dump;
    ASSERT_TRUE(DumpSheets({path}, dump, error)) << error;
    const QJsonObject book = dump[QString::fromStdString(path)].toObject();
    EXPECT_EQ(book["sheet"].toString(), "Loop 7_ a_b");
    // No merge in the file: B3's text is kept rather than hidden under A3:C3.
    EXPECT_TRUE(book["merges"].toArray().isEmpty());
    std::map<std::pair<int, int>, QString> values;
    for (const QJsonValue &v : book["cells"].toArray()) {
        const QJsonObject o = v.toObject();
        values[{o["r"].toInt(), o["c"].toInt()}] = o["v"].toVariant().toString();
    }
    auto at = [&](int r, int c) { return values[std::make_pair(r, c)]; };
    // The non-finite numbers come back as the texts "NaN" and "INF" instead of numbers.
    EXPECT_EQ(at(0, 0), "NaN");
    EXPECT_EQ(at(0, 1), "INF");
    // The long text is cut to exactly 32767 characters rather than dropped.
    EXPECT_EQ(at(1, 0).size(), 32767);
    EXPECT_EQ(at(2, 1), "under the merge");
}

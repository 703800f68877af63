// The CSV and MediaWiki texts, checked on their own; the reader checks are in test_readers.cpp.
#include "sheet/io/writers.h"

#include <gtest/gtest.h>

using namespace sheet;
using namespace sheet::io;

// Each case writes one cell and expects that field followed by CRLF. A field is quoted when it
// holds the delimiter in use, a double quote, CR or LF, and each quote inside it is doubled. So
// "a,b" stays bare when the delimiter is ';', and a lone quote becomes four quote characters.
TEST(CsvText, QuotesFieldsAsRfc4180)
{
    struct Row {
        const char *text;
        char delimiter;
        const char *field;
    };
    const Row rows[] = {
        {"plain", ',', "plain"},
        {"a,b", ',', "\"a,b\""},
        {"a,b", ';', "a,b"},
        {"a;b", ';', "\"a;b\""},
        {"12\xC2\xB0"
         "30'15.0\"",
         ',',
         "\"12\xC2\xB0"
         "30'15.0\"\"\""}, // an angle ends in a double quote
        {"Observed\r\nAngle", ',', "\"Observed\r\nAngle\""},
        {"line\nbreak", ',', "\"line\nbreak\""},
        {"\"", ',', "\"\"\"\""},
    };
    for (const Row &row : rows) {
        Worksheet ws;
        ws.WriteText(0, 0, row.text);
        EXPECT_EQ(CsvText(ws, row.delimiter), std::string(row.field) + "\r\n") << row.text;
    }
}

// A number is written with the digits and decimals of its format but without the grouping
// separator, so 1234567.89123 under "#,##0.000" gives 1234567.891. A cell that only has a format
// adds no row or column to the output, and a sheet with no values gives an empty text.
TEST(CsvText, NumbersAsShownWithoutGroupingMergesInTheirTopLeftCell)
{
    Worksheet ws(4, 6);
    ws.WriteNumber(0, 0, 1234567.89123, "#,##0.000");
    ws.WriteNumber(0, 1, 2.5, "0.00");
    ws.WriteNumber(0, 2, 0.1);
    ws.WriteText(1, 0, "Title");
    ws.Merge(1, 0, 1, 3);
    ws.SetBackground(3, 5, White); // a format alone makes no field
    EXPECT_EQ(CsvText(ws), "1234567.891,2.50,0.1\r\nTitle,,\r\n");
    EXPECT_EQ(CsvText(Worksheet(3, 3)), "");
}

// A double quote cannot serve as the delimiter because it is the quoting character, so Write fails
// and the error mentions the delimiter.
TEST(CsvWriter, RefusesADelimiterThatCannotBeQuoted)
{
    std::string error;
    EXPECT_FALSE(MakeCsvWriter('"')->Write(Worksheet(1, 1), "/tmp/never-written.csv", error));
    EXPECT_NE(error.find("delimiter"), std::string::npos);
}

// A merge becomes colspan or rowspan on its top-left cell, and the cells it covers are left out.
// Wiki markup characters and HTML characters become entities, and CRLF becomes "<br />". Unlike in
// CSV, numbers keep their grouping (1,234.500). An empty cell is a bare "|".
TEST(WikiTableText, MergesBecomeSpansAndMarkupIsEscaped)
{
    Worksheet ws(3, 3);
    ws.WriteText(0, 0, "Head");
    ws.Merge(0, 0, 0, 2);
    ws.WriteText(1, 0, "Tall");
    ws.Merge(1, 0, 2, 0);
    ws.WriteText(1, 1, "a|b [[x]] {{t}} ''i'' <b>&");
    ws.WriteText(1, 2, "Observed\r\nAngle");
    ws.WriteNumber(2, 1, 1234.5, "#,##0.000");
    ws.Merge(2, 2, 2, 2); // one cell: no span
    const std::string t = WikiTableText(ws);
    EXPECT_EQ(t, "{| class=\"wikitable\"\n"
                 "|-\n"
                 "| colspan=\"3\" | Head\n"
                 "|-\n"
                 "| rowspan=\"2\" | Tall\n"
                 "| a&#124;b &#91;&#91;x&#93;&#93; &#123;&#123;t&#125;&#125; &#39;&#39;i&#39;&#39; &lt;b&gt;&amp;\n"
                 "| Observed<br />Angle\n"
                 "|-\n"
                 "| 1,234.500\n"
                 "|\n"
                 "|}\n");
}

// The merge hides a value in B2, so no span is written and "hidden" keeps its own cell; one
// warning names the merged range.
TEST(WikiTableText, ValuesUnderAMergeKeepTheirCellsWithAWarning)
{
    Worksheet ws(2, 2);
    ws.WriteText(0, 0, "top");
    ws.WriteText(1, 1, "hidden");
    ws.Merge(0, 0, 1, 1);
    std::vector<std::string> warnings;
    const std::string t = WikiTableText(ws, &warnings);
    EXPECT_EQ(t.find("span"), std::string::npos);
    EXPECT_NE(t.find("| hidden\n"), std::string::npos);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("A1:B2"), std::string::npos);
}

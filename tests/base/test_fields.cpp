#include "base/fields.h"

#include <gtest/gtest.h>

TEST(CutField, Cases)
{
    struct Case {
        const char *line, *field, *rest;
    };
    const Case cases[] = {
        {"", "", ""},           {"abc", "", "abc"}, // no delimiter: the last field stays in the line
        {"\t", "\t", ""},                           // an empty field stands as the delimiter itself
        {"\tx\t", "\t", "x\t"}, {"ab\tcd\t", "ab", "cd\t"}, {"ab\t", "ab", ""},
    };
    for (const Case &c : cases) {
        std::string_view line = c.line;
        const std::string_view field = CutField(line, '\t');
        EXPECT_EQ(field, c.field) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

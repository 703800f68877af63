// A formatted sheet laid out like the result worksheet, for the writer tests and the reader
// checks of every spreadsheet format: merged title and project blocks, Thai and long texts,
// texts with commas, double quotes and line breaks, number formats "0", "0.00", "0.000" and
// "#,##0.000", fonts, colours, per-side borders, sizes, a hidden column and a page layout.
#pragma once

#include "sheet/worksheet.h"

#include <string>

namespace sheettest {

// bodyRows result rows under the two table-header rows; 16 columns (14 table columns, the
// spacer column and a hidden one).
sheet::Worksheet MakeFormattedSheet(int bodyRows = 12);

// The first row of the table body and its last column.
int FixtureBodyRow();
inline constexpr int FixtureLastTableCol = 13;

// A project name longer than 255 bytes (Thai, three bytes a character in UTF-8).
std::string FixtureLongThaiText();

} // namespace sheettest

// Helpers shared by the spreadsheet writers.
#pragma once

#include "sheet/worksheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace sheet::io {

// The merges a file should hold: ranges of one cell are left out, and so is a range whose
// covered cells (all but the top-left one) hold values, which would be hidden or lost under
// the merge; such a range is written unmerged, with a warning, so every value stays visible.
std::vector<Range> WritableMerges(const Worksheet &ws, std::vector<std::string> *warnings);

// Rows and columns up to the last one holding a value (0 when the sheet has no value).
struct Extent {
    int rows = 0, cols = 0;
};
Extent ValueExtent(const Worksheet &ws);

// "A1" style reference of a 0-based cell.
std::string ColumnName(int col);
std::string CellName(int row, int col);

// The text with every invalid UTF-8 sequence replaced by U+FFFD; changed tells whether any was.
std::string ValidUtf8(std::string_view text, bool *changed = nullptr);

// The text with "\r\n" and a lone "\r" turned into "\n".
std::string LfLineBreaks(std::string_view text);

// The number as the cell shows it, but without thousands separators, so it reads back as a number.
std::string PlainNumberText(double value, const std::string &numberFormat);

// The shortest text that reads back as exactly the same double ("." decimal separator).
std::string ExactNumberText(double value);

// "Cannot write \"path\": reason"
std::string WriteError(const std::string &path, const std::string &reason);

// Adds a warning when the list is given.
void Warn(std::vector<std::string> *warnings, std::string text);

} // namespace sheet::io

// The input grid's rows as text: the lines stored in traverse files, and the clipboard text.
//
// These functions work on the worksheet that holds the input grid's cells. The worksheet's
// coordinates are the grid's own, both 0-based: worksheet row r is grid row r and worksheet
// column c is grid column c. Row 0 holds the column titles, odd rows 1, 3, ..., 1999 are
// station rows, even rows 2, 4, ..., 1998 are leg rows; column 0 holds the station numbers,
// columns 1 to 6 the traverse columns (Station, Horizontal Angle, Control Azimuth, Horizontal
// Distance, Northing, Easting) and columns 7 to 25 are spare. A blocked cell is a text cell
// holding BlockedCellText.
#pragma once

#include "base/fields.h"
#include "base/numtext.h"
#include "engine/blockfile.h"
#include "sheet/worksheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace travgrid {

inline constexpr std::string_view BlockedCellText = "#**=#=*=#=**=#*=";
// The marker written by older versions of the program; read, never written.
inline constexpr std::string_view OldBlockedCellText = "=**=#=*=#=**=#*=";

inline constexpr int DataRowCount = 2000; // grid rows, the title row included
inline constexpr int DataColCount = 7;    // traverse columns 0 to 6
inline constexpr int GridColCount = 26;   // traverse and spare columns

inline constexpr int NoColumn = 0;
inline constexpr int StationColumn = 1;
inline constexpr int AngleColumn = 2;
inline constexpr int AzimuthColumn = 3;
inline constexpr int DistanceColumn = 4;
inline constexpr int NorthingColumn = 5;
inline constexpr int EastingColumn = 6;

// The titles of columns 0 to 6 (row 0).
inline constexpr std::string_view ColumnTitles[DataColCount] = {
    "No", "Station", "Horizontal Angle", "Control Azimuth", "Horizontal Distance", "Northing", "Easting"};

// The line list that traverse files carry.
using TTextLines = ::TTextLines;

using ::GeneralNumberText;
using ::TrimBlanks;

// True when the cell holds the blocked-cell marker.
bool IsBlockedCell(const sheet::Worksheet &ws, int row, int col);

// The blocked cells of an empty grid: a station row leaves the leg columns (Control Azimuth,
// Horizontal Distance) blocked, a leg row the station columns (Station, Horizontal Angle,
// Northing, Easting); the first station has no angle either, as it has no back sight. Rows 1 to
// DataRowCount - 2 and columns 1 to 6 follow the pattern; the last row, the titles, the station
// numbers and the spare columns have no blocked cell.
bool BlockedInEmptyGrid(int row, int col);

// A cell's value as text: empty for an empty cell, a text cell's text, a numeric cell's value
// in general form. Not trimmed.
std::string CellValueText(const sheet::Worksheet &ws, int row, int col);

// Stores a text into a cell as the grid stores typed text: an empty text empties the cell, a
// text that reads as a number becomes a number (the cell keeps its number format), anything
// else stays text. Station names (column 1) always stay text, so "001" is not turned into 1.
// A cell never holds a row end: of a text with line feeds or carriage returns only what
// follows the last one is kept. A marker (the current or the old one) empties the cell, so a
// cell is blocked only where the pattern blocks it. Cells outside the worksheet are never
// written.
void WriteCellText(sheet::Worksheet &ws, int row, int col, const std::string &text);

// The next field of Rest up to the delimiter, Rest shortened past it. A Rest of exactly one
// delimiter, or one without any delimiter, gives an empty field and stays unchanged (the last
// field is left in Rest). A Rest that begins with the delimiter gives the delimiter itself as
// the field, standing for an empty field.
std::string CutField(char delimiter, std::string &rest);

// The text after its first line feed; the text unchanged when it holds none.
std::string DropThroughLineFeed(std::string_view text);

// One line per grid row 1 to DataRowCount - 1: the cells of columns 1 to 6 joined by TAB, a
// blocked cell as the marker, a text cell trimmed, a number in general form. A line holds no
// row end: one inside a cell's text is written as a blank.
TTextLines GridToStrings(const sheet::Worksheet &ws);

// Reads lines into the grid, line i into row i + 1, over a grid whose traverse rows were just
// cleared. A field that falls on a blocked cell is dropped; a marker in any other cell leaves
// it empty. Every field, the last one of the line included, keeps only the text after a line
// feed. Lines beyond the last grid row and fields beyond the last grid column are left out.
// Returns the number of lines left out.
int StringsToGrid(sheet::Worksheet &ws, const TTextLines &lines);

// The message shown when a traverse file holds more lines than the grid has rows.
std::string LinesLeftOutMessage(int count);

// The clipboard text of the whole grid: rows 1 to RowCount - 1, columns 1 to ColCount - 1,
// fields joined by TAB, every row ended by a carriage return; blocked cells give empty fields,
// other cells their value as text, untrimmed (a row end inside a text is copied as a blank, so
// a field never splits its row).
std::string GridToText(const sheet::Worksheet &ws);

// Pastes a clipboard text into the grid from row 1, column 1 on, line i into row i + 1. Rows end
// at CR LF, LF or CR; an empty line keeps its row and, as a row of one empty field, empties
// that row's Station cell (a leg row's is blocked and stays). Fields on blocked cells are
// dropped, an empty field empties its cell.
// Rows beyond the last grid row and fields beyond the last grid column are ignored. Returns
// true when any cell was written.
bool PasteText(sheet::Worksheet &ws, const std::string &clipText);

// The system clipboard's text (UTF-8), empty when it offers none.
std::string ClipboardText();
// Puts a UTF-8 text on the system clipboard.
void SetClipboardText(const std::string &text);

} // namespace travgrid

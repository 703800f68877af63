#include "output/excel/workbookmodel.h"

#include "base/numtext.h"
#include "base/utf.h"
#include "engine/blockfile.h"
#include "sheet/io/writers.h"
#include "sheet/io/writerutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>

namespace excel {

namespace {

// Excel's sheet size.
constexpr int MaxRows = 1048576;
// Bounds for CheckCell, taken as 1-based, so row 1 and column 1 are the first cell and MaxRows and
// MaxColumns the last.
constexpr int MaxColumns = 16384;

// Render argument values into the recorded call text only; the models keep the values themselves.
std::string Quoted(const std::u16string &text) { return "\"" + Utf16ToUtf8(text) + "\""; }
std::string Number(double value) { return sheet::io::ExactNumberText(value); }
std::string Bool(bool value) { return value ? "True" : "False"; }

// Model areas are 1-based while sheet::io::CellName takes 0-based indices, hence the -1. A single
// cell gives one name; any larger area gives "first:last".
std::string AreaName(const Area &a)
{
    std::string s = sheet::io::CellName(a.row1 - 1, a.col1 - 1);
    if (a.row1 != a.row2 || a.col1 != a.col2)
        s += ":" + sheet::io::CellName(a.row2 - 1, a.col2 - 1);
    return s;
}

// Ends the member that is running with an AutomationError; [[noreturn]] lets SideOf's default
// branch end without a return value.
[[noreturn]] void Refuse(const std::string &what) { throw AutomationError(what); }

// The side a border index stands for: the edge constants of ranges and the side constants of styles.
BorderSide SideOf(int index)
{
    // Ranges use the edge constants and styles use the side constants, but both land on the same
    // model side. Any other index is refused.
    switch (index) {
    case xl::EdgeLeft:
    case xl::Left: return SideLeft;
    case xl::EdgeTop:
    case xl::Top: return SideTop;
    case xl::EdgeBottom:
    case xl::Bottom: return SideBottom;
    case xl::EdgeRight:
    case xl::Right: return SideRight;
    default: Refuse("border index " + std::to_string(index) + " is not supported.");
    }
}

// Only continuous lines and no line can be modelled.
void CheckLineStyle(int lineStyle)
{
    if (lineStyle != xl::Continuous && lineStyle != xl::None)
        Refuse("line style " + std::to_string(lineStyle) + " is not supported.");
}

void CheckWeight(int weight)
{
    if (weight != xl::Hairline && weight != xl::Thin && weight != xl::Medium && weight != xl::Thick)
        Refuse("border weight " + std::to_string(weight) + " is not supported.");
}

void ApplyLineStyle(BorderLine &line, int lineStyle) { line.lineStyle = lineStyle; }

// A weight draws the line when it had none.
void ApplyWeight(BorderLine &line, int weight)
{
    // A border that gets a weight while its style is None turns Continuous, so setting the weight
    // alone draws the line. Setting None afterwards hides it again but keeps the weight.
    line.weight = weight;
    if (line.lineStyle == xl::None)
        line.lineStyle = xl::Continuous;
}

// The first colours of the default palette.
constexpr sheet::Color Palette[] = {
    sheet::Color::Rgb(0, 0, 0),     sheet::Color::Rgb(255, 255, 255), sheet::Color::Rgb(255, 0, 0),
    sheet::Color::Rgb(0, 255, 0),   sheet::Color::Rgb(0, 0, 255),     sheet::Color::Rgb(255, 255, 0),
    sheet::Color::Rgb(255, 0, 255), sheet::Color::Rgb(0, 255, 255),
};
// Colour index i (1 to PaletteSize) stands for Palette[i - 1].
constexpr int PaletteSize = static_cast<int>(std::size(Palette));

void CheckColorIndex(int index, bool automaticAllowed)
{
    // Accepted: 1 to PaletteSize, None, and Automatic only where automaticAllowed is set. For
    // example 3 passes, 9 is refused, and Automatic is refused for an interior colour but taken
    // for a pattern colour.
    if ((index < 1 || index > PaletteSize) && index != xl::None && !(automaticAllowed && index == xl::Automatic))
        Refuse("colour index " + std::to_string(index) + " is not supported.");
}

void CheckHorizontal(int a)
{
    // General is accepted here but maps to the default alignment in HorAlignOf.
    if (a != xl::General && a != xl::Left && a != xl::Center && a != xl::Right && a != xl::CenterAcrossSelection)
        Refuse("horizontal alignment " + std::to_string(a) + " is not supported.");
}

void CheckVertical(int a)
{
    if (a != xl::Top && a != xl::Center && a != xl::Bottom)
        Refuse("vertical alignment " + std::to_string(a) + " is not supported.");
}

// A named style of one workbook, found again by index on each use. Every setter records the call
// first, then checks the value, then writes it. A refused value is therefore still counted, and
// failAtCall can stop the call before the check runs. Changes reach only the style's own format;
// cells that already took the style keep their copy.
class ModelStyle final : public StyleRef {
public:
    ModelStyle(std::shared_ptr<ModelSession> session, std::size_t workbook, std::size_t index)
        : FS(std::move(session)), FWorkbook(workbook), FIndex(index)
    {
    }

    void SetFontBold(bool bold) override
    {
        Call(".Font().Bold = " + Bool(bold));
        F().bold = bold;
    }
    void SetFontSize(double points) override
    {
        Call(".Font().Size = " + Number(points));
        // The negated test also refuses NaN, which fails both comparisons.
        if (!(points >= 1 && points <= 409))
            Refuse("font size " + Number(points) + " is out of range.");
        F().fontSize = points;
    }
    void SetFontName(const std::u16string &name) override
    {
        Call(".Font().Name = " + Quoted(name));
        F().fontName = name;
    }
    void SetHorizontalAlignment(int alignment) override
    {
        Call(".HorizontalAlignment = " + std::to_string(alignment));
        CheckHorizontal(alignment);
        F().horizontalAlignment = alignment;
    }
    void SetVerticalAlignment(int alignment) override
    {
        Call(".VerticalAlignment = " + std::to_string(alignment));
        CheckVertical(alignment);
        F().verticalAlignment = alignment;
    }
    void SetNumberFormat(const std::u16string &format) override
    {
        Call(".NumberFormat = " + Quoted(format));
        F().numberFormat = format;
    }
    void SetBorderLineStyle(int index, int lineStyle) override
    {
        Call(".Borders(" + std::to_string(index) + ").LineStyle = " + std::to_string(lineStyle));
        CheckLineStyle(lineStyle);
        // The style has one format, so the border side is set directly, with no edge walk.
        ApplyLineStyle(F().borders[SideOf(index)], lineStyle);
    }
    void SetBorderWeight(int index, int weight) override
    {
        Call(".Borders(" + std::to_string(index) + ").Weight = " + std::to_string(weight));
        CheckWeight(weight);
        ApplyWeight(F().borders[SideOf(index)], weight);
    }

private:
    // Resolved again on every access because the workbook's style vector grows as AddStyle adds
    // styles.
    StyleModel &S() { return FS->app.workbooks[FWorkbook].styles[FIndex]; }
    CellFormatModel &F() { return S().format; }
    void Call(const std::string &what) { FS->Call("Style(" + Quoted(S().name) + ")" + what); }

    std::shared_ptr<ModelSession> FS;
    std::size_t FWorkbook, FIndex;
};

// A rectangular block of one sheet, with 1-based inclusive corners. Every setter acts on the cells
// of the block, and each cell missing from the sheet map is created along the way.
class ModelRange final : public RangeRef {
public:
    ModelRange(std::shared_ptr<ModelSession> session, std::size_t workbook, std::size_t sheet, Area area)
        : FS(std::move(session)), FWorkbook(workbook), FSheet(sheet), FArea(area)
    {
    }

    const Area &GetArea() const { return FArea; }
    bool SameSheet(const ModelSession *s, std::size_t workbook, std::size_t sheet) const
    {
        return FS.get() == s && FWorkbook == workbook && FSheet == sheet;
    }

    // "Normal" resets the cells to a default-built format. A named style is copied into each cell
    // as it is at this moment. An unknown name is refused after the call has been recorded.
    void SetStyle(const std::u16string &name) override
    {
        Call(".Style = " + Quoted(name));
        const CellFormatModel *format = nullptr;
        static const CellFormatModel Normal;
        if (name == u"Normal") {
            format = &Normal;
        } else if (const StyleModel *style = FS->app.workbooks[FWorkbook].FindStyle(name)) {
            format = &style->format;
        } else {
            Refuse("the workbook has no style " + Quoted(name) + ".");
        }
        ForEachCell([&](CellModel &cell) {
            cell.style = name;
            cell.format = *format;
        });
    }
    // Any earlier merge that overlaps this area is dropped before the new one is added, so merges
    // never overlap.
    void Merge() override
    {
        Call(".Merge()");
        SheetModel &sh = Sh();
        std::erase_if(sh.merges, [&](const Area &m) { return m.Intersects(FArea); });
        sh.merges.push_back(FArea);
        // Only the top-left value stays.
        ForEachCell([&](CellModel &cell) {
            // Cells are told apart by address; the top-left cell keeps its value and every other
            // cell in the area is emptied.
            if (&cell != &sh.At(FArea.row1, FArea.col1))
                cell.value.clear();
        });
    }
    void SetBorderLineStyle(int index, int lineStyle) override
    {
        Call(".Borders(" + std::to_string(index) + ").LineStyle = " + std::to_string(lineStyle));
        CheckLineStyle(lineStyle);
        // Only the outer edge on that side changes. For example, EdgeTop on B2:D4 sets the top
        // border of B2, C2 and D2 and leaves the rows below alone.
        ForEachEdgeCell(SideOf(index), [&](BorderLine &line) { ApplyLineStyle(line, lineStyle); });
    }
    void SetBorderWeight(int index, int weight) override
    {
        Call(".Borders(" + std::to_string(index) + ").Weight = " + std::to_string(weight));
        CheckWeight(weight);
        ForEachEdgeCell(SideOf(index), [&](BorderLine &line) { ApplyWeight(line, weight); });
    }
    void SetInteriorColorIndex(int index) override
    {
        Call(".Interior().ColorIndex = " + std::to_string(index));
        // Automatic is refused for the interior colour; it is allowed only for the pattern colour.
        CheckColorIndex(index, false);
        ForEachCell([&](CellModel &cell) {
            CellFormatModel &f = cell.format;
            f.interiorColorIndex = index;
            // A colour fills the cell; no colour empties it.
            if (index == xl::None)
                f.interiorPattern = xl::None;
            else if (f.interiorPattern == xl::None)
                f.interiorPattern = xl::Solid;
        });
    }
    void SetInteriorPattern(int pattern) override
    {
        Call(".Interior().Pattern = " + std::to_string(pattern));
        // Only Solid and None are modelled; FormatOf draws a fill only for Solid.
        if (pattern != xl::Solid && pattern != xl::None)
            Refuse("interior pattern " + std::to_string(pattern) + " is not supported.");
        ForEachCell([&](CellModel &cell) { cell.format.interiorPattern = pattern; });
    }
    void SetInteriorPatternColorIndex(int index) override
    {
        Call(".Interior().PatternColorIndex = " + std::to_string(index));
        CheckColorIndex(index, true);
        ForEachCell([&](CellModel &cell) { cell.format.interiorPatternColorIndex = index; });
    }
    void SetColumnWidth(double characters) override
    {
        Call(".ColumnWidth = " + Number(characters));
        // The range 0 to 255 characters also refuses NaN through the negated test.
        if (!(characters >= 0 && characters <= 255))
            Refuse("column width " + Number(characters) + " is out of range.");
        // Widths are kept per 1-based column on the sheet; the rows of the range play no part.
        for (int c = FArea.col1; c <= FArea.col2; ++c)
            Sh().columnWidths[c] = characters;
    }

private:
    SheetModel &Sh() { return FS->app.workbooks[FWorkbook].sheets[FSheet]; }
    void Call(const std::string &what) { FS->Call("Range(\"" + AreaName(FArea) + "\")" + what); }

    // Row by row across the block. Sheet::At inserts default cells, so even reading the block
    // through here fills the map.
    template <typename F> void ForEachCell(F f)
    {
        SheetModel &sh = Sh();
        for (int r = FArea.row1; r <= FArea.row2; ++r)
            for (int c = FArea.col1; c <= FArea.col2; ++c)
                f(sh.At(r, c));
    }
    // The cells along one outer edge of the range, with their border on that side.
    template <typename F> void ForEachEdgeCell(BorderSide side, F f)
    {
        // Left and right edges walk the rows at col1 or col2; top and bottom edges walk the
        // columns at row1 or row2. For example, SideRight on B2:D4 visits D2, D3 and D4.
        SheetModel &sh = Sh();
        const bool vertical = side == SideLeft || side == SideRight;
        const int fixed = side == SideLeft    ? FArea.col1
                          : side == SideRight ? FArea.col2
                          : side == SideTop   ? FArea.row1
                                              : FArea.row2;
        const int from = vertical ? FArea.row1 : FArea.col1, to = vertical ? FArea.row2 : FArea.col2;
        for (int i = from; i <= to; ++i)
            f((vertical ? sh.At(i, fixed) : sh.At(fixed, i)).format.borders[side]);
    }

    std::shared_ptr<ModelSession> FS;
    std::size_t FWorkbook, FSheet;
    Area FArea;
};

// Notes the release of the session's main references in the call list (not counted as calls).
void NoteRelease(ModelSession &s, const char *what)
{
    // Releases go into the list only as text, so failAtCall can never land on a release.
    if (s.recordCalls)
        s.calls.push_back(std::string("release ") + what);
}

class ModelSheet final : public SheetRef {
public:
    ModelSheet(std::shared_ptr<ModelSession> session, std::size_t workbook, std::size_t sheet)
        : FS(std::move(session)), FWorkbook(workbook), FSheet(sheet)
    {
    }
    // Destruction order therefore shows up at the end of the recorded calls.
    ~ModelSheet() override { NoteRelease(*FS, "Sheet"); }

    void SetCellItem(int row, int column, const std::u16string &value) override
    {
        // The value is stored as given; ToWorksheet later decides whether it is text or a number.
        FS->Call("Sheet.Cells().item(" + std::to_string(row) + ", " + std::to_string(column) + ") = " + Quoted(value));
        CheckCell(row, column);
        FS->app.workbooks[FWorkbook].sheets[FSheet].At(row, column).value = value;
    }
    std::unique_ptr<RangeRef> Cells(int row, int column) override
    {
        FS->Call("Sheet.Cells(" + std::to_string(row) + ", " + std::to_string(column) + ")");
        CheckCell(row, column);
        // A one-cell range whose area has equal corners.
        return std::make_unique<ModelRange>(FS, FWorkbook, FSheet, Area{row, column, row, column});
    }
    std::unique_ptr<RangeRef> Range(const RangeRef &first, const RangeRef &last) override
    {
        // A range not made by this model cannot be named, so the recorded call shows "?". The call
        // is recorded before the refusal.
        const auto *a = dynamic_cast<const ModelRange *>(&first);
        const auto *b = dynamic_cast<const ModelRange *>(&last);
        const std::string names = a && b ? AreaName(a->GetArea()) + ", " + AreaName(b->GetArea()) : "?";
        FS->Call("Sheet.Range(" + names + ")");
        if (!a || !b || !a->SameSheet(FS.get(), FWorkbook, FSheet) || !b->SameSheet(FS.get(), FWorkbook, FSheet))
            Refuse("a range must be made of cells of its own sheet.");
        const Area &x = a->GetArea(), &y = b->GetArea();
        // The bounding box of both corners in either order. For example, Cells(5,4) and Cells(2,1)
        // give rows 2 to 5 and columns 1 to 4.
        const Area area{std::min(x.row1, y.row1), std::min(x.col1, y.col1), std::max(x.row2, y.row2),
                        std::max(x.col2, y.col2)};
        return std::make_unique<ModelRange>(FS, FWorkbook, FSheet, area);
    }

private:
    static void CheckCell(int row, int column)
    {
        if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
            Refuse("cell (" + std::to_string(row) + ", " + std::to_string(column) + ") lies outside the sheet.");
    }

    std::shared_ptr<ModelSession> FS;
    std::size_t FWorkbook, FSheet;
};

class ModelWorkbook final : public WorkbookRef {
public:
    ModelWorkbook(std::shared_ptr<ModelSession> session, std::size_t workbook)
        : FS(std::move(session)), FWorkbook(workbook)
    {
    }
    ~ModelWorkbook() override { NoteRelease(*FS, "Workbook"); }

    std::unique_ptr<StyleRef> AddStyle(const std::u16string &name) override
    {
        FS->Call("Workbook.Styles().Add(" + Quoted(name) + ")");
        WorkbookModel &wb = FS->app.workbooks[FWorkbook];
        // An empty name and "Normal" are refused along with duplicates; "Normal" stays reserved
        // for SetStyle's built-in default.
        if (name.empty() || name == u"Normal" || wb.FindStyle(name))
            Refuse("the workbook already has a style " + Quoted(name) + ".");
        wb.styles.push_back(StyleModel{name, CellFormatModel{}});
        // The style is referred to by its index, which stays valid as later styles are pushed.
        return std::make_unique<ModelStyle>(FS, FWorkbook, wb.styles.size() - 1);
    }

private:
    std::shared_ptr<ModelSession> FS;
    std::size_t FWorkbook;
};

class ModelApplication final : public ApplicationRef {
public:
    explicit ModelApplication(std::shared_ptr<ModelSession> session) : FS(std::move(session)) {}
    ~ModelApplication() override { NoteRelease(*FS, "ExcelApp"); }

    std::unique_ptr<WorkbookRef> AddWorkbook() override
    {
        FS->Call("ExcelApp.WorkBooks().Add()");
        FS->app.workbooks.emplace_back();
        // The newest workbook becomes the active one that AddSheet works on.
        FS->app.activeWorkbook = static_cast<int>(FS->app.workbooks.size()) - 1;
        return std::make_unique<ModelWorkbook>(FS, FS->app.workbooks.size() - 1);
    }
    std::unique_ptr<SheetRef> AddSheet() override
    {
        FS->Call("ExcelApp.Sheets().Add()");
        // A negative index means no workbook has been added yet.
        if (FS->app.activeWorkbook < 0)
            Refuse("there is no workbook to add a sheet to.");
        const auto wb = static_cast<std::size_t>(FS->app.activeWorkbook);
        auto &sheets = FS->app.workbooks[wb].sheets;
        sheets.emplace_back();
        // Sheets are named by count, so the first is "Sheet1" and the second "Sheet2".
        sheets.back().name = u"Sheet" + Utf8ToUtf16(std::to_string(sheets.size()));
        return std::make_unique<ModelSheet>(FS, wb, sheets.size() - 1);
    }
    void SetCaption(const std::u16string &caption) override
    {
        FS->Call("ExcelApp.Caption = " + Quoted(caption));
        FS->app.caption = caption;
    }
    void SetVisible(bool visible) override
    {
        FS->Call("ExcelApp.Visible = " + Bool(visible));
        FS->app.visible = visible;
        // The visible flag is set before the hook runs. Anything the hook throws, such as a save
        // or open failure of the xlsx connector, goes back to the caller of SetVisible. Setting
        // false never runs the hook.
        if (visible && FS->onVisible)
            FS->onVisible(*FS);
    }

private:
    std::shared_ptr<ModelSession> FS;
};

// General and anything else unknown fall to the sheet's default alignment.
sheet::HorAlign HorAlignOf(int a)
{
    switch (a) {
    case xl::Left: return sheet::HorAlign::Left;
    case xl::Center: return sheet::HorAlign::Center;
    case xl::Right: return sheet::HorAlign::Right;
    case xl::CenterAcrossSelection: return sheet::HorAlign::CenterAcross;
    default: return sheet::HorAlign::Default;
    }
}

sheet::VertAlign VertAlignOf(int a)
{
    switch (a) {
    case xl::Top: return sheet::VertAlign::Top;
    case xl::Center: return sheet::VertAlign::Center;
    default: return sheet::VertAlign::Default; // bottom, the spreadsheet default
    }
}

// Thin, and any weight not listed, draw a thin line.
sheet::LineStyle LineOf(int weight)
{
    switch (weight) {
    case xl::Hairline: return sheet::LineStyle::Hair;
    case xl::Medium: return sheet::LineStyle::Medium;
    case xl::Thick: return sheet::LineStyle::Thick;
    default: return sheet::LineStyle::Thin;
    }
}

// Only what the worksheet can show is carried across. A General number format stays empty so the
// sheet uses its own default. Borders are drawn only where the line is Continuous. A fill appears
// only for a Solid pattern with a palette index; the pattern colour is not carried.
sheet::CellFormat FormatOf(const CellFormatModel &m)
{
    sheet::CellFormat f;
    f.font.name = Utf16ToUtf8(m.fontName);
    f.font.size = m.fontSize;
    f.font.bold = m.bold;
    f.horAlign = HorAlignOf(m.horizontalAlignment);
    f.vertAlign = VertAlignOf(m.verticalAlignment);
    if (m.numberFormat != u"General")
        f.numberFormat = Utf16ToUtf8(m.numberFormat);
    static constexpr std::pair<BorderSide, sheet::Side> Sides[] = {{SideLeft, sheet::Side::West},
                                                                   {SideTop, sheet::Side::North},
                                                                   {SideBottom, sheet::Side::South},
                                                                   {SideRight, sheet::Side::East}};
    // Bits is indexed by the BorderSide value and lists the sides in the same order as Sides.
    static constexpr sheet::Border Bits[] = {sheet::West, sheet::North, sheet::South, sheet::East};
    for (const auto &[side, sheetSide] : Sides) {
        const BorderLine &line = m.borders[side];
        if (line.lineStyle != xl::Continuous)
            continue;
        f.borders |= Bits[side];
        f.borderStyles[static_cast<int>(sheetSide)] = sheet::BorderStyle{LineOf(line.weight), sheet::Black};
    }
    if (m.interiorPattern == xl::Solid && m.interiorColorIndex >= 1 && m.interiorColorIndex <= PaletteSize)
        f.background = Palette[m.interiorColorIndex - 1];
    return f;
}

// Column width in characters of the standard font (7-pixel digits) as 96-dpi pixels.
double WidthInPixels(double characters) { return characters < 1 ? characters * 12 : characters * 7 + 5; }

// A row grows with the largest font in it, as the program sizes rows of its own accord: the
// standard row (20 pixels) holds the standard font.
double RowHeightFor(double largestFont)
{
    // Height grows in proportion to the font. A font twice the standard size gives twice
    // DefaultRowHeight, and smaller fonts keep the standard height.
    const double standardFont = CellFormatModel{}.fontSize;
    return sheet::Worksheet::DefaultRowHeight * std::max(largestFont, standardFont) / standardFont;
}

} // namespace

// Looks up without creating, unlike At, which inserts a default cell.
const CellModel *SheetModel::Find(int row, int column) const
{
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

CellModel &SheetModel::At(int row, int column) { return cells[{row, column}]; }

// Linear search; the first style with that name wins, though AddStyle keeps names unique.
const StyleModel *WorkbookModel::FindStyle(const std::u16string &name) const
{
    for (const StyleModel &s : styles)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Every call is counted, recorded or not. When the count reaches failAtCall, the call has already
// been added to the list, so the failing call is the last entry.
void ModelSession::Call(const std::string &text)
{
    ++FCount;
    if (recordCalls)
        calls.push_back(text);
    if (FCount == failAtCall)
        throw AutomationError("call " + std::to_string(FCount) + " failed: " + text);
}

std::unique_ptr<ApplicationRef> MakeModelApplication(std::shared_ptr<ModelSession> session)
{
    return std::make_unique<ModelApplication>(std::move(session));
}

// Size is the largest 1-based row and column found among cells, merges and column widths. Every
// stored cell gets its format, even an empty one. A leading apostrophe forces text without the
// apostrophe. Otherwise a value becomes a number only when its cell has a number format and the
// text parses. For example, "12.5" in a cell with a number format is written as 12.5, and the same
// text in a Normal cell is written as text.
sheet::Worksheet ToWorksheet(const SheetModel &sheetModel)
{
    int rows = 0, cols = 0;
    for (const auto &[rc, cell] : sheetModel.cells) {
        rows = std::max(rows, rc.first);
        cols = std::max(cols, rc.second);
    }
    for (const Area &m : sheetModel.merges) {
        rows = std::max(rows, m.row2);
        cols = std::max(cols, m.col2);
    }
    for (const auto &[c, w] : sheetModel.columnWidths)
        cols = std::max(cols, c);

    sheet::Worksheet ws(rows, cols);
    ws.name = Utf16ToUtf8(sheetModel.name);
    ws.SetDefaultFont(FormatOf(CellFormatModel{}).font);
    for (const auto &[rc, cell] : sheetModel.cells) {
        const int r = rc.first - 1, c = rc.second - 1;
        const sheet::CellFormat format = FormatOf(cell.format);
        ws.SetFormat(r, c, format);
        // Empty values are skipped here, which also keeps text.front() from reading an empty
        // string.
        if (cell.value.empty())
            continue;
        std::string text = Utf16ToUtf8(cell.value);
        if (text.front() == '\'') {
            ws.WriteText(r, c, text.substr(1));
            continue;
        }
        double number = 0;
        if (!format.numberFormat.empty() && TryParseDouble(text, number))
            ws.WriteNumber(r, c, number);
        else
            ws.WriteText(r, c, text);
    }
    for (const Area &m : sheetModel.merges)
        ws.Merge(m.row1 - 1, m.col1 - 1, m.row2 - 1, m.col2 - 1);
    for (const auto &[c, w] : sheetModel.columnWidths)
        ws.SetColWidth(c - 1, WidthInPixels(w));
    // Rows without stored cells get no entry and keep the default height.
    std::map<int, double> largestFont;
    for (const auto &[rc, cell] : sheetModel.cells)
        largestFont[rc.first] = std::max(largestFont[rc.first], cell.format.fontSize);
    for (const auto &[r, size] : largestFont)
        if (RowHeightFor(size) > ws.DefaultRowHeightPx())
            ws.SetRowHeight(r - 1, RowHeightFor(size));
    return ws;
}

// ---------------------------------------------------------------------------
// Recording connector
// ---------------------------------------------------------------------------

std::unique_ptr<ApplicationRef> RecordingConnector::Connect(std::u16string_view documentName)
{
    // Each connection starts a fresh session, so the calls and models of an earlier connection are
    // gone. Connect is itself call 1: FailAtCall 1 makes the connection throw, and NoObject gives
    // a null after recording it.
    FSession = std::make_shared<ModelSession>();
    FSession->recordCalls = true;
    FSession->failAtCall = FailAtCall;
    FSession->Call("Connect(" + Quoted(std::u16string(documentName)) + ")");
    if (NoObject)
        return nullptr;
    return MakeModelApplication(FSession);
}

const std::vector<std::string> &RecordingConnector::Calls() const
{
    // Before any connection there is no session, so an empty list is returned.
    static const std::vector<std::string> None;
    return FSession ? FSession->calls : None;
}

const WorkbookModel *RecordingConnector::LastWorkbook() const
{
    // AddWorkbook makes each new workbook active, so the last workbook is also the active one.
    if (!FSession || FSession->app.workbooks.empty())
        return nullptr;
    return &FSession->app.workbooks.back();
}

const SheetModel *RecordingConnector::LastSheet() const
{
    const WorkbookModel *wb = LastWorkbook();
    return wb && !wb->sheets.empty() ? &wb->sheets.back() : nullptr;
}

// ---------------------------------------------------------------------------
// Xlsx file connector
// ---------------------------------------------------------------------------

namespace {

// What QTemporaryFile puts after the stem: a unique part and the extension.
constexpr std::string_view FileSuffix = "-XXXXXX.xlsx";
// The longest file name the file systems take, in bytes.
constexpr std::size_t MaxFileNameBytes = 255;

// A file name stem from the document name: no folder, no extension, no character a file
// name cannot hold; the program's name when nothing is left. A long name is cut, between two
// characters, so that the stem and the suffix fit in one file name.
std::string FileStem(std::u16string_view documentName)
{
    // Folder first, then the extension, so a dot in a folder name cannot cut the stem. For
    // example, "C:\work\TRAV1.XLS" gives "TRAV1". Control characters and :*?"<>| become '_'.
    std::string name = Utf16ToUtf8(documentName);
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    for (char &ch : name)
        if (static_cast<unsigned char>(ch) < 32 || std::string_view(":*?\"<>|").find(ch) != std::string_view::npos)
            ch = '_';
    // keep is 255 - 12 = 243 bytes. If byte 243 is a UTF-8 continuation byte (10xxxxxx), keep
    // steps back to the lead byte, so a multi-byte character is never split.
    if (std::size_t keep = MaxFileNameBytes - FileSuffix.size(); name.size() > keep) {
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep; // name[keep] continues a character: cut before that character
        name.erase(keep);
    }
    return name.empty() ? std::string(TraverseProductName) : name;
}

// Saves the last sheet of the active workbook, sets savedPath to the file, and opens it.
void SaveAndOpen(const ModelSession &s, const std::string &folder, const std::string &stem, const FileOpener &opener,
                 std::string &savedPath)
{
    // Only the last sheet of the active workbook is saved; earlier sheets and workbooks are left
    // out.
    const ApplicationModel &app = s.app;
    if (app.activeWorkbook < 0 || app.workbooks[static_cast<std::size_t>(app.activeWorkbook)].sheets.empty())
        Refuse("there is no sheet to show.");
    const SheetModel &sheetModel = app.workbooks[static_cast<std::size_t>(app.activeWorkbook)].sheets.back();
    const sheet::Worksheet ws = ToWorksheet(sheetModel);

    // A relative name would land wherever the program happens to run.
    if (folder.empty())
        Refuse("the workbook could not be saved: there is no folder to save it in.");
    // A relative folder is refused for the same reason as an empty one.
    if (QDir::isRelativePath(QString::fromStdString(folder)))
        Refuse("the workbook could not be saved: the folder \"" + folder + "\" is not a full path.");
    const QString wanted =
        QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(stem + std::string(FileSuffix)));
    // The template's XXXXXX is replaced by a unique part. With auto-remove off, the file outlives
    // this object so the writer and the opener can use it.
    QTemporaryFile file(wanted);
    file.setAutoRemove(false);
    if (!file.open())
        Refuse("the workbook could not be saved in \"" + folder + "\": " + file.errorString().toStdString());
    // The file can be open without a name yet (made unnamed in the folder, named on demand):
    // a name that cannot be given is a failure too, told with the name that was wanted.
    const std::string path = file.fileName().toStdString();
    if (path.empty())
        Refuse("the workbook could not be saved as \"" + wanted.toStdString() +
               "\": " + file.errorString().toStdString());
    // Closed so the xlsx writer can write to the path by itself.
    file.close();

    std::string error;
    // A failed write removes the file so no broken workbook is left behind.
    if (!sheet::io::MakeXlsxWriter()->Write(ws, path, error)) {
        QFile::remove(QString::fromStdString(path));
        Refuse("the workbook could not be saved. " + error);
    }
    // Set before opening, so the caller knows where the file is even when opening fails.
    savedPath = path;
    bool opened = false;
    // A missing opener, one that returns false and one that throws all count as not opened.
    try {
        opened = opener && opener(path);
    } catch (...) {
        opened = false;
    }
    if (!opened)
        Refuse("the workbook was saved as \"" + path + "\", but no spreadsheet program could be started to open it.");
}

} // namespace

// A fixed folder is wrapped into a source that always returns the same string.
XlsxFileConnector::XlsxFileConnector(std::string folder, FileOpener opener)
    : XlsxFileConnector(FolderSource([folder = std::move(folder)] { return folder; }), std::move(opener))
{
}

XlsxFileConnector::XlsxFileConnector(FolderSource folder, FileOpener opener)
    : FFolder(std::move(folder)), FOpener(std::move(opener))
{
}

// The session records no calls. The hook takes copies of the folder source and opener, a stem
// worked out now from the document name, and the same path store FLastPath refers to. That store
// is cleared first, so a failure before saving leaves it empty. The folder source is asked only
// when the sheet is shown; without a source the folder is empty and the save is refused.
std::unique_ptr<ApplicationRef> XlsxFileConnector::Connect(std::u16string_view documentName)
{
    auto session = std::make_shared<ModelSession>();
    session->onVisible = [folder = FFolder, opener = FOpener, stem = FileStem(documentName),
                          lastPath = FLastPath](ModelSession &s) {
        lastPath->clear();
        SaveAndOpen(s, folder ? folder() : std::string(), stem, opener, *lastPath);
    };
    return MakeModelApplication(std::move(session));
}

} // namespace excel

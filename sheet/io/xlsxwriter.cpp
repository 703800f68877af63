// Office Open XML workbook (.xlsx) through libxlsxwriter.
#include "base/atomicfile.h"
#include "sheet/io/writers.h"
#include "sheet/io/writerutil.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sheet::io {

namespace {

// Excel's limit for the text of a cell, in UTF-16 units.
constexpr std::size_t MaxCellText = 32767;

// The longest start of a valid UTF-8 text that fits in limit UTF-16 units.
std::string CutToUtf16Units(const std::string &text, std::size_t limit, bool &cut)
{
    // Counts UTF-16 units while walking the text one UTF-8 sequence at a time, and stops before
    // the first sequence that would pass the limit, so the result never ends inside a character.
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx
        // three, anything else four; the loop expects valid UTF-8 from its callers.
        const std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
        // Only four-byte sequences lie outside the Basic Multilingual Plane and take a surrogate
        // pair; for example, 30 ASCII characters and then an emoji with limit 31 give 30 units,
        // then 30 + 2 > 31, so the result is the first 30 bytes and cut is true.
        const std::size_t u = len == 4 ? 2 : 1;
        if (units + u > limit) {
            cut = true;
            return text.substr(0, i);
        }
        units += u;
        i += len;
    }
    cut = false;
    return text;
}

lxw_color_t LxwColor(const Color &c)
{
    const std::uint32_t rgb = c.ToRGB();
    // Pure black, RGB 0, is passed as the library's LXW_COLOR_BLACK constant rather than as a bare
    // 0; every other colour goes through as its RGB value.
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

std::uint8_t LxwBorder(LineStyle s)
{
    switch (s) {
    case LineStyle::Thin: return LXW_BORDER_THIN;
    case LineStyle::Medium: return LXW_BORDER_MEDIUM;
    case LineStyle::Dashed: return LXW_BORDER_DASHED;
    case LineStyle::Dotted: return LXW_BORDER_DOTTED;
    case LineStyle::Thick: return LXW_BORDER_THICK;
    case LineStyle::Double: return LXW_BORDER_DOUBLE;
    case LineStyle::Hair: return LXW_BORDER_HAIR;
    }
    // Reached only for a value outside the listed styles, which then draws as a thin line.
    return LXW_BORDER_THIN;
}

lxw_format *MakeFormat(lxw_workbook *wb, const CellFormat &f)
{
    // Every format gets the font name and size; the other attributes are set only when the cell
    // format asks for them, so the library defaults stay in place otherwise.
    lxw_format *x = workbook_add_format(wb);
    format_set_font_name(x, f.font.name.c_str());
    format_set_font_size(x, f.font.size);
    if (f.font.bold)
        format_set_bold(x);
    if (f.font.italic)
        format_set_italic(x);
    if (f.font.underline)
        format_set_underline(x, LXW_UNDERLINE_SINGLE);
    if (f.font.strikeout)
        format_set_font_strikeout(x);
    if (!f.font.color.none)
        format_set_font_color(x, LxwColor(f.font.color));
    // A background colour needs a solid pattern, or the fill colour would not show.
    if (!f.background.none) {
        format_set_pattern(x, LXW_PATTERN_SOLID);
        format_set_bg_color(x, LxwColor(f.background));
    }
    switch (f.horAlign) {
    case HorAlign::Left: format_set_align(x, LXW_ALIGN_LEFT); break;
    case HorAlign::Center: format_set_align(x, LXW_ALIGN_CENTER); break;
    case HorAlign::Right: format_set_align(x, LXW_ALIGN_RIGHT); break;
    case HorAlign::CenterAcross: format_set_align(x, LXW_ALIGN_CENTER_ACROSS); break;
    default: break;
    }
    // Horizontal and vertical alignment use the same call; the library keeps both, so the second
    // call does not undo the first.
    switch (f.vertAlign) {
    case VertAlign::Top: format_set_align(x, LXW_ALIGN_VERTICAL_TOP); break;
    case VertAlign::Center: format_set_align(x, LXW_ALIGN_VERTICAL_CENTER); break;
    case VertAlign::Bottom: format_set_align(x, LXW_ALIGN_VERTICAL_BOTTOM); break;
    default: break;
    }
    if (f.wrap)
        format_set_text_wrap(x);
    // Applies one side's border only when its bit is set in f.borders; its line style and colour
    // come from borderStyles, indexed by the Side value.
    auto side = [&](Border bit, Side s, void (*setStyle)(lxw_format *, uint8_t),
                    void (*setColor)(lxw_format *, lxw_color_t)) {
        if (!(f.borders & bit))
            return;
        const BorderStyle &b = f.borderStyles[static_cast<int>(s)];
        setStyle(x, LxwBorder(b.line));
        if (!b.color.none)
            setColor(x, LxwColor(b.color));
    };
    side(North, Side::North, format_set_top, format_set_top_color);
    side(West, Side::West, format_set_left, format_set_left_color);
    side(East, Side::East, format_set_right, format_set_right_color);
    side(South, Side::South, format_set_bottom, format_set_bottom_color);
    // An empty format and "General" both keep the library's default number format.
    if (!f.numberFormat.empty() && f.numberFormat != "General")
        format_set_num_format(x, f.numberFormat.c_str());
    return x;
}

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\, not starting or ending with '.
std::string ExcelSheetName(const std::string &name)
{
    std::string s;
    for (char ch : ValidUtf8(name))
        s += std::strchr("[]:*?/\\", ch) && ch != '\0' ? '_' : ch;
    // Leading quotes are removed before the cut and trailing ones after it, because cutting can
    // leave a quote at the new end.
    while (!s.empty() && s.front() == '\'')
        s.erase(s.begin());
    bool cut = false;
    s = CutToUtf16Units(s, 31, cut);
    while (!s.empty() && s.back() == '\'')
        s.pop_back();
    // A name that is left empty falls back to "Sheet1".
    return s.empty() ? std::string("Sheet1") : s;
}

std::string HeaderFooterText(const std::string &text, const char *what, std::vector<std::string> *warnings)
{
    bool cut = false;
    // The cut counts UTF-16 units of valid UTF-8, and only a text that was actually cut is
    // reported.
    std::string s = CutToUtf16Units(ValidUtf8(text), LXW_HEADER_FOOTER_MAX, cut);
    if (cut)
        Warn(warnings, std::string("The page ") + what + " is cut to 255 characters.");
    return s;
}

// Excel's number for A4 paper.
constexpr std::uint8_t PaperA4 = 9;

std::string XmlEscaped(const std::string &text)
{
    // Escapes the characters that would break a double-quoted attribute value; the font name below
    // is the only input.
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

// The workbook's default font: the first font of the styles part, which the "Normal" style and
// every cell without a format of its own use. libxlsxwriter writes its own there (Calibri 11)
// and has no call to change it, so the part is rewritten in the finished package. A font of
// the same digit width (7 pixels at 96 dpi for a 10-point Tahoma as for an 11-point Calibri)
// keeps the column widths as written.
bool SetDefaultFont(const std::string &package, const Font &font, std::string &reason)
{
    int zerr = 0;
    // Opens the package that workbook_close already wrote; the flags are 0, so an existing file is
    // required and nothing is created.
    zip_t *zip = zip_open(package.c_str(), 0, &zerr);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        reason = zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    // Every failure after opening discards the changes, so the package stays as libxlsxwriter
    // wrote it.
    auto fail = [&](const std::string &why) {
        reason = why;
        zip_discard(zip);
        return false;
    };
    const char *const part = "xl/styles.xml";
    zip_stat_t st;
    zip_stat_init(&st);
    const zip_int64_t index = zip_name_locate(zip, part, 0);
    if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail("the workbook has no styles part.");
    std::string styles(static_cast<std::size_t>(st.size), '\0');
    zip_file_t *in = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    // Reads the whole part in one call; any short read counts as a failure.
    const zip_int64_t got = in ? zip_fread(in, styles.data(), st.size) : -1;
    if (in)
        zip_fclose(in);
    if (got != static_cast<zip_int64_t>(st.size))
        return fail("the styles part could not be read.");

    const std::size_t fonts = styles.find("<fonts");
    // Finds the first attribute-less "<font>" after the fonts list opens; that element, up to its
    // "</font>", is what gets replaced.
    const std::size_t first = fonts == std::string::npos ? fonts : styles.find("<font>", fonts);
    const std::size_t end = first == std::string::npos ? first : styles.find("</font>", first);
    if (end == std::string::npos)
        return fail("the styles part has no font.");
    std::string xml = "<font>";
    if (font.bold)
        xml += "<b/>";
    if (font.italic)
        xml += "<i/>";
    // A size of zero or less falls back to 10 points.
    xml += "<sz val=\"" + ExactNumberText(font.size > 0 ? font.size : 10) + "\"/>";
    // No colour, or black, uses theme colour 1; any other colour is written as opaque ARGB, so red
    // 0xFF0000 becomes "FFFF0000".
    if (font.color.none || font.color == Black) {
        xml += "<color theme=\"1\"/>";
    } else {
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "FF%06X", static_cast<unsigned>(font.color.ToRGB() & 0xFFFFFF));
        xml += std::string("<color rgb=\"") + rgb + "\"/>";
    }
    xml += "<name val=\"" + XmlEscaped(ValidUtf8(font.name)) + "\"/><family val=\"2\"/></font>";
    // The replacement spans from "<font>" through the end of "</font>", so no part of the old
    // element is left.
    styles.replace(first, end + std::strlen("</font>") - first, xml);

    // The source points into styles without copying or freeing it, so styles must outlive
    // zip_close.
    zip_source_t *src = zip_source_buffer(zip, styles.data(), styles.size(), 0);
    if (!src)
        return fail(zip_strerror(zip));
    // On failure the source was not taken over, so it is freed here.
    if (zip_file_replace(zip, static_cast<zip_uint64_t>(index), src, 0) != 0) {
        zip_source_free(src);
        return fail(zip_strerror(zip));
    }
    // The buffer is read while the package is closed.
    if (zip_close(zip) != 0)
        return fail(zip_strerror(zip));
    return true;
}

class Workbook {
public:
    explicit Workbook(const std::string &path)
    {
        // All options are left at their zero defaults.
        lxw_workbook_options opt{};
        FBook = workbook_new_opt(path.c_str(), &opt);
    }
    // Closes the workbook only when Close was never reached, that is, on an early return.
    ~Workbook()
    {
        if (FBook)
            workbook_close(FBook); // only after a failure; its result no longer matters
    }
    lxw_workbook *Get() const { return FBook; }
    lxw_error Close()
    {
        lxw_error e = workbook_close(FBook);
        // Clearing the pointer keeps the destructor from closing a second time.
        FBook = nullptr;
        return e;
    }

private:
    lxw_workbook *FBook = nullptr;
};

class XlsxWriter final : public SpreadsheetWriter {
public:
    FileFormat Format() const override { return FileFormat::Xlsx; }
    bool Write(const Worksheet &ws, const std::string &path, std::string &error,
               std::vector<std::string> *warnings) const override;
};

bool XlsxWriter::Write(const Worksheet &ws, const std::string &path, std::string &error,
                       std::vector<std::string> *warnings) const
{
    // The workbook is built in the temporary file; only Commit puts it at path, and every earlier
    // return skips that step.
    TAtomicFile file(path);
    // Creating the file first gives the system's own reason when the folder is not writable.
    if (!file.Write({})) {
        error = WriteError(path, file.Error());
        return false;
    }
    Workbook book(file.TempPath());
    if (!book.Get()) {
        error = WriteError(path, "the workbook could not be created.");
        return false;
    }
    const std::string sheetName = ExcelSheetName(ws.name);
    if (sheetName != ws.name)
        Warn(warnings, "The sheet name \"" + ws.name + "\" is written as \"" + sheetName + "\".");
    lxw_worksheet *sh = workbook_add_worksheet(book.Get(), sheetName.c_str());
    if (!sh) {
        error = WriteError(path, "the sheet could not be created.");
        return false;
    }

    std::vector<lxw_format *> formats(static_cast<std::size_t>(ws.FormatCount()), nullptr);
    // Library formats are made lazily, once per format index, and cached in formats, which has
    // FormatCount entries.
    auto format = [&](int index) {
        lxw_format *&x = formats[static_cast<std::size_t>(index)];
        if (!x)
            x = MakeFormat(book.Get(), ws.Format(index));
        return x;
    };

    // Sizes and hidden columns.
    const double defaultRow = ws.DefaultRowHeightPx();
    // 20 pixels is 15 points, the usual default row height; other defaults are converted at 0.75
    // points per pixel, so 24 pixels become 18 points.
    if (std::lround(defaultRow) != 20)
        worksheet_set_default_row(sh, defaultRow * 0.75, LXW_FALSE);
    // Every column gets its pixel width and hidden flag; only rows whose height differs from the
    // default are set.
    for (int c = 0; c < ws.ColCount(); ++c) {
        lxw_row_col_options opt{};
        opt.hidden = ws.ColHidden(c) ? 1 : 0;
        worksheet_set_column_pixels_opt(sh, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        static_cast<uint32_t>(std::lround(ws.ColWidth(c))), nullptr, &opt);
    }
    for (int r = 0; r < ws.RowCount(); ++r)
        if (ws.RowHeight(r) != defaultRow)
            worksheet_set_row_pixels(sh, static_cast<lxw_row_t>(r), static_cast<uint32_t>(std::lround(ws.RowHeight(r))),
                                     nullptr);

    // Merges first: the cells written below then replace the blanks the merge leaves in its cells.
    std::vector<bool> merged(static_cast<std::size_t>(ws.RowCount()) * static_cast<std::size_t>(ws.ColCount()), false);
    // merged marks every cell of every written merge in row-major order, so with 5 columns cell
    // (2,3) is entry 13.
    for (const Range &m : WritableMerges(ws, warnings)) {
        // The merge takes the format of its top-left cell.
        worksheet_merge_range(sh, static_cast<lxw_row_t>(m.row1), static_cast<lxw_col_t>(m.col1),
                              static_cast<lxw_row_t>(m.row2), static_cast<lxw_col_t>(m.col2), "",
                              format(ws.CellAt(m.row1, m.col1).format));
        for (int r = m.row1; r <= m.row2; ++r)
            for (int c = m.col1; c <= m.col2; ++c)
                merged[static_cast<std::size_t>(r) * ws.ColCount() + c] = true;
    }

    bool cutAny = false;
    for (int r = 0; r < ws.RowCount(); ++r) {
        for (int c = 0; c < ws.ColCount(); ++c) {
            const Cell &cell = ws.CellAt(r, c);
            const bool inMerge = merged[static_cast<std::size_t>(r) * ws.ColCount() + c];
            // Empty cells with format 0 outside merges are not written at all; empty cells that
            // have a format or lie in a merge become formatted blanks.
            if (cell.kind == CellKind::Empty && cell.format == 0 && !inMerge)
                continue;
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            lxw_format *fmt = format(cell.format);
            switch (cell.kind) {
            case CellKind::Text: {
                bool cut = false;
                // Texts are made valid UTF-8 with LF line breaks before the cut; only the first
                // cut text in the sheet is reported.
                const std::string text = CutToUtf16Units(LfLineBreaks(ValidUtf8(cell.text)), MaxCellText, cut);
                if (cut && !cutAny) {
                    Warn(warnings,
                         "Texts longer than 32767 characters are cut (first in cell " + CellName(r, c) + ").");
                    cutAny = true;
                }
                worksheet_write_string(sh, row, col, text.c_str(), fmt);
                break;
            }
            case CellKind::Number:
                // NaN and infinities cannot be stored as numbers, so they are written as their
                // formatted text.
                if (std::isfinite(cell.number)) {
                    worksheet_write_number(sh, row, col, cell.number, fmt);
                } else {
                    Warn(warnings, "Cell " + CellName(r, c) + " holds no finite number; it is written as a text.");
                    worksheet_write_string(sh, row, col, FormatNumber(cell.number, "").c_str(), fmt);
                }
                break;
            case CellKind::Empty: worksheet_write_blank(sh, row, col, fmt); break;
            }
        }
    }

    // Page layout, on A4 paper as in every format that names one.
    const PageLayout &p = ws.pageLayout;
    worksheet_set_paper(sh, PaperA4);
    if (p.orientation == Orientation::Landscape)
        worksheet_set_landscape(sh);
    else
        worksheet_set_portrait(sh);
    constexpr double mmPerInch = 25.4;
    // Layout margins are in millimetres and the library takes inches, so 25.4 mm becomes 1.
    worksheet_set_margins(sh, p.leftMargin / mmPerInch, p.rightMargin / mmPerInch, p.topMargin / mmPerInch,
                          p.bottomMargin / mmPerInch);
    lxw_header_footer_options hopt{};
    // A negative header or footer margin is written as 0.
    hopt.margin = std::max(p.headerMargin, 0.0) / mmPerInch;
    const std::string header = HeaderFooterText(p.header, "header", warnings);
    worksheet_set_header_opt(sh, header.c_str(), &hopt);
    lxw_header_footer_options fopt{};
    fopt.margin = std::max(p.footerMargin, 0.0) / mmPerInch;
    const std::string footer = HeaderFooterText(p.footer, "footer", warnings);
    worksheet_set_footer_opt(sh, footer.c_str(), &fopt);
    // Negative page counts are written as 0.
    if (p.fitToPages)
        worksheet_fit_to_pages(sh, static_cast<uint16_t>(std::max(p.fitWidth, 0)),
                               static_cast<uint16_t>(std::max(p.fitHeight, 0)));
    if (p.printRange) {
        const Range &pr = *p.printRange;
        // Negative print-range coordinates are clamped to the first row or column.
        worksheet_print_area(sh, static_cast<lxw_row_t>(std::max(pr.row1, 0)),
                             static_cast<lxw_col_t>(std::max(pr.col1, 0)), static_cast<lxw_row_t>(std::max(pr.row2, 0)),
                             static_cast<lxw_col_t>(std::max(pr.col2, 0)));
    }
    // A negative first row means no repeated rows; the last row is raised to the first when it is
    // lower.
    if (p.repeatFirstRow >= 0)
        worksheet_repeat_rows(sh, static_cast<lxw_row_t>(p.repeatFirstRow),
                              static_cast<lxw_row_t>(std::max(p.repeatFirstRow, p.repeatLastRow)));

    // Cleared so that an errno after the close belongs to the close and is added to the library's
    // reason.
    errno = 0;
    // The package exists on disk only after closing, so the default font can be changed only after
    // this step.
    const lxw_error e = book.Close();
    if (e != LXW_NO_ERROR) {
        std::string reason = lxw_strerror(e);
        if (errno != 0)
            reason += std::string(" (") + std::strerror(errno) + ")";
        error = WriteError(path, reason);
        return false;
    }
    std::string reason;
    // Rewrites the default font in the temporary file before it replaces the target.
    if (!SetDefaultFont(file.TempPath(), ws.DefaultFormat().font, reason)) {
        error = WriteError(path, reason);
        return false;
    }
    if (!file.Commit()) {
        error = WriteError(path, file.Error());
        return false;
    }
    return true;
}

} // namespace

// Each call returns a new writer for the registry.
std::unique_ptr<SpreadsheetWriter> MakeXlsxWriter() { return std::make_unique<XlsxWriter>(); }

} // namespace sheet::io

/*
 * Builds Excel binary files in BIFF8, BIFF5 or BIFF2 form from one worksheet and writes them to
 * disk. XlsBuilder first gathers tables from the worksheet's format pool and cells: fonts, number
 * formats, palette colours, XF indices, merge fallback XFs and, for BIFF8, the shared strings. It
 * then emits records into one RecordStream, first a globals part, whose BOUNDSHEET offset is
 * patched once the sheet's BOF position is known, and then the sheet part. BIFF5 and BIFF8 streams
 * are wrapped in a compound file, while BIFF2 is returned as the bare stream. Whatever a version
 * cannot hold is recorded as a loss while writing and turned into grouped messages at the end.
 */
#include "sheet/io/xlswriter.h"

#include "base/atomicfile.h"
#include "sheet/io/biffrecords.h"
#include "sheet/io/cfbwriter.h"
#include "sheet/io/writerutil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace sheet::io {

namespace {

using biff::Bytes;
using biff::RecordStream;
using biff::Version;

// Record identifiers ([MS-XLS] and the BIFF2-BIFF5 layouts).
namespace rec {
// The names ending in 2 are the BIFF2 forms of records. The writers pick between the two forms by
// version.
constexpr std::uint16_t Bof = 0x0809, Bof2 = 0x0009, Eof = 0x000A;
constexpr std::uint16_t CodePage = 0x0042, Window1 = 0x003D, DateMode = 0x0022;
constexpr std::uint16_t Font = 0x0031, FontColor = 0x0045;
constexpr std::uint16_t Format = 0x041E, Format2 = 0x001E;
constexpr std::uint16_t Xf = 0x00E0, Xf2 = 0x0043, Ixfe = 0x0044, Style = 0x0293, Palette = 0x0092;
constexpr std::uint16_t BoundSheet = 0x0085, SupBook = 0x01AE, ExternCount = 0x0016, ExternSheet = 0x0017,
                        Name = 0x0018;
constexpr std::uint16_t Sst = 0x00FC, ExtSst = 0x00FF;
constexpr std::uint16_t PrintHeaders = 0x002A, PrintGridlines = 0x002B, GridSet = 0x0082, Guts = 0x0080;
constexpr std::uint16_t DefaultRowHeight = 0x0225, DefaultRowHeight2 = 0x0025, WsBool = 0x0081;
constexpr std::uint16_t Header = 0x0014, Footer = 0x0015, HCenter = 0x0083, VCenter = 0x0084;
constexpr std::uint16_t LeftMargin = 0x0026, RightMargin = 0x0027, TopMargin = 0x0028, BottomMargin = 0x0029;
constexpr std::uint16_t Setup = 0x00A1, DefColWidth = 0x0055, ColInfo = 0x007D, ColWidth2 = 0x0024;
constexpr std::uint16_t Dimensions = 0x0200, Dimensions2 = 0x0000, Row = 0x0208, Row2 = 0x0008;
constexpr std::uint16_t LabelSst = 0x00FD, Label = 0x0204, Label2 = 0x0004;
constexpr std::uint16_t Number = 0x0203, Number2 = 0x0003, Blank = 0x0201, Blank2 = 0x0001;
constexpr std::uint16_t Window2 = 0x023E, MergedCells = 0x00E5;
} // namespace rec

// The standard colour table of BIFF5/BIFF8 (indices 8-63).
constexpr std::array<std::uint32_t, 56> DefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The eight fixed colours of BIFF2 font colours (black, white, red, green, blue, yellow,
// magenta, cyan).
constexpr std::array<std::uint32_t, 8> Biff2Colors = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                                      0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

// Colour indices meaning "automatic". Real palette entries come from PaletteMap::Index as 8 plus a
// slot, so they are 8-63 and never clash with 64 and 65.
constexpr std::uint16_t AutomaticFontColor = 0x7FFF;
constexpr std::uint16_t AutomaticForeground = 64, AutomaticBackground = 65;
constexpr int StyleXfCount = 15; // XF 0-14 are style XFs in BIFF5/BIFF8; cell XFs follow
// At most this many XFs, style XFs included, are addressed. CollectTables folds pool formats past
// the limit onto the first cell XF.
constexpr int MaxXfCount = 4050;
// BIFF5/BIFF8 custom number formats are numbered from here in FFormats order: 164, 165 and so on.
// General stays at 0.
constexpr int FirstCustomFormat = 164;
// FFonts keeps at most three fonts while its size + 1 is below 4, which leaves room for the
// default font at index 0. Formats are kept while their count + 1 stays below 64, giving at most
// 63 codes at indices 1-63, which fit the 6-bit field in Attr2.
constexpr int Biff2MaxFonts = 4;
constexpr int Biff2MaxFormats = 64;

// Squared distance in RGB space. Only comparisons are needed, so no root is taken. For 0xFF0000
// against 0x800000 only red differs, by 127, which gives 16129.
long Distance2(std::uint32_t a, std::uint32_t b)
{
    const long dr = long((a >> 16) & 0xFF) - long((b >> 16) & 0xFF);
    const long dg = long((a >> 8) & 0xFF) - long((b >> 8) & 0xFF);
    const long db = long(a & 0xFF) - long(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The comparison is strict, so on a tie the lower index wins.
template <std::size_t N> int Nearest(const std::array<std::uint32_t, N> &table, std::uint32_t rgb)
{
    int best = 0;
    for (std::size_t i = 1; i < N; ++i)
        if (Distance2(table[i], rgb) < Distance2(table[static_cast<std::size_t>(best)], rgb))
            best = static_cast<int>(i);
    return best;
}

bool AllBelow256(const std::u16string &s)
{
    // Decides the compressed BIFF8 form: one byte per character works only when every code unit is
    // below 0x100.
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x100; });
}

// Appends the characters of a BIFF8 string (the flags byte first when `withFlags`).
void PutChars16(Bytes &b, const std::u16string &s, bool withFlags)
{
    // Flags byte 0 marks one byte per character and 1 marks UTF-16LE. The choice is made per
    // string, so one wide character makes the whole string two bytes per character.
    const bool compressed = AllBelow256(s);
    if (withFlags)
        b.U8(compressed ? 0 : 1);
    std::string &d = b.Data();
    if (compressed) {
        for (char16_t c : s)
            d += static_cast<char>(c);
    } else {
        for (char16_t c : s) {
            // UTF-16 little-endian: low byte first, then high byte.
            d += static_cast<char>(c & 0xFF);
            d += static_cast<char>(c >> 8);
        }
    }
}

// The file stores margins in inches; the worksheet keeps millimetres.
double MmToInches(double mm) { return mm / 25.4; }

// Column width in 1/256 of the default font's digit width, cell padding included: 7 px for
// the 10-point default font at 96 dpi (a 64 px column is 2340, as the spreadsheet programs
// store it).
unsigned ColumnUnits(double px) { return static_cast<unsigned>(std::clamp(std::floor(px * 256 / 7), 0.0, 65535.0)); }

// At 96 dpi one pixel is 15 twips, so a 20 px row is 300. The cap at 0x7FFF keeps bit 15 clear for
// the BIFF2 default-height flag that WriteCells adds.
unsigned Twips(double px) { return static_cast<unsigned>(std::clamp(std::lround(px * 15), 0L, 0x7FFFL)); }

unsigned LineCode(LineStyle s)
{
    switch (s) {
    case LineStyle::Thin: return 1;
    case LineStyle::Medium: return 2;
    case LineStyle::Dashed: return 3;
    case LineStyle::Dotted: return 4;
    case LineStyle::Thick: return 5;
    case LineStyle::Double: return 6;
    case LineStyle::Hair: return 7;
    }
    // Reached only for a value outside the listed styles, which is written as thin.
    return 1;
}

unsigned HorCode(HorAlign a)
{
    switch (a) {
    case HorAlign::Left: return 1;
    case HorAlign::Center: return 2;
    case HorAlign::Right: return 3;
    case HorAlign::CenterAcross: return 6;
    // Every other alignment, including the default one, is written as code 0.
    default: return 0;
    }
}

unsigned VertCode(VertAlign a)
{
    switch (a) {
    case VertAlign::Top: return 0;
    case VertAlign::Center: return 1;
    default: return 2; // bottom, the default
    }
}

// Colours of the BIFF5/BIFF8 palette: colours already in the standard table keep their
// index, others take the places of standard colours nobody uses (from the end of the
// table); when the table is full, the nearest colour is used.
class PaletteMap {
public:
    // Starts from the standard table. Resolve overwrites unused slots, and WriteXfs writes this
    // table as the PALETTE record.
    PaletteMap() : FColors(DefaultPalette) {}

    // Call for every colour before Resolve. Repeats are allowed and are merged there; colours
    // marked none take no slot.
    void Want(const Color &c)
    {
        if (!c.none)
            FWanted.push_back(c.ToRGB());
    }

    // Must run once after all Want calls and before any Index call. Colours are placed in the
    // order they were wanted, so the earlier ones get free slots first.
    void Resolve()
    {
        // Marks standard slots whose colour is in use, so they are never handed to a missing
        // colour.
        std::array<bool, 56> taken{};
        std::vector<std::uint32_t> missing;
        for (std::uint32_t rgb : FWanted) {
            if (FIndex.count(rgb))
                continue;
            auto it = std::find(DefaultPalette.begin(), DefaultPalette.end(), rgb);
            if (it != DefaultPalette.end()) {
                const int slot = static_cast<int>(it - DefaultPalette.begin());
                taken[static_cast<std::size_t>(slot)] = true;
                FIndex.emplace(rgb, slot);
            } else if (std::find(missing.begin(), missing.end(), rgb) == missing.end()) {
                missing.push_back(rgb);
            }
        }
        // Free slots are taken from the last slot, 55, downwards. With slots 55 and 54 unused and
        // three missing colours, the first two go to 55 and 54, and the third goes to the next
        // untaken slot below.
        int free = 55;
        for (std::uint32_t rgb : missing) {
            while (free >= 0 && taken[static_cast<std::size_t>(free)])
                --free;
            if (free < 0) {
                // The table is full. Nearest looks in the current table, which already holds the
                // replaced colours, so the colour may map onto another wanted colour.
                FIndex.emplace(rgb, Nearest(FColors, rgb));
                continue;
            }
            FColors[static_cast<std::size_t>(free)] = rgb;
            taken[static_cast<std::size_t>(free)] = true;
            FIndex.emplace(rgb, free);
        }
    }

    std::uint16_t Index(const Color &c, std::uint16_t automatic) const
    {
        if (c.none)
            return automatic;
        auto it = FIndex.find(c.ToRGB());
        // A colour that was never wanted (not seen in Resolve) still gets the nearest current
        // entry. Every result is 8 plus a slot, so it lies in 8-63.
        return static_cast<std::uint16_t>(8 + (it != FIndex.end() ? it->second : Nearest(FColors, c.ToRGB())));
    }

    const std::array<std::uint32_t, 56> &Colors() const { return FColors; }

private:
    std::array<std::uint32_t, 56> FColors;
    std::vector<std::uint32_t> FWanted;
    std::unordered_map<std::uint32_t, int> FIndex;
};

class XlsBuilder {
public:
    // Any version other than Excel97 and Excel5 is written as BIFF2. FOut is built from FVersion,
    // which works because FVersion is declared before FOut.
    XlsBuilder(const Worksheet &ws, XlsVersion version, std::vector<std::string> &losses)
        : FWs(ws), FVersion(version == XlsVersion::Excel97  ? Version::Biff8
                            : version == XlsVersion::Excel5 ? Version::Biff5
                                                            : Version::Biff2),
          FLosses(losses), FOut(FVersion)
    {
        // Rows are capped at 65536 for BIFF8 and 16384 otherwise, and columns at 256. Cells past
        // these caps are counted as dropped in WriteSheet.
        FMaxRows = FVersion == Version::Biff8 ? 65536 : 16384;
        FRows = std::min(ws.RowCount(), FMaxRows);
        FCols = std::min(ws.ColCount(), MaxCols);
    }

    std::string Build();

private:
    static constexpr int MaxCols = 256;

    bool Is8() const { return FVersion == Version::Biff8; }
    bool Is2() const { return FVersion == Version::Biff2; }
    // Version label used inside loss messages.
    const char *VersionName() const { return Is8() ? "Excel 97-2003" : Is2() ? "Excel 2.1" : "Excel 5"; }

    // Records a loss at a place ("Cell B3", "Page footer"); losses with the same reason are
    // reported together, cells in one message.
    void Loss(const std::string &place, const std::string &reason);
    void ReportLosses();

    // Texts in the version's encoding, limited to `limit` characters; losses are reported
    // for `where`.
    std::u16string Text16(const std::string &utf8, std::size_t limit, const std::string &where);
    std::string Text8(const std::string &utf8, std::size_t limit, const std::string &where);
    void PutShortString(Bytes &b, const std::string &utf8, std::size_t limit, const std::string &where);
    void PutLongString(Bytes &b, const std::string &utf8, std::size_t limit, const std::string &where);

    // Must run before any Write method: FontIndex, FormatIndex, palette indices and CellXf all
    // read the tables it fills.
    void CollectTables();
    void CollectStrings();
    int FontIndex(const Font &f) const;
    unsigned FormatIndex(const std::string &code) const;

    void WriteBof(std::uint16_t type);
    void WriteGlobals();
    void WriteFonts();
    void WriteFormats();
    void WriteXfs();
    void WriteNames();
    void WriteSst();
    void WriteSheet();
    void WritePageSetup();
    void WriteColumns();
    void WriteCells();
    void WriteCell(int row, int col);
    void WriteMerges();

    Bytes Xf8(const CellFormat &f) const;
    // `hor`, when not negative, replaces the format's horizontal alignment code.
    Bytes Xf5(const CellFormat &f, int hor = -1) const;
    Bytes Xf2(int pool, int hor = -1) const;
    std::array<std::uint8_t, 3> Attr2(int pool, int xf, int hor = -1) const;
    void CollectMergeFallbacks();
    int CellXf(int row, int col) const;

    const Worksheet &FWs;
    Version FVersion;
    std::vector<std::string> &FLosses;
    RecordStream FOut;
    // FMaxRows is the version's row limit. FRows and FCols are the worksheet's size clipped to the
    // limits, and only that area is written.
    int FMaxRows, FRows, FCols;

    PaletteMap FPalette;
    std::vector<Font> FFonts;               // fonts besides the default
    // The values are 0 for the default font, or k + 1 for FFonts[k].
    std::vector<int> FFontOfFormat;         // BIFF2: font index (0-3) of each pool format
    std::vector<std::uint16_t> FFontColor2; // BIFF2: colour of each written font
    std::vector<std::string> FFormats;      // number format codes besides General
    std::unordered_map<std::string, unsigned> FFormatIndex;
    // Maps a pool index to its cell XF index. BIFF2 uses the pool index itself; BIFF5/BIFF8 add 15
    // for the style XFs.
    std::vector<int> FXfOfFormat; // XF index of each pool format
    struct XfVariant {
        int pool;
        int hor;
    };
    // Variant k is written as XF FFirstVariantXf + k, right after the pool XFs.
    std::vector<XfVariant> FXfVariants; // pool formats with another alignment, after them
    int FFirstVariantXf = 0;
    // The key packs row above 16 bits and col below, so columns up to 255 never overlap rows.
    std::unordered_map<std::int64_t, int> FCellXf; // cells using a variant: row << 16 | col -> XF
    std::vector<std::u16string> FStrings;          // BIFF8 shared strings
    std::vector<bool> FStringLossy;                // a shared string lost characters
    std::unordered_map<std::string, std::uint32_t> FStringIndex;
    // Counts every text cell, repeats included. SST needs this total as well as the count of
    // distinct strings.
    std::uint32_t FStringRefs = 0;
    // Stream offset of the BOUNDSHEET field that Build patches with the sheet's BOF position.
    std::size_t FBoundSheetPos = 0;
    std::string FSheetName;
    struct LossGroup {
        std::string kind; // "Cell" for cells, else the place itself
        std::string reason;
        std::vector<std::string> places;
    };
    std::vector<LossGroup> FLossGroups;
    std::unordered_map<std::string, std::size_t> FLossIndex; // kind + reason -> group
    std::unordered_set<std::string> FLossSeen;               // place + reason
};

void XlsBuilder::Loss(const std::string &place, const std::string &reason)
{
    // The same text written twice at one place adds no second entry.
    if (!FLossSeen.insert(place + '\n' + reason).second)
        return; // the same text written twice (the sheet name of the names' link table)
    // A prefix test: rfind at position 0 matches only when place starts with "Cell ".
    const bool cell = place.rfind("Cell ", 0) == 0;
    const std::string kind = cell ? "Cell" : place;
    auto [it, added] = FLossIndex.emplace(kind + '\n' + reason, FLossGroups.size());
    if (added)
        FLossGroups.push_back({kind, reason, {}});
    // Drops the 5 characters of "Cell ", so a group lists only references such as "B3".
    FLossGroups[it->second].places.push_back(cell ? place.substr(5) : place);
}

// One message per reason: "Cell B3: ..." or "Cells B3, C5, ... (12 cells): ...".
void XlsBuilder::ReportLosses()
{
    // With 12 cells, ten are listed, followed by ", ..." and " (12 cells)".
    constexpr std::size_t listed = 10;
    for (const LossGroup &g : FLossGroups) {
        std::string where;
        if (g.kind != "Cell") {
            where = g.kind;
        } else if (g.places.size() == 1) {
            where = "Cell " + g.places[0];
        } else {
            where = "Cells ";
            for (std::size_t i = 0; i < std::min(listed, g.places.size()); ++i)
                where += (i ? ", " : "") + g.places[i];
            if (g.places.size() > listed)
                where += ", ...";
            where += " (" + std::to_string(g.places.size()) + " cells)";
        }
        // A loss given an empty place (the dropped-cells count) has an empty kind, so its message
        // is the reason alone.
        FLosses.push_back(where.empty() ? g.reason : where + ": " + g.reason);
    }
}

std::u16string XlsBuilder::Text16(const std::string &utf8, std::size_t limit, const std::string &where)
{
    bool malformed = false;
    std::u16string s = biff::Utf8ToUtf16(utf8, malformed);
    if (malformed)
        Loss(where, "the text is not valid UTF-8; the broken bytes were written as \"\xEF\xBF\xBD\".");
    // The limit counts UTF-16 code units, not characters.
    if (s.size() > limit) {
        std::size_t n = limit;
        // When the cut would fall after a high surrogate, that unit goes too. With limit 5 and a
        // pair at units 4 and 5, four units stay.
        if (n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF)
            --n; // do not split a surrogate pair
        s.resize(n);
        Loss(where, "the text is longer than the " + std::to_string(limit) + " characters " + VersionName() +
                        " holds; it was cut.");
    }
    return s;
}

std::string XlsBuilder::Text8(const std::string &utf8, std::size_t limit, const std::string &where)
{
    bool lost = false;
    // Before BIFF8, text is stored in the Thai code page declared by the CODEPAGE record. The
    // limit below counts bytes of that single-byte encoding.
    std::string s = biff::Utf8ToCp874(utf8, lost);
    if (lost)
        Loss(where, std::string("characters outside the Thai code page (Windows-874) of ") + VersionName() +
                        " files were written as \"?\".");
    if (s.size() > limit) {
        s.resize(limit);
        Loss(where, "the text is longer than the " + std::to_string(limit) + " characters " + VersionName() +
                        " holds; it was cut.");
    }
    return s;
}

// A name-length text: one length byte (BIFF8 adds the flags byte).
void XlsBuilder::PutShortString(Bytes &b, const std::string &utf8, std::size_t limit, const std::string &where)
{
    if (Is8()) {
        // The length field is one byte, so any limit is capped at 255.
        const std::u16string s = Text16(utf8, std::min<std::size_t>(limit, 255), where);
        b.U8(static_cast<unsigned>(s.size()));
        PutChars16(b, s, true);
    } else {
        const std::string s = Text8(utf8, std::min<std::size_t>(limit, 255), where);
        b.U8(static_cast<unsigned>(s.size()));
        b.Raw(s);
    }
}

// BIFF8: two length bytes and the flags byte; before: one length byte.
void XlsBuilder::PutLongString(Bytes &b, const std::string &utf8, std::size_t limit, const std::string &where)
{
    if (Is8()) {
        const std::u16string s = Text16(utf8, limit, where);
        // BIFF8 has a 16-bit length. Earlier versions fall back to the one-byte form, which caps
        // the text at 255.
        b.U16(static_cast<unsigned>(s.size()));
        PutChars16(b, s, true);
    } else {
        PutShortString(b, utf8, limit, where);
    }
}

// Fonts, number formats, colours and XF indices of the worksheet's format pool.
void XlsBuilder::CollectTables()
{
    const int poolSize = FWs.FormatCount();
    const Font &defaultFont = FWs.DefaultFormat().font;

    // Number formats: BIFF5/BIFF8 number them from the first user-defined index; BIFF2
    // numbers them in file order after "General" and has room for 64.
    for (int i = 0; i < poolSize; ++i) {
        const std::string &code = FWs.Format(i).numberFormat;
        // Empty, General and repeated codes get no entry; FormatIndex returns 0 (General) for
        // them.
        if (code.empty() || code == "General" || FFormatIndex.count(code))
            continue;
        // Once 63 codes are kept, later codes get no index and their cells show as General.
        if (Is2() && static_cast<int>(FFormats.size()) + 1 >= Biff2MaxFormats)
            continue; // falls back to General
        FFormats.push_back(code);
        // For example, the first custom code gets 1 in BIFF2 and 164 in BIFF5/BIFF8, and the
        // second gets 2 or 165.
        FFormatIndex.emplace(code, Is2() ? static_cast<unsigned>(FFormats.size())
                                         : static_cast<unsigned>(FirstCustomFormat + FFormats.size() - 1));
    }

    if (Is2()) {
        // BIFF2 cells address at most four fonts: the default one and the three most used.
        std::vector<int> uses(static_cast<std::size_t>(poolSize), 0);
        // Uses are counted only in the written area, so fonts used only past the limits rank last.
        for (int r = 0; r < FRows; ++r)
            for (int c = 0; c < FCols; ++c)
                ++uses[static_cast<std::size_t>(FWs.CellAt(r, c).format)];
        std::vector<std::pair<Font, int>> counted;
        for (int i = 0; i < poolSize; ++i) {
            const Font &f = FWs.Format(i).font;
            if (f == defaultFont)
                continue;
            auto it = std::find_if(counted.begin(), counted.end(), [&](const auto &p) { return p.first == f; });
            if (it == counted.end())
                counted.emplace_back(f, uses[static_cast<std::size_t>(i)]);
            else
                it->second += uses[static_cast<std::size_t>(i)];
        }
        // The stable sort keeps pool order among fonts with equal use counts.
        std::stable_sort(counted.begin(), counted.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        for (const auto &p : counted)
            if (static_cast<int>(FFonts.size()) + 1 < Biff2MaxFonts)
                FFonts.push_back(p.first);
        // Other fonts fall back to a kept font of the same weight and slant, else the default.
        FFontOfFormat.resize(static_cast<std::size_t>(poolSize), 0);
        for (int i = 0; i < poolSize; ++i) {
            const Font &f = FWs.Format(i).font;
            auto exact = std::find(FFonts.begin(), FFonts.end(), f);
            if (exact != FFonts.end()) {
                FFontOfFormat[static_cast<std::size_t>(i)] = static_cast<int>(exact - FFonts.begin()) + 1;
                continue;
            }
            // A dropped font with the default's weight and slant stays on font 0, the default.
            if (f.bold == defaultFont.bold && f.italic == defaultFont.italic)
                continue;
            auto similar = std::find_if(FFonts.begin(), FFonts.end(),
                                        [&](const Font &k) { return k.bold == f.bold && k.italic == f.italic; });
            if (similar != FFonts.end())
                FFontOfFormat[static_cast<std::size_t>(i)] = static_cast<int>(similar - FFonts.begin()) + 1;
        }
        // BIFF2 has no fills; a font colour is one of eight, and a light colour that relied on
        // a fill behind it falls back to automatic so the value stays readable.
        auto colorOf = [](const Font &f) -> std::uint16_t {
            if (f.color.none)
                return AutomaticFontColor;
            const int k = Nearest(Biff2Colors, f.color.ToRGB());
            return k == 1 || k == 5 || k == 7 ? AutomaticFontColor : static_cast<std::uint16_t>(k);
        };
        // Entry 0 is the default font and entry k + 1 is FFonts[k]. WriteFonts emits them in that
        // order, each after its FONT record.
        FFontColor2.push_back(colorOf(defaultFont));
        for (const Font &f : FFonts)
            FFontColor2.push_back(colorOf(f));
        // BIFF2 writes one XF per pool format in pool order, so the XF index equals the pool
        // index, and variants follow at poolSize.
        FXfOfFormat.resize(static_cast<std::size_t>(poolSize));
        for (int i = 0; i < poolSize; ++i)
            FXfOfFormat[static_cast<std::size_t>(i)] = i;
        FFirstVariantXf = poolSize;
        CollectMergeFallbacks();
        return;
    }

    for (int i = 0; i < poolSize; ++i) {
        const CellFormat &f = FWs.Format(i);
        // Every distinct non-default font is kept, with no limit here, and FontIndex numbers them
        // in this order.
        if (!(f.font == defaultFont) && std::find(FFonts.begin(), FFonts.end(), f.font) == FFonts.end())
            FFonts.push_back(f.font);
        FPalette.Want(f.font.color);
        if (!f.background.none)
            FPalette.Want(f.background);
        // Bits 0-3 of borders select north, west, east and south, the same order Xf8 and Xf5 use.
        for (int side = 0; side < 4; ++side)
            if (f.borders & (1 << side))
                FPalette.Want(f.borderStyles[side].color);
    }
    // The default font's colour is wanted last. It keeps a standard slot if it has one, but it is
    // the first to fall back to a nearest colour when the table fills.
    FPalette.Want(defaultFont.color);
    FPalette.Resolve();
    FXfOfFormat.resize(static_cast<std::size_t>(poolSize));
    for (int i = 0; i < poolSize; ++i)
        FXfOfFormat[static_cast<std::size_t>(i)] = StyleXfCount + i < MaxXfCount ? StyleXfCount + i : StyleXfCount;
    FFirstVariantXf = StyleXfCount + std::min(poolSize, MaxXfCount - StyleXfCount);
    // BIFF8 writes MERGEDCELLS records, so only the older versions need the alignment fallbacks.
    if (!Is8())
        CollectMergeFallbacks();
}

// Versions without merged cells show the value of a merged block in its top-left cell. A
// centred block over several columns would then be centred on that one cell and cut off at
// both sides; Excel 5 centres it across the block's columns instead ("centre across
// selection"), and Excel 2.1, which lacks that, aligns it left so it stays readable.
void XlsBuilder::CollectMergeFallbacks()
{
    constexpr int CentreAcross = 6, Left = 1;
    std::unordered_map<std::int64_t, int> variantIndex; // pool << 8 | hor -> variant
    auto variantXf = [&](int pool, int hor) {
        // Variants are keyed by pool format and alignment code, so cells sharing both reuse one
        // XF.
        auto [it, added] = variantIndex.emplace((std::int64_t(pool) << 8) | hor, static_cast<int>(FXfVariants.size()));
        if (added)
            FXfVariants.push_back({pool, hor});
        return FFirstVariantXf + it->second;
    };
    for (const Range &m : FWs.Merges()) {
        // Single-column merges gain nothing from centring across. Merges that start outside the
        // written area have no cell to write.
        if (m.col2 == m.col1 || m.row1 >= FRows || m.col1 >= FCols)
            continue;
        if (FWs.FormatAt(m.row1, m.col1).horAlign != HorAlign::Center)
            continue;
        // BIFF2 changes only the top-left cell. BIFF5 gives every cell of the block's first row,
        // up to the last written column, the centre-across code, which spreads the value over
        // those columns.
        const int lastCol = Is2() ? m.col1 : std::min(m.col2, FCols - 1);
        for (int c = m.col1; c <= lastCol; ++c) {
            const int xf = variantXf(FWs.CellAt(m.row1, c).format, Is2() ? Left : CentreAcross);
            // A variant whose XF would pass the limit is not used, and the cell keeps its pool
            // format's XF.
            if (xf < MaxXfCount)
                FCellXf[(std::int64_t(m.row1) << 16) | c] = xf;
        }
    }
}

int XlsBuilder::CellXf(int row, int col) const
{
    auto it = FCellXf.find((std::int64_t(row) << 16) | col);
    // Cells without a variant take their pool format's XF.
    return it != FCellXf.end() ? it->second : FXfOfFormat[static_cast<std::size_t>(FWs.CellAt(row, col).format)];
}

// Font index as cells refer to it: the four first records are the default font, and index
// 4 is never used, so further fonts start at 5.
int XlsBuilder::FontIndex(const Font &f) const
{
    if (f == FWs.DefaultFormat().font)
        return 0;
    auto it = std::find(FFonts.begin(), FFonts.end(), f);
    // A font not kept, or the default, is 0. FFonts[0] is 5, FFonts[1] is 6, and so on.
    return it == FFonts.end() ? 0 : 5 + static_cast<int>(it - FFonts.begin());
}

unsigned XlsBuilder::FormatIndex(const std::string &code) const
{
    auto it = FFormatIndex.find(code);
    return it == FFormatIndex.end() ? 0 : it->second;
}

void XlsBuilder::WriteBof(std::uint16_t type)
{
    Bytes b;
    if (Is8()) {
        // The type argument is 0x0005 for the globals part and 0x0010 for the sheet, as
        // WriteGlobals and WriteSheet call it.
        b.U16(0x0600).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
    } else {
        // Build and year of Excel 5.0, which readers take as BIFF5 (not the BIFF7 of Excel 95).
        b.U16(0x0500).U16(type).U16(0x096C).U16(0x07C9);
    }
    FOut.Record(rec::Bof, b);
}

void XlsBuilder::WriteFonts()
{
    auto font = [&](const Font &f, const std::string &where) {
        Bytes b;
        // Height is stored in twentieths of a point, so 10 pt is 200. The clamp keeps 1 pt up to
        // 409.55 pt.
        const unsigned height = static_cast<unsigned>(std::clamp(std::lround(f.size * 20), 20L, 8191L));
        if (Is2()) {
            b.U16(height).U16((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.underline ? 0x04 : 0) |
                              (f.strikeout ? 0x08 : 0));
        } else {
            // The bold and underline bits repeat the weight and underline fields, as readers expect.
            b.U16(height)
                .U16((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.underline ? 0x04 : 0) | (f.strikeout ? 0x08 : 0))
                .U16(FPalette.Index(f.color, AutomaticFontColor))
                .U16(f.bold ? 700 : 400)
                .U16(0)
                .U8(f.underline ? 1 : 0)
                .U8(0)
                .U8(Is8() ? 0 : 222) // character set: Thai, as the code page
                .U8(0);
        }
        // Font names are cut to 31 characters, with a loss reported.
        PutShortString(b, f.name, 31, where);
        FOut.Record(rec::Font, b);
    };
    const Font &def = FWs.DefaultFormat().font;
    if (Is2()) {
        font(def, "Default font name");
        // In BIFF2 each FONT record is followed by the FONTCOLOR of that font.
        FOut.Record(rec::FontColor, Bytes().U16(FFontColor2[0]));
        for (std::size_t k = 0; k < FFonts.size(); ++k) {
            font(FFonts[k], "Font name");
            FOut.Record(rec::FontColor, Bytes().U16(FFontColor2[k + 1]));
        }
        return;
    }
    // The count of four default records here must match the offset FontIndex uses for further
    // fonts.
    for (int i = 0; i < 4; ++i)
        font(def, "Default font name");
    for (const Font &f : FFonts)
        font(f, "Font name");
}

void XlsBuilder::WriteFormats()
{
    if (Is2()) {
        // General is written first, so custom codes take indices 1, 2 and so on, the numbers
        // CollectTables gave them.
        FOut.Record(rec::Format2, Bytes().U8(7).Raw("General"));
        for (const std::string &code : FFormats) {
            Bytes b;
            PutShortString(b, code, 255, "Number format \"" + code + "\"");
            FOut.Record(rec::Format2, b);
        }
        return;
    }
    for (const std::string &code : FFormats) {
        Bytes b;
        // BIFF5/BIFF8 store the index with each code, so the file order need not match the
        // numbers.
        b.U16(FormatIndex(code));
        PutLongString(b, code, 255, "Number format \"" + code + "\"");
        FOut.Record(rec::Format, b);
    }
}

Bytes XlsBuilder::Xf8(const CellFormat &f) const
{
    // Entries for sides without a border stay 0, meaning no line.
    unsigned style[4] = {}, color[4] = {}; // by Side: north, west, east, south
    for (int s = 0; s < 4; ++s)
        if (f.borders & (1 << s)) {
            style[s] = LineCode(f.borderStyles[s].line);
            color[s] = FPalette.Index(f.borderStyles[s].color, AutomaticForeground);
        }
    // Without a background the pattern stays off and the foreground colour is automatic.
    const bool fill = !f.background.none;
    const unsigned fore = fill ? FPalette.Index(f.background, AutomaticForeground) : AutomaticForeground;
    const int N = 0, W = 1, E = 2, S = 3;
    Bytes b;
    b.U16(static_cast<unsigned>(FontIndex(f.font)))
        .U16(FormatIndex(f.numberFormat))
        .U16(0x0001) // locked, parent style XF 0
        .U8(HorCode(f.horAlign) | (f.wrap ? 0x08 : 0) | (VertCode(f.vertAlign) << 4))
        .U8(0)
        .U8(0)
        .U8(0xFC) // every attribute group is the cell's own
        .U32(style[W] | (style[E] << 4) | (style[N] << 8) | (style[S] << 12) | (color[W] << 16) | (color[E] << 23))
        .U32(color[N] | (color[S] << 7) | (std::uint32_t(fill ? 1 : 0) << 26))
        .U16(fore | (AutomaticBackground << 7));
    return b;
}

// The same content as Xf8 in the BIFF5 layout. The hor override is how merge variants get their
// centre-across code.
Bytes XlsBuilder::Xf5(const CellFormat &f, int hor) const
{
    unsigned style[4] = {}, color[4] = {};
    for (int s = 0; s < 4; ++s)
        if (f.borders & (1 << s)) {
            style[s] = LineCode(f.borderStyles[s].line);
            color[s] = FPalette.Index(f.borderStyles[s].color, AutomaticForeground);
        }
    const bool fill = !f.background.none;
    const unsigned fore = fill ? FPalette.Index(f.background, AutomaticForeground) : AutomaticForeground;
    const int N = 0, W = 1, E = 2, S = 3;
    Bytes b;
    b.U16(static_cast<unsigned>(FontIndex(f.font)))
        .U16(FormatIndex(f.numberFormat))
        .U16(0x0001)
        .U8((hor >= 0 ? static_cast<unsigned>(hor) : HorCode(f.horAlign)) | (f.wrap ? 0x08 : 0) |
            (VertCode(f.vertAlign) << 4))
        .U8(0xFC)
        .U32(fore | (AutomaticBackground << 7) | (std::uint32_t(fill ? 1 : 0) << 16) | (style[S] << 22) |
             (color[S] << 25))
        .U32(style[N] | (style[W] << 3) | (style[E] << 6) | (color[N] << 9) | (color[W] << 16) | (color[E] << 23));
    return b;
}

// BIFF2 cell attributes: XF index, format and font index, alignment and thin borders.
std::array<std::uint8_t, 3> XlsBuilder::Attr2(int pool, int xf, int hor) const
{
    const CellFormat &f = FWs.Format(pool);
    std::array<std::uint8_t, 3> a{};
    // The field holds at most 63. WriteCell writes an IXFE record first for any larger index.
    a[0] = static_cast<std::uint8_t>(std::min(xf, 63));
    // The low 6 bits hold the number format and the top 2 bits the font index, 0-3.
    a[1] = static_cast<std::uint8_t>((FormatIndex(f.numberFormat) & 0x3F) |
                                     (FFontOfFormat[static_cast<std::size_t>(pool)] << 6));
    // BIFF2 has no centring across cells: such a cell is centred in itself.
    const unsigned code = f.horAlign == HorAlign::CenterAcross ? HorCode(HorAlign::Center) : HorCode(f.horAlign);
    // BIFF2 has on/off bits only: every border side is written as a thin line, whatever its style
    // and colour.
    a[2] = static_cast<std::uint8_t>((hor >= 0 ? static_cast<unsigned>(hor) : code) | ((f.borders & West) ? 0x08 : 0) |
                                     ((f.borders & East) ? 0x10 : 0) | ((f.borders & North) ? 0x20 : 0) |
                                     ((f.borders & South) ? 0x40 : 0));
    return a;
}

Bytes XlsBuilder::Xf2(int pool, int hor) const
{
    // Only the format and alignment bytes of Attr2 are used here, so the XF argument does not
    // matter.
    const auto a = Attr2(pool, 0, hor);
    Bytes b;
    b.U8(static_cast<unsigned>(FFontOfFormat[static_cast<std::size_t>(pool)]))
        .U8(0)
        .U8((a[1] & 0x3F) | 0x40) // format, locked
        .U8(a[2]);
    return b;
}

void XlsBuilder::WriteXfs()
{
    if (Is2()) {
        // Pool XFs come first and variants after, matching FFirstVariantXf = poolSize from
        // CollectTables.
        for (int i = 0; i < FWs.FormatCount(); ++i)
            FOut.Record(rec::Xf2, Xf2(i));
        for (const XfVariant &v : FXfVariants)
            FOut.Record(rec::Xf2, Xf2(v.pool, v.hor));
        return;
    }
    // XFs 0-14 are style XFs; cell XFs point to XF 0 as their parent.
    for (int i = 0; i < StyleXfCount; ++i) {
        Bytes b;
        const unsigned used = i == 0 ? 0x00 : 0xF4;
        if (Is8())
            b.U16(0).U16(0).U16(0xFFF5).U8(0x20).U8(0).U8(0).U8(used).U32(0).U32(0).U16(AutomaticForeground |
                                                                                        (AutomaticBackground << 7));
        else
            b.U16(0).U16(0).U16(0xFFF5).U8(0x20).U8(used).U32(AutomaticForeground | (AutomaticBackground << 7)).U32(0);
        FOut.Record(rec::Xf, b);
    }
    // The count is capped the same way FXfOfFormat is, so every index a cell uses has been
    // written.
    const int cellXfs = std::min(FWs.FormatCount(), MaxXfCount - StyleXfCount);
    for (int i = 0; i < cellXfs; ++i)
        FOut.Record(rec::Xf, Is8() ? Xf8(FWs.Format(i)) : Xf5(FWs.Format(i)));
    // Only BIFF5 has variants here, since CollectMergeFallbacks is skipped for BIFF8, so Xf5 is
    // the right layout.
    for (const XfVariant &v : FXfVariants)
        FOut.Record(rec::Xf, Xf5(FWs.Format(v.pool), v.hor));
    FOut.Record(rec::Style, Bytes().U16(0x8000).U8(0).U8(0xFF)); // "Normal" on style XF 0
    Bytes pal;
    // All 56 entries are written, the standard ones together with any that Resolve replaced.
    pal.U16(56);
    for (std::uint32_t rgb : FPalette.Colors())
        pal.U8((rgb >> 16) & 0xFF).U8((rgb >> 8) & 0xFF).U8(rgb & 0xFF).U8(0);
    FOut.Record(rec::Palette, pal);
}

// Built-in names of the print range (Print_Area) and the repeated rows (Print_Titles).
void XlsBuilder::WriteNames()
{
    const PageLayout &pl = FWs.pageLayout;
    struct BuiltIn {
        unsigned code;
        Range range;
    };
    std::vector<BuiltIn> names;
    if (pl.printRange) {
        Range r = *pl.printRange;
        // A range starting past the version's limits is dropped. One that only ends past them is
        // cut at the last row or column.
        if (r.row1 < FMaxRows && r.col1 < MaxCols) {
            r.row2 = std::min(r.row2, FMaxRows - 1);
            r.col2 = std::min(r.col2, MaxCols - 1);
            names.push_back({0x06, r});
        }
    }
    if (pl.repeatFirstRow >= 0 && pl.repeatFirstRow < FMaxRows) {
        // A last row before the first is raised to the first. Both are kept within the row limit,
        // and the range spans all 256 columns.
        const int last = std::clamp(std::max(pl.repeatLastRow, pl.repeatFirstRow), 0, FMaxRows - 1);
        names.push_back({0x07, Range{pl.repeatFirstRow, 0, last, MaxCols - 1}});
    }
    if (names.empty())
        return;
    // A one-sheet link table that the names' 3D references point into.
    if (Is8()) {
        FOut.Record(rec::SupBook, Bytes().U16(1).U16(0x0401));
        FOut.Record(rec::ExternSheet, Bytes().U16(1).U16(0).U16(0).U16(0));
    } else {
        FOut.Record(rec::ExternCount, Bytes().U16(1));
        Bytes b;
        // BIFF5 stores the sheet name again here. FLossSeen keeps its losses from being counted
        // twice.
        const std::string name = Text8(FSheetName, 31, "Sheet name");
        b.U8(static_cast<unsigned>(name.size())).U8(0x03).Raw(name);
        FOut.Record(rec::ExternSheet, b);
    }
    for (const BuiltIn &n : names) {
        Bytes formula;
        formula.U8(0x3B); // tArea3d, absolute
        // BIFF8 references the link table entry with 16-bit rows and columns. The BIFF5 form is
        // longer and uses 8-bit columns, so columns past 255 cannot be written.
        if (Is8())
            formula.U16(0).U16(n.range.row1).U16(n.range.row2).U16(n.range.col1).U16(n.range.col2);
        else
            formula.U16(0xFFFF)
                .Zeros(8)
                .U16(0)
                .U16(0)
                .U16(n.range.row1)
                .U16(n.range.row2)
                .U8(n.range.col1)
                .U8(n.range.col2);
        Bytes b;
        // The formula length goes in the header, so the formula is built in its own buffer first.
        b.U16(0x0020).U8(0).U8(1).U16(static_cast<unsigned>(formula.Size()));
        b.U16(Is8() ? 0 : 1).U16(1).U8(0).U8(0).U8(0).U8(0);
        if (Is8())
            b.U8(0);
        // The built-in name is one code byte, 0x06 for the print range or 0x07 for the title rows,
        // followed by its formula.
        b.U8(n.code).Raw(formula.Data());
        FOut.Record(rec::Name, b);
    }
}

// Texts of BIFF8 cells, each stored once in the shared string table.
void XlsBuilder::CollectStrings()
{
    for (int r = 0; r < FRows; ++r)
        for (int c = 0; c < FCols; ++c) {
            const Cell &cell = FWs.CellAt(r, c);
            std::string text;
            // Keys are stored after line-break normalisation, and WriteCell normalises the same
            // way, so its lookup finds them.
            if (cell.kind == CellKind::Text)
                text = LfLineBreaks(cell.text);
            else if (cell.kind == CellKind::Number && !std::isfinite(cell.number))
                text = DisplayText(FWs, r, c);
            else
                continue;
            ++FStringRefs;
            auto [it, added] = FStringIndex.emplace(std::move(text), static_cast<std::uint32_t>(FStrings.size()));
            if (added) {
                // A loss shows up as growth of FLossSeen, which marks the string as lossy for its
                // later cells.
                const std::size_t before = FLossSeen.size();
                FStrings.push_back(Text16(it->first, 32767, "Cell " + CellName(r, c)));
                FStringLossy.push_back(FLossSeen.size() != before);
            } else if (FStringLossy[it->second]) {
                // The result is discarded. The call only records the same loss for this cell's
                // place.
                Text16(it->first, 32767, "Cell " + CellName(r, c)); // report every cell holding the text
            }
        }
}

// SST with CONTINUE records written by hand: a string's characters may go on in the next
// record, which then starts with a fresh flags byte; a string's header never splits.
void XlsBuilder::WriteSst()
{
    if (FStrings.empty())
        return;
    // Records are written straight into the stream buffer, not through Record, so the writer can
    // decide where each CONTINUE splits.
    std::string &out = FOut.Data();
    const std::size_t max = FOut.MaxBody();
    std::size_t recStart = 0;
    // begin writes the 4-byte header with an empty length, and end fills in the length once the
    // body is known.
    auto begin = [&](std::uint16_t id) {
        recStart = out.size();
        out += static_cast<char>(id & 0xFF);
        out += static_cast<char>(id >> 8);
        out.append(2, '\0');
    };
    auto end = [&] {
        const std::size_t n = out.size() - recStart - 4;
        out[recStart + 2] = static_cast<char>(n & 0xFF);
        out[recStart + 3] = static_cast<char>(n >> 8);
    };
    auto room = [&] { return max - (out.size() - recStart - 4); };

    // There is one EXTSST entry per bucket of strings, with at least 8 strings per bucket. 20000
    // strings give (20000 + 1023) / 1024 = 20.
    const std::size_t bucket = std::max<std::size_t>(8, (FStrings.size() + 1023) / 1024);
    Bytes ext;
    ext.U16(static_cast<unsigned>(bucket));

    begin(rec::Sst);
    Bytes head;
    head.U32(FStringRefs).U32(static_cast<std::uint32_t>(FStrings.size()));
    out += head.Data();
    for (std::size_t i = 0; i < FStrings.size(); ++i) {
        const std::u16string &s = FStrings[i];
        const bool compressed = AllBelow256(s);
        const std::size_t charSize = compressed ? 1 : 2;
        // The 3 header bytes and at least one character must fit, so a string's header never
        // straddles two records.
        if (room() < 3 + charSize) {
            end();
            begin(RecordStream::Continue);
        }
        // Each entry holds the string's absolute stream offset and its offset inside the current
        // record.
        if (i % bucket == 0)
            ext.U32(static_cast<std::uint32_t>(out.size())).U16(static_cast<unsigned>(out.size() - recStart)).U16(0);
        out += static_cast<char>(s.size() & 0xFF);
        out += static_cast<char>(s.size() >> 8);
        out += static_cast<char>(compressed ? 0 : 1);
        std::size_t done = 0;
        for (;;) {
            // The character count is room divided by the character size, so a two-byte character
            // is never split. An empty string ends here with n = 0.
            const std::size_t n = std::min(s.size() - done, room() / charSize);
            for (std::size_t k = done; k < done + n; ++k) {
                out += static_cast<char>(s[k] & 0xFF);
                if (!compressed)
                    out += static_cast<char>(s[k] >> 8);
            }
            done += n;
            if (done == s.size())
                break;
            end();
            begin(RecordStream::Continue);
            // A continued string starts its new record with its flags byte again.
            out += static_cast<char>(compressed ? 0 : 1);
        }
    }
    end();
    FOut.Record(rec::ExtSst, ext);
}

void XlsBuilder::WriteGlobals()
{
    WriteBof(0x0005);
    // BIFF8 declares UTF-16 and the older versions the Thai code page, which matches the encodings
    // Text16 and Text8 use.
    FOut.Record(rec::CodePage, Bytes().U16(Is8() ? biff::CodePageUtf16 : biff::CodePageThai));
    if (!Is8())
        WriteNames(); // BIFF5 keeps its link table and names ahead of the formatting records
    FOut.Record(rec::Window1,
                Bytes().U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258));
    FOut.Record(rec::DateMode, Bytes().U16(0));
    WriteFonts();
    WriteFormats();
    WriteXfs();
    Bytes sheet;
    // Filled with the sheet's BOF offset after WriteGlobals returns.
    sheet.U32(0); // stream position of the sheet's BOF, patched later
    if (Is8())
        sheet.U8(0).U8(0);
    else
        sheet.U16(0);
    PutShortString(sheet, FSheetName, 31, "Sheet name");
    // The 4 bytes skip the record header, so the position points at the U32 field above.
    FBoundSheetPos = FOut.Position() + 4;
    FOut.Record(rec::BoundSheet, sheet);
    // In BIFF8 the link table, names and shared strings come after BOUNDSHEET.
    if (Is8()) {
        WriteNames();
        WriteSst();
    }
    FOut.Record(rec::Eof);
}

void XlsBuilder::WritePageSetup()
{
    const PageLayout &pl = FWs.pageLayout;
    auto headerFooter = [&](std::uint16_t id, const std::string &text, const char *what) {
        // An empty header or footer is still written, as a record with no body.
        if (text.empty()) {
            FOut.Record(id);
            return;
        }
        Bytes b;
        PutLongString(b, text, 255, what);
        FOut.Record(id, b);
    };
    headerFooter(rec::Header, pl.header, "Page header");
    headerFooter(rec::Footer, pl.footer, "Page footer");
    if (!Is2()) {
        FOut.Record(rec::HCenter, Bytes().U16(0));
        FOut.Record(rec::VCenter, Bytes().U16(0));
    }
    FOut.Record(rec::LeftMargin, Bytes().F64(MmToInches(pl.leftMargin)));
    FOut.Record(rec::RightMargin, Bytes().F64(MmToInches(pl.rightMargin)));
    FOut.Record(rec::TopMargin, Bytes().F64(MmToInches(pl.topMargin)));
    FOut.Record(rec::BottomMargin, Bytes().F64(MmToInches(pl.bottomMargin)));
    if (Is2())
        return; // BIFF2 has neither paper size, orientation nor fitting
    Bytes setup;
    // Fit counts are clamped to 0-32767 to fit their 16-bit fields.
    setup
        .U16(9) // paper size: A4, as in every format that names one
        .U16(100)
        .U16(1)
        .U16(static_cast<unsigned>(std::clamp(pl.fitWidth, 0, 32767)))
        .U16(static_cast<unsigned>(std::clamp(pl.fitHeight, 0, 32767)))
        .U16(pl.orientation == Orientation::Portrait ? 0x0002 : 0x0000)
        .U16(600)
        .U16(600)
        .F64(MmToInches(pl.headerMargin))
        .F64(MmToInches(pl.footerMargin))
        .U16(1);
    FOut.Record(rec::Setup, setup);
}

void XlsBuilder::WriteColumns()
{
    const double defPx = FWs.DefaultColWidthPx();
    if (Is2()) {
        // Neighbouring columns with the same width are written as one range. Hidden columns get
        // width 0, so they join runs of other hidden columns.
        for (int c = 0; c < FCols;) {
            const unsigned w = FWs.ColHidden(c) ? 0 : ColumnUnits(FWs.ColWidth(c));
            int last = c;
            while (last + 1 < FCols && (FWs.ColHidden(last + 1) ? 0 : ColumnUnits(FWs.ColWidth(last + 1))) == w)
                ++last;
            FOut.Record(rec::ColWidth2, Bytes().U8(c).U8(last).U16(w));
            c = last + 1;
        }
        return;
    }
    // The default width counts characters: (pixels - 5) / 7, rounded, so 64 px gives 8.
    FOut.Record(rec::DefColWidth, Bytes().U16(static_cast<unsigned>(std::max(0L, std::lround((defPx - 5) / 7)))));
    for (int c = 0; c < FCols;) {
        const unsigned w = ColumnUnits(FWs.ColWidth(c));
        const bool hidden = FWs.ColHidden(c);
        int last = c;
        // A run ends where either the width or the hidden state changes. Each range is written
        // with XF 15.
        while (last + 1 < FCols && ColumnUnits(FWs.ColWidth(last + 1)) == w && FWs.ColHidden(last + 1) == hidden)
            ++last;
        FOut.Record(rec::ColInfo, Bytes().U16(c).U16(last).U16(w).U16(StyleXfCount).U16(hidden ? 1 : 0).U16(0));
        c = last + 1;
    }
}

void XlsBuilder::WriteCell(int row, int col)
{
    const Cell &cell = FWs.CellAt(row, col);
    const int pool = cell.format;
    const int xf = CellXf(row, col);
    const bool asText = cell.kind == CellKind::Text || (cell.kind == CellKind::Number && !std::isfinite(cell.number));
    // Not-finite numbers are written as their shown text, and a loss is recorded.
    if (cell.kind == CellKind::Number && !std::isfinite(cell.number))
        Loss("Cell " + CellName(row, col),
             "the number is not finite; it was written as the text \"" + DisplayText(FWs, row, col) + "\".");
    Bytes b;
    if (Is2()) {
        auto it = FCellXf.find((std::int64_t(row) << 16) | col);
        auto attr =
            Attr2(pool, xf,
                  it == FCellXf.end() ? -1 : FXfVariants[static_cast<std::size_t>(it->second - FFirstVariantXf)].hor);
        // Indices of 63 or more do not fit the attribute byte: an IXFE record carries the real
        // index, and 63 in the cell points to it.
        if (xf >= 63) {
            FOut.Record(rec::Ixfe, Bytes().U16(static_cast<unsigned>(xf)));
            attr[0] = 63;
        }
        b.U16(row).U16(col).U8(attr[0]).U8(attr[1]).U8(attr[2]);
        if (asText) {
            const std::string text = cell.kind == CellKind::Text ? LfLineBreaks(cell.text) : DisplayText(FWs, row, col);
            const std::string s = Text8(text, 255, "Cell " + CellName(row, col));
            // A BIFF2 label has a one-byte length, so the text was cut at 255 above.
            b.U8(static_cast<unsigned>(s.size())).Raw(s);
            FOut.Record(rec::Label2, b);
        } else if (cell.kind == CellKind::Number) {
            b.F64(cell.number);
            FOut.Record(rec::Number2, b);
        } else {
            FOut.Record(rec::Blank2, b);
        }
        return;
    }
    b.U16(row).U16(col).U16(static_cast<unsigned>(xf));
    if (asText) {
        const std::string text = cell.kind == CellKind::Text ? LfLineBreaks(cell.text) : DisplayText(FWs, row, col);
        if (Is8()) {
            // CollectStrings visited the same area with the same text, so at() finds the key.
            b.U32(FStringIndex.at(text));
            FOut.Record(rec::LabelSst, b);
        } else {
            // BIFF5 has a 16-bit length field, but Text8 still caps the text at 255.
            const std::string s = Text8(text, 255, "Cell " + CellName(row, col));
            b.U16(static_cast<unsigned>(s.size())).Raw(s);
            FOut.Record(rec::Label, b);
        }
    } else if (cell.kind == CellKind::Number) {
        b.F64(cell.number);
        FOut.Record(rec::Number, b);
    } else {
        FOut.Record(rec::Blank, b);
    }
}

// Rows in blocks of 32: the ROW records of the block, then its cells.
void XlsBuilder::WriteCells()
{
    const double defH = FWs.DefaultRowHeightPx();
    // Each block of 32 rows writes its ROW records first and then its cells.
    for (int block = 0; block < FRows; block += 32) {
        const int blockEnd = std::min(block + 32, FRows);
        for (int r = block; r < blockEnd; ++r) {
            int first = -1, last = -1;
            for (int c = 0; c < FCols; ++c) {
                const Cell &cell = FWs.CellAt(r, c);
                // A cell with a non-default format is written even without a value, as a BLANK
                // record, so its formatting is kept.
                if (cell.kind != CellKind::Empty || cell.format != 0) {
                    if (first < 0)
                        first = c;
                    last = c;
                }
            }
            const double h = FWs.RowHeight(r);
            const bool custom = h != defH;
            // A row without cells and with the default height needs no ROW record.
            if (first < 0 && !custom)
                continue;
            const unsigned colMic = first < 0 ? 0 : static_cast<unsigned>(first);
            // colMac is one past the last written cell. A row with only a custom height gets 0 and
            // 0.
            const unsigned colMac = first < 0 ? 0 : static_cast<unsigned>(last + 1);
            Bytes b;
            if (Is2()) {
                // BIFF2 stores the default height with bit 15 set and a custom height without it,
                // which is why Twips stays below 0x8000.
                b.U16(r).U16(colMic).U16(colMac).U16(custom ? Twips(h) : (Twips(defH) | 0x8000)).U16(0).U8(0).U16(0);
                FOut.Record(rec::Row2, b);
            } else {
                unsigned flags = 0x0100;
                if (custom)
                    flags |= 0x0040;
                if (custom && h <= 0)
                    flags |= 0x0020;
                b.U16(r)
                    .U16(colMic)
                    .U16(colMac)
                    .U16(Twips(custom ? h : defH))
                    .U16(0)
                    .U16(0)
                    .U16(flags)
                    .U16(StyleXfCount);
                FOut.Record(rec::Row, b);
            }
        }
        for (int r = block; r < blockEnd; ++r)
            for (int c = 0; c < FCols; ++c) {
                const Cell &cell = FWs.CellAt(r, c);
                if (cell.kind != CellKind::Empty || cell.format != 0)
                    WriteCell(r, c);
            }
    }
}

void XlsBuilder::WriteMerges()
{
    std::vector<Range> merges;
    // BIFF8 keeps ranges that end within the limits. Single cells and ranges past the limits are
    // dropped without a loss.
    for (const Range &m : FWs.Merges())
        if (!m.IsSingleCell() && m.row2 < FMaxRows && m.col2 < MaxCols)
            merges.push_back(m);
    // Merges are written in chunks of 1026 per record, so 2500 merges give records of 1026, 1026
    // and 448.
    constexpr std::size_t perRecord = 1026;
    for (std::size_t i = 0; i < merges.size(); i += perRecord) {
        const std::size_t n = std::min(perRecord, merges.size() - i);
        Bytes b;
        b.U16(static_cast<unsigned>(n));
        for (std::size_t k = i; k < i + n; ++k)
            b.U16(merges[k].row1).U16(merges[k].row2).U16(merges[k].col1).U16(merges[k].col2);
        FOut.Record(rec::MergedCells, b);
    }
}

void XlsBuilder::WriteSheet()
{
    const double defH = FWs.DefaultRowHeightPx();
    // BIFF2 has one stream, so fonts, formats, page setup, columns and XFs are written in the
    // sheet part.
    if (Is2()) {
        FOut.Record(rec::Bof2, Bytes().U16(0x0002).U16(0x0010));
        FOut.Record(rec::CodePage, Bytes().U16(biff::CodePageThai));
        FOut.Record(rec::DefaultRowHeight2, Bytes().U16(Twips(defH)));
        WriteFonts();
        WriteFormats();
        WritePageSetup();
        WriteColumns();
        WriteXfs();
    } else {
        WriteBof(0x0010);
        FOut.Record(rec::PrintHeaders, Bytes().U16(0));
        FOut.Record(rec::PrintGridlines, Bytes().U16(0));
        FOut.Record(rec::GridSet, Bytes().U16(1));
        FOut.Record(rec::Guts, Bytes().U16(0).U16(0).U16(0).U16(0));
        // Marked as set by hand, so readers keep the height instead of deriving it from the font.
        FOut.Record(rec::DefaultRowHeight, Bytes().U16(0x0001).U16(Twips(defH)));
        FOut.Record(rec::WsBool, Bytes().U16(0x04C1 | (FWs.pageLayout.fitToPages ? 0x0100 : 0)));
        WritePageSetup();
        WriteColumns();
    }

    // The used area.
    int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;
    long dropped = 0;
    for (int r = 0; r < FWs.RowCount(); ++r)
        for (int c = 0; c < FWs.ColCount(); ++c) {
            const Cell &cell = FWs.CellAt(r, c);
            if (cell.kind == CellKind::Empty && cell.format == 0)
                continue;
            if (r >= FRows || c >= FCols) {
                // Only cells with values count as dropped. Formatting alone past the limits is
                // discarded silently.
                if (cell.kind != CellKind::Empty)
                    ++dropped;
                continue;
            }
            if (firstRow < 0)
                firstRow = r;
            lastRow = r;
            firstCol = firstCol < 0 ? c : std::min(firstCol, c);
            lastCol = std::max(lastCol, c);
        }
    if (dropped > 0)
        Loss({}, std::to_string(dropped) + " cells beyond row " + std::to_string(FMaxRows) + " or column " +
                     ColumnName(MaxCols - 1) + " were not written: " + VersionName() + " sheets end there.");
    Bytes dim;
    // An empty area is written as zeros.
    const unsigned r1 = firstRow < 0 ? 0 : static_cast<unsigned>(firstRow);
    const unsigned r2 = firstRow < 0 ? 0 : static_cast<unsigned>(lastRow + 1);
    const unsigned c1 = firstRow < 0 ? 0 : static_cast<unsigned>(firstCol);
    const unsigned c2 = firstRow < 0 ? 0 : static_cast<unsigned>(lastCol + 1);
    // BIFF8 uses 32-bit row fields, which the 65536-row limit needs.
    if (Is8())
        dim.U32(r1).U32(r2).U16(c1).U16(c2).U16(0);
    else if (Is2())
        dim.U16(r1).U16(r2).U16(c1).U16(c2);
    else
        dim.U16(r1).U16(r2).U16(c1).U16(c2).U16(0);
    FOut.Record(Is2() ? rec::Dimensions2 : rec::Dimensions, dim);

    WriteCells();

    if (Is8())
        FOut.Record(rec::Window2, Bytes().U16(0x06B6).U16(0).U16(0).U16(64).U16(0).U16(0).U16(0).U32(0));
    else if (!Is2())
        FOut.Record(rec::Window2, Bytes().U16(0x06B6).U16(0).U16(0).U32(64));
    // BIFF5 and BIFF2 have no merge record; they rely on the alignment fallbacks.
    if (Is8())
        WriteMerges();
    FOut.Record(rec::Eof);
}

std::string XlsBuilder::Build()
{
    // Sheet names: at most 31 characters, none of : \ / ? * [ ].
    FSheetName = FWs.name.empty() ? std::string("Sheet1") : FWs.name;
    if (!Is2() && FSheetName.find_first_of(":\\/?*[]") != std::string::npos) { // BIFF2 files have no sheet name
        std::replace_if(
            FSheetName.begin(), FSheetName.end(),
            [](char ch) { return std::string_view(":\\/?*[]").find(ch) != std::string_view::npos; }, '_');
        Loss("Sheet name", "the characters : \\ / ? * [ ] are not allowed in sheet names; they were written as \"_\".");
    }

    // A rough size estimate of 16 bytes per written cell plus 4096 for the rest.
    FOut.Reserve(static_cast<std::size_t>(FRows) * FCols * 16 + 4096);
    // The tables must exist before any record is written.
    CollectTables();
    // BIFF2 has no globals part and no compound file, so the bare record stream is the file.
    if (Is2()) {
        WriteSheet();
        ReportLosses();
        return std::move(FOut.Data());
    }
    // The shared strings must be collected before WriteGlobals writes the SST and before WriteCell
    // looks them up.
    if (Is8())
        CollectStrings();
    WriteGlobals();
    // The stream position after the globals is where the sheet's BOF begins.
    biff::PatchU32(FOut.Data(), FBoundSheetPos, static_cast<std::uint32_t>(FOut.Position()));
    WriteSheet();
    // Losses are reported only after every record is written, because writing adds them.
    ReportLosses();
    // BIFF8 names its stream "Workbook" and BIFF5 names it "Book".
    return BuildCompoundFile(Is8() ? "Workbook" : "Book", FOut.Data());
}

} // namespace

std::string BuildXls(const Worksheet &ws, XlsVersion version, std::vector<std::string> &losses)
{
    return XlsBuilder(ws, version, losses).Build();
}

bool WriteXls(const Worksheet &ws, const std::string &path, XlsVersion version, std::string &error,
              std::vector<std::string> &losses)
{
    // The file is built in memory first, so losses are filled in even when the write fails.
    const std::string bytes = BuildXls(ws, version, losses);
    return WriteFileAtomically(path, bytes, error);
}

namespace {

class XlsWriter final : public SpreadsheetWriter {
public:
    explicit XlsWriter(XlsVersion version) : FVersion(version) {}

    FileFormat Format() const override
    {
        switch (FVersion) {
        case XlsVersion::Excel97: return FileFormat::Excel97;
        case XlsVersion::Excel5: return FileFormat::Excel5;
        case XlsVersion::Excel21: break;
        }
        // Reached for Excel21 and for any other value.
        return FileFormat::Excel21;
    }

    bool Write(const Worksheet &ws, const std::string &path, std::string &error,
               std::vector<std::string> *warnings) const override
    {
        std::vector<std::string> losses;
        const bool ok = WriteXls(ws, path, FVersion, error, losses);
        if (warnings)
            warnings->insert(warnings->end(), losses.begin(), losses.end());
        return ok;
    }

private:
    XlsVersion FVersion;
};

} // namespace

std::unique_ptr<SpreadsheetWriter> MakeXlsWriter(XlsVersion version) { return std::make_unique<XlsWriter>(version); }

} // namespace sheet::io

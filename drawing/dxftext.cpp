/*
 * Converts texts between the model's UTF-8 and the bytes of drawing-file value lines. The encoder
 * copies ASCII through, sends other characters through a code-page converter opened at the first
 * one that needs it, and writes what the converter cannot take as \U+XXXX escapes, stopping before
 * any character that would pass the byte limit. The decoder takes its settings from set_code_page
 * and set_version, which affect only texts decoded after them. decode first turns the raw bytes
 * into UTF-8, either as they are or through the code page, and then turns escapes back into
 * characters. Each object keeps its converter between calls.
 */
#include "drawing/dxftext.h"

#include "base/codepage.h"
#include "base/utf.h"

#include <algorithm>

namespace {

// The C library's name of the code page the writer uses.
constexpr const char *WrittenCodePageName = "WINDOWS-874";

// The Windows code pages a $DWGCODEPAGE name may end with.
constexpr std::string_view KnownCodePages[] = {"874",  "932",  "936",  "949",  "950",  "1250", "1251",
                                               "1252", "1253", "1254", "1255", "1256", "1257", "1258"};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Whether "U+XXXX" stands at text[i] (just after a backslash); unit becomes XXXX.
bool EscapeAt(std::string_view text, std::size_t i, char32_t &unit)
{
    if (i + 6 > text.size() || text[i] != 'U' || text[i + 1] != '+')
        return false;
    char32_t v = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int d = HexDigit(text[k]);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<char32_t>(d);
    }
    unit = v;
    return true;
}

void AppendEscape(std::string &out, char32_t unit)
{
    // Writes the low 16 bits as four upper-case digits; for example, 0x5C gives "\U+005C".
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += Digits[(unit >> shift) & 0xF];
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool ValidUtf8(std::string_view text)
{
    // Gives false at the first sequence that DecodeUtf8 rejects; an empty text counts as valid.
    for (std::size_t i = 0; i < text.size();)
        if (DecodeUtf8(text, i) < 0)
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view s)
{
    // Only spaces and tabs are removed, so a trailing CR stays part of the name or version.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

DXF_Text_encoder::DXF_Text_encoder() = default;
DXF_Text_encoder::~DXF_Text_encoder() = default;

bool DXF_Text_encoder::plain(std::string_view text, std::size_t max_bytes)
{
    return text.size() <= max_bytes && std::none_of(text.begin(), text.end(), [](char c) {
               return static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n' || c == '\\';
           });
}

void DXF_Text_encoder::append(std::string_view text, std::string &out, std::size_t max_bytes)
{
    const std::size_t start = out.size();
    // Each character is built whole in unit before it is appended, so the byte limit never cuts a
    // multi-byte code-page character or an escape in half.
    std::string unit;
    for (std::size_t i = 0; i < text.size();) {
        unit.clear();
        const char c = text[i];
        char32_t escaped = 0;
        if (static_cast<unsigned char>(c) < 0x80) {
            ++i;
            // A reader could not keep a line break inside a value line, so each CR and each LF
            // becomes one blank.
            if (c == '\r' || c == '\n')
                unit += ' ';
            else if (c == '\\' && EscapeAt(text, i, escaped))
                AppendEscape(unit, U'\\');
            else
                unit += c;
        } else {
            const long decoded = DecodeUtf8(text, i);
            const char32_t cp = decoded < 0 ? U'\uFFFD' : static_cast<char32_t>(decoded);
            // FOpened stops a failed open from being retried for every character. When the code
            // page is not valid, FCodePage stays null and all later characters beyond ASCII are
            // escaped.
            if (!FOpened) {
                FOpened = true;
                auto codePage = std::make_unique<TCodePage>(WrittenCodePageName);
                if (codePage->Valid())
                    FCodePage = std::move(codePage);
            }
            if (!FCodePage || !FCodePage->AppendChar(cp, unit)) {
                // A character beyond U+FFFF gets two escapes; for example, U+1F600 gives 0x1F600 -
                // 0x10000 = 0xF600, which is written as \U+D83D (0xD800 + 0xF600 >> 10) followed
                // by \U+DE00 (0xDC00 + 0x200).
                if (cp >= 0x10000) {
                    AppendEscape(unit, 0xD800 + ((cp - 0x10000) >> 10));
                    AppendEscape(unit, 0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    AppendEscape(unit, cp);
                }
            }
        }
        // The limit counts only the bytes added by this call, and text already in out does not
        // count against it.
        if (out.size() - start + unit.size() > max_bytes)
            return;
        out += unit;
    }
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

DXF_Text_decoder::DXF_Text_decoder() = default;
DXF_Text_decoder::~DXF_Text_decoder() = default;

void DXF_Text_decoder::set_code_page(std::string_view name)
{
    name = TrimBlanks(name);
    // The number is taken from the trailing digits: "ANSI_874" gives "874" and CP874. "ANSI_" or
    // "UTF8" give an empty or unknown number and fall back to CP1252.
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    const std::string_view number = name.substr(digits);
    const bool known =
        std::find(std::begin(KnownCodePages), std::end(KnownCodePages), number) != std::end(KnownCodePages);
    const std::string wanted = "CP" + std::string(known ? number : "1252");
    FDeclared = true;
    // The converter is dropped only when the name changes, so decode opens the new one on its next
    // text that needs it.
    if (wanted != FCodePageName) {
        FCodePageName = wanted;
        FCodePage.reset();
    }
}

void DXF_Text_decoder::set_version(std::string_view version)
{
    version = TrimBlanks(version);
    // The names have the same length, so comparing them as text orders them by number: "AC1024"
    // sets UTF-8, while "AC1009" and "AC102" do not.
    FUtf8Version = version.size() == 6 && version.substr(0, 2) == "AC" && version >= "AC1021";
}

void DXF_Text_decoder::decode(std::string_view raw, std::string &out)
{
    bool ascii = true, backslash = false;
    for (char c : raw) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        backslash = backslash || c == '\\';
    }
    // Pure ASCII without any backslash needs neither conversion nor escape handling, so it is
    // copied directly.
    if (ascii && !backslash) {
        out.assign(raw);
        return;
    }
    std::string_view text = raw;
    // Bytes that are not valid UTF-8 always go through the code page, even in a UTF-8 version.
    // FBytes is reused between calls as the buffer for the converted text.
    if (!ascii && !((FUtf8Version || !FDeclared) && ValidUtf8(raw))) {
        FBytes.clear();
        if (!FCodePage)
            FCodePage = std::make_unique<TCodePage>(FCodePageName.c_str());
        if (FCodePage->Valid()) {
            FCodePage->AppendUtf8(raw, FBytes);
        } else {
            // A system without the converter: each byte as the character of that number.
            for (char c : raw)
                AppendCodePoint(FBytes, static_cast<unsigned char>(c));
        }
        text = FBytes;
    }
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t unit = 0;
        // A backslash that does not start a full escape is copied as a normal character.
        if (text[i] != '\\' || !EscapeAt(text, i + 1, unit)) {
            out += text[i++];
            continue;
        }
        // Seven characters (the backslash, U, plus and four digits) are skipped. A high surrogate
        // directly followed by an escaped low one gives one character: \U+D83D\U+DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        i += 7;
        char32_t cp = unit;
        char32_t low = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size() && text[i] == '\\' && EscapeAt(text, i + 1, low) &&
            low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 7;
        } else if (IsSurrogate(unit)) {
            cp = 0xFFFD;
        } else if (unit == '\r' || unit == '\n') {
            cp = ' ';
        }
        AppendCodePoint(out, cp);
    }
}

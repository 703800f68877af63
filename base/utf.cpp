/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. DecodeUtf8 reads one sequence
 * and advances the index. Utf8ToUtf16 loops over it, turning each malformed byte into U+FFFD and
 * splitting code points above U+FFFF into surrogate pairs. Utf16ToUtf8 joins valid pairs, replaces
 * lone surrogates with U+FFFD and writes each code point through AppendCodePoint.
 */
#include "base/utf.h"

// ---------------------------------------------------------------------------
// UTF conversions
// ---------------------------------------------------------------------------
long DecodeUtf8(std::string_view text, std::size_t &i)
{
    // Bytes are read as unsigned, so bytes from 0x80 up compare as large values.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    std::size_t len = 0;
    unsigned long cp = 0;
    // The lead byte's high bits give the sequence length. A continuation byte or a byte from 0xF8
    // up as the lead falls to the last branch.
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return -1;
    }
    // A sequence cut off by the end of the text counts as one bad byte, and decoding resumes at
    // the next byte.
    if (i + len > text.size()) {
        ++i;
        return -1;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned cc = b(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point each length may carry: C0 80 decodes to 0, below 0x80, so it is refused
    // as overlong.
    static constexpr unsigned long minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += len;
    return static_cast<long>(cp);
}

std::u16string Utf8ToUtf16(std::string_view text, bool *malformed)
{
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit, since four bytes give two units.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        long cp = DecodeUtf8(text, i);
        if (cp < 0) {
            if (malformed)
                *malformed = true;
            cp = 0xFFFD;
        }
        // U+1F600: 0xF600 gives 0xD800 + 0x3D = D83D, then 0xDC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

void AppendCodePoint(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendCodePoint(out, cp);
    }
    return out;
}

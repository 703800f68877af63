// UTF-8 and UTF-16 conversions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decodes the UTF-8 sequence at text[i] and moves i past it; -1 for a malformed, overlong
// or surrogate sequence (i then moves past one byte).
long DecodeUtf8(std::string_view text, std::size_t &i);
// UTF-8 <-> UTF-16 conversions (each malformed byte becomes U+FFFD; malformed, when given, is
// set when any was).
std::u16string Utf8ToUtf16(std::string_view text, bool *malformed = nullptr);
std::string Utf16ToUtf8(std::u16string_view text);
// Appends the code point (at most U+10FFFF, no surrogate) as UTF-8.
void AppendCodePoint(std::string &out, char32_t cp);

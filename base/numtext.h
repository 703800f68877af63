// Number text that reads the same on every machine: "." as the decimal separator whatever the
// C library's locale, no thousands separators unless asked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Locale-independent parse of a whole text (surrounding blanks allowed); false when the
// text is not a finite number.
bool TryParseDouble(std::string_view text, double &value);

// Fixed-point text with the given number of decimals, "." as separator, "-" for negative
// values, no thousands separators; halves round away from zero.
std::string FormatFixed(double value, int decimals);
// Appends the text of FormatFixed to out.
void AppendFixed(std::string &out, double value, int decimals);
// Room that FormatFixedTo may need at dst.
inline constexpr std::size_t FixedTextRoom = 400;
// Writes the text of FormatFixed (decimals 0 to 20) to dst, which has room for
// FixedTextRoom characters, and returns the end of the text. For writing many numbers fast.
char *FormatFixedTo(char *dst, double value, int decimals);
// As FormatFixed, with the integer part zero-padded to at least minIntDigits digits.
std::string FormatFixedPadded(double value, int minIntDigits, int decimals);
// As FormatFixed, with "," between groups of three integer digits.
std::string FormatFixedThousands(double value, int decimals);
// FormatFixed and FormatFixedThousands with blanks in front up to at least width characters,
// as printf's "%w.pf" and the grouped "%w.pn" write them.
std::string FormatFixedWidth(double value, int width, int decimals);
std::string FormatThousandsWidth(double value, int width, int decimals);

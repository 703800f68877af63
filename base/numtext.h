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
// A number in general form: at most 15 significant digits, "." as separator, no trailing
// zeros; scientific ("1.5E-6", "1E15") below 0.00001 and from 15 integer digits on.
std::string GeneralNumberText(double value);
// printf's "%w.pf": the text of FormatFixed with blanks in front up to width characters.
std::string FormatFixedWidth(double value, int width, int decimals);
// "%w.pn": as FormatFixedWidth, with the thousands separators of FormatFixedThousands.
std::string FormatThousandsWidth(double value, int width, int decimals);

// The Windows multiply-divide rule: a * b / c rounded to the nearest, halves away from zero;
// -1 when c is 0.
int MulDiv(int a, int b, int c);

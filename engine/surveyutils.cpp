/*
 * Splits delimited text fields, parses numbers, converts between packed, decimal and text
 * degree-minute-second angles, and computes traverse geometry. The angle conversions go through
 * fixed-point text: the value is formatted with six decimals and its digits are cut apart and
 * parsed again, so results follow that text's rounding. Azimuths are in degrees, clockwise from
 * north.
 */
#include "engine/surveyutils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <system_error>

ENumberFormatError::ENumberFormatError(std::string text)
    : std::runtime_error("\"" + text + "\" is not a valid number"), FText(std::move(text))
{
}

// The count is delimiters plus one, so "a,b,c" gives 3; a text without a delimiter gives 0, not 1.
std::uint8_t CountFields(std::string_view text, std::string_view delimiter)
{
    if (delimiter.empty())
        delimiter = ",";
    if (text.empty() || delimiter.size() != 1)
        return 0;
    unsigned count = 0;
    for (char c : text)
        if (c == delimiter[0])
            ++count;
    if (count == 0)
        return 0;
    return static_cast<std::uint8_t>(count + 1);
}

std::string GetField(std::string_view text, int index, std::string_view delimiter)
{
    if (delimiter.empty())
        delimiter = ",";
    // The appended delimiter gives the last field a terminator, so "a,b" with index 2 becomes
    // "a,b,", loses "a," on the first pass and yields "b".
    std::string work(text);
    work.append(delimiter);
    for (int k = 1; k <= index; ++k) {
        const std::size_t p = work.find(delimiter);
        if (p == std::string::npos)
            return {};
        if (k == index)
            return work.substr(0, p);
        // Nothing after this delimiter means no later field: "a" with index 2 returns empty here.
        if (p + delimiter.size() >= work.size())
            return {};
        work.erase(0, p + delimiter.size());
    }
    return {};
}

double StrToFloatOrZero(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && static_cast<unsigned char>(t.front()) < 33)
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) < 33)
        t.remove_suffix(1);
    if (t.empty())
        return 0.0;
    double v = 0;
    // The trimmed view only decides blankness; the untrimmed text is what gets parsed and what the
    // error carries.
    if (!TryParseDouble(text, v))
        throw ENumberFormatError(std::string(text));
    return v;
}

// ---------------------------------------------------------------------------
// Degree-minute-second conversions
// ---------------------------------------------------------------------------
namespace {

// "000.000000" text of a non-negative value, split into its integer digits and six decimals.
struct PackedText {
    std::string intDigits;
    std::string decimals; // exactly six digits
};

PackedText SplitPacked(double nonNegative)
{
    const std::string s = FormatFixedPadded(nonNegative, 3, 6);
    const std::size_t point = s.find('.');
    return {s.substr(0, point), s.substr(point + 1)};
}

double ParseOrZero(std::string_view s)
{
    double v = 0;
    return TryParseDouble(s, v) ? v : 0.0;
}

std::u16string Ascii16(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string DMSMagnitude(int style, double degrees)
{
    const PackedText p = SplitPacked(degrees);
    const double d = ParseOrZero(p.intDigits);
    const double f = ParseOrZero("0." + p.decimals);
    const std::string m = FormatFixedPadded(f * 60.0, 2, 6);
    const double minutes = ParseOrZero(m.substr(0, 2));
    // The last seven characters are the minutes' fraction with its point, so 30.750000 minutes
    // gives 0.75 * 60 = 45 seconds.
    const double seconds = ParseOrZero(m.substr(m.size() - 7)) * 60.0;
    std::u16string out = Ascii16(FormatFixed(d, 0));
    out += style == 0 ? u'-' : u'\u00B0';
    out += Ascii16(FormatFixedPadded(minutes, 2, 0));
    out += u'\'';
    out += Ascii16(FormatFixedPadded(seconds, 2, 1));
    out += u'"';
    return out;
}

} // namespace

// The digits after the point read as MMSSss: 12.3045 splits into 12, 30 and 45.00, giving 12 +
// 30/60 + 45/3600 = 12.5125.
double PackedDMSToDeg(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    if (value < 0)
        return -PackedDMSToDeg(-value);
    const PackedText p = SplitPacked(value);
    const double d = ParseOrZero(p.intDigits);
    const double m = ParseOrZero(p.decimals.substr(0, 2));
    const double s = ParseOrZero(p.decimals.substr(2, 2) + "." + p.decimals.substr(4, 2));
    return s / 3600.0 + (m / 60.0 + d);
}

std::u16string DegToDMSStr(int style, double degrees)
{
    if (!std::isfinite(degrees))
        return {};
    // The sign goes only on a value that does not round to zero.
    if (degrees < 0 && FormatFixed(degrees, 6).front() == '-')
        return u"-" + DMSMagnitude(style, -degrees);
    return DMSMagnitude(style, std::fabs(degrees));
}

std::u16string DegToDMSWideStr(int style, double degrees) { return DegToDMSStr(style, degrees); }

double AzimuthOf(double n1, double e1, double n2, double e2)
{
    // atan2 takes the east difference first, giving an angle clockwise from north in -180..180; a
    // point due west gives -90, shifted to 270.
    double az = RadToDeg(std::atan2(e2 - e1, n2 - n1));
    if (az < 0)
        az += 360.0;
    return az;
}

double DistanceOf(double x1, double y1, double x2, double y2)
{
    // Plain Euclidean distance; the result does not change if the two points swap.
    return std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
}

// North component of a leg: azimuth 90 with distance 10 gives about 0 here and 10 for the
// departure.
double LatitudeOf(double azimuth, double distance) { return std::cos(DegToRad(azimuth)) * distance; }
double DepartureOf(double azimuth, double distance) { return std::sin(DegToRad(azimuth)) * distance; }

double NextAzimuth(double angle, double azimuth)
{
    const double s = angle + azimuth;
    if (s < 180.0)
        return s + 180.0;
    if (s > 540.0)
        return s - 540.0;
    return s - 180.0;
}

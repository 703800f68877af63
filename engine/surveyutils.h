// Angle, field and number helpers shared by the engine, the grids, the outputs and the plot.
//
// Numbers are always formatted and parsed with "." as the decimal separator, whatever
// the C library's locale: traverse files, result lines and the degree-minute-second
// conversions must read the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/numtext.h"
#include "base/utf.h"

// pi as the engine uses it for every degree-radian conversion.
inline constexpr double SurveyPi = 3.14159265358979;

inline double DegToRad(double degrees) { return (degrees * SurveyPi) / 180.0; }
inline double RadToDeg(double radians) { return (radians * 180.0) / SurveyPi; }

// Raised by StrToFloatOrZero for a text that is not a number.
class ENumberFormatError : public std::runtime_error {
public:
    explicit ENumberFormatError(std::string text);
    const std::string &Text() const { return FText; }

private:
    std::string FText;
};

// Number of fields of a text split at a one-character delimiter ("" means ","); 0 when the
// text is empty or holds no delimiter.
std::uint8_t CountFields(std::string_view text, std::string_view delimiter);
// The field at index (from 1); empty past the last field.
std::string GetField(std::string_view text, int index, std::string_view delimiter);

// Packed DDD.MMSSss to decimal degrees. Minutes and seconds are not limited to 59.
// Outside 0 <= value < 999.9999995: a negative value converts as the negative of its
// magnitude, larger values keep all their degree digits, and NaN or infinity gives 0.
double PackedDMSToDeg(double value);

// Decimal degrees as degree-minute-second text: style 0 puts "-" between degrees and
// minutes, any other style the degree sign. Seconds are rounded to one decimal on their own
// (a value can show "60.0"). A negative value is written as "-" and the text of its
// magnitude; NaN or infinity gives an empty text.
std::u16string DegToDMSStr(int style, double degrees);
std::u16string DegToDMSWideStr(int style, double degrees);

double AzimuthOf(double n1, double e1, double n2, double e2);
double DistanceOf(double x1, double y1, double x2, double y2);
double LatitudeOf(double azimuth, double distance);
double DepartureOf(double azimuth, double distance);
// Azimuth of the next leg from the previous leg's azimuth and the clockwise angle between them.
double NextAzimuth(double angle, double azimuth);

// 0 for a text that is blank (only characters below code 33); otherwise the number it holds.
// Throws ENumberFormatError when the text is not a number.
double StrToFloatOrZero(std::string_view text);

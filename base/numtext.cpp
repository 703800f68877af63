#include "base/numtext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

// ---------------------------------------------------------------------------
// Number formatting
// ---------------------------------------------------------------------------
namespace {

// Rounds the decimal expansion of |value| to `decimals` places, halves away from zero.
// Returns the digits without sign; `intDigits` receives the length of the integer part.
std::string RoundedDigits(double magnitude, int decimals)
{
    // Enough digits past the rounding place to tell a true half from a near one for the
    // magnitudes met here; to_chars gives the correctly rounded expansion.
    constexpr int Extra = 25;
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals + Extra);
    if (res.ec != std::errc())
        return "0";
    std::string s(buf, res.ptr);
    const std::size_t point = s.find('.');
    std::string intPart = s.substr(0, point);
    std::string frac = s.substr(point + 1);
    std::string kept = intPart + frac.substr(0, static_cast<std::size_t>(decimals));
    const bool roundUp = frac[static_cast<std::size_t>(decimals)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0) {
            if (kept[static_cast<std::size_t>(i)] == '9') {
                kept[static_cast<std::size_t>(i)] = '0';
                --i;
            } else {
                ++kept[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            intPart.insert(intPart.begin(), '1');
        }
    }
    const std::size_t intLen = kept.size() - static_cast<std::size_t>(decimals);
    std::string out = kept.substr(0, intLen);
    if (decimals > 0) {
        out += '.';
        out += kept.substr(intLen);
    }
    return out;
}

// Splits a finite magnitude into M x 2^e with M an integer below 2^53.
void Decompose(double magnitude, std::uint64_t &mantissa, int &exponent)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0) {
        exponent = -1074;
    } else {
        mantissa |= std::uint64_t{1} << 52;
        exponent = field - 1075;
    }
}

// True when the magnitude lies exactly halfway between two numbers of `decimals` decimals:
// with magnitude = M x 2^e (M odd), that is when 2 x 10^decimals x magnitude is an odd
// integer, i.e. when e = -(decimals + 1).
bool IsExactHalf(double magnitude, int decimals)
{
    if (magnitude == 0)
        return false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
    Decompose(magnitude, mantissa, exponent);
    return exponent + std::countr_zero(mantissa) == -(decimals + 1);
}

#if defined(__SIZEOF_INT128__)
// Exact rounding of magnitude x 10^decimals to an integer, halves away from zero, in
// integer arithmetic: magnitude x 10^decimals = M x 5^decimals x 2^(e + decimals).
// False when the result does not fit in 64 bits (the caller then takes the long road).
bool ScaledRounded(double magnitude, int decimals, std::uint64_t &result)
{
    if (decimals > 19 || decimals < 0)
        return false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
    Decompose(magnitude, mantissa, exponent);
    static constexpr std::uint64_t Pow5[20] = {
        1,          5,           25,           125,          625,           3125,          15625,
        78125,      390625,      1953125,      9765625,      48828125,      244140625,     1220703125,
        6103515625, 30517578125, 152587890625, 762939453125, 3814697265625, 19073486328125};
    const std::uint64_t pow5 = Pow5[decimals];
    using u128 = unsigned __int128;
    const u128 p = static_cast<u128>(mantissa) * pow5; // below 2^98
    const int shift = exponent + decimals;
    constexpr u128 limit = static_cast<u128>(10000000000000000000ULL);
    if (shift >= 0) {
        if (shift > 63)
            return false;
        const u128 q = p << shift;
        if ((q >> shift) != p || q >= limit)
            return false;
        result = static_cast<std::uint64_t>(q);
        return true;
    }
    const int s = -shift;
    if (s > 100) { // p / 2^s < 2^-2: rounds to 0
        result = 0;
        return true;
    }
    // Round half up: add the first dropped bit.
    const u128 q = ((p >> (s - 1)) + 1) >> 1;
    if (q >= limit)
        return false;
    result = static_cast<std::uint64_t>(q);
    return true;
}
#else
bool ScaledRounded(double, int, std::uint64_t &) { return false; }
#endif

// Writes v (below 10^8) as exactly eight digits, zero-filled: the number is split into
// lanes of one 64-bit word (two of four digits, four of two, eight of one), each lane
// divided by a multiply and shift that is exact for the lane's range.
void Write8(char *dst, std::uint32_t v)
{
    std::uint64_t x = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007FULL;
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000FULL;
    x = tens | ((x - tens * 10) << 8);
    x += 0x3030303030303030ULL;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, &x, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            dst[i] = static_cast<char>((x >> (8 * i)) & 0xFF);
    }
}

// The digits of magnitude x 10^decimals rounded, right-aligned in digits[0..24) and written
// eight at a time, at least decimals + 1 of them (so that the integer part has one);
// digits[24..48) are zeros, so that fixed-size copies may run past the end. False when
// the exact integer road does not apply.
bool ScaledDigits(double magnitude, int decimals, char (&digits)[48], int &first, std::uint64_t &scaled)
{
    if (!ScaledRounded(magnitude, decimals, scaled))
        return false;
    static constexpr std::uint64_t Pow10[20] = {1ULL,
                                                10ULL,
                                                100ULL,
                                                1000ULL,
                                                10000ULL,
                                                100000ULL,
                                                1000000ULL,
                                                10000000ULL,
                                                100000000ULL,
                                                1000000000ULL,
                                                10000000000ULL,
                                                100000000000ULL,
                                                1000000000000ULL,
                                                10000000000000ULL,
                                                100000000000000ULL,
                                                1000000000000000ULL,
                                                10000000000000000ULL,
                                                100000000000000000ULL,
                                                1000000000000000000ULL,
                                                10000000000000000000ULL};
    const int bits = 64 - std::countl_zero(scaled | 1);
    const int log10Guess = (bits * 1233) >> 12;
    const int significant = log10Guess - (scaled < Pow10[log10Guess] ? 1 : 0) + 1;
    const int count = std::max(significant, decimals + 1);
    std::memset(digits + 24, 0, 24);
    Write8(digits + 16, static_cast<std::uint32_t>(scaled % 100000000));
    if (count > 8) {
        const std::uint64_t high = scaled / 100000000;
        Write8(digits + 8, static_cast<std::uint32_t>(high % 100000000));
        if (count > 16)
            Write8(digits, static_cast<std::uint32_t>(high / 100000000));
    }
    first = 24 - count;
    return true;
}

// The plain text (no padding, no grouping) by the exact integer road, written to dst with
// room for 64 characters; nullptr when that road does not apply.
char *FastFixed(char *dst, double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return nullptr;
    char digits[48];
    int first = 0;
    std::uint64_t scaled = 0;
    if (!ScaledDigits(std::fabs(value), decimals, digits, first, scaled))
        return nullptr;
    const int pointAt = 24 - decimals; // the integer part ends here
    char *p = dst;
    *p = '-';
    p += (value < 0 && scaled != 0) ? 1 : 0; // a value that rounds to zero carries no sign
    // Fixed-size copies (both buffers have room to spare); only the length counts.
    std::memcpy(p, digits + first, 24);
    p += pointAt - first;
    *p = '.';
    p += decimals > 0 ? 1 : 0;
    std::memcpy(p, digits + pointAt, 24);
    return p + decimals;
}

void AppendCore(std::string &out, double value, int minIntDigits, int decimals, bool thousands)
{
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    if (decimals < 0)
        decimals = 0;
    char buf[512];
    if (!thousands && minIntDigits <= 1) {
        if (const char *end = FastFixed(buf, value, decimals)) {
            out.append(buf, static_cast<std::size_t>(end - buf));
            return;
        }
    }
    const double magnitude = std::fabs(value);
    std::string slow;
    std::string_view intPart, fracPart; // fracPart with its point
    bool allZero = false;
    char digits[48];
    int first = 0;
    std::uint64_t scaled = 0;
    if (ScaledDigits(magnitude, decimals, digits, first, scaled)) {
        const int pointAt = 24 - decimals;
        char *frac = buf + 256;
        frac[0] = '.';
        std::memcpy(frac + 1, digits + pointAt, static_cast<std::size_t>(decimals));
        intPart = std::string_view(digits + first, static_cast<std::size_t>(pointAt - first));
        fracPart = decimals > 0 ? std::string_view(frac, static_cast<std::size_t>(decimals) + 1) : std::string_view();
        allZero = scaled == 0;
    } else {
        // to_chars rounds the exact value correctly; only an exact half needs the rounding
        // away from zero that RoundedDigits does.
        std::string_view text;
        if (decimals <= 100 && !IsExactHalf(magnitude, decimals)) {
            const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
            if (res.ec == std::errc())
                text = std::string_view(buf, static_cast<std::size_t>(res.ptr - buf));
        }
        if (text.empty()) {
            slow = RoundedDigits(magnitude, decimals);
            text = slow;
        }
        const std::size_t point = text.find('.');
        intPart = point == std::string_view::npos ? text : text.substr(0, point);
        fracPart = point == std::string_view::npos ? std::string_view() : text.substr(point);
        allZero = text.find_first_of("123456789") == std::string_view::npos;
    }
    // A value that rounds to zero carries no sign.
    if (value < 0 && !allZero)
        out += '-';
    const int padding = std::max(0, minIntDigits - static_cast<int>(intPart.size()));
    const int n = static_cast<int>(intPart.size()) + padding;
    if (!thousands && padding == 0) {
        out += intPart;
    } else {
        for (int i = 0; i < n; ++i) {
            if (thousands && i > 0 && (n - i) % 3 == 0)
                out += ',';
            out += i < padding ? '0' : intPart[static_cast<std::size_t>(i - padding)];
        }
    }
    out += fracPart;
}

std::string FormatCore(double value, int minIntDigits, int decimals, bool thousands)
{
    std::string out;
    AppendCore(out, value, minIntDigits, decimals, thousands);
    return out;
}

} // namespace

std::string FormatFixed(double value, int decimals) { return FormatCore(value, 1, decimals, false); }
void AppendFixed(std::string &out, double value, int decimals) { AppendCore(out, value, 1, decimals, false); }
char *FormatFixedTo(char *dst, double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 20);
    if (char *end = FastFixed(dst, value, decimals))
        return end;
    const std::string text = FormatCore(value, 1, decimals, false);
    std::memcpy(dst, text.data(), text.size());
    return dst + text.size();
}
std::string FormatFixedPadded(double value, int minIntDigits, int decimals)
{
    return FormatCore(value, minIntDigits, decimals, false);
}
std::string FormatFixedThousands(double value, int decimals) { return FormatCore(value, 1, decimals, true); }

namespace {
std::string PadLeft(std::string text, int width)
{
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
    return text;
}
} // namespace

std::string FormatFixedWidth(double value, int width, int decimals)
{
    return PadLeft(FormatFixed(value, decimals), width);
}

std::string FormatThousandsWidth(double value, int width, int decimals)
{
    return PadLeft(FormatFixedThousands(value, decimals), width);
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t q = std::llabs(p) + std::llabs(static_cast<std::int64_t>(c)) / 2;
    const std::int64_t r = q / std::llabs(static_cast<std::int64_t>(c));
    return static_cast<int>(((p < 0) != (c < 0)) ? -r : r);
}

bool TryParseDouble(std::string_view text, double &value)
{
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also accept "inf" and "nan", which are no numbers for a surveyor.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return false;
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

std::string GeneralNumberText(double value)
{
    if (!std::isfinite(value))
        return FormatFixed(value, 0);
    if (value == 0)
        return "0";
    // 15 significant digits as d.dddddddddddddde[+-]x
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const std::size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += digits + std::string(intDigits - digits.size(), '0');
    } else {
        out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
    return out;
}

/*
 * Provides the point and matrix arithmetic behind entity coordinates, along with the number texts
 * and screen-coordinate clamping. Matrices act on row vectors: TransformPoint computes p·M with w
 * = 1 and takes the translation from row 3, so MultiplyMatrices(a, b) applies a first and then b,
 * and AxesMatrix maps object coordinates to world coordinates. CombineMatrices lets null stand for
 * "no transformation" when nested matrices are joined. The text functions give fixed-point output
 * with three or two decimals, or a signed scientific form with at least three exponent digits.
 */
#include "drawing/geometry.h"

#include "base/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

Matrix4 MakeIdentity()
{
    Matrix4 m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    return m;
}

// Describes a value that is not finite: NaN gives "NaN", and an infinity gives "INF" or "-INF"
// depending on its sign.
std::string NonFiniteText(double v) { return std::isnan(v) ? "NaN" : (v < 0 ? "-INF" : "INF"); }

} // namespace

const Matrix4 IdentityMatrix = MakeIdentity();

Point3D MakePoint3D(double x, double y, double z) { return {x, y, z}; }

bool PointsEqual(const Point3D &a, const Point3D &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

Point3D SubtractPoints(const Point3D &a, const Point3D &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Point3D AddPoints(const Point3D &a, const Point3D &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Point3D NormalisePoint(const Point3D &p)
{
    const double len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // The test !(len > 0) also catches NaN, so a zero, NaN or infinite length leaves the point
    // unchanged instead of dividing by it.
    if (!(len > 0) || !std::isfinite(len))
        return p;
    return {p.x / len, p.y / len, p.z / len};
}

double SquaredDistance2D(const Point3D &a, const Point3D &b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

double Distance2D(const Point3D &a, const Point3D &b) { return std::sqrt(SquaredDistance2D(a, b)); }

// For example, f = 2 and x = 1.25 give nearbyint(2.5) = 2 and then 1.0, because the tie rounds to
// even.
Point3D RoundPoint(double f, const Point3D &p)
{
    // nearbyint rounds ties to even in the default rounding mode; the result stays a double, so
    // no value is too large for it.
    return {std::nearbyint(p.x * f) / f, std::nearbyint(p.y * f) / f, std::nearbyint(p.z * f) / f};
}

Point3D CrossProduct(const Point3D &a, const Point3D &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Matrix4 RotationZMatrix(double c, double s)
{
    Matrix4 m = IdentityMatrix;
    m.m[0][0] = c;
    // With row vectors, (x, y) maps to (x·c + y·s, y·c − x·s); for example, c = 0 and s = 1 take
    // (1, 0) to (0, -1).
    m.m[0][1] = -s;
    m.m[1][0] = s;
    m.m[1][1] = c;
    return m;
}

Matrix4 ScaleMatrix(const Point3D &s)
{
    Matrix4 m = IdentityMatrix;
    m.m[0][0] = s.x;
    m.m[1][1] = s.y;
    m.m[2][2] = s.z;
    return m;
}

Matrix4 TranslationMatrix(const Point3D &t)
{
    Matrix4 m = IdentityMatrix;
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    return m;
}

Matrix4 MultiplyMatrices(const Matrix4 &a, const Matrix4 &b)
{
    Matrix4 c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return c;
}

// Gives nullopt only when both are null. When one is null, a copy of the other is returned. When
// both are given, first is applied before second.
std::optional<Matrix4> CombineMatrices(const Matrix4 *first, const Matrix4 *second)
{
    if (!second)
        return first ? std::optional<Matrix4>(*first) : std::nullopt;
    if (!first)
        return *second;
    return MultiplyMatrices(*first, *second);
}

Matrix4 AxesMatrix(const Point3D &ax, const Point3D &ay, const Point3D &az)
{
    Matrix4 m = IdentityMatrix;
    const Point3D rows[3] = {ax, ay, az};
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = rows[i].x;
        m.m[i][1] = rows[i].y;
        m.m[i][2] = rows[i].z;
    }
    return m;
}

Point3D TransformPoint(const Matrix4 &m, const Point3D &p)
{
    // The fourth column is not used, so the result is never divided by w.
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

void MaxPoint(Point3D &a, const Point3D &b)
{
    if (b.x > a.x)
        a.x = b.x;
    if (b.y > a.y)
        a.y = b.y;
    if (b.z > a.z)
        a.z = b.z;
}

void MinPoint(Point3D &a, const Point3D &b)
{
    if (b.x < a.x)
        a.x = b.x;
    if (b.y < a.y)
        a.y = b.y;
    if (b.z < a.z)
        a.z = b.z;
}

double MinDouble(double a, double b) { return a < b ? a : b; }

// Always uses three decimals, the precision of the numbers written to the drawing file.
std::string DxfNumberText(double v) { return FormatFixed(v, 3); }

void AppendDxfNumber(std::string &out, double v) { AppendFixed(out, v, 3); }

std::string ScientificNumberText(double v)
{
    if (!std::isfinite(v))
        return NonFiniteText(v);
    char buf[64];
    // Precision 16 gives 17 significant digits, with the sign removed here and added again below.
    // For example, -0.5 gives "5.0000000000000000e-01", which becomes "-5.0000000000000000E-001".
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp.front() == '+')
        exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    // A non-negative value starts with a blank so the columns line up. Negative zero also gets a
    // blank, because v != 0 is false for it.
    std::string out = std::signbit(v) && v != 0 ? "-" : " ";
    out += text.substr(0, e);
    out += exponent < 0 ? "E-" : "E+";
    const std::string expDigits = std::to_string(std::abs(exponent));
    // The exponent is padded to at least three digits: 2 gives "002", and 308 stays "308".
    out.append(expDigits.size() < 3 ? 3 - expDigits.size() : 0, '0');
    out += expDigits;
    return out;
}

std::string PointText(const Point3D &p)
{
    return "(" + FormatFixed(p.x, 2) + ", " + FormatFixed(p.y, 2) + ", " + FormatFixed(p.z, 2) + ")";
}

std::string BoolText(bool b) { return b ? "TRUE" : "FALSE"; }

int TruncScreen(double v)
{
    if (std::isnan(v))
        return 0;
    // Values are clamped before the cast, so an out-of-range double never reaches the int
    // conversion. NaN gives 0, and values inside the range truncate toward zero, so 2.7 gives 2
    // and -2.7 gives -2.
    if (v >= ScreenLimit)
        return ScreenLimit;
    if (v <= -ScreenLimit)
        return -ScreenLimit;
    return static_cast<int>(v);
}

// Rounds before clamping, with ties going to even: 2.5 gives 2 and 3.5 gives 4.
int RoundScreen(double v) { return TruncScreen(std::nearbyint(v)); }

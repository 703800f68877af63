// Three-dimensional points and 4 x 4 transforms for the drawing model, and the number texts
// that drawing files use.
//
// Points are row vectors multiplied on the left of a matrix: p becomes (x, y, z, 1) x M, so the
// translation sits in row 3 and a product A x B applies A first, then B. An optional matrix is
// passed as a pointer; a null pointer stands for the identity.
#pragma once

#include "base/numtext.h"

#include <optional>
#include <string>

struct Point3D {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct Matrix4 {
    double m[4][4] = {};
};

inline constexpr Point3D Origin3D{0, 0, 0};
inline constexpr Point3D YAxis3D{0, 1, 0};
inline constexpr Point3D ZAxis3D{0, 0, 1};
extern const Matrix4 IdentityMatrix;

Point3D MakePoint3D(double x, double y, double z);
// Exact comparison; a NaN coordinate makes the points unequal.
bool PointsEqual(const Point3D &a, const Point3D &b);
Point3D SubtractPoints(const Point3D &a, const Point3D &b);
Point3D AddPoints(const Point3D &a, const Point3D &b);
// p divided by its length; a vector of length zero (or of no finite length) comes back unchanged.
Point3D NormalisePoint(const Point3D &p);
// Distances in the x-y plane; z is ignored.
double Distance2D(const Point3D &a, const Point3D &b);
double SquaredDistance2D(const Point3D &a, const Point3D &b);
// Each coordinate v becomes n / f, n the integer nearest to v x f (ties to the even integer).
Point3D RoundPoint(double f, const Point3D &p);
Point3D CrossProduct(const Point3D &a, const Point3D &b);

// From the cosine and sine of an angle: x' = x c + y s, y' = -x s + y c (a clockwise turn).
Matrix4 RotationZMatrix(double c, double s);
Matrix4 ScaleMatrix(const Point3D &s);
Matrix4 TranslationMatrix(const Point3D &t);
// A x B: applying the result applies A first, then B.
Matrix4 MultiplyMatrices(const Matrix4 &a, const Matrix4 &b);
// first then second: either one alone when the other is null (none when both are); for two
// matrices the product.
std::optional<Matrix4> CombineMatrices(const Matrix4 *first, const Matrix4 *second);
// The matrix held, or null for none. Not of a temporary, which the pointer would outlive.
inline const Matrix4 *MatrixOrNull(const std::optional<Matrix4> &m) { return m ? &*m : nullptr; }
const Matrix4 *MatrixOrNull(const std::optional<Matrix4> &&) = delete;
// Maps object coordinates (x, y, z) to x ax + y ay + z az.
Matrix4 AxesMatrix(const Point3D &ax, const Point3D &ay, const Point3D &az);
Point3D TransformPoint(const Matrix4 &m, const Point3D &p);
// Raises (lowers) each coordinate of a to b's where b's is larger (smaller).
void MaxPoint(Point3D &a, const Point3D &b);
void MinPoint(Point3D &a, const Point3D &b);
double MinDouble(double a, double b);

// Fixed-point text with three decimals and a full stop, whatever the locale: 1234.5 gives
// "1234.500". Every coordinate, radius, height, angle and thickness of an entity record.
std::string DxfNumberText(double v);
// Appends the text of DxfNumberText to out.
void AppendDxfNumber(std::string &out, double v);
// " 2.5000000000000000E+000": a blank or "-", one digit, a full stop, 16 decimals, then the
// exponent with its sign and three digits.
std::string ScientificNumberText(double v);
// "(1.00, 2.50, 0.00)".
std::string PointText(const Point3D &p);
std::string BoolText(bool b);

// A screen position in pixels, x to the right, y downwards.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Screen values are kept within this many pixels of the origin, so that sums and differences
// of a few of them stay within 32 bits.
inline constexpr int ScreenLimit = 1 << 26;
// A computed screen value as a whole number: truncated, or rounded to the nearest (ties to
// even), then clamped to +-ScreenLimit; NaN gives 0.
int TruncScreen(double v);
int RoundScreen(double v);

/*
 * Tests the geometry helpers used by drawing: matrices that combine into new values and transform
 * row vectors, rounding of points, 2D distances, point arithmetic and its handling of NaN, the
 * number texts written to files, and screen coordinates clamped to range. Each test calls the
 * helpers directly on small values whose results can be worked by hand.
 */
#include "drawing/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The tolerance of 1e-12 is tight enough that transforms of small whole numbers must land on the
// exact value, apart from floating-point rounding.
void ExpectPoint(const Point3D &p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}

// Compares all sixteen entries exactly, with no tolerance: a combination with one matrix missing
// must hand back that matrix unchanged.
bool SameMatrix(const Matrix4 &a, const Matrix4 &b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

TEST(Geometry, CombineMatricesReturnsTheOtherWhenOneIsMissing)
{
    const Matrix4 m = TranslationMatrix({1, 2, 3});
    const std::optional<Matrix4> none = CombineMatrices(nullptr, nullptr);
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(MatrixOrNull(none), nullptr);
    // Both argument orders are checked. MatrixOrNull points into the optional itself, so the
    // pointer is good only while that optional lives.
    for (const std::optional<Matrix4> &one : {CombineMatrices(&m, nullptr), CombineMatrices(nullptr, &m)}) {
        ASSERT_TRUE(one.has_value());
        EXPECT_TRUE(SameMatrix(*one, m));
        EXPECT_EQ(MatrixOrNull(one), &*one);
    }
}

TEST(Geometry, CombinedMatricesAreValuesOfTheirOwn)
{
    const Matrix4 m = TranslationMatrix({1, 2, 3});
    const Matrix4 s = ScaleMatrix({2, 2, 2});
    // The origin is first moved to (1,2,3) and then doubled, giving (2,4,6).
    const std::optional<Matrix4> both = CombineMatrices(&m, &s);
    ASSERT_TRUE(both.has_value());
    // Translation first, then scaling.
    ExpectPoint(TransformPoint(*both, {0, 0, 0}), 2, 4, 6);
    // A later combination, as a nested block's draw makes, leaves the first one as it was.
    const std::optional<Matrix4> inner = CombineMatrices(&s, &m);
    // The reverse order scales the origin, which leaves it at the origin, and then moves it to
    // (1,2,3).
    ExpectPoint(TransformPoint(*inner, {0, 0, 0}), 1, 2, 3);
    // Checked again after inner was made, to show that the later combination did not change the
    // earlier value.
    ExpectPoint(TransformPoint(*both, {0, 0, 0}), 2, 4, 6);
}

TEST(Geometry, TransformsFollowTheRowVectorRule)
{
    // Under the row-vector rule the translation row is added to the point: (10,20,30) plus
    // (1,-2,3) gives (11,18,33).
    ExpectPoint(TransformPoint(TranslationMatrix({1, -2, 3}), {10, 20, 30}), 11, 18, 33);
    // A unit x point times the matrix picks out the first axis row, (0,1,0).
    ExpectPoint(TransformPoint(AxesMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), {1, 0, 0}), 0, 1, 0);
    // A clockwise quarter turn takes the x axis to minus y.
    ExpectPoint(TransformPoint(RotationZMatrix(0, 1), {1, 0, 0}), 0, -1, 0);

    // The two products are built from different kinds of matrix, so the test depends on the order
    // of multiplication.
    const Matrix4 a = MultiplyMatrices(RotationZMatrix(std::cos(0.3), std::sin(0.3)), ScaleMatrix({2, 3, 4}));
    const Matrix4 b = MultiplyMatrices(TranslationMatrix({5, -6, 7}), AxesMatrix({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
    const Point3D p{1.5, -2.25, 3};
    // Applying the product once must equal applying a and then b, which means the left factor acts
    // first.
    const Point3D once = TransformPoint(MultiplyMatrices(a, b), p);
    const Point3D twice = TransformPoint(b, TransformPoint(a, p));
    ExpectPoint(once, twice.x, twice.y, twice.z);
}

TEST(Geometry, RoundPointTiesGoToEven)
{
    // Rounding to thousandths takes 1.2346 to 1.235 and 7.0004 to 7.000.
    ExpectPoint(RoundPoint(1000, {1.2346, 7.0004, 2}), 1.235, 7.0, 2);
    // With factor 2 the values become 0.5 and 1.5. Ties go to even, so they round to 0 and 2,
    // which divide back to 0.0 and 1.0.
    ExpectPoint(RoundPoint(2, {0.25, 0.75, 0}), 0.0, 1.0, 0);
    // No integer conversion: huge values stay as they are.
    EXPECT_EQ(RoundPoint(1000, {1e300, 0, 0}).x, 1e300);
}

TEST(Geometry, DistancesIgnoreZ)
{
    // The 3-4-5 triangle gives 5, even though the z values differ by 10.
    EXPECT_DOUBLE_EQ(Distance2D({0, 0, 5}, {3, 4, -5}), 5);
    EXPECT_DOUBLE_EQ(SquaredDistance2D({0, 0, 5}, {3, 4, -5}), 25);
}

TEST(Geometry, PointHelpers)
{
    EXPECT_TRUE(PointsEqual({1, 2, 3}, {1, 2, 3}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN never equals itself, so two points that both hold NaN are not equal.
    EXPECT_FALSE(PointsEqual({nan, 0, 0}, {nan, 0, 0}));
    ExpectPoint(CrossProduct({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    ExpectPoint(NormalisePoint({0, 3, 4}), 0, 0.6, 0.8);
    // A zero vector comes back as zero, not as NaN from dividing by its length.
    ExpectPoint(NormalisePoint({0, 0, 0}), 0, 0, 0);

    Point3D hi{0, 0, 0}, lo{0, 0, 0};
    // A NaN coordinate leaves that coordinate as it was: z stays 0 in both points, while x and y
    // take 1 and -1.
    MaxPoint(hi, {1, -1, nan});
    MinPoint(lo, {1, -1, nan});
    ExpectPoint(hi, 1, 0, 0);
    ExpectPoint(lo, 0, -1, 0);
    EXPECT_EQ(MinDouble(2, 1), 1);
}

TEST(Geometry, NumberTexts)
{
    struct Case {
        double value;
        const char *dxf, *general;
    };
    // The file text always has exactly three decimals. The general text drops trailing zeros and
    // uses E notation only from 1e-6 downward and from 1e15 upward. One third shows fifteen
    // significant digits.
    const Case cases[] = {
        {1234.5, "1234.500", "1234.5"},
        {12345678.9, "12345678.900", "12345678.9"},
        {-2.5, "-2.500", "-2.5"},
        {0, "0.000", "0"},
        {90, "90.000", "90"},
        {-30, "-30.000", "-30"},
        {1e10, "10000000000.000", "10000000000"},
        {-1e10, "-10000000000.000", "-10000000000"},
        {0.1, "0.100", "0.1"},
        {0.00001, "0.000", "0.00001"},
        {0.000001, "0.000", "1E-6"},
        {123456789012345.0, "123456789012345.000", "123456789012345"},
        {1e15, "1000000000000000.000", "1E15"},
        {-1.5e16, "-15000000000000000.000", "-1.5E16"},
        {1.0 / 3, "0.333", "0.333333333333333"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DxfNumberText(c.value), c.dxf) << c.value;
        EXPECT_EQ(GeneralNumberText(c.value), c.general) << c.value;
    }
    // The scientific text gives the sign a column of its own (a blank when positive), then sixteen
    // decimals and a three-digit signed exponent.
    EXPECT_EQ(ScientificNumberText(0), " 0.0000000000000000E+000");
    EXPECT_EQ(ScientificNumberText(2.5), " 2.5000000000000000E+000");
    EXPECT_EQ(ScientificNumberText(-0.001), "-1.0000000000000000E-003");
    EXPECT_EQ(PointText({1, 2.5, 0}), "(1.00, 2.50, 0.00)");
    EXPECT_EQ(BoolText(false), "FALSE");
    EXPECT_EQ(BoolText(true), "TRUE");
}

TEST(Geometry, ScreenValuesAreClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TruncScreen(12.9), 12);
    EXPECT_EQ(TruncScreen(-12.9), -12);
    // Halves round to even: 2.5 goes to 2 and 3.5 goes to 4.
    EXPECT_EQ(RoundScreen(2.5), 2);
    EXPECT_EQ(RoundScreen(3.5), 4);
    // Values out of range clamp to plus or minus ScreenLimit, and NaN becomes 0.
    EXPECT_EQ(TruncScreen(1e300), ScreenLimit);
    EXPECT_EQ(RoundScreen(-inf), -ScreenLimit);
    EXPECT_EQ(TruncScreen(nan), 0);
}

} // namespace

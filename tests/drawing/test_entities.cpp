/*
 * Checks the drawing entities from the shapes and polylines headers against fixed expectations.
 * Each test builds an entity, then reads its fields, its DXF record (flattened by RecordOf and
 * Joined into "code value" pairs separated by '|'), its description text, or the calls a
 * RecordingCanvas logs while it draws through a Mapping. Coordinates go from world to screen via
 * Mapping::world_to_screen(), with an optional extra matrix applied first. The cases pin down
 * rounding, clamping and edge behaviour: empty input, coincident vertices, out-of-range angles and
 * indices, and non-finite axes.
 */
#include "drawing/polylines.h"
#include "drawing/shapes.h"
#include "tests/drawing/drawing_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace drawingtest;

namespace {

// Expected TColor values for the colour and drawing cases below.
constexpr TColor Black = 0x000000, Red = 0x0000FF, Green = 0x00FF00, Purple = 0x800080, Grey = 0x808080,
                 Magenta = 0xFF00FF;

// ---------------------------------------------------------------------------
// Entity base: colours, object coordinate system, names
// ---------------------------------------------------------------------------

TEST(EntityBase, ColourNumbersPickTheirColour)
{
    struct Case {
        int number;
        TColor colour;
    };
    // The INT_MIN case expects the table entry at its magnitude 2147483648 modulo 13. The
    // magnitude is written as a long long literal, so nothing here negates INT_MIN in int. Each
    // constructor argument is kept unchanged in colour_index, whatever colour it resolves to.
    const Case cases[] = {{7, Black},       {1, Red},        {256, Magenta},
                          {16711680, Grey}, {13, Black},     {6, Purple},
                          {-3, Green},      {-256, Magenta}, {INT_MIN, DxfColourTable[2147483648LL % 13]}};
    for (const Case &c : cases) {
        Point_ p(ZAxis3D, Origin3D, c.number);
        EXPECT_EQ(p.colour, c.colour) << c.number;
        EXPECT_EQ(p.colour_index, c.number);
    }
}

TEST(EntityBase, ColoursPickTheLastMatchingNumber)
{
    struct Case {
        TColor colour;
        int number;
    };
    // Colours absent from the table, such as 0x123456 and 0xFFFFFF, give index 0 and are still
    // stored as given. Black gives 7, even though number 13 also resolves to Black in the test
    // above.
    const Case cases[] = {{Purple, 6}, {0x123456, 0}, {Black, 7}, {Grey, 12}, {Red, 1}, {0xFF0000, 5}, {0xFFFFFF, 0}};
    for (const Case &c : cases) {
        Point_ p(ZAxis3D, Origin3D, 0);
        p.assign_colour(c.colour);
        EXPECT_EQ(p.colour_index, c.number) << std::hex << c.colour;
        EXPECT_EQ(p.colour, c.colour);
    }
}

TEST(EntityBase, ExtrusionBuildsTheObjectCoordinateSystem)
{
    Point_ up(ZAxis3D, Origin3D, 0);
    EXPECT_EQ(up.ocs, nullptr);

    // A Z axis leaves ocs null. The reversed axis builds a matrix whose rows are the x, y and z
    // axes (-1,0,0), (0,1,0) and (0,0,-1).
    Point_ down({0, 0, -1}, Origin3D, 0);
    ASSERT_NE(down.ocs, nullptr);
    const double expected[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(down.ocs->m[i][j] + 0.0, expected[i][j]) << i << "," << j;

    // Below 1/64 in x and y the x axis comes from the y axis, from 1/64 on from the z axis.
    Point_ nearZ({0.01, 0, 0.99995}, Origin3D, 0);
    // An x of 0.01 is below 1/64 (0.015625), so nearZ takes its x axis from Y cross N. An x of
    // 0.02 is above it, so beyond takes its x axis from Z cross N, which normalises to (0,1,0).
    Point_ beyond({0.02, 0, 0.9998}, Origin3D, 0);
    EXPECT_NEAR(nearZ.ocs->m[0][0], 0.99995 / std::hypot(0.01, 0.99995), 1e-12); // Y x N
    EXPECT_NEAR(beyond.ocs->m[0][0], 0, 1e-12);                                  // Z x N = (0, 0.02, 0)
    EXPECT_NEAR(beyond.ocs->m[0][1], 1, 1e-12);
}

TEST(EntityBase, ZeroOrNonFiniteExtrusionIsTheZAxis)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A zero vector, a NaN component and an infinite component each fall back to ZAxis3D with no
    // object coordinate system.
    for (const Point3D &axis :
         {Point3D{0, 0, 0}, Point3D{nan, 0, 1}, Point3D{0, std::numeric_limits<double>::infinity(), 0}}) {
        Circle_ c(axis, {1, 2, 3}, 1, 1);
        EXPECT_EQ(c.ocs, nullptr);
        EXPECT_TRUE(PointsEqual(c.extrusion, ZAxis3D));
        // With the axis reset to Z, the record carries no 210/220/230 extrusion groups.
        EXPECT_EQ(Joined(RecordOf(c)), "0 CIRCLE|8 L|62 1|10 1.000|20 2.000|30 3.000|40 1.000");
    }
}

TEST(EntityBase, DxfNamesComeFromTheClassNames)
{
    const Point3D corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    Point_ point(ZAxis3D, Origin3D, 0);
    Line_ line(Origin3D, {1, 1, 0}, 0);
    Arc_ arc(ZAxis3D, Origin3D, 1, 0, 90, 0);
    Face3D_ face(corners, 0, true);
    Solid_ solid(ZAxis3D, corners, 0, 0);
    Polygon_mesh_ mesh(corners, 1, 3, 0, 0);
    // Most names are the class name without its trailing underscore, upper-cased. Face3D_ becomes
    // 3DFACE and Polygon_mesh_ becomes POLYLINE.
    EXPECT_EQ(point.dxf_name(), "POINT");
    EXPECT_EQ(line.dxf_name(), "LINE");
    EXPECT_EQ(arc.dxf_name(), "ARC");
    EXPECT_EQ(face.dxf_name(), "3DFACE");
    EXPECT_EQ(solid.dxf_name(), "SOLID");
    EXPECT_EQ(mesh.dxf_name(), "POLYLINE");
}

TEST(EntityBase, TextsAreCutAt255BytesOnACharacterBoundary)
{
    // A 300-byte ASCII text is cut to exactly the 255-byte limit.
    EXPECT_EQ(FitText(std::string(300, 'a')).size(), 255u);
    // 254 ASCII bytes and a two-byte character: the character would be split, so it goes.
    const std::string text = std::string(254, 'a') + "\xC3\xA9" + "b";
    EXPECT_EQ(FitText(text), std::string(254, 'a'));
    EXPECT_EQ(FitText("short"), "short");
}

// ---------------------------------------------------------------------------
// Records of points, lines, circles and arcs
// ---------------------------------------------------------------------------

TEST(ShapeRecords, AreWrittenGroupForGroup)
{
    // Records start with 0 (entity name), 8 (layer, "L" by default) and 62 (colour number), then
    // the coordinates with three decimals.
    Point_ point(ZAxis3D, {1.5, -2, 0.25}, 3);
    Line_ line({0, 0, 0}, {10.12345, 20, 0}, 256);
    Circle_ down({0, 0, -1}, {5, 5, 0}, 2.5, 1);
    Arc_ arc(ZAxis3D, {1, 2, 0}, 3, 0, 90, 5);
    EXPECT_EQ(Joined(RecordOf(point)), "0 POINT|8 L|62 3|10 1.500|20 -2.000|30 0.250");
    // The second argument of RecordOf sets the layer. 10.12345 is written as 10.123.
    EXPECT_EQ(Joined(RecordOf(line, "Traverse_Line")),
              "0 LINE|8 Traverse_Line|62 256|10 0.000|20 0.000|30 0.000|11 10.123|21 20.000|31 0.000");
    // A non-Z extrusion adds groups 210/220/230 after the colour and before the centre.
    EXPECT_EQ(Joined(RecordOf(down)),
              "0 CIRCLE|8 L|62 1|210 0.000|220 0.000|230 -1.000|10 5.000|20 5.000|30 0.000|40 2.500");
    EXPECT_EQ(Joined(RecordOf(arc)), "0 ARC|8 L|62 5|10 1.000|20 2.000|30 0.000|40 3.000|50 0.000|51 90.000");
}

TEST(ShapeDescriptions, NameTheirParts)
{
    Line_ line({1, 2, 0}, {3, 4, 0}, 0);
    // Description lines are joined by CRLF. A Z-axis entity says WCS, and points have two
    // decimals.
    EXPECT_EQ(line.describe(), "Line_\r\nWCS\r\n(1.00, 2.00, 0.00)\r\n(3.00, 4.00, 0.00)");
    // The angles are given in degrees, but the description prints radians: 180 degrees appears as
    // 3.142.
    Arc_ arc({0, 0, -1}, {0, 0, 0}, 2, 0, 180, 0);
    EXPECT_EQ(arc.describe(),
              "Arc_\r\nOCS Axis (0.00, 0.00, -1.00)\r\n(0.00, 0.00, 0.00)\r\nRadius = 2.000\r\nAngle 1 = "
              "0.000\r\nAngle 2 = 3.142");
}

// ---------------------------------------------------------------------------
// Point operations
// ---------------------------------------------------------------------------

TEST(PointOperations, MoveShiftSnapAndNearest)
{
    // Both ends start at (1,1,0), so the first move_vertex call must choose which end to move.
    Line_ line({1, 1, 0}, {1, 1, 0}, 0);
    EXPECT_TRUE(line.move_vertex({1, 1, 0}, {5, 5, 0}));
    EXPECT_TRUE(PointsEqual(line.position, {5, 5, 0}));
    EXPECT_TRUE(PointsEqual(line.end_point, {1, 1, 0})); // only the first end moved
    // The start is now at (5,5,0), so this call moves the end point from (1,1,0) to (6,6,0).
    EXPECT_TRUE(line.move_vertex({1, 1, 0}, {6, 6, 0}));
    EXPECT_FALSE(line.move_vertex({9, 9, 0}, {0, 0, 0}));

    // (5,5,0)+(1,-1,2) = (6,4,2) and (6,6,0)+(1,-1,2) = (7,5,2).
    line.shift_by({1, -1, 2});
    EXPECT_TRUE(PointsEqual(line.position, {6, 4, 2}));
    EXPECT_TRUE(PointsEqual(line.end_point, {7, 5, 2}));
    // The distance ignores z. From (7,6) the end (7,5) is 1 away squared, and the start (6,4) is
    // 1+4 = 5. With z included it would have been 5.
    EXPECT_DOUBLE_EQ(line.nearest_vertex_sq_distance({7, 6, 0}), 1);
    // Both ends are 0.25+0.25 = 0.5 away squared, and the tie goes to the end point.
    EXPECT_TRUE(PointsEqual(line.nearest_vertex({6.5, 4.5, 0}), line.end_point)); // equal distances: second end

    Point_ p(ZAxis3D, {0.25, 0.75, 1.25}, 0);
    // Mask bits 1 and 4 select x and z: x 0.25 becomes 0 and z 1.25 becomes 1. y (bit 2) keeps
    // 0.75.
    p.snap_to_grid(2, 1 | 4);
    EXPECT_TRUE(PointsEqual(p.position, {0, 0.75, 1}));
    EXPECT_EQ(line.point_count(), 2);
    EXPECT_EQ(line.line_count(), 1);
    EXPECT_EQ(p.point_count(), 1);
}

TEST(PointOperations, CircleContainmentAndExtents)
{
    Circle_ c(ZAxis3D, {1, 1, 2}, 2, 0);
    // The test is 2D, so z = 99 is ignored. The edge at distance exactly 2 counts as inside, while
    // 3.01 is outside.
    EXPECT_TRUE(c.contains_point_2d({3, 1, 99}));
    EXPECT_FALSE(c.contains_point_2d({3.01, 1, 0}));
    Point3D hi{-1e10, -1e10, -1e10}, lo{1e10, 1e10, 1e10};
    // hi and lo start inverted at -1e10 and 1e10, so the first entity sets both. The circle's
    // extents take its centre z of 2 in both.
    c.extend_extents(hi, lo);
    EXPECT_TRUE(PointsEqual(hi, {3, 3, 2}));
    EXPECT_TRUE(PointsEqual(lo, {-1, -1, 2}));
    Arc_ a(ZAxis3D, {0, 0, 0}, 1, 0, 90, 0);
    // (0.1, 0.1) lies inside the arc's disc, yet the arc does not report it as contained.
    EXPECT_FALSE(a.contains_point_2d({0.1, 0.1, 0}));
}

// Arc extents add the end points and the axis points strictly between the angles; angles out
// of the usual range are brought into it first, so the walk always ends.
TEST(PointOperations, ArcExtents)
{
    struct Case {
        double start, end;
        double minX, minY, maxX, maxY;
    };
    const double c10 = std::cos(10 * DegToRad), s10 = std::sin(10 * DegToRad);
    const double c80 = std::cos(80 * DegToRad), s80 = std::sin(80 * DegToRad);
    const double s200 = std::sin(200 * DegToRad), s30 = std::sin(30 * DegToRad);
    const double c170 = std::cos(170 * DegToRad), s170 = std::sin(170 * DegToRad), s181 = std::sin(181 * DegToRad);
    const double c300 = std::cos(300 * DegToRad), s300 = std::sin(300 * DegToRad);
    const Case cases[] = {
        {10, 80, c80, s10, c10, s80},       // no axis point between
        {10, 200, -1, s200, c10, 1},        // 90 and 180
        {300, 30, c300, s300, 1, s30},      // 0
        {370, 440, c80, s10, c10, s80},     // as 10 to 80
        {10, 560, -1, s200, c10, 1},        // as 10 to 200
        {-190, -179, -1, s181, c170, s170}, // 170 to 181: 180 between
        {720, 0, -1, -1, 1, 1},             // 0 to 0: all the way round
        {45, 45 + 360 * 1e6, 0.5, 0.5, 1, 1},
    };
    for (const Case &k : cases) {
        Arc_ arc(ZAxis3D, {0, 0, 0}, 1, k.start, k.end, 0);
        Point3D hi{-1e10, -1e10, -1e10}, lo{1e10, 1e10, 1e10};
        arc.extend_extents(hi, lo);
        // 45 to 45+360e6 only has to return: its extents are not checked.
        if (k.start == 45)
            continue; // only that it ends
        EXPECT_NEAR(lo.x, k.minX, 1e-9) << k.start << " " << k.end;
        EXPECT_NEAR(lo.y, k.minY, 1e-9) << k.start << " " << k.end;
        EXPECT_NEAR(hi.x, k.maxX, 1e-9) << k.start << " " << k.end;
        EXPECT_NEAR(hi.y, k.maxY, 1e-9) << k.start << " " << k.end;
    }
}

// ---------------------------------------------------------------------------
// Drawing of points, lines, circles and arcs
// ---------------------------------------------------------------------------

TEST(ShapeDrawing, PointsAndLines)
{
    // Scale 10 and origin (100,200), with y running down on screen: the point (1,2) maps to
    // (110,180).
    Mapping map{10, 100, 200};
    RecordingCanvas canvas;
    Point_ p(ZAxis3D, {1, 2, 0}, 1);
    // The canvas pen differs at first, so the pen is set before the cross, whose strokes run from
    // x-2 to x+3 around the point.
    p.draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"pen #0000ff", "move 108,178", "line 113,183", "move 108,182",
                                                      "line 113,177"}));
    canvas.calls.clear();
    Line_ l({0, 0, 0}, {1, 1, 0}, 1);
    const Matrix4 shift = TranslationMatrix({1, 0, 0});
    // The extra matrix applies before the mapping: (0,0) shifts to (1,0), which maps to 110,200.
    // (1,1) shifts to (2,1), which maps to 120,190.
    l.draw(canvas, map.world_to_screen(), &shift);
    // The pen is red already: no pen change.
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"move 110,200", "line 120,190"}));
    canvas.calls.clear();
    // Marking draws a cross at each end, the start first.
    l.mark_vertices(canvas, map.world_to_screen(), &shift);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"move 108,198", "line 113,203", "move 108,202", "line 113,197",
                                                      "move 118,188", "line 123,193", "move 118,192", "line 123,187"}));
}

TEST(ShapeDrawing, CircleRadiusIsRoundedAndSmallCirclesArePixels)
{
    struct Case {
        double scale;
        const char *call;
    };
    // The screen radius is 0.1 times the scale. At 1 pixel or less, a single pixel is set at the
    // centre. 1e30 is clamped to 67108864.
    const Case cases[] = {
        {5, "pixel 0,0 #0000ff"},                                                  // 0.5 px rounds to 0
        {10, "pixel 0,0 #0000ff"},                                                 // exactly 1
        {20, "arc -2,-2 2,2 2,0 2,0"},                                             // radius 2
        {25, "arc -2,-2 2,2 2,0 2,0"},                                             // 2.5 rounds to 2 (ties to even)
        {35, "arc -4,-4 4,4 4,0 4,0"},                                             // 3.5 rounds to 4
        {1e30, "arc -67108864,-67108864 67108864,67108864 67108864,0 67108864,0"}, // clamped
    };
    for (const Case &k : cases) {
        Mapping map{k.scale, 0, 0};
        RecordingCanvas canvas;
        canvas.pen = Red;
        Circle_ c(ZAxis3D, {0, 0, 0}, 0.1, 1);
        c.draw(canvas, map.world_to_screen(), nullptr);
        EXPECT_EQ(canvas.calls, std::vector<std::string>{k.call}) << k.scale;
    }
    // A block's radius scale makes it larger.
    Mapping map{20, 0, 0};
    RecordingCanvas canvas;
    canvas.pen = Red;
    Circle_ c(ZAxis3D, {0, 0, 0}, 0.1, 1);
    // The radius scale multiplies the radius: 0.1 * 6 * 20 = 12 pixels.
    c.radius_scale = {6, 6, 6};
    c.draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_EQ(canvas.calls, std::vector<std::string>{"arc -12,-12 12,12 12,0 12,0"});
}

TEST(ShapeDrawing, ArcBoxAndDegenerateArc)
{
    Mapping map{10, 0, 0};
    RecordingCanvas canvas;
    canvas.pen = Red;
    Arc_ arc(ZAxis3D, {0, 0, 0}, 2, 0, 90, 1);
    arc.draw(canvas, map.world_to_screen(), nullptr);
    // The box runs from (-20,20) to (20,-20) because y flips. The start (20,0) is at 0 degrees and
    // the end (0,-20) at 90 degrees.
    EXPECT_EQ(canvas.calls, std::vector<std::string>{"arc -20,20 20,-20 20,0 0,-20"});
    canvas.calls.clear();
    // One pixel wide on screen: the single pixel at the mapped lower left corner.
    Arc_ tiny(ZAxis3D, {1, 1, 0}, 0.05, 0, 90, 1);
    tiny.draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_EQ(canvas.calls, std::vector<std::string>{"pixel 10,-10 #0000ff"});
}

TEST(ShapeDrawing, DrawArcRunsBothWays)
{
    RecordingCanvas canvas;
    Circle_::draw_arc(canvas, {100, 100}, 10, 0, 90);
    // Starting at 90 with a sweep of -90 covers the same quarter as starting at 0 with a sweep of
    // 90, so both calls log the same arc.
    Circle_::draw_arc(canvas, {100, 100}, 10, 90, -90);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"arc 90,90 110,110 110,100 100,90", "arc 90,90 110,110 110,100 100,90"}));
}

// ---------------------------------------------------------------------------
// Polylines, faces and meshes
// ---------------------------------------------------------------------------

const Point3D Square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};

TEST(Polylines, ClosingRule)
{
    struct Case {
        std::size_t points;
        bool closedFlag;
        bool closed;
        int vertices;
    };
    // A single point is both first and last: it is dropped as the repeat, leaving a closed
    // polyline with no vertices.
    const Case cases[] = {
        {5, false, true, 4},                       // first equals last: closed, repeat dropped
        {5, true, true, 5},                        // asked: all kept
        {4, false, false, 4}, {1, false, true, 0}, // a single point
        {0, false, false, 0}, {0, true, true, 0},
    };
    for (const Case &k : cases) {
        // The span takes the first k.points corners of Square, so 4 points leave out the repeated
        // start.
        Polyline_ p(ZAxis3D, std::span<const Point3D>(Square, k.points), 0, k.closedFlag);
        EXPECT_EQ(p.closed, k.closed) << k.points << k.closedFlag;
        EXPECT_EQ(p.vertex_count(), k.vertices) << k.points << k.closedFlag;
        EXPECT_EQ(p.open_poly_count(), k.closed ? 0 : 1);
        EXPECT_EQ(p.closed_poly_count(), k.closed ? 1 : 0);
    }
}

TEST(Polylines, RecordsOfEveryForm)
{
    Polyline_ closed(ZAxis3D, Square, 2, false);
    const std::string vertex = "0 VERTEX|70 32|8 L|";
    // Closing shows as 70 9 instead of 8. Group 66 1 announces the VERTEX records, which end with
    // SEQEND, and the dropped repeat writes no VERTEX.
    EXPECT_EQ(Joined(RecordOf(closed)), "0 POLYLINE|8 L|62 2|70 9|66 1|" + vertex + "10 0.000|20 0.000|30 0.000|" +
                                            vertex + "10 1.000|20 0.000|30 0.000|" + vertex +
                                            "10 1.000|20 1.000|30 0.000|" + vertex +
                                            "10 0.000|20 1.000|30 0.000|0 SEQEND");
    Polyline_ empty(ZAxis3D, {}, 2, false);
    EXPECT_EQ(Joined(RecordOf(empty)), "0 POLYLINE|8 L|62 2|70 8|66 1|0 SEQEND");
    // Polylines write extrusion groups after 62 and before the 70 flags.
    Polyline_ tilted({0, 0, -1}, std::span<const Point3D>(Square, 2), 1, false);
    EXPECT_EQ(Joined(RecordOf(tilted)), "0 POLYLINE|8 L|62 1|210 0.000|220 0.000|230 -1.000|70 8|66 1|" + vertex +
                                            "10 0.000|20 0.000|30 0.000|" + vertex +
                                            "10 1.000|20 0.000|30 0.000|0 SEQEND");

    const Point3D tri[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}};
    // With three corners, the third is written again as the fourth corner, in groups 13/23/33.
    Face3D_ face(tri, 3, true);
    EXPECT_EQ(Joined(RecordOf(face)), "0 3DFACE|8 L|62 3|10 0.000|20 0.000|30 0.000|11 1.000|21 0.000|31 0.000|"
                                      "12 1.000|22 1.000|32 1.000|13 1.000|23 1.000|33 1.000");
    // A solid keeps its matrix for drawing but writes no extrusion.
    Solid_ solid({0, 0, -1}, std::span<const Point3D>(Square, 4), 4, 2.5);
    ASSERT_NE(solid.ocs, nullptr);
    EXPECT_EQ(Joined(RecordOf(solid)),
              "0 SOLID|8 L|62 4|10 0.000|20 0.000|30 0.000|11 1.000|21 0.000|31 0.000|"
              "12 1.000|22 1.000|32 0.000|13 0.000|23 1.000|33 0.000|39  2.5000000000000000E+000");
    Solid_ flat(ZAxis3D, std::span<const Point3D>(Square, 4), 4, 0);
    // Thickness, group 39, is written in exponent form even when zero.
    EXPECT_EQ(RecordOf(flat).back(), (Group{39, " 0.0000000000000000E+000"}));

    std::vector<Point3D> grid;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            grid.push_back({double(j), double(i), 0});
    // The mesh writes 66 before 70. Flag 33 comes out as 70 49, with M and N in groups 71 and 72.
    Polygon_mesh_ mesh(grid, 3, 4, 33, 1);
    const auto meshGroups = RecordOf(mesh);
    EXPECT_EQ(Joined(std::vector<Group>(meshGroups.begin(), meshGroups.begin() + 7)),
              "0 POLYLINE|8 L|62 1|66 1|70 49|71 3|72 4");
    EXPECT_EQ(Joined(std::vector<Group>(meshGroups.begin() + 7, meshGroups.begin() + 12)),
              "0 VERTEX|70 64|10 0.000|20 0.000|30 0.000");
    // There is one 70 64 VERTEX record for each of the 3 * 4 grid points.
    EXPECT_EQ(std::count(meshGroups.begin(), meshGroups.end(), Group{70, "64"}), 12);
    EXPECT_EQ(meshGroups.back(), (Group{0, "SEQEND"}));

    // Face indices are written one-based, with the absent corner (-1) written as 0. The vertices
    // use 70 192 and the face record uses 70 128.
    const Polyface_mesh_::Face faces[] = {{0, 1, 2, -1}};
    Polyface_mesh_ pface(std::span<const Point3D>(Square, 3), faces, 5);
    EXPECT_EQ(pface.ocs, nullptr);
    EXPECT_EQ(Joined(RecordOf(pface)),
              "0 POLYLINE|8 L|62 5|66 1|70 64|71 3|72 1|"
              "0 VERTEX|70 192|10 0.000|20 0.000|30 0.000|0 VERTEX|70 192|10 1.000|20 0.000|30 0.000|"
              "0 VERTEX|70 192|10 1.000|20 1.000|30 0.000|"
              "0 VERTEX|70 128|71 1|72 2|73 3|74 0|0 SEQEND");
}

TEST(Polylines, Drawing)
{
    Mapping map{10, 0, 0};
    RecordingCanvas canvas;
    canvas.pen = Red;
    Polyline_ closed(ZAxis3D, Square, 1, false);
    closed.draw(canvas, map.world_to_screen(), nullptr);
    Polyline_ open(ZAxis3D, std::span<const Point3D>(Square, 3), 1, false);
    open.draw(canvas, map.world_to_screen(), nullptr);
    Polyline_ empty(ZAxis3D, {}, 1, false);
    empty.draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"polygon 0,0 10,0 10,-10 0,-10", "polyline 0,0 10,0 10,-10", "polyline"}));

    canvas.calls.clear();
    // A face ends at its first absent corner, and at an index that names no vertex.
    const Polyface_mesh_::Face faces[] = {{0, 1, 2, -1}, {0, 1, 2, 3}, {0, 7, 1, 2}, {-1, 0, 1, 2}};
    Polyface_mesh_ pface(std::span<const Point3D>(Square, 4), faces, 1);
    pface.draw(canvas, map.world_to_screen(), nullptr);
    // The first two faces draw 3 and 4 corners. Index 7 cuts the third face after its first
    // corner, and the fourth face, starting with -1, draws nothing.
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"polygon 0,0 10,0 10,-10", "polygon 0,0 10,0 10,-10 0,-10", "polygon 0,0"}));

    canvas.calls.clear();
    const Point3D grid[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Flag 1 closes the columns (M), so each column line returns to its start. The rows (N) stay
    // open polylines.
    Polygon_mesh_ mesh(grid, 2, 2, 1, 1);
    mesh.draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"polyline 0,0 10,0", "polyline 0,-10 10,-10", "move 0,0", "line 0,-10",
                                        "line 0,0", "move 10,0", "line 10,-10", "line 10,0"}));
    // More rows declared than vertices hold: only whole rows are drawn.
    canvas.calls.clear();
    // Three vertices hold only one whole row of 2, drawn as a polygon because flag 32 closes N.
    // Each column then holds one point, which gives a move without a line.
    Polygon_mesh_ shortMesh(std::span<const Point3D>(grid, 3), 65536, 2, 32, 1);
    shortMesh.draw(canvas, map.world_to_screen(), nullptr);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"polygon 0,0 10,0", "move 0,0", "move 10,0"}));
}

TEST(Polylines, VertexOperations)
{
    Polyline_ square(ZAxis3D, Square, 0, false);
    EXPECT_TRUE(square.contains_point_2d({0.5, 0.5, 0}));
    EXPECT_FALSE(square.contains_point_2d({1.5, 0.5, 0}));
    Polyline_ open(ZAxis3D, std::span<const Point3D>(Square, 4), 0, false);
    EXPECT_FALSE(open.contains_point_2d({0.5, 0.5, 0}));

    EXPECT_DOUBLE_EQ(square.nearest_vertex_sq_distance({2, 1, 0}), 1);
    EXPECT_TRUE(PointsEqual(square.nearest_vertex({2, 1, 0}), {1, 1, 0}));
    Polyline_ empty(ZAxis3D, {}, 0, false);
    // An empty polyline reports the 1e10 sentinel for both distance and point.
    EXPECT_EQ(empty.nearest_vertex_sq_distance({0, 0, 0}), 1e10);
    EXPECT_TRUE(PointsEqual(empty.nearest_vertex({0, 0, 0}), {1e10, 1e10, 1e10}));
    EXPECT_FALSE(empty.contains_point_2d({0, 0, 0}));

    EXPECT_TRUE(square.move_vertex({1, 1, 0}, {2, 2, 0}));
    EXPECT_TRUE(PointsEqual(square.vertices[2], {2, 2, 0}));
    // No vertex is left at (1,1,0), so the second move fails.
    EXPECT_FALSE(square.move_vertex({1, 1, 0}, {2, 2, 0}));
    square.shift_by({1, 1, 1});
    EXPECT_TRUE(PointsEqual(square.vertices[0], {1, 1, 1}));
    Point3D hi{-1e10, -1e10, -1e10}, lo{1e10, 1e10, 1e10};
    // After the shift the vertices are (1,1,1), (2,1,1), (3,3,1) and (1,2,1), which bound (1,1,1)
    // to (3,3,1).
    square.extend_extents(hi, lo);
    EXPECT_TRUE(PointsEqual(hi, {3, 3, 1}));
    EXPECT_TRUE(PointsEqual(lo, {1, 1, 1}));
}

TEST(Polylines, Descriptions)
{
    Polyline_ p(ZAxis3D, std::span<const Point3D>(Square, 2), 0, false);
    EXPECT_EQ(p.describe(), "Polyline_\r\nWCS\r\nOpen\r\n(0.00, 0.00, 0.00)\r\n(1.00, 0.00, 0.00)");
    const Point3D grid[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Polygon_mesh_ mesh(grid, 2, 2, 32, 0);
    // Flag 32 reads as closed in N only.
    EXPECT_EQ(mesh.describe(),
              "WCSPolyline_ (polygon mesh)\r\n\r\nVertices\t4\r\nM\t2\r\nN\t2\r\nClosed M\tFALSE\r\nClosed N\tTRUE");
    std::vector<Point3D> many(100, Point3D{1234.5, 1234.5, 0});
    Polyline_ big(ZAxis3D, many, 0, true);
    // A hundred vertex lines exceed 255 bytes, and the description is cut to that limit.
    EXPECT_EQ(big.describe().size(), 255u);
}

} // namespace

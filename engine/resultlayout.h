// The two layouts of a computation's result, described once: the fields a result line carries
// and their order, and how an output shows each of them (kind, number format, column width,
// title), with the page orientation of each layout. The result lines, the result worksheet and
// the other outputs of the result all read this description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The layout of the result. The values are the ones the layout drop-down counts (item 0 is the
// simple layout).
enum class TResultLayout : std::int32_t { Simple = 0, Full = 1 };

// The fields of a result line. The full layout carries all of them; the simple layout leaves out
// the unadjusted azimuth and the unadjusted coordinates.
enum class TResultField {
    StationName,
    ObservedAngle,
    AngleCorrection, // seconds of arc
    AdjustedAngle,
    UnadjustedAzimuth,
    AdjustedAzimuth,
    HorizontalDistance,
    GridDistance,
    Latitude,
    Departure,
    UnadjustedNorthing,
    UnadjustedEasting,
    LatitudeCorrection,
    DepartureCorrection,
    AdjustedNorthing,
    AdjustedEasting,
};

// What a field holds, as the outputs show it.
enum class TResultFieldKind {
    Text,   // shown as it stands
    Angle,  // decimal degrees, shown as degrees, minutes and seconds
    Number, // shown in the column's number format
};

enum class TPageOrientation { Portrait, Landscape };

// One field of a layout, which is one column of every table of the result.
struct TResultColumn {
    TResultField Field;
    TResultFieldKind Kind;
    // Decimals of the number in the result line (0 for the station name).
    int Decimals;
    // How a Number field is shown, as a spreadsheet number format ("0.000", "#,##0.000").
    std::string_view NumberFormat;
    // Width of the field's worksheet column in 96-dpi pixels.
    double Width;
    // The column's title, lines separated by CR LF. Under a group title it is the sub-title.
    std::string_view Title;
    // The title is wrapped in its cell.
    bool WrapTitle;
    // The title spanning this column and its neighbours of the same group; empty for a column
    // titled on its own.
    std::string_view Group;
};

struct TResultLayoutDescription {
    TResultLayout Layout;
    // As the layout drop-down shows it.
    std::string_view Name;
    TPageOrientation Orientation;
    // The fields of a result line, in order.
    std::span<const TResultColumn> Columns;
};

// The description of a layout.
const TResultLayoutDescription &ResultLayoutOf(TResultLayout layout);
// Both layouts, in the order of their values.
std::span<const TResultLayoutDescription> ResultLayouts();

// The tables of the result open with a column of station numbers, before the fields.
inline constexpr std::string_view StationNumberTitle = "No.";
inline constexpr double StationNumberWidth = 40;

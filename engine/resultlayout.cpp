/*
 * Builds both result layouts from one table that describes each field's column once, indexed by
 * the field's enumeration value. The simple layout copies the columns it keeps out of that table
 * by field, so a width, format or title is never written twice, while the full layout spans the
 * whole table. Compile-time checks hold the table to field order and pin both tables' sizes. The
 * lookup functions return references and spans into these constant tables, which live as long as
 * the program.
 */
#include "engine/resultlayout.h"

namespace {

using F = TResultField;
using K = TResultFieldKind;

// Every field, in the full layout's order.
constexpr TResultColumn AllColumns[] = {
    {F::StationName, K::Text, 0, "", 85, "Station", false, ""},
    {F::ObservedAngle, K::Angle, 5, "", 85, "Observed\r\nAngle", true, ""},
    {F::AngleCorrection, K::Number, 5, "0.00", 45, "Corr.\r\n(sec.)", true, ""},
    {F::AdjustedAngle, K::Angle, 5, "", 85, "Adjusted\r\nAngle", true, ""},
    {F::UnadjustedAzimuth, K::Angle, 5, "", 85, "Unadjusted\r\nAzimuth", true, ""},
    {F::AdjustedAzimuth, K::Angle, 5, "", 85, "Adjusted\r\nAzimuth", true, ""},
    {F::HorizontalDistance, K::Number, 3, "0.000", 80, "Observed\r\nDistance", true, ""},
    {F::GridDistance, K::Number, 8, "0.000", 80, "Grid\r\nDistance", true, ""},
    {F::Latitude, K::Number, 8, "0.000", 70, "Lat.", false, ""},
    {F::Departure, K::Number, 8, "0.000", 70, "Dep.", false, ""},
    {F::UnadjustedNorthing, K::Number, 8, "#,##0.000", 100, "Northing", false, "Unadjusted Coordinates"},
    {F::UnadjustedEasting, K::Number, 8, "#,##0.000", 100, "Easting", false, "Unadjusted Coordinates"},
    {F::LatitudeCorrection, K::Number, 8, "0.000", 65, "Lat.", false, "Correction"},
    {F::DepartureCorrection, K::Number, 8, "0.000", 65, "Dep.", false, "Correction"},
    {F::AdjustedNorthing, K::Number, 8, "#,##0.000", 100, "Northing", false, "Adjusted Coordinates"},
    {F::AdjustedEasting, K::Number, 8, "#,##0.000", 100, "Easting", false, "Adjusted Coordinates"},
};

// Indexing by the enumeration value is correct only because InFieldOrder holds, e.g.
// Column(F::Latitude) is AllColumns[8].
constexpr const TResultColumn &Column(TResultField field) { return AllColumns[static_cast<std::size_t>(field)]; }

// The order here is the simple layout's field order; it leaves out UnadjustedAzimuth,
// UnadjustedNorthing and UnadjustedEasting.
constexpr TResultColumn SimpleColumns[] = {
    Column(F::StationName),         Column(F::ObservedAngle),
    Column(F::AngleCorrection),     Column(F::AdjustedAngle),
    Column(F::AdjustedAzimuth),     Column(F::HorizontalDistance),
    Column(F::GridDistance),        Column(F::Latitude),
    Column(F::Departure),           Column(F::LatitudeCorrection),
    Column(F::DepartureCorrection), Column(F::AdjustedNorthing),
    Column(F::AdjustedEasting),
};

// Kept in the order of the TResultLayout values, so ResultLayouts lists Simple first and Full
// second.
constexpr TResultLayoutDescription Layouts[] = {
    {TResultLayout::Simple, "Simple (Portrait)", TPageOrientation::Portrait, SimpleColumns},
    {TResultLayout::Full, "Full (Landscape)", TPageOrientation::Landscape, AllColumns},
};

// The table lists the fields in the order of their enumeration.
constexpr bool InFieldOrder()
{
    for (std::size_t i = 0; i < std::size(AllColumns); ++i)
        if (static_cast<std::size_t>(AllColumns[i].Field) != i)
            return false;
    return true;
}
static_assert(InFieldOrder());
// Changing the length of either table fails to compile until these counts are updated as well.
static_assert(std::size(SimpleColumns) == 13 && std::size(AllColumns) == 16);

} // namespace

const TResultLayoutDescription &ResultLayoutOf(TResultLayout layout)
{
    // Any value other than Full, including one outside the enumeration, gets the simple layout.
    return layout == TResultLayout::Full ? Layouts[1] : Layouts[0];
}

std::span<const TResultLayoutDescription> ResultLayouts() { return Layouts; }

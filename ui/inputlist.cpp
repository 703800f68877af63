#include "ui/inputlist.h"

#include "engine/surveyutils.h"
#include "ui/travgridlines.h"

#include <memory>

using namespace travgrid;

namespace {

// The row as the user finds it: station rows carry the station's number in the "No" column,
// and a leg row lies between two of them.
std::string RowName(int row)
{
    if (row % 2 == 1)
        return "Station " + std::to_string((row + 1) / 2);
    return "Leg between stations " + std::to_string(row / 2) + " and " + std::to_string(row / 2 + 1);
}

std::string ColumnName(int column)
{
    return column >= 0 && column < DataColCount ? std::string(ColumnTitles[column]) : std::to_string(column);
}

std::string NumberErrorMessage(int row, int column, const std::string &text)
{
    return RowName(row) + ", column \"" + ColumnName(column) + "\": \"" + text + "\" is not a number.";
}

std::string MissingCoordinateMessage(int row, int column, int otherColumn)
{
    return RowName(row) + ", column \"" + ColumnName(column) + "\": no coordinate is given, but \"" +
           ColumnName(otherColumn) + "\" has one; type both coordinates or neither.";
}

const std::string &CellText(const TFillGrid &fill, int col, int row)
{
    static const std::string empty;
    if (col < 0 || col >= static_cast<int>(fill.size()))
        return empty;
    const std::vector<std::string> &column = fill[static_cast<std::size_t>(col)];
    if (row < 0 || row >= static_cast<int>(column.size()))
        return empty;
    return column[static_cast<std::size_t>(row)];
}

std::string Trimmed(const TFillGrid &fill, int col, int row) { return TrimBlanks(CellText(fill, col, row)); }

bool IsBlank(const std::string &trimmed) { return trimmed.empty() || trimmed == "."; }

// The number a trimmed cell text holds; 0 for an empty text.
double Number(const std::string &trimmed, int col, int row)
{
    try {
        return StrToFloatOrZero(trimmed);
    } catch (const ENumberFormatError &) {
        throw TGridCellError(row, col, NumberErrorMessage(row, col, trimmed));
    }
}

// An outer station (first two, last two) with its control coordinates: both or neither; one
// of the two alone is refused, as no coordinate may stand for 0.
std::unique_ptr<TInputStation> ReadOuterStation(const TFillGrid &fill, int row)
{
    auto station = std::make_unique<TInputStation>();
    station->Name = Trimmed(fill, StationColumn, row);
    const std::string north = Trimmed(fill, NorthingColumn, row);
    const std::string east = Trimmed(fill, EastingColumn, row);
    if (IsBlank(north) != IsBlank(east)) {
        const int missing = IsBlank(north) ? NorthingColumn : EastingColumn;
        const int given = IsBlank(north) ? EastingColumn : NorthingColumn;
        throw TGridCellError(row, missing, MissingCoordinateMessage(row, missing, given));
    }
    if (!IsBlank(north)) {
        station->Northing = Number(north, NorthingColumn, row);
        station->Easting = Number(east, EastingColumn, row);
        station->HasCoordinates = true;
        station->CoordinatesValid = true;
    }
    return station;
}

// The first or last leg, between an end station (outer) and its neighbour (inner): with
// coordinates on both, the distance comes from them; with coordinates on the inner station
// only, the leg has no distance; otherwise the typed distance stays.
void ApplyControlDistance(TInputLink &leg, const TInputStation &outer, const TInputStation &inner)
{
    if (outer.HasCoordinates && inner.HasCoordinates) {
        leg.HorizontalDistance = DistanceOf(outer.Northing, outer.Easting, inner.Northing, inner.Easting);
        leg.HasDistance = true;
        leg.ShowDistance = true;
        leg.DistanceMeasured = false;
    } else if (inner.HasCoordinates) {
        leg.HasDistance = false;
        leg.ShowDistance = false;
        leg.DistanceMeasured = false;
    }
}

} // namespace

TGridCellError::TGridCellError(int row, int column, const std::string &message)
    : std::runtime_error(message), FRow(row), FColumn(column)
{
}

bool TGridInput::ResetInputList()
{
    InputList.Clear();
    return true;
}

TInputList &TGridInput::GetInputList(const sheet::Worksheet &ws)
{
    // The steps address the list by position, so each conversion starts from an empty list;
    // InputList itself stays the same object.
    FLastError.clear();
    FErrorRow = FErrorColumn = -1;
    GridToFill(ws);
    TInputList built;
    try {
        BuildInputList(FillGrid, built);
    } catch (const TGridCellError &e) {
        FLastError = e.what();
        FErrorRow = e.Row();
        FErrorColumn = e.Column();
        built.Clear();
        InputValid = false;
    }
    InputList = std::move(built);
    return InputList;
}

void TGridInput::GridToFill(const sheet::Worksheet &ws)
{
    const int rows = ws.RowCount();
    FillGrid.assign(DataColCount, std::vector<std::string>(static_cast<std::size_t>(rows)));
    for (int col = 0; col < DataColCount; ++col)
        for (int row = 0; row < rows; ++row)
            FillGrid[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] = CellValueText(ws, row, col);
}

void TGridInput::BuildInputList(const TFillGrid &fill, TInputList &list)
{
    const int lastRow = CountRows(fill);
    if (!InputValid)
        return;
    ReadFirstStations(fill, lastRow, list);
    ReadLastStations(fill, lastRow, list);
    ReadMiddleStations(fill, lastRow, list);
    ReadAngles(fill, lastRow, list);
    ReadLegs(fill, lastRow, list);
    ReadAzimuths(fill, lastRow, list);
}

int TGridInput::CountRows(const TFillGrid &fill)
{
    const int rowCount = fill.empty() ? 0 : static_cast<int>(fill[0].size());
    int r = 1;
    while (r < rowCount - 1 && !Trimmed(fill, StationColumn, r).empty())
        ++r;
    // Leg rows hold the marker in the Station column, so the scan normally ends on a station
    // row and the last station is two rows up; should a leg row be empty there, it is one up.
    int lastRow = r % 2 == 1 ? r - 2 : r - 1;
    if (lastRow < 1)
        lastRow = 0;
    FStationCount = (lastRow + 1) / 2;
    InputValid = lastRow >= 3;
    return lastRow;
}

void TGridInput::ReadFirstStations(const TFillGrid &fill, int lastRow, TInputList &list)
{
    auto a = ReadOuterStation(fill, 1);
    auto b = ReadOuterStation(fill, 3);
    b->HasAngle = true;
    b->IsHorizontalControl = b->HasCoordinates;
    a->HasAngle = false;
    a->IsHorizontalControl = a->HasCoordinates && !b->HasCoordinates;
    list.Add(std::move(a));
    list.Add(std::move(b));
}

void TGridInput::ReadLastStations(const TFillGrid &fill, int lastRow, TInputList &list)
{
    // With three station rows the second is also the last but one, and with two the first
    // two are the last two: those stations are in the list already and are not read again.
    TInputStation *c = nullptr;
    if (lastRow - 2 > 3) {
        auto added = ReadOuterStation(fill, lastRow - 2);
        added->HasAngle = true;
        added->IsHorizontalControl = added->HasCoordinates;
        c = added.get();
        list.Add(std::move(added));
    } else if (lastRow - 2 == 3) {
        c = list.Station(1);
    }
    if (lastRow > 3 && c != nullptr) {
        auto d = ReadOuterStation(fill, lastRow);
        d->HasAngle = false;
        d->IsHorizontalControl = d->HasCoordinates && !c->HasCoordinates;
        list.Add(std::move(d));
    } else if (lastRow == 3) {
        // Two stations: the second one is the last.
        TInputStation *a = list.Station(0);
        TInputStation *d = list.Station(1);
        d->HasAngle = false;
        d->IsHorizontalControl = d->HasCoordinates && !a->HasCoordinates;
    }
}

void TGridInput::ReadMiddleStations(const TFillGrid &fill, int lastRow, TInputList &list)
{
    int position = 2;
    for (int s = 5; s < lastRow - 2; s += 2) {
        auto station = std::make_unique<TInputStation>();
        station->Name = Trimmed(fill, StationColumn, s);
        list.Insert(position++, std::move(station));
    }
}

void TGridInput::ReadAngles(const TFillGrid &fill, int lastRow, TInputList &list)
{
    int k = 1;
    for (int r = 3; r < lastRow - 1; r += 2, ++k) {
        const std::string text = Trimmed(fill, AngleColumn, r);
        TInputStation *station = list.Station(k);
        station->HorizontalAngle = IsBlank(text) ? 0.0 : PackedDMSToDeg(Number(text, AngleColumn, r));
        station->HasAngle = true;
    }
}

void TGridInput::ReadLegs(const TFillGrid &fill, int lastRow, TInputList &list)
{
    for (int r = 2, i = 0; r < lastRow; r += 2, i += 2) {
        auto leg = std::make_unique<TInputLink>();
        const std::string text = Trimmed(fill, DistanceColumn, r);
        leg->HasDistance = true;
        leg->ShowDistance = true;
        leg->DistanceMeasured = true;
        leg->HorizontalDistance = IsBlank(text) ? 0.0 : Number(text, DistanceColumn, r);
        leg->FromName = list.Station(i)->Name;
        leg->ToName = list.Station(i + 1)->Name;
        list.Insert(i + 1, std::move(leg));
    }

    ApplyControlDistance(*list.Link(1), *list.Station(0), *list.Station(2));
    const int n = list.Count();
    ApplyControlDistance(*list.Link(n - 2), *list.Station(n - 1), *list.Station(n - 3));
}

void TGridInput::ReadAzimuths(const TFillGrid &fill, int lastRow, TInputList &list)
{
    for (int i = 0; i < lastRow - 1; i += 2) {
        const int r = i + 2;
        const TInputStation *from = list.Station(i);
        const TInputStation *to = list.Station(i + 2);
        TInputLink *leg = list.Link(i + 1);
        if (from->HasCoordinates && to->HasCoordinates) {
            leg->ControlAzimuth = AzimuthOf(from->Northing, from->Easting, to->Northing, to->Easting);
            leg->HasControlAzimuth = true;
        } else {
            const std::string text = Trimmed(fill, AzimuthColumn, r);
            if (!IsBlank(text)) {
                leg->ControlAzimuth = PackedDMSToDeg(Number(text, AzimuthColumn, r));
                leg->HasControlAzimuth = true;
            } else {
                leg->HasControlAzimuth = false;
            }
        }
        leg->ShowAzimuth = true;
    }

    const int n = list.Count();
    const bool closingCoordinates = list.Station(n - 3)->HasCoordinates || list.Station(n - 1)->HasCoordinates;
    OpenTraverse = !closingCoordinates && !list.Link(n - 2)->HasControlAzimuth ? 1 : 0;
}

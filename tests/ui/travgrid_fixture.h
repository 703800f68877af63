// An input-grid worksheet in its empty state, for the tests of the grid's text and input list.
#pragma once

#include "sheet/worksheet.h"
#include "ui/travgridlines.h"

#include <string>

namespace testgrid {

inline const std::string Marker(travgrid::BlockedCellText);

// Titles, station numbers and the blocked-cell pattern of a new grid (2000 x 26).
inline sheet::Worksheet MakeEmptyGrid()
{
    using namespace travgrid;
    sheet::Worksheet ws(DataRowCount, GridColCount);
    for (int c = 0; c < DataColCount; ++c)
        ws.WriteText(0, c, std::string(ColumnTitles[c]));
    for (int r = 3; r <= DataRowCount - 1; r += 2)
        ws.WriteText(r - 2, 0, std::to_string(r / 2));
    for (int r = 0; r < DataRowCount; ++r)
        for (int c = 0; c < GridColCount; ++c)
            if (BlockedInEmptyGrid(r, c))
                ws.WriteText(r, c, Marker);
    return ws;
}

// Types a text into a cell the way the grid stores it.
inline void Type(sheet::Worksheet &ws, int row, int col, const std::string &text)
{
    travgrid::WriteCellText(ws, row, col, text);
}

// Types a station row: name, angle, northing, easting (empty texts leave the cell empty).
inline void TypeStation(sheet::Worksheet &ws, int row, const std::string &name, const std::string &angle = {},
                        const std::string &north = {}, const std::string &east = {})
{
    Type(ws, row, travgrid::StationColumn, name);
    if (row != 1)
        Type(ws, row, travgrid::AngleColumn, angle);
    Type(ws, row, travgrid::NorthingColumn, north);
    Type(ws, row, travgrid::EastingColumn, east);
}

// Types a leg row: control azimuth and distance.
inline void TypeLeg(sheet::Worksheet &ws, int row, const std::string &azimuth, const std::string &distance)
{
    Type(ws, row, travgrid::AzimuthColumn, azimuth);
    Type(ws, row, travgrid::DistanceColumn, distance);
}

} // namespace testgrid

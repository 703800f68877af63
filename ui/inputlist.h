// Building the computation's input list from the input grid's cells.
//
// The grid is read from its worksheet with the coordinates documented in ui/travgridlines.h:
// station rows 1, 3, 5, ... and leg rows 2, 4, ... between them; column 1 the station name,
// 2 the observed angle (packed DDD.MMSSss), 3 the leg's control azimuth (packed), 4 the leg's
// horizontal distance, 5 and 6 the control northing and easting.
#pragma once

#include "engine/datamanager.h"
#include "sheet/worksheet.h"

#include <stdexcept>
#include <string>
#include <vector>

// Cell texts of the traverse columns, indexed [column][row].
using TFillGrid = std::vector<std::vector<std::string>>;

class TGridInput {
public:
    TGridInput() = default;
    TGridInput(const TGridInput &) = delete;
    TGridInput &operator=(const TGridInput &) = delete;

    // The list the conversion fills. It lives as long as this object; ResetInputList empties it.
    TInputList InputList;
    // Whether the last conversion found at least two station rows.
    bool InputValid = false;
    // The number of station rows the last conversion found: from the first row down to the
    // first station row without a name.
    int StationCount() const { return FStationCount; }
    // 1 when the traverse has no closing control, else 0; kept when too few rows are found.
    int OpenTraverse = 0;
    // Snapshot of the cell texts taken at the start of each conversion.
    TFillGrid FillGrid;

    // Empties the input list for the next conversion. Always true.
    bool ResetInputList();

    // Takes the snapshot of the worksheet and fills InputList with the traverse (replacing what
    // it held), and returns it. When a parsed cell holds a text that is not a number, or a
    // control station has one coordinate without the other, the list is left empty and
    // LastError() tells the station or leg and the column (and the text that is no number).
    TInputList &GetInputList(const sheet::Worksheet &ws);
    // Empty when the last conversion succeeded.
    const std::string &LastError() const { return FLastError; }
    // The cell LastError() names (worksheet coordinates); -1 when the conversion succeeded.
    int ErrorRow() const { return FErrorRow; }
    int ErrorColumn() const { return FErrorColumn; }

    // The steps of the conversion.
    void GridToFill(const sheet::Worksheet &ws);
    // Throws TGridCellError (below) for a parsed cell that is not a number and for a control
    // station with only one of its coordinates.
    void BuildInputList(const TFillGrid &fill, TInputList &list);
    // The last station row L (0 when there is none); sets InputValid.
    int CountRows(const TFillGrid &fill);
    void ReadFirstStations(const TFillGrid &fill, int lastRow, TInputList &list);
    void ReadLastStations(const TFillGrid &fill, int lastRow, TInputList &list);
    void ReadMiddleStations(const TFillGrid &fill, int lastRow, TInputList &list);
    void ReadAngles(const TFillGrid &fill, int lastRow, TInputList &list);
    void ReadLegs(const TFillGrid &fill, int lastRow, TInputList &list);
    void ReadAzimuths(const TFillGrid &fill, int lastRow, TInputList &list);

private:
    std::string FLastError;
    int FErrorRow = -1;
    int FErrorColumn = -1;
    int FStationCount = 0;
};

// A cell the traverse cannot be read from (a text that is not a number, a control coordinate
// missing beside the other one), with the message that names it.
class TGridCellError : public std::runtime_error {
public:
    TGridCellError(int row, int column, const std::string &message);
    int Row() const { return FRow; }
    int Column() const { return FColumn; }

private:
    int FRow;
    int FColumn;
};

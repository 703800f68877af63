// Traverse computation: angular adjustment, reduction to the UTM grid, latitudes and
// departures, compass-rule adjustment, result lines and summary.
//
// Usage: set OnLog, the layout (SetOutputFormat), OpenTraverse, FileName, the three records and InputList,
// call Compute() once, then read OutputLines, CalcList and Summary. BuildOutput may be
// called again later to write the lines in the other layout.
#pragma once

#include "engine/datamanager.h"
#include "engine/resultlayout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TComputation;

// Receives every log line; the line is passed by reference.
using TLogEvent = std::function<void(TComputation &sender, std::string &line)>;

// Constants of the ellipsoid used for the reduction to the UTM grid.
struct TEllipsoidConstants {
    double K0 = 0;              // central scale factor
    double SemiMajorAxis = 0;   // a, metres
    double SemiMinorAxis = 0;   // b, metres
    double ThirdFlattening = 0; // n
    double InvFlattening = 0;   // 1/f
    double Flattening = 0;      // f
    double E2 = 0;              // first eccentricity squared
};

class TComputation {
public:
    TComputation();
    ~TComputation();
    TComputation(const TComputation &) = delete;
    TComputation &operator=(const TComputation &) = delete;

    TLogEvent OnLog;
    // The layout of the result lines (simple at first).
    TResultLayout OutputFormat() const { return FOutputFormat; }
    void SetOutputFormat(TResultLayout layout) { FOutputFormat = layout; }
    // The list to compute; set by the caller, never changed or freed here.
    const TInputList *InputList = nullptr;
    // The computed list; created by PrepareData, owned.
    std::unique_ptr<TCalcList> CalcList;
    // List indices of the legs that carry a control azimuth, ascending.
    TLongintArray ControlAzimuthLinks;
    TdoubleArray ErrorAngles;      // angular misclosure per section, degrees
    TdoubleArray CorrectionAngles; // correction of each angle of a section, degrees
    TUTMSettings UTMSettings = MakeUTMSettings();
    TProjectInfo ProjectInfo = MakeProjectInfo();
    TDatumInfo DatumInfo = MakeDatumInfo();
    TEllipsoidConstants Ellipsoid;
    double SumLatitude = 0;
    double SumDeparture = 0;
    double ErrorNorthing = 0;
    double ErrorEasting = 0;
    double LinearClosure = 0;
    double ClosingRatio = 0;
    double SumObservedDistance = 0;
    double SumGridDistance = 0;
    double MeanLatitude = 0;
    bool PrepareOK = false;
    std::vector<std::string> OutputLines;
    std::int32_t ClosedStationIndex = 0;
    std::int32_t FirstStationIndex = 0;
    std::string FileName;
    TSummaryResult Summary;
    // 0 = closed traverse; any other value = open traverse.
    std::int32_t OpenTraverse = 0;

    // Runs every step in order. When the input is refused, or the carried coordinates run
    // out of range, it stops after logging why: PrepareOK False, no computed list, no
    // result lines, an empty summary.
    void Compute();

    // Checks the input and copies it into CalcList. False when the input is refused.
    bool PrepareData();
    void AssignHorizontalControl();
    void ComputeErrorAngle();
    void CorrectHorizontalAngles();
    void AdjustAzimuths();
    void ComputeOpenAzimuths();

    void InitEllipsoid(const TDatumInfo &datum, TEllipsoidConstants &constants) const;
    // Latitude (radians) whose meridian arc equals northing / k0.
    double FootpointLatitude(const TEllipsoidConstants &constants, double northing) const;
    // Grid distance of a leg from its start (northing, easting), horizontal distance,
    // azimuth (degrees) and the mean elevation; hands back the footpoint latitude (radians).
    double ComputeGridDistance(double northing, double easting, double distance, double azimuth, double meanElevation,
                               double &footpointLatitude) const;

    void ComputeLatDep();
    void SumLatDep();
    void ComputeClosure();
    void CorrectLatDep();
    void AdjustCoordinates();
    void CheckLoopTraverse();
    void SetControlLegGridDistances();

    // Appends one result line per item of the list, in the layout OutputFormat() gives.
    void BuildOutput(std::vector<std::string> &lines, const TCalcList &list);
    // The computed list's result lines in the given layout, whatever layout is selected
    // (the export and the printed report always take the simple one). Logs nothing; empty
    // before a computation.
    std::vector<std::string> ResultLinesIn(TResultLayout layout);
    void FillSummary();

private:
    TResultLayout FOutputFormat = TResultLayout::Simple;
    void Log(std::string line);
    void WriteLines(std::vector<std::string> &lines, const TCalcList &list, TResultLayout layout);
    // Sum of the distances the compass rule spreads the misclosure over.
    double ClosureDistance() const;
    // Set by ComputeLatDep when the carried coordinates leave the range the computation
    // can represent; Compute then stops.
    bool FOutOfRange = false;
    // Drops what a computation that cannot finish has made.
    void Abandon();
    // The items of CalcList by index, as PrepareData made them (nullptr for the other kind).
    std::vector<TCalcStation *> FStations;
    std::vector<TCalcLink *> FLinks;
    TCalcStation *StationAt(int index) const
    {
        return index >= 0 && index < static_cast<int>(FStations.size()) ? FStations[static_cast<std::size_t>(index)]
                                                                        : nullptr;
    }
    TCalcLink *LinkAt(int index) const
    {
        return index >= 0 && index < static_cast<int>(FLinks.size()) ? FLinks[static_cast<std::size_t>(index)]
                                                                     : nullptr;
    }
};

// Builds input lists the way the input grid does, and runs a computation with its log
// collected, for the computation tests.
#pragma once

#include "engine/computation.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Northing, then easting, in the order brace initialisers list them.
struct Coords {
    double N;
    double E;
};

// Calls must alternate Station, Leg, Station. A leg takes its FromName from the last station and
// gets its ToName only when the next Station call arrives, so a list ending in Leg leaves that
// link's ToName unset.
class TraverseBuilder {
public:
    // A station; an angle makes HasAngle True, coordinates make HasCoordinates and
    // CoordinatesValid True.
    TraverseBuilder &Station(const std::string &name, std::optional<double> angle = {},
                             std::optional<Coords> coords = {}, bool control = false)
    {
        auto s = std::make_unique<TInputStation>();
        s->Name = name;
        if (angle) {
            s->HasAngle = true;
            s->HorizontalAngle = *angle;
        }
        if (coords) {
            s->HasCoordinates = s->CoordinatesValid = true;
            s->Northing = coords->N;
            s->Easting = coords->E;
        }
        s->IsHorizontalControl = control;
        // Closes the leg added just before. FPendingLeg points into a link that List owns, and
        // moving the unique_ptr into List does not move the link itself.
        if (FPendingLeg != nullptr) {
            FPendingLeg->ToName = name;
            FPendingLeg = nullptr;
        }
        FLastName = name;
        List.Add(std::move(s));
        return *this;
    }
    // A leg; measured False stands for a distance worked out from control coordinates.
    TraverseBuilder &Leg(double distance, bool measured = true, std::optional<double> azimuth = {})
    {
        auto l = std::make_unique<TInputLink>();
        l->FromName = FLastName;
        l->HasDistance = l->ShowDistance = true;
        l->DistanceMeasured = measured;
        l->HorizontalDistance = distance;
        if (azimuth) {
            l->HasControlAzimuth = true;
            l->ControlAzimuth = *azimuth;
        }
        l->ShowAzimuth = true;
        FPendingLeg = l.get();
        List.Add(std::move(l));
        return *this;
    }

    TInputList List;

private:
    // Non-owning; null when no leg is waiting for its end station.
    TInputLink *FPendingLeg = nullptr;
    std::string FLastName;
};

// The OnLog lambda holds this, so a CompRun must stay where it was constructed for Log to fill.
struct CompRun {
    std::unique_ptr<TComputation> Comp = std::make_unique<TComputation>();
    std::vector<std::string> Log;

    CompRun()
    {
        Comp->OnLog = [this](TComputation &, std::string &line) { Log.push_back(line); };
    }
    CompRun &Closed(bool closed = true)
    {
        // OpenTraverse is 0 for a closed traverse and 1 for an open one.
        Comp->OpenTraverse = closed ? 0 : 1;
        return *this;
    }
    CompRun &OnGridMeanElevation(double elevation, double a = 6378137.0, double invF = 298.257223563)
    {
        Comp->UTMSettings.OnUTM = true;
        Comp->UTMSettings.UseMeanElevation = true;
        Comp->UTMSettings.MeanElevation = elevation;
        Comp->DatumInfo.SemiMajorAxis = a;
        Comp->DatumInfo.InvFlattening = invF;
        return *this;
    }
    CompRun &OnGridFactor(double factor)
    {
        Comp->UTMSettings.OnUTM = true;
        Comp->UTMSettings.ScaleFactor = factor;
        return *this;
    }
    CompRun &Compute(const TInputList &list, TResultLayout layout = TResultLayout::Simple)
    {
        Comp->SetOutputFormat(layout);
        Comp->FileName = "/data/traverse.trv";
        // Only a pointer is stored, so list must stay alive for as long as Comp may read it.
        Comp->InputList = &list;
        Comp->Compute();
        return *this;
    }
    // Dereference station or link i without a check; call these only after Compute has produced
    // CalcList.
    TCalcStation &St(int i) const { return *Comp->CalcList->Station(i); }
    TCalcLink &Lg(int i) const { return *Comp->CalcList->Link(i); }
};

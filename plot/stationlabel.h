// The angle of a station's label in the traverse plot.
#pragma once

class TCalcLink;
class TCalcStation;

// Degrees clockwise from north, above 0 up to 180: for a station with an observed angle, the
// bisector of its adjusted angle, taken from the adjusted azimuth of the leg that leaves it
// (90 when no leg does); 90 (level) for a station without an angle.
double StationLabelRotation(const TCalcStation &station, const TCalcLink *leaving);

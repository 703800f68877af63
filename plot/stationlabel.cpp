#include "plot/stationlabel.h"

#include "engine/datamanager.h"
#include "engine/surveyutils.h"

double StationLabelRotation(const TCalcStation &station, const TCalcLink *leaving)
{
    if (!station.HasAngle)
        return 90;
    // The back azimuth of the leaving leg, turned by half the angle.
    const double back = NextAzimuth(360, leaving ? leaving->AdjustedAzimuth : 90);
    double r = NextAzimuth(360 - station.AdjustedAngle * 0.5, back);
    if (r > 180)
        r -= 180;
    return r;
}

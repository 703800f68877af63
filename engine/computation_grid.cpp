// Reduction of horizontal distances to the UTM grid (northern hemisphere, k0 = 0.9996,
// false easting 500000 m, northings from the equator).
#include "engine/computation.h"

#include "engine/surveyutils.h"

#include <cmath>

void TComputation::InitEllipsoid(const TDatumInfo &datum, TEllipsoidConstants &constants) const
{
    constants = TEllipsoidConstants{};
    constants.K0 = 0.9996;
    constants.SemiMajorAxis = datum.SemiMajorAxis;
    constants.InvFlattening = datum.InvFlattening;
    // A datum without a positive axis and inverse flattening has no ellipsoid; the derived
    // constants then stay 0 (the computation refuses such a datum where it needs one).
    if (!(datum.SemiMajorAxis > 0 && datum.InvFlattening > 0 && std::isfinite(datum.SemiMajorAxis) &&
          std::isfinite(datum.InvFlattening)))
        return;
    const double a = constants.SemiMajorAxis;
    constants.Flattening = 1.0 / constants.InvFlattening;
    const double b = (1.0 - constants.Flattening) * a;
    constants.SemiMinorAxis = b;
    constants.E2 = (a * a - b * b) / (a * a);
    constants.ThirdFlattening = (a - b) / (a + b);
}

double TComputation::FootpointLatitude(const TEllipsoidConstants &c, double northing) const
{
    const double n = c.ThirdFlattening;
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n3 * n;
    const double n5 = n4 * n;
    const double c0 = (1.0 + n2 / 4.0) + n4 / 64.0;
    const double mu = (1.0 / (c0 * c.SemiMajorAxis * c.K0)) * ((1.0 + n) * northing);
    const double c2 = 3.0 / 2.0 * n - 27.0 / 32.0 * n3 + 1.0 / 2.0 * n5;
    const double c4 = 21.0 / 16.0 * n2 - 55.0 / 32.0 * n4;
    const double c6 = 151.0 / 96.0 * n3 - 417.0 / 128.0 * n5;
    return mu + c2 * std::sin(2.0 * mu) + c4 * std::sin(4.0 * mu) + c6 * std::sin(6.0 * mu);
}

double TComputation::ComputeGridDistance(double northing, double easting, double distance, double azimuth,
                                         double meanElevation, double &footpointLatitude) const
{
    const TEllipsoidConstants &c = Ellipsoid;
    const double phi1 = FootpointLatitude(c, northing);
    footpointLatitude = phi1;
    const double sinPhi = std::sin(phi1);
    // Geometric mean radius of curvature at the footpoint latitude.
    const double r = (std::sqrt(1.0 - c.E2) * c.SemiMajorAxis) / (1.0 - c.E2 * sinPhi * sinPhi);
    const double h = 1.0 - meanElevation / r; // elevation factor
    const double x1 = easting - 500000.0;
    const double d1 = (1.0 + (x1 * x1) / (2.0 * r * r)) * c.K0 * h * distance;
    const double x2 = (easting + std::sin(DegToRad(azimuth)) * d1) - 500000.0;
    return (1.0 + (x1 * x1 + x1 * x2 + x2 * x2) / (6.0 * r * r)) * c.K0 * h * distance;
}

/*
 * Builds the report's default block fonts, each in ReportFontCharSet, and the default twelve
 * table-header titles, whose parts are separated by a carriage return.
 */
#include "output/report/drawoptions.h"

TFontSpec TDrawOptions::BlockFont(const char *name, int size, bool bold, bool italic)
{
    TFontSpec f;
    f.Name = name;
    f.Size = size;
    f.Bold = bold;
    f.Italic = italic;
    // Only the name, size and the two style flags vary between block fonts; the character set is
    // always the report's.
    f.CharSet = ReportFontCharSet;
    return f;
}

std::vector<std::string> TDrawOptions::DefaultColumnTitles()
{
    return {"No.",
            "Station",
            "Observed\rAngle",
            "Corr.\r(sec)",
            "Adjusted\rAngle",
            "Adjusted\rAzimuth",
            "Observed\rDistance",
            "Grid\rDistance",
            "Lat.",
            "Dep.",
            "Correction\rLat.\rDep.",
            "Adjusted Coordinate\rNorthing\rEasting"};
}

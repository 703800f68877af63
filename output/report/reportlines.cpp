/*
 * Supplies simple-layout result lines for the report, reusing existing lines when already simple.
 */
#include "output/report/reportlines.h"

std::vector<std::string> ReportLines(TComputation &computation)
{
    if (computation.OutputFormat() == TResultLayout::Simple)
        return computation.OutputLines;
    return computation.ResultLinesIn(TResultLayout::Simple);
}

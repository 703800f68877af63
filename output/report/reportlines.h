// The result lines the printed report's table reads.
#pragma once

#include "engine/computation.h"

#include <string>
#include <vector>

// The computation's result lines in the simple layout (13 fields), whichever layout it wrote
// them in: its own lines when it wrote the simple layout, else lines written again from its
// computed list (without log lines). Empty when nothing was computed.
std::vector<std::string> ReportLines(TComputation &computation);

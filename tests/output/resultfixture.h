// A traverse result for the worksheet tests: the records and result lines of a closed
// traverse of two sections on the UTM grid.
#pragma once

#include "output/resultsheet.h"

#include <string>
#include <vector>

namespace resultfixture {

struct Result {
    TProjectInfo project{};
    TUTMSettings utm{};
    TSummaryResult summary;
    std::vector<std::string> lines;
    bool prepared = false; // the computation accepted the input
};

// The traverse computed, with its result lines in the simple (mode 0) or the full (mode 1)
// layout (the values of TResultLayout).
Result Computed(int mode);

// Lays the result out as the main window does, in the layout of mode.
void Build(TResultSheetLayout &layout, int mode, const Result &result);

} // namespace resultfixture

// Results for the export tests: a synthetic one whose every text is known in advance, and a
// computed traverse in either layout.
#pragma once

#include "engine/computation.h"
#include "output/excel/excelautomation.h"
#include "output/excel/workbookmodel.h"
#include "tests/engine/traverse_builder.h"

#include <memory>
#include <string>
#include <vector>

namespace excelfixture {

struct Records {
    TProjectInfo project = MakeProjectInfo();
    TUTMSettings utm = MakeUTMSettings();
    TSummaryResult summary;
    std::vector<std::string> lines;
};

// Project "P1" at a place with a Thai name, organisation "ORG", one section (error 1.44",
// correction -1.44"), off the grid, and three simple-layout lines: station A with coordinates,
// a leg, station B with an angle.
Records Synthetic();

// The project texts of both fixtures.
TProjectInfo Project();

// A computation with the input list it reads: the computation keeps a pointer to the list, so
// the two go together, and the computation goes first.
struct ComputedTraverse {
    std::unique_ptr<TraverseBuilder> input;
    std::unique_ptr<TComputation> computation;

    TComputation *operator->() const { return computation.get(); }
    TComputation &operator*() const { return *computation; }
};

// A closed traverse of one section between two control azimuths on the UTM grid with a mean
// elevation: stations A, B, P1, P2, C, D (eleven lines), computed in the given layout
// (0 simple, 1 full). Its log collects into *log when given.
ComputedTraverse Computed(int layout, std::vector<std::string> *log = nullptr);

// The exporter set up with the records, as the main window sets it up.
void Load(TExcelAutomation &x, const Records &r, const std::vector<std::string> &lines,
          const std::string &fileName = "TRAV1.XLS");

// The value written into a cell of the sheet, as UTF-8 ("" when none).
std::string Value(const excel::SheetModel &sheet, int row, int column);

// An exporter on a recording connector, with the percentages it reports.
struct Recorded {
    excel::RecordingConnector *connector = nullptr; // owned by x
    std::unique_ptr<TExcelAutomation> x;
    std::shared_ptr<std::vector<int>> percents = std::make_shared<std::vector<int>>();
};
Recorded MakeRecorded();

} // namespace excelfixture

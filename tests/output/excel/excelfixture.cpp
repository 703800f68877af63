/*
 * Builds the fixtures shared by the export tests: fixed project texts, a synthetic result whose
 * lines are typed out, a traverse actually run through TComputation, and an exporter wired to a
 * recording connector. Load copies a result into the exporter's fields, keeping only a pointer to
 * the lines. Value reads a written cell back as UTF-8.
 */
#include "tests/output/excel/excelfixture.h"

#include "engine/surveyutils.h"

#include <cmath>

namespace excelfixture {

TProjectInfo Project()
{
    TProjectInfo p = MakeProjectInfo();
    SetFixedText(p.ProjectName, u"P1");
    SetFixedText(p.Organization, u"ORG");
    SetFixedText(p.Location, u"ลพบุรี");
    SetFixedText(p.LoopNo, u"1");
    SetFixedText(p.SurveyedDate, u"2024-01-02");
    SetFixedText(p.FromStation, u"A");
    SetFixedText(p.ToStation, u"B");
    return p;
}

Records Synthetic()
{
    Records r;
    r.project = Project();
    r.utm.OnUTM = false;
    // Angles are in degrees: 0.0004 times 3600 is the 1.44" error the sheet prints.
    r.summary.ErrorAngles = {0.0004};
    r.summary.CorrectionAngles = {-0.0004};
    r.summary.SumObservedDistance = 1234.5678;
    r.summary.SumGridDistance = 0;
    r.summary.ErrorNorthing = 0.03;
    r.summary.ErrorEasting = -0.04;
    r.summary.LinearClosure = 0.05;
    r.summary.ClosingRatio = 24691.356;
    r.summary.LineCount = 3;
    // Tab-separated simple-layout lines; field k of each line lands in column k + 1 of the sheet.
    r.lines = {
        "A\t\t\t\t\t\t\t\t\t\t\t1000.00000000\t5000.00000000\t",
        "\t\t\t\t45.00000\t141.421\t\t100.00000000\t100.00000000\t0.00100000\t-0.00100000\t\t\t\t",
        "B\t90.00000\t-1.44000\t89.99960\t\t\t\t\t\t\t\t1100.00100000\t5099.99900000\t",
    };
    return r;
}

ComputedTraverse Computed(int layout, std::vector<std::string> *log)
{
    // The true figure: A-B due east, B-P1 at 45 degrees, P1-P2 and P2-C, C-D due east again.
    // Every angle is read 3" too large; the distances are a few centimetres off.
    constexpr double Sec = 1.0 / 3600.0;
    const double n0 = 1500000, e0 = 600000;
    // The turning angles at P1 and C add up to 360 degrees.
    const double angleP1 = 243.43494882292201, angleC = 116.56505117707799;
    auto b = std::make_unique<TraverseBuilder>();
    // The B-P1 leg is 100 times root 2, about 141.421 m, entered 2 cm long as 141.441.
    b->Station("A", {}, Coords{n0, e0 - 200})
        .Leg(200, false, 90)
        .Station("B", 135 + 3 * Sec, Coords{n0, e0}, true)
        .Leg(std::sqrt(2.0) * 100 + 0.02)
        .Station("P1", angleP1 + 3 * Sec)
        .Leg(std::sqrt(250.0 * 100) + -0.01)
        .Station("P2", 225 + 3 * Sec)
        .Leg(std::sqrt(12500.0) + 0.015)
        .Station("C", angleC + 3 * Sec, Coords{n0 - 50, e0 + 300}, true)
        .Leg(150, false, 90)
        .Station("D", {}, Coords{n0 - 50, e0 + 450});

    // input is moved in before computation is pointed at its List; moving the unique_ptr leaves
    // the builder, and so the List, at the same address.
    ComputedTraverse t{std::move(b), std::make_unique<TComputation>()};
    TComputation *comp = t.computation.get();
    if (log != nullptr)
        comp->OnLog = [log](TComputation &, std::string &line) { log->push_back(line); };
    // 0 makes the traverse closed between the control azimuths given on A-B and C-D.
    comp->OpenTraverse = 0;
    comp->SetOutputFormat(static_cast<TResultLayout>(layout));
    comp->UTMSettings.OnUTM = true;
    comp->UTMSettings.UseMeanElevation = true;
    comp->UTMSettings.MeanElevation = 35.25;
    comp->DatumInfo.SemiMajorAxis = 6378137.0;
    comp->DatumInfo.InvFlattening = 298.257223563;
    comp->FileName = "loop7.trv";
    comp->InputList = &t.input->List;
    comp->Compute();
    return t;
}

void Load(TExcelAutomation &x, const Records &r, const std::vector<std::string> &lines, const std::string &fileName)
{
    x.FileName = fileName;
    x.ProjectInfo = r.project;
    x.UTMSettings = r.utm;
    x.Summary = r.summary;
    x.OutputLines = &lines;
}

std::string Value(const excel::SheetModel &sheet, int row, int column)
{
    const excel::CellModel *cell = sheet.Find(row, column);
    // A cell never written gives null, and so the empty text.
    return cell ? Utf16ToUtf8(cell->value) : std::string();
}

Recorded MakeRecorded()
{
    Recorded r;
    auto connector = std::make_unique<excel::RecordingConnector>();
    // The raw pointer is taken before ownership moves into the exporter; it stays valid for as
    // long as r.x lives.
    r.connector = connector.get();
    r.x = std::make_unique<TExcelAutomation>(std::move(connector));
    // The lambda copies the shared pointer, so the list it fills stays shared with r after r is
    // returned by value; capturing r itself would leave a dangling reference.
    r.x->OnProgress = [percents = r.percents](TExcelAutomation &, std::int32_t &p) { percents->push_back(p); };
    return r;
}

} // namespace excelfixture

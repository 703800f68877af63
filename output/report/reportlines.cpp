#include "output/report/reportlines.h"

#include <utility>

std::vector<std::string> ReportLines(TComputation &computation)
{
    if (computation.OutputFormat != 1)
        return computation.OutputLines;
    std::vector<std::string> lines;
    if (!computation.CalcList)
        return lines;
    // BuildOutput writes the layout OutputFormat names and logs as it goes; both are put
    // back as they were, also when it throws.
    struct Restore {
        TComputation &c;
        std::int32_t format;
        TLogEvent log;
        ~Restore()
        {
            c.OutputFormat = format;
            c.OnLog = std::move(log);
        }
    } restore{computation, computation.OutputFormat, std::move(computation.OnLog)};
    computation.OnLog = nullptr;
    computation.OutputFormat = 0;
    computation.BuildOutput(lines, *computation.CalcList);
    return lines;
}

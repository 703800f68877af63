// The writers built into the program. Use them through WriterRegistry::Default(); the
// factories and the text forms are here for the registry, the tests and the benchmark.
#pragma once

#include "sheet/io/registry.h"

namespace sheet::io {

std::unique_ptr<SpreadsheetWriter> MakeXlsxWriter();
std::unique_ptr<SpreadsheetWriter> MakeOdsWriter();
// Comma-separated values, UTF-8, quoting as RFC 4180; delimiter must not be '"', CR or LF.
std::unique_ptr<SpreadsheetWriter> MakeCsvWriter(char delimiter = ',');
std::unique_ptr<SpreadsheetWriter> MakeWikiTableWriter();

// The whole file content of the text formats.
std::string CsvText(const Worksheet &ws, char delimiter = ',');
std::string WikiTableText(const Worksheet &ws, std::vector<std::string> *warnings = nullptr);

} // namespace sheet::io

// Writers of the binary spreadsheet formats: Excel 97-2003 (BIFF8 in a compound file,
// stream "Workbook"), Excel 5 (BIFF5, stream "Book") and Excel 2.1 (a bare BIFF2 stream).
// Each writes as much of the worksheet as its version can express; formatting a version
// lacks falls back to the default, texts it cannot hold in full are written as far as
// possible and every such loss is reported.
#pragma once

#include "sheet/io/registry.h"
#include "sheet/worksheet.h"

#include <memory>

#include <string>
#include <vector>

namespace sheet::io {

enum class XlsVersion { Excel97, Excel5, Excel21 };

// The bytes of the file. Messages about cell values and texts that could not be written
// as they are (cut texts, characters outside the code page, cells beyond the version's
// sheet size) are appended to `losses`, one message per problem.
std::string BuildXls(const Worksheet &ws, XlsVersion version, std::vector<std::string> &losses);

// Writes the file atomically: on failure the target is untouched, `error` says why and
// the result is false.
bool WriteXls(const Worksheet &ws, const std::string &path, XlsVersion version, std::string &error,
              std::vector<std::string> &losses);

// The writer of a version for the registry; its warnings are the losses above.
std::unique_ptr<SpreadsheetWriter> MakeXlsWriter(XlsVersion version);

} // namespace sheet::io

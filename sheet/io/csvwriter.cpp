// Comma-separated values (RFC 4180): UTF-8, records ended by CR LF, a field quoted when it
// holds the delimiter, a double quote or a line break, quotes inside doubled. A CSV file has
// no merges and no formats: a merged range gives its value in its top-left cell, and numbers
// are written as their cells show them, without thousands separators.
#include "base/atomicfile.h"
#include "sheet/io/writers.h"
#include "sheet/io/writerutil.h"

#include <cmath>

namespace sheet::io {

namespace {

void AppendField(std::string &out, const std::string &field, char delimiter)
{
    bool quote = false;
    for (char ch : field)
        if (ch == delimiter || ch == '"' || ch == '\r' || ch == '\n') {
            quote = true;
            break;
        }
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (char ch : field) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

class CsvWriter final : public SpreadsheetWriter {
public:
    explicit CsvWriter(char delimiter) : FDelimiter(delimiter) {}
    FileFormat Format() const override { return FileFormat::Csv; }
    bool Write(const Worksheet &ws, const std::string &path, std::string &error,
               std::vector<std::string> *warnings) const override
    {
        if (FDelimiter == '"' || FDelimiter == '\r' || FDelimiter == '\n' || FDelimiter == '\0') {
            error = WriteError(path, "the CSV delimiter cannot be a double quote or a line break.");
            return false;
        }
        (void)warnings;
        std::string reason;
        if (!WriteFileAtomically(path, CsvText(ws, FDelimiter), reason)) {
            error = WriteError(path, reason);
            return false;
        }
        return true;
    }

private:
    char FDelimiter;
};

} // namespace

std::string CsvText(const Worksheet &ws, char delimiter)
{
    const Extent e = ValueExtent(ws);
    std::string out;
    out.reserve(static_cast<std::size_t>(e.rows) * static_cast<std::size_t>(e.cols) * 8);
    std::string field;
    for (int r = 0; r < e.rows; ++r) {
        for (int c = 0; c < e.cols; ++c) {
            if (c > 0)
                out += delimiter;
            const Cell &cell = ws.CellAt(r, c);
            switch (cell.kind) {
            case CellKind::Text: AppendField(out, ValidUtf8(cell.text), delimiter); break;
            case CellKind::Number:
                AppendField(out, PlainNumberText(cell.number, ws.Format(cell.format).numberFormat), delimiter);
                break;
            case CellKind::Empty: break;
            }
        }
        out += "\r\n";
    }
    return out;
}

std::unique_ptr<SpreadsheetWriter> MakeCsvWriter(char delimiter) { return std::make_unique<CsvWriter>(delimiter); }

} // namespace sheet::io

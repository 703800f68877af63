/*
 * Maps each FileFormat to its dialog filter text and extension, and keeps one writer per format in
 * a vector sorted by FileFormat, so the enum's order is the dialog's filter order. Add keeps that
 * sort, At and DialogFilter expose it by position, and ForFileName turns a typed name and a chosen
 * filter position into a writer. Default builds the program's registry on first call.
 */
#include "sheet/io/registry.h"

#include "sheet/io/writers.h"

#include <algorithm>

namespace sheet::io {

const char *FilterText(FileFormat format)
{
    switch (format) {
    case FileFormat::Xlsx: return "Excel XML spreadsheet (*.xlsx)";
    case FileFormat::Excel97: return "Excel 97-2003 spreadsheets (*.xls)";
    case FileFormat::Excel5: return "Excel 5 spreadsheet (*.xls)";
    case FileFormat::Excel21: return "Excel 2.1 spreadsheets (*.xls)";
    case FileFormat::Ods: return "LibreOffice/OpenOffice spreadsheet (*.ods)";
    case FileFormat::Csv: return "Comma-delimited files (*.csv)";
    case FileFormat::WikiTable: return "WikiTable (WikiMedia-Format, *.wikitable_wikimedia)";
    }
    return "";
}

const char *DefaultExtension(FileFormat format)
{
    // Excel97, Excel5 and Excel21 all give "xls", so ForFileName prefers the chosen filter's
    // writer for that extension.
    switch (format) {
    case FileFormat::Xlsx: return "xlsx";
    case FileFormat::Excel97:
    case FileFormat::Excel5:
    case FileFormat::Excel21: return "xls";
    case FileFormat::Ods: return "ods";
    case FileFormat::Csv: return "csv";
    case FileFormat::WikiTable: return "wikitable_wikimedia";
    }
    return "";
}

void WriterRegistry::Add(std::unique_ptr<SpreadsheetWriter> writer)
{
    // A null writer is ignored, so the vector holds no null entries.
    if (!writer)
        return;
    const FileFormat f = writer->Format();
    // Binary search for the first writer whose format is not below f: adding Csv to [Xlsx, Ods,
    // WikiTable] inserts it before WikiTable, so registration order does not matter.
    auto it =
        std::lower_bound(FWriters.begin(), FWriters.end(), f,
                         [](const std::unique_ptr<SpreadsheetWriter> &w, FileFormat x) { return w->Format() < x; });
    if (it != FWriters.end() && (*it)->Format() == f)
        *it = std::move(writer);
    else
        FWriters.insert(it, std::move(writer));
}

const SpreadsheetWriter *WriterRegistry::At(int index) const
{
    // Count is int, so a negative index is rejected before the cast to size_t.
    if (index < 0 || index >= Count())
        return nullptr;
    return FWriters[static_cast<std::size_t>(index)].get();
}

const SpreadsheetWriter *WriterRegistry::FindByFilter(const std::string &filter) const
{
    for (const auto &w : FWriters)
        if (w->FilterText() == filter)
            return w.get();
    return nullptr;
}

const SpreadsheetWriter *WriterRegistry::Find(FileFormat format) const
{
    for (const auto &w : FWriters)
        if (w->Format() == format)
            return w.get();
    return nullptr;
}

namespace {

std::string LowerAscii(std::string text)
{
    for (char &ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

} // namespace

const SpreadsheetWriter *WriterRegistry::ForFileName(std::string &path, int index) const
{
    const SpreadsheetWriter *chosen = At(index);
    if (!chosen)
        return nullptr;
    // The extension of the file-name part only: a folder's name may hold a point too.
    const std::size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    // For "/tmp/a.b/report" the last point lies before nameStart, so the name counts as having no
    // extension; for ".xls" the point sits at nameStart and likewise counts as none.
    const std::size_t dot = path.find_last_of('.');
    const bool hasDot = dot != std::string::npos && dot > nameStart;
    const std::string extension = hasDot ? LowerAscii(path.substr(dot + 1)) : std::string();
    if (!extension.empty()) {
        // With filter Excel5 and "Book.XLS" the chosen writer matches; with filter Xlsx the loop
        // returns the first "xls" writer in format order, Excel97. The path stays as typed.
        if (chosen->DefaultExtension() == extension)
            return chosen;
        for (const auto &w : FWriters)
            if (w->DefaultExtension() == extension)
                return w.get();
    }
    // "report." keeps its point and becomes "report.xlsx"; an unknown extension is kept, so
    // "data.txt" becomes "data.txt.xlsx".
    if (!(hasDot && dot + 1 == path.size()))
        path += '.';
    path += chosen->DefaultExtension();
    return chosen;
}

std::string WriterRegistry::DialogFilter() const
{
    std::string s;
    for (const auto &w : FWriters) {
        if (!s.empty())
            s += ";;";
        s += w->FilterText();
    }
    return s;
}

const WriterRegistry &WriterRegistry::Default()
{
    // Built once, on first call, with thread-safe static initialisation.
    static const WriterRegistry registry = [] {
        WriterRegistry r;
        r.Add(MakeXlsxWriter());
        r.Add(MakeOdsWriter());
        r.Add(MakeCsvWriter(','));
        r.Add(MakeWikiTableWriter());
        AddExcelBinaryWriters(r);
        return r;
    }();
    return registry;
}

} // namespace sheet::io

// The spreadsheet file formats the program saves, one writer per format, listed in the order
// of the save dialog's filters.
#pragma once

#include "sheet/worksheet.h"

#include <memory>
#include <string>
#include <vector>

namespace sheet::io {

// The formats, in the save dialog's order.
enum class FileFormat : int { Xlsx, Excel97, Excel5, Excel21, Ods, Csv, WikiTable };

// The save dialog's filter text of a format, e.g. "Excel XML spreadsheet (*.xlsx)".
const char *FilterText(FileFormat format);
// The file name extension without the dot, e.g. "xlsx".
const char *DefaultExtension(FileFormat format);

class SpreadsheetWriter {
public:
    virtual ~SpreadsheetWriter() = default;

    virtual FileFormat Format() const = 0;
    std::string FilterText() const { return io::FilterText(Format()); }
    std::string DefaultExtension() const { return io::DefaultExtension(Format()); }

    // Writes the worksheet to path, replacing an existing file. On failure (disk full, folder
    // not writable, ...) returns false with a message in error, and leaves no half-written file
    // under path (an existing file stays as it was). warnings, when given, receives one line
    // for everything the format cannot hold and that was written in a degraded form.
    virtual bool Write(const Worksheet &ws, const std::string &path, std::string &error,
                       std::vector<std::string> *warnings = nullptr) const = 0;
};

class WriterRegistry {
public:
    // Adds a writer in its format's place of the dialog order; a writer of the same format is replaced.
    void Add(std::unique_ptr<SpreadsheetWriter> writer);

    int Count() const { return static_cast<int>(FWriters.size()); }
    // The writer at a 0-based position of the dialog's filter list; nullptr when out of range.
    const SpreadsheetWriter *At(int index) const;
    // The writer whose filter text is exactly filter; nullptr when none.
    const SpreadsheetWriter *FindByFilter(const std::string &filter) const;
    const SpreadsheetWriter *Find(FileFormat format) const;
    // The writer for a file name given in the save dialog with the filter at index (0-based),
    // so that the name always says what the file holds: a name whose extension (in any case)
    // is a format's takes that format, the chosen filter's own when several share it (the
    // first of them otherwise); any other name takes the chosen filter's format, and its
    // extension is added to path. nullptr, path unchanged, when index names no filter.
    const SpreadsheetWriter *ForFileName(std::string &path, int index) const;
    // The filter texts in order, joined by ";;" (the form a Qt file dialog takes).
    std::string DialogFilter() const;

    // The program's registry: every writer built into the program, CSV with "," as delimiter.
    static const WriterRegistry &Default();

private:
    std::vector<std::unique_ptr<SpreadsheetWriter>> FWriters; // sorted by Format()
};

// Registers the binary Excel (.xls) writers; defined beside them.
void AddExcelBinaryWriters(WriterRegistry &registry);

} // namespace sheet::io

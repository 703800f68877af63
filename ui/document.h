// The one traverse the main window holds: its three records, the state of its file, the layout
// of its result, and the last computation with its input, result and log. The input grid, a
// widget, stays with the window, which hands the document the grid's rows and input list when a
// command needs them. Dialogs, the plot and the report read the document.
#pragma once

#include "engine/blockfile.h"
#include "engine/computation.h"
#include "engine/datamanager.h"
#include "engine/resultlayout.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDocument {
public:
    TDocument();
    ~TDocument();
    TDocument(const TDocument &) = delete;
    TDocument &operator=(const TDocument &) = delete;

    // The data-format version of the traverse files written, and the program's version (from
    // the build).
    static constexpr double FormatVersion = 2.5;
    double ProgramVersion() const { return FProgramVersion; }
    // The header written at the start of every saved traverse file.
    const TFileHeader &Header() const { return FHeader; }

    // --- the records (every byte zero at first) ---
    const TProjectInfo &ProjectInfo() const { return FProjectInfo; }
    void SetProjectInfo(const TProjectInfo &info) { FProjectInfo = info; }
    const TUTMSettings &UTMSettings() const { return FUTMSettings; }
    void SetUTMSettings(const TUTMSettings &settings) { FUTMSettings = settings; }
    const TDatumInfo &DatumInfo() const { return FDatumInfo; }
    void SetDatumInfo(const TDatumInfo &info) { FDatumInfo = info; }

    // --- the file ---
    // Full path of the document's file; empty until a file is opened or saved with Save As,
    // and after New.
    const QString &FileName() const { return FFileName; }
    // File-name part of the last file opened or saved with Save As (kept by New).
    const QString &ShortFileName() const { return FShortFileName; }
    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }
    // The header and the version of the last file opened or written; an empty header and 0
    // until then.
    const TFileHeader &OpenedHeader() const { return FOpenedHeader; }
    double OpenedFileVersion() const { return FOpenedFileVersion; }

    // A file read by reader from path becomes the document's: its name, header, version and
    // records. The result on screen no longer belongs to it (Computed() is false) and it holds
    // no unsaved changes.
    void TakeOpenedFile(const QString &path, const TBlockFileReadWrite &reader);
    // Writes the header, the records and the lines to path, atomically. On success the file
    // holds the current format and counts as the last one opened; on failure nothing of the
    // document changes and error says why.
    bool WriteFile(const QString &path, TTextLines lines, std::string &error);
    // The document was saved with Save As to path: it becomes the document's file.
    void SavedAs(const QString &path);

    // --- the result ---
    // The layout of the result lines; kept by the current computation (there is always one),
    // and passed on to every new one.
    TResultLayout OutputFormat() const { return FComputation->OutputFormat(); }
    void SetOutputFormat(TResultLayout layout) { FComputation->SetOutputFormat(layout); }

    // The current computation: a fresh one at first and after New, else the last one run.
    const TComputation &Computation() const { return *FComputation; }
    TComputation &Computation() { return *FComputation; }
    // The list the current computation computed, owned by the document for the computation's
    // life; nullptr before the first computation and after New.
    const TInputList *InputList() const { return FInputList.get(); }
    // The current computation's result lines and computed list; nullptr before the first
    // computation and after New.
    const std::vector<std::string> *OutputLines() const;
    const TCalcList *CalcList() const;
    // The current computation has a computed list with items.
    bool ComputationExists() const;
    // The result commands (save to spreadsheet, send to a spreadsheet program, result summary,
    // plot) act only while this holds: the current computation has a result and it is the
    // traverse that is open (no file was opened since it ran, and New started none).
    bool ResultAvailable() const { return FComputed && ComputationExists(); }
    // A copy of the last computation's summary (all zero before the first one; New keeps it).
    const TSummaryResult &Summary() const { return FSummary; }
    // The traverse on screen has been computed: set by every computation, cleared when a file
    // is opened.
    bool Computed() const { return FComputed; }
    // The log lines of the last computation (empty at first and after New).
    const QStringList &LogLines() const { return FLogLines; }
    // Adds a line of the window's own to the last computation's log.
    void AddLogLine(const QString &line) { FLogLines.append(line); }

    // Runs a new computation on list, which the document keeps, with the records, the file name
    // and the layout; it replaces the current one with its result and log.
    void Compute(TInputList list, std::int32_t openTraverse);
    // Writes the result lines again in the current layout from the same computed list; false
    // (nothing done) when there is none.
    bool RebuildOutput();
    // New: a fresh computation without result and an empty log; the file name is forgotten.
    // The records, the summary, the modified and computed flags stay.
    void Renew();

private:
    std::unique_ptr<TComputation> NewComputation();

    double FProgramVersion = 0;
    TFileHeader FHeader{};
    TProjectInfo FProjectInfo{};
    TUTMSettings FUTMSettings{};
    TDatumInfo FDatumInfo{};
    QString FFileName;
    QString FShortFileName;
    bool FModified = false;
    TFileHeader FOpenedHeader{};
    double FOpenedFileVersion = 0;

    std::unique_ptr<TComputation> FComputation;
    std::unique_ptr<TInputList> FInputList;
    bool FHasResult = false;
    TSummaryResult FSummary;
    bool FComputed = false;
    QStringList FLogLines;
};

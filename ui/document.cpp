/*
 * Holds the traverse the window works on: the header written into saved files, the three records,
 * the file's name and state, and the current computation with the input list it reads. The
 * constructor fills the header from build-time texts and starts with a fresh computation, so
 * FComputation is never null afterwards. Opening a file copies the reader's header and records in,
 * and WriteFile hands them to a block-file writer. Compute swaps in a new computation together
 * with its input and summary, and Renew drops the result while keeping the records.
 */
#include "ui/document.h"

#include "platform/version.h"

#include <QFileInfo>

#include <utility>

#if !defined(QUANDRELITE_COMPANY_NAME) || !defined(QUANDRELITE_FILE_DESCRIPTION)
#error "QUANDRELITE_COMPANY_NAME and QUANDRELITE_FILE_DESCRIPTION must come from the build"
#endif

namespace {

// A version text read as the traverse-file reader reads a header's: major + minor / 100.
double VersionNumber(const std::string &text)
{
    // The values start at 0 and the parse result is not checked. Major 2 with minor 5 gives 2 +
    // 5/100 = 2.05, and minor 50 gives 2.50.
    int major = 0, minor = 0, build = 0;
    TBlockFileReadWrite::TryParseVersion(text, major, minor, build);
    return major + minor / 100.0;
}

} // namespace

TDocument::TDocument()
{
    const std::string version = ProgramVersionText().toStdString();
    FProgramVersion = VersionNumber(version);
    FHeader = MakeFileHeader();
    SetShortString(FHeader.CompanyName, QUANDRELITE_COMPANY_NAME);
    SetShortString(FHeader.FileDescription, QUANDRELITE_FILE_DESCRIPTION);
    SetShortString(FHeader.FileVersion, version);
    SetShortString(FHeader.InternalName, "Quandrelite");
    SetShortString(FHeader.LegalCopyright, TraverseLegalCopyright);
    SetShortString(FHeader.LegalTrademarks, "Darezored & Quandrelite");
    SetShortString(FHeader.OriginalFilename, "");
    SetShortString(FHeader.ProductName, TraverseProductName);
    SetShortString(FHeader.ProductVersion, "");
    SetShortString(FHeader.Comments, "Quandrelite for Civil/Surveyor");
    FProjectInfo = MakeProjectInfo();
    FUTMSettings = MakeUTMSettings();
    FDatumInfo = MakeDatumInfo();
    // The opened header is made separately from FHeader, so it lacks the program's texts until a
    // file is opened or written.
    FOpenedHeader = MakeFileHeader();
    // FComputation is still null here, so this first computation copies no layout. Every later
    // member relies on FComputation being set from this point on.
    FComputation = NewComputation();
}

TDocument::~TDocument() = default;

void TDocument::TakeOpenedFile(const QString &path, const TBlockFileReadWrite &reader)
{
    FFileName = QString::fromStdString(reader.FileName);
    FShortFileName = QFileInfo(path).fileName();
    FOpenedHeader = reader.GetHeader();
    FOpenedFileVersion = reader.HeaderVersion;
    FProjectInfo = reader.ProjectInfo;
    FUTMSettings = reader.UTMSettings;
    FDatumInfo = reader.DatumInfo;
    // Only FComputed is cleared. FHasResult stays set, so OutputLines and CalcList still return
    // the earlier traverse's result.
    FComputed = false;
    FModified = false;
}

bool TDocument::WriteFile(const QString &path, TTextLines lines, std::string &error)
{
    TBlockFileReadWrite writer(path.toStdString());
    writer.SetHeader(FHeader);
    writer.DatumInfo = FDatumInfo;
    writer.UTMSettings = FUTMSettings;
    writer.ProjectInfo = FProjectInfo;
    writer.SetLines(std::move(lines));
    if (!writer.SaveFile()) {
        error = writer.LastError();
        return false;
    }
    // The file now holds the current format, as the header written says.
    FOpenedHeader = FHeader;
    // The version is read back from the header's stored text through VersionNumber, the same way
    // the constructor derived FProgramVersion.
    FOpenedFileVersion = VersionNumber(ShortStringText(FHeader.FileVersion));
    return true;
}

void TDocument::SavedAs(const QString &path)
{
    FFileName = path;
    FShortFileName = QFileInfo(path).fileName();
    FModified = false;
}

const std::vector<std::string> *TDocument::OutputLines() const
{
    return FHasResult ? &FComputation->OutputLines : nullptr;
}

const TCalcList *TDocument::CalcList() const { return FHasResult ? FComputation->CalcList.get() : nullptr; }

bool TDocument::ComputationExists() const { return FComputation->CalcList && FComputation->CalcList->Count() > 0; }

std::unique_ptr<TComputation> TDocument::NewComputation()
{
    auto computation = std::make_unique<TComputation>();
    // The result layout passes from the current computation to each new one.
    if (FComputation)
        computation->SetOutputFormat(FComputation->OutputFormat());
    // The handler captures this, so it appends to this document's FLogLines for as long as the
    // computation lives.
    computation->OnLog = [this](TComputation &, std::string &line) { FLogLines.append(QString::fromStdString(line)); };
    return computation;
}

void TDocument::Compute(TInputList list, std::int32_t openTraverse)
{
    // The list is put on the heap so the raw pointer the computation holds stays valid when the
    // unique_ptr later moves into FInputList.
    auto input = std::make_unique<TInputList>(std::move(list));
    auto computation = NewComputation();
    computation->OpenTraverse = openTraverse;
    computation->FileName = FFileName.toStdString();
    computation->ProjectInfo = FProjectInfo;
    computation->DatumInfo = FDatumInfo;
    computation->UTMSettings = FUTMSettings;
    computation->InputList = input.get();
    // The log is emptied before Compute, so it holds only this run's lines, which the handler
    // appends as they come.
    FLogLines.clear();
    computation->Compute();

    // The computation, its input and its result go in together.
    FComputation = std::move(computation);
    FInputList = std::move(input);
    FHasResult = true;
    FSummary = FComputation->Summary;
    FComputed = true;
}

bool TDocument::RebuildOutput()
{
    // CalcList is null while FHasResult is false, so nothing is rebuilt before the first
    // computation or after Renew.
    const TCalcList *list = CalcList();
    if (list == nullptr || list->Count() == 0)
        return false;
    FComputation->OutputLines.clear();
    FComputation->BuildOutput(FComputation->OutputLines, *list);
    return true;
}

void TDocument::Renew()
{
    // The replacement keeps the current layout, because NewComputation copies it from the
    // computation being replaced.
    FComputation = NewComputation();
    FInputList.reset();
    FHasResult = false;
    FLogLines.clear();
    FFileName.clear();
}

// The main window's commands on the document (New, Open, a recent file, Save, Save As, the file
// named on the command line, closing), on its records (project information, UTM settings) and on
// the computation and its result (compute, output layout, computation log, result summary,
// saving the result worksheet as a spreadsheet file, sending the result to a spreadsheet
// program), and the about box.
//
// Every command runs through the error guard (platform/dialogs.h), which its action puts around
// it: an error that reaches it is shown in a message box, because nothing may be thrown back
// into Qt's event loop. What is not an action (the command line, closing, the layout drop-down)
// calls the guard itself.
#include "ui/Main.h"

#include "engine/blockfile.h"
#include "engine/computation.h"
#include "output/excel/excelautomation.h"
#include "plot/Zoomer.h"
#include "ui/printoutspreadsheet.h"
#include "sheet/io/registry.h"
#include "ui/TravGrid.h"
#include "ui/dialogs/ProjectInfo.h"
#include "ui/dialogs/mrumanager.h"
#include "ui/dialogs/summary.h"
#include "ui/dialogs/utm.h"
#include "ui/logwindow.h"
#include "ui/programbody.h"
#include "ui/progressbar3d.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTabWidget>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

// The hour-glass cursor for the life of the object, restored however the block is left.
class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { Restore(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
    void Restore()
    {
        if (FActive) {
            FActive = false;
            QGuiApplication::restoreOverrideCursor();
        }
    }

private:
    bool FActive = true;
};

QString FromUtf8(const std::string &text) { return QString::fromStdString(text); }

// A version number as the file commands show it ("%4.2f").
QString FormatVersionText(double version) { return QString::number(version, 'f', 2).rightJustified(4); }

// The name the spreadsheet program shows the sent result under: the file's name with ".XLS" for
// its extension; ".XLS" alone without a file.
QString ExcelDocumentName(const QString &shortFileName)
{
    const int dot = shortFileName.lastIndexOf(u'.');
    return (dot < 0 ? shortFileName : shortFileName.left(dot)) + QStringLiteral(".XLS");
}

// The fewest stations the computation takes: a traverse of four stations has one leg between
// its two inner stations and a sight at each end.
constexpr int MinimumStations = 4;

QString TooFewStationsText(int stations)
{
    return QStringLiteral("  Cannot compute: a traverse needs at least %1 stations, the input table holds %2. "
                          "The stations are read from the first row down to the first station row "
                          "without a name.")
        .arg(MinimumStations)
        .arg(stations);
}

const QString SavedByText = QStringLiteral("Saved by: Quandrelite | Format Version: ");
const QString LatestFormatThai = QStringLiteral("  เป็นรุ่นปัจจุบันล่าสุดแล้ว");

} // namespace

// --- state helpers ---

QString TfrmMain::CommandLineCaption(const QString &path) const
{
    return QStringLiteral("Quandrelite V") + FromUtf8(ShortStringText(FDocument.Header().FileVersion)) +
           QStringLiteral(" ") + path;
}

const QString TfrmMain::SaveBeforeExitQuestion =
    QStringLiteral("You have unsaved changes. Do you want to save before exiting?");
const QString TfrmMain::SaveBeforeNewQuestion =
    QStringLiteral("You have unsaved changes. Do you want to save them before starting a new traverse?");
const QString TfrmMain::SaveBeforeOpenQuestion =
    QStringLiteral("You have unsaved changes. Do you want to save them before opening another traverse file?");

bool TfrmMain::QuerySaveChanges(const QString &question)
{
    if (!FDocument.Modified())
        return true;
    switch (ShowMessageBox(this, QMessageBox::Information, question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes: tbtMainSaveClick(); return !SaveAborted;
    case QMessageBox::No: return true;
    default: return false;
    }
}

// --- New ---

void TfrmMain::NewFile()
{
    if (!QuerySaveChanges(SaveBeforeNewQuestion))
        return;
    // The result lines and the computed list go with the computation.
    FDocument.Renew();
    LogBox.reset();
    LogBox = std::make_unique<TCalcMemoBox>(this);
    setWindowTitle(PlainCaption());
    SetPanelText(0, QString());
    PageControl1->setCurrentWidget(TabSheet1);
    InputGrid->ResetInputList();
    InputGrid->ClearGrid();
    FDocument.SetModified(false);
    // The new traverse has no result for the result commands to act on.
    SetResultButtonsEnabled(false);
}

// --- Open ---

void TfrmMain::tbtMainOpenClick()
{
    if (!QuerySaveChanges(SaveBeforeOpenQuestion))
        return;
    const FileDialogAnswer answer = Prompts().OpenFileName(this, OpenDialog1);
    if (!answer.accepted || answer.fileName.isEmpty() || !QFileInfo::exists(answer.fileName))
        return;
    OpenFile(answer.fileName);
    // Listed also when it was refused.
    RecentFiles->AddToRecent(answer.fileName);
}

bool TfrmMain::OpenFile(const QString &path)
{
    // The file is read and checked before anything of the document changes.
    TBlockFileReadWrite reader(path.toStdString());
    if (!reader.LoadFile()) {
        QString text = path + QStringLiteral(" is not format of Quandrelite.");
        if (!reader.LastError().empty())
            text += QStringLiteral("\n") + FromUtf8(reader.LastError());
        ShowMessageBox(this, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }

    InputGrid->ResetInputList();
    InputGrid->ClearGrid();
    FDocument.TakeOpenedFile(path, reader);
    PageControl1->setCurrentWidget(TabSheet1);
    const int leftOut = InputGrid->LoadFromStrings(reader.Lines) + static_cast<int>(reader.LinesNotKept);
    setWindowTitle(CaptionWithFile(path));
    SetPanelText(0, QStringLiteral("Open file :  ") + FDocument.ShortFileName() + QStringLiteral(" completed"));
    if (FDocument.OpenedFileVersion() < FDocument.ProgramVersion())
        SetPanelText(2, SavedByText + FromUtf8(ShortStringText(FDocument.OpenedHeader().FileVersion)) +
                            QStringLiteral(" Next save will update file to the current version"));
    else
        SetPanelText(2, SavedByText + FormatVersionText(TDocument::FormatVersion) +
                            QStringLiteral(" File is already in the latest format."));
    if (frmPlotTraverse)
        frmPlotTraverse->CadWin->ClearCanvas();
    SetResultButtonsEnabled(false);
    if (leftOut > 0)
        ShowMessageBox(this, QMessageBox::Warning, FromUtf8(travgrid::LinesLeftOutMessage(leftOut)), QMessageBox::Ok,
                       QMessageBox::Ok);
    return true;
}

void TfrmMain::RecentFileClick(TMRUMenuManager &, const QString &fileName)
{
    // The list calls this only for a file that exists; it puts the name first afterwards.
    Guarded(this, [this, fileName] {
        if (!QuerySaveChanges(SaveBeforeOpenQuestion))
            return;
        if (OpenFile(fileName))
            setWindowTitle(CommandLineCaption(fileName));
    });
}

void TfrmMain::OpenFromCommandLine(const QString &path)
{
    Guarded(this, [this, path] {
        if (OpenFile(path))
            setWindowTitle(CommandLineCaption(path));
    });
}

// --- Save and Save As ---

bool TfrmMain::WriteTraverseFile(const QString &path)
{
    std::string error;
    if (!FDocument.WriteFile(path, InputGrid->GridToStrings(), error)) {
        ShowMessageBox(this, QMessageBox::Critical,
                       QStringLiteral("The traverse could not be saved to ") + path +
                           QStringLiteral(". The file was not changed. Details: ") + FromUtf8(error),
                       QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    return true;
}

void TfrmMain::tbtMainSaveClick()
{
    SaveAborted = true;
    const QString fileName = FDocument.FileName();
    if (fileName.isEmpty()) {
        mnuFileSaveAsClick();
        return;
    }
    // A file that was moved or deleted since is simply written again at its path.
    const bool upgrade = TDocument::FormatVersion > FDocument.OpenedFileVersion();
    if (upgrade) {
        const QString text = QStringLiteral("Data file version is ") + FormatVersionText(TDocument::FormatVersion) +
                             QStringLiteral("\nBut the \"") + fileName + QStringLiteral("\" was saved from version ") +
                             FromUtf8(ShortStringText(FDocument.OpenedHeader().FileVersion)) +
                             QStringLiteral(".\nDo you want to save to a new version?");
        if (Prompts().Message(this, QMessageBox::Question, QStringLiteral("Data file need to save to a new version."),
                              text, QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes) != QMessageBox::Yes)
            return;
    }
    if (!WriteTraverseFile(fileName))
        return;
    RecentFiles->AddToRecent(fileName);
    if (upgrade)
        SetPanelText(2, QStringLiteral("ไฟล์วงรอบจัดเก็บด้วย Quandrelite ฟอร์แม็ตของไฟล์รุ่น ") +
                            FormatVersionText(TDocument::FormatVersion) + LatestFormatThai);
    SaveAborted = false;
    FDocument.SetModified(false);
}

void TfrmMain::SuggestFileName(FileDialogOptions &dialog, const QString &extension) const
{
    dialog.directory.clear();
    dialog.fileName.clear();
    if (FDocument.FileName().isEmpty())
        return;
    const QFileInfo file(FDocument.FileName());
    dialog.directory = file.absolutePath();
    dialog.fileName = extension.isEmpty() ? file.fileName() : file.completeBaseName() + u'.' + extension;
}

void TfrmMain::mnuFileSaveAsClick()
{
    SaveAborted = true;
    SuggestFileName(SaveAsDialog2, QString());
    const FileDialogAnswer answer = Prompts().SaveFileName(this, SaveAsDialog2);
    if (!answer.accepted || answer.fileName.isEmpty())
        return;
    const QString path = answer.fileName;
    if (!WriteTraverseFile(path))
        return;
    SetPanelText(2, SavedByText + FormatVersionText(TDocument::FormatVersion) + LatestFormatThai);
    SetPanelText(0, QStringLiteral("Saved as:") + path + QStringLiteral(" Completed"));
    SaveAborted = false;
    FDocument.SavedAs(path);
    setWindowTitle(CaptionWithFile(path));
}

// --- closing ---

void TfrmMain::mnuFileExitClick() { close(); }

void TfrmMain::closeEvent(QCloseEvent *event)
{
    bool canClose = false; // an error on the way keeps the window and its document
    Guarded(this, [this, &canClose] { canClose = QuerySaveChanges(SaveBeforeExitQuestion); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// --- compute ---

void TfrmMain::tbtMainCalcClick()
{
    if (ShowMessageBox(this, QMessageBox::Information, QStringLiteral("Please confirm to compute traverse?"),
                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return;
    if (ComputeTraverse() && LogBox)
        LogBox->Execute(FDocument.LogLines());
}

bool TfrmMain::ComputeTraverse()
{
    TWaitCursor wait;
    // The input list is built first: a cell that is not a number, or a control coordinate
    // missing beside the other, stops the command before the last computation and its result
    // are touched.
    InputGrid->ResetInputList();
    TInputList &list = InputGrid->GetInputList();
    if (!InputGrid->LastError().empty()) {
        wait.Restore();
        ShowMessageBox(this, QMessageBox::Warning,
                       QStringLiteral("The traverse cannot be computed. ") + FromUtf8(InputGrid->LastError()),
                       QMessageBox::Ok, QMessageBox::Ok);
        // The cell to mend, in front of the user.
        PageControl1->setCurrentWidget(TabSheet1);
        InputGrid->SetCurrentCell(InputGrid->ErrorRow(), InputGrid->ErrorColumn());
        InputGrid->setFocus();
        return false;
    }

    // The document takes the list over: it stays with the computation that reads it, whatever
    // the grid builds next.
    const int stations = InputGrid->StationCount();
    FDocument.Compute(std::move(list), InputGrid->OpenTraverse);
    if (!FDocument.ComputationExists()) {
        // Nothing was computed: the log says why, and the result tab keeps what it showed.
        if (stations < MinimumStations)
            FDocument.AddLogLine(TooFewStationsText(stations));
        SetResultButtonsEnabled(false);
        return true;
    }
    LayOutResult();
    wait.Restore();

    PageControl1->setCurrentWidget(TabSheet2);
    SetResultButtonsEnabled(true);
    return true;
}

void TfrmMain::LayOutResult()
{
    static const std::vector<std::string> noLines;
    const std::vector<std::string> *lines = FDocument.OutputLines();
    ResultSheet->LayOut(FDocument.OutputFormat(), FDocument.UTMSettings(), FDocument.ProjectInfo(), FDocument.Summary(),
                        lines ? *lines : noLines);
}

void TfrmMain::cboOutputFormatChange()
{
    Guarded(this, [this] {
        const TResultLayout layout = cboOutputFormat->currentIndex() == 0 ? TResultLayout::Simple : TResultLayout::Full;
        FDocument.SetOutputFormat(layout);
        ResultSheet->SetColCount(TPrintOutSpreadSheet::ColCountFor(layout));
        if (FDocument.ComputationExists()) {
            TWaitCursor wait;
            FDocument.RebuildOutput();
            LayOutResult();
        }
    });
}

void TfrmMain::tbtMemoClick()
{
    if (LogBox)
        LogBox->Execute(FDocument.LogLines());
}

// --- save the result worksheet ---

void TfrmMain::mnuSaveAsSpreadSheetClick()
{
    if (!FDocument.ResultAvailable())
        return;
    const sheet::io::WriterRegistry &writers = sheet::io::WriterRegistry::Default();
    // The dialog opens beside the traverse file, suggesting its name in the first format.
    const sheet::io::SpreadsheetWriter *suggested = writers.At(SaveDialog.filterIndex - 1);
    SuggestFileName(SaveDialog, suggested ? QString::fromStdString(suggested->DefaultExtension()) : QString());
    const FileDialogAnswer answer = Prompts().SaveFileName(this, SaveDialog);
    if (!answer.accepted || answer.fileName.isEmpty())
        return;
    // The name decides the format when it has a format's extension; otherwise the filter's
    // extension is added, and a file of that name is replaced only when the user agrees.
    std::string target = answer.fileName.toStdString();
    const sheet::io::SpreadsheetWriter *writer = writers.ForFileName(target, answer.filterIndex - 1);
    const QString path = QString::fromStdString(target);
    if (path != answer.fileName && QFileInfo::exists(path) &&
        ShowMessageBox(this, QMessageBox::Warning,
                       QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    std::string error;
    std::vector<std::string> losses;
    bool written = false;
    if (!writer) {
        error = "no spreadsheet format belongs to file type " + std::to_string(answer.filterIndex) + ".";
    } else {
        TWaitCursor wait;
        written = writer->Write(ResultSheet->Sheet(), path.toStdString(), error, &losses);
    }
    if (!written) {
        ShowMessageBox(this, QMessageBox::Critical,
                       QStringLiteral("File handling error occurred. Details: ") + FromUtf8(error), QMessageBox::Ok,
                       QMessageBox::Ok);
        return;
    }
    QString text = QStringLiteral("File %1 saved successfully").arg(path);
    // What the chosen format could not hold exactly.
    for (const std::string &loss : losses)
        text += QStringLiteral("\n") + FromUtf8(loss);
    ShowMessage(this, text);
}

// --- the records ---

void TfrmMain::tbtMainInfoClick()
{
    if (!frmProjInfo)
        frmProjInfo = new TfrmProjInfo(this);
    TProjectInfo info = FDocument.ProjectInfo();
    bool modified = FDocument.Modified();
    // OK takes the texts and marks a changed record; Cancel leaves both as they were.
    frmProjInfo->EditProjectInfo(info, modified);
    FDocument.SetProjectInfo(info);
    FDocument.SetModified(modified);
}

void TfrmMain::tbtUTMClick()
{
    if (!frmUTM)
        frmUTM = new TfrmUTM(this);
    TUTMSettings settings = FDocument.UTMSettings();
    TDatumInfo datum = FDocument.DatumInfo();
    bool modified = FDocument.Modified();
    if (!frmUTM->EditUTMSettings(settings, datum, modified))
        return;
    FDocument.SetUTMSettings(settings);
    FDocument.SetDatumInfo(datum);
    FDocument.SetModified(modified);
}

// --- the result summary ---

void TfrmMain::tbtSummaryClick()
{
    if (!FDocument.ResultAvailable())
        return;
    if (!frmSummary)
        frmSummary = new TfrmSummary(this);
    frmSummary->ShowSummary(FDocument.ProjectInfo(), FDocument.Summary());
}

// --- send the result to a spreadsheet program ---

void TfrmMain::tbtLinkExcelClick()
{
    if (!FDocument.ResultAvailable())
        return;
    if (ShowMessageBox(this, QMessageBox::Information,
                       QStringLiteral("Please confirm to send traverse result to Microsoft Excel?"),
                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return;
    // The sheet has the simple layout's columns whichever layout the worksheet shows.
    const std::vector<std::string> lines = SimpleLayoutLines(FDocument.Computation());
    TExcelAutomation &excel = *ExcelExport;
    excel.FileName = ExcelDocumentName(FDocument.ShortFileName()).toStdString();
    excel.ProjectInfo = FDocument.ProjectInfo();
    excel.UTMSettings = FDocument.UTMSettings();
    excel.Summary = FDocument.Summary();
    excel.OutputLines = &lines;
    TExcelResult result;
    {
        TExcelProgressGuard progress([this](bool visible) {
            if (StatusProgress)
                StatusProgress->setVisible(visible);
        });
        result = excel.SendToExcel();
    }
    excel.OutputLines = nullptr;
    if (!result.Done)
        ShowMessageBox(this, QMessageBox::Warning, FromUtf8(result.Message), QMessageBox::Ok, QMessageBox::Ok);
}

void TfrmMain::ExcelProgress(TExcelAutomation &, std::int32_t &percent)
{
    if (percent >= 100 && Progress3D)
        Progress3D->hide();
    if (StatusProgress) {
        StatusProgress->setValue(percent);
        // The export holds the event loop: the bar is painted now.
        StatusProgress->repaint();
    }
}

// --- about ---

void TfrmMain::mnuHelpAboutClick()
{
    if (frmAboutBox)
        frmAboutBox->ShowModal();
}

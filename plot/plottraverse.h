// The plot window "Traverse Plot": a computed traverse drawn over the station template (a leg
// line between each two stations, and for each station a point, a label and a symbol), shown in
// the drawing panel to be zoomed and panned, copied to the clipboard as a picture and saved as a
// DXF drawing.
//
// The program makes it once, at start-up; the main window hands it the computed list and the
// traverse file's name and shows it modally. Every show builds the drawing anew from the list
// and the template file, which it reads again each time.
#pragma once

#include "drawing/layers.h"
#include "platform/dialogs.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>
#include <string>

class QFrame;
class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;
class TCalcList;
class Zoom_panel;

class TfrmPlotTraverse : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPlotTraverse(QWidget *owner = nullptr);
    ~TfrmPlotTraverse() override;

    // The computed traverse to plot (not owned; null for none). It is read while the window is
    // shown and never changed.
    void SetCalcList(const TCalcList *list) { FCalcList = list; }
    const TCalcList *CalcList() const { return FCalcList; }
    // The traverse file's name, shown in the caption.
    QString FileName;

    // The template drawing: "Drawing_bm_tbm.dxf" in the folder "Resources" of the product's
    // application-data folder.
    static QString TemplatePath();

    // Builds the drawing: a new drawing "Quandrelite" with the layers "Traverse_Line" and
    // "Traverse_BM" (colour number 7), the template read into it, the legs and the stations
    // plotted; the drawing panel is set to the drawing's extents and repainted. Without the
    // template file it says so and returns false, having built nothing more.
    bool BuildPlot();
    // A line per leg between two stations with valid coordinates on "Traverse_Line": red where
    // both stations are control stations or the leg carries a control azimuth, else blue; then
    // the drawing's extents are those of the stations with valid coordinates.
    void PlotLegs();
    // For each station with valid coordinates on "Traverse_BM": an insert of the template's
    // block "BM" (control station, never turned) or "TBM" (any other station, turned by the
    // label's angle), six times its size, labelled with the station's name, then a point. A
    // closed loop (station 0 named as the closing station) gets no symbol at its closing and
    // last station. A block the template lacks is not inserted: its stations keep their points
    // and their labels, and one message says which block is missing.
    void PlotStations();
    // Hands the drawing to the drawing panel; a drawing without layers is released instead.
    void FillLayerList();

    // The drawing of the last build (null before the first).
    DXF_Object *Drawing() const { return FDrawing.get(); }
    // The drawing's extents after the last build.
    Point3D ExtentsMax{-1e10, -1e10, -1e10};
    Point3D ExtentsMin{1e10, 1e10, 1e10};

    // The panel's view as the clipboard gets it: a picture of the paint box's size, white with a
    // one-pixel black frame, the drawing drawn over it.
    QImage ViewPicture();

    // The texts the window shows.
    static QString MissingTemplateText(const QString &path);
    static QString MissingBlocksText(const QString &path, bool controlBlockMissing, bool stationBlockMissing);
    static const QString CanvasHint;
    static const QString CopyHint;
    static const QString SaveHint;
    static const QString ExitHint;

    QToolBar *ToolBar1 = nullptr;
    QToolButton *tbtSaveDXF = nullptr;
    QToolButton *tbtCopyToClipboard = nullptr;
    QToolButton *tbtExit = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    // The status bar's one panel: it shows the hints.
    QLabel *StatusPanel = nullptr;
    QFrame *Panel1 = nullptr;
    Zoom_panel *CadWin = nullptr;
    FileDialogOptions SaveDialog1;
    // The pixel size of the tool-bar pictures in use (32, 48 or 64).
    int ToolImageSize = 32;

public slots:
    void tbtSaveDXFClick();
    void tbtCopyToClipboardClick();
    void tbtExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void BuildToolBar();

    const TCalcList *FCalcList = nullptr;
    std::unique_ptr<DXF_Object> FDrawing;
};

// Puts the program's copy of the template drawing at TemplatePath when no file is there, as an
// installer would; a file that is there is left as it is. False when the copy could not be put
// there (the plot window then says the template is missing).
bool InstallStationTemplate();

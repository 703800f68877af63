// The plot window showing an engine-computed loop traverse, for looking at it by eye.
//
//   plot_harness [--dark] [--stations N] [--zoom STEPS] [--grab file.png]
//
// The template drawing is put into a temporary application-data folder first. With --grab the
// window is drawn into the file and the program ends; without it the window stays open until it
// is closed. The view: the whole traverse, or centred on station B and zoomed in that many steps.
#include "engine/datamanager.h"
#include "platform/theme.h"
#include "plot/Zoomer.h"
#include "plot/busybox.h"
#include "plot/plottraverse.h"
#include "tests/plot/computed_loop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"dark", "Dark look."});
    parser.addOption({"stations", "Traverse stations round the loop.", "count", "14"});
    parser.addOption({"zoom", "Zoom-in steps about station B.", "steps", "0"});
    parser.addOption({"grab", "Draw the window into this file and end.", "file"});
    parser.process(app);
    ApplyForcedTheme(parser.isSet("dark"));

    QTemporaryDir appData;
    qputenv("appdata", appData.path().toLocal8Bit());
    if (!InstallStationTemplate()) {
        std::fprintf(stderr, "the template could not be put in place\n");
        return 1;
    }
    const plottest::ComputedLoop loop(parser.value("stations").toInt());
    if (!loop.Computed()) {
        std::fprintf(stderr, "the engine did not compute the loop\n");
        return 1;
    }
    CreateThinkingBox();
    TfrmPlotTraverse window;
    window.FileName = QStringLiteral("/home/surveyor/hill-loop.trv");
    window.SetCalcList(&loop.List());
    if (!parser.isSet("grab")) {
        window.exec();
        ReleaseThinkingBox();
        return 0;
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    if (const int steps = parser.value("zoom").toInt(); steps > 0) {
        // B is station 1 of the list (index 2).
        const TCalcStation &b = *loop.List().Station(2);
        double unused = 0;
        const ScreenPoint p = window.CadWin->WorldToScreen({b.AdjustedEasting, b.AdjustedNorthing, 0}, nullptr, unused);
        window.CadWin->CentreOn(p);
        for (int i = 0; i < steps; ++i)
            window.CadWin->ZoomBy(1 / window.CadWin->ZoomFactor());
    }
    // On an X screen the pointer really moves: its events come back from the server.
    QTest::mouseMove(window.CadWin->PaintBox, window.CadWin->PaintBox->rect().center() + QPoint(31, -17));
    QTest::qWait(200);
    const bool saved = window.grab().save(parser.value("grab"));
    std::printf("%s: dpi %d, window %dx%d, paint box %dx%d, tool pictures %d px, scale \"%s\", position \"%s\", "
                "hint \"%s\"\n",
                saved ? "saved" : "NOT saved", window.logicalDpiX(), window.width(), window.height(),
                window.CadWin->PaintBox->width(), window.CadWin->PaintBox->height(), window.ToolImageSize,
                qPrintable(window.CadWin->ScaleLabel->text()), qPrintable(window.CadWin->CoordLabel->text()),
                qPrintable(window.StatusPanel->text()));
    window.hide();
    ReleaseThinkingBox();
    return saved ? 0 : 1;
}

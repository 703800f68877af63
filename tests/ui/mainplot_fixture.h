// The main window's plot command driven as a user drives it: the program's template in a
// private application-data folder, the five-station traverse typed, saved and computed, the plot
// window shown and handled while it is up.
#pragma once

#include "mainwindow_fixture.h"

#include "plot/Zoomer.h"
#include "plot/plottraverse.h"

#include <QImage>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>

namespace mainwindowtest {

class MainPlotTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        qputenv("appdata", QByteArray::fromStdString(dir.Path()));
        MainWindowFixture::SetUp();
        ASSERT_TRUE(InstallStationTemplate());
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        qunsetenv("appdata");
    }

    // Runs the plot command; once the plot window is up (its busy box lets events through while
    // the template is read, before the window is), hands it to inside and closes it with its exit
    // button. True when it was shown.
    bool Plot(const std::function<void(TfrmPlotTraverse &)> &inside)
    {
        bool shown = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != frmPlotTraverse.data())
                return;
            look.stop();
            shown = true;
            // Painted once, as the user sees it.
            frmPlotTraverse->CadWin->PaintBox->grab();
            inside(*frmPlotTraverse);
            frmPlotTraverse->tbtExit->click();
        });
        look.start();
        w->mnuProjectViewPlot->trigger();
        look.stop();
        return shown;
    }

    // FiveStations typed, saved as "five.trv" (whose path comes back) and computed.
    std::string TypeSaveAndComputeFiveStations()
    {
        TypeCells(FiveStations);
        const std::string traverse = dir.File("five.trv");
        prompts.fileAnswers << Chosen(traverse);
        w->mnuFiveSaveAs->trigger();
        Compute();
        return traverse;
    }

    // The number of pixels of the paint box that are not white.
    static long Drawn(const QImage &image)
    {
        long n = 0;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                n += rgb.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
};

} // namespace mainwindowtest

#include "platform/screenscale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <cstdlib>

double ScreenScaleFactor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    return screen->logicalDotsPerInch() / 96.0;
}

int ScaledPixels(double designPixels)
{
    return static_cast<int>(std::lround(designPixels * ScreenScaleFactor()));
}

void RescaleControl(QWidget *control, int designPpi)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!control || !screen || designPpi <= 0)
        return;
    const int ppiX = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    const int ppiY = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    if (ppiX == designPpi && ppiY == designPpi)
        return;
    const QRect g = control->geometry();
    const int left = MulDiv(g.left(), ppiX, designPpi);
    const int top = MulDiv(g.top(), ppiY, designPpi);
    const int width = MulDiv(g.width(), ppiX, designPpi);
    const int height = MulDiv(g.height(), ppiY, designPpi);
    control->setGeometry(left, top, width, height);
    for (QObject *child : control->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            RescaleControl(w, designPpi);
}

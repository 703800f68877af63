#include "platform/screenscale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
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

int ScaledPixels(double designPixels) { return static_cast<int>(std::lround(designPixels * ScreenScaleFactor())); }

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

QRect FitOnScreen(const QSize &wanted, const QMargins &frame, const QRect &area)
{
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize client = wanted.boundedTo(area.size() - decoration).expandedTo(QSize(0, 0));
    QRect outer(QPoint(0, 0), client + decoration);
    outer.moveCenter(area.center());
    // Within the area; should the frame alone be larger than the area, its top left corner (with
    // the title bar) still is.
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer.marginsRemoved(frame);
}

// Screen scaling: fixed pixel sizes laid out for 96 pixels per inch follow the screen's resolution.
#pragma once

#include "base/numtext.h" // MulDiv

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The primary screen's logical pixels per inch divided by 96 (1.0 at 96, 1.5 at 144);
// 1.0 when there is no screen.
double ScreenScaleFactor();

// A pixel size laid out at 96 pixels per inch, scaled to the screen (rounded to the nearest).
int ScaledPixels(double designPixels);

// Scales a widget laid out at designPpi to the screen's resolution: left, top, width and
// height, each multiplied and divided with halves rounded away from zero; then its children.
// Nothing changes when the screen has the design resolution.
void RescaleControl(QWidget *control, int designPpi);

// Where a window goes on a screen's available area: its client rectangle, of the wanted size as
// far as the area holds it with the frame around it, and placed so that the whole frame, title
// bar first, lies on the area (centred on it when there is room).
QRect FitOnScreen(const QSize &wanted, const QMargins &frame, const QRect &area);

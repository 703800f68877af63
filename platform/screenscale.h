// Screen scaling: fixed pixel sizes laid out for 96 pixels per inch follow the screen's resolution.
#pragma once

#include "base/numtext.h" // MulDiv

#include <QMargins>
#include <QRect>
#include <QSize>

class QFont;
class QLineEdit;
class QString;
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

// Texts on the screen take the height their ink needs, which for Thai is more than a Latin
// font's metrics say: a character the control's font lacks is drawn in a fallback font (the
// system's Thai font), whose tone marks stack over the upper vowels well above the Latin
// font's ascent and whose lower vowels and tails reach below its descent.

// A line that reaches as high and as low as the texts the program shows: tone marks over upper
// vowels on tall and short Thai letters, lower vowels and tails, accented Latin capitals and
// descenders.
QString TallestTextSample();

// How far the ink of text drawn in font on the screen reaches above and below its baseline,
// in whole pixels, the fallback fonts that draw some of its characters included: the ink lies
// in the pixel rows from baseline - above to baseline + below - 1.
struct TextInk {
    int above = 0;
    int below = 0;
};
TextInk InkExtent(const QFont &font, const QString &text);
// The larger reach of the two on each side.
TextInk Taller(const TextInk &a, const TextInk &b);

// Makes a line edit tall enough to show a line like sample whole in its font, with a free
// pixel row above and below the ink. A line edit centres the text's line box (its font's
// height, or the taller box of the fallback font a Thai line is drawn in) in its text area,
// puts the baseline its font's ascent below the box's top and clips what reaches out of the
// area, so a Thai line in an edit sized for its Latin font loses the tops of its marks.
void FitLineEditHeight(QLineEdit *edit, const QString &sample);

// Platform colour values (base/colour.h) as Qt's colours and back.
#pragma once

#include "base/colour.h"

#include <QColor>

// The opaque Qt colour of a platform colour value.
inline QColor QColorOf(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The platform colour value of a Qt colour's red, green and blue (its alpha is left out).
inline TColor TColorOf(const QColor &c)
{
    return RGBColor(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                    static_cast<std::uint8_t>(c.blue()));
}

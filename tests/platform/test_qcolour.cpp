/*
 * Checks conversion between TColor and QColor. A TColor holds red in the low byte, then green,
 * then blue, so 0x123456 is red 0x56, green 0x34, blue 0x12. The top byte is ignored going to
 * QColor, and alpha is dropped coming back.
 */
#include "platform/qcolour.h"

#include <QColor>
#include <gtest/gtest.h>

TEST(QColour, PlatformColourValuesHoldRedInTheLowByte)
{
    struct Case {
        TColor value;
        QColor colour;
    };
    const Case cases[] = {
        {0x0000FF, QColor(255, 0, 0)},        {0x00FF00, QColor(0, 255, 0)},     {0xFF0000, QColor(0, 0, 255)},
        {0x000000, QColor(0, 0, 0)},          {0xFFFFFF, QColor(255, 255, 255)}, {0x800080, QColor(128, 0, 128)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QColorOf(c.value), c.colour) << std::hex << c.value;
        // Every case here expects full opacity, even from a TColor of zero.
        EXPECT_EQ(QColorOf(c.value).alpha(), 255) << std::hex << c.value;
        EXPECT_EQ(TColorOf(c.colour), c.value) << std::hex << c.value;
    }
    // The top byte is no channel: it is left out one way, and the alpha the other.
    EXPECT_EQ(QColorOf(0x20123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(TColorOf(QColor(0x56, 0x34, 0x12, 0x40)), TColor{0x123456});
}

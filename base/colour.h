// Colours as platform colour values: 0x00BBGGRR, one byte a channel (red is 0x0000FF).
#pragma once

#include <cstdint>

using TColor = std::uint32_t;

// The 8-bit channels of a colour.
constexpr std::uint8_t RedOf(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// The colour of three 8-bit channels.
constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (TColor{b} << 16) | (TColor{g} << 8) | TColor{r};
}

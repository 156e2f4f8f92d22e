// What the GIF reader reports besides the picture: the logical screen and the frame it
// decoded. The loading component takes the view's background colour from them.
#pragma once

#include <cstdint>

struct TGifScreenInfo {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    // Blue, green, red: the global colour table's entry at the background index; written
    // only when the file has a global colour table.
    std::uint8_t background[3] = {0, 0, 0};
    std::uint8_t pixelAspect = 0;
};

struct TGifFrameInfo {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    // Hundredths of a second, from the graphic control extension.
    std::uint16_t delay = 0;
    bool transparent = false;
    // Blue, green, red.
    std::uint8_t transparentColour[3] = {0, 0, 0};
    bool interlaced = false;
};

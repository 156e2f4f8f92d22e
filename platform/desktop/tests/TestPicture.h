// Small pictures for the wallpaper tests: every pixel of the pattern has its own colour,
// so a wrong offset or scale shows as a wrong colour; and pictures of one colour, which
// the programs' tests find on the screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dib/Dib.h"
#include "platform/dib/DibFile.h"

namespace parlune::test {

// 0x00RRGGBB of the pattern at (x, y).
inline std::uint32_t patternColour(int x, int y) {
    return (static_cast<std::uint32_t>((x * 4) & 0xFF) << 16) | (static_cast<std::uint32_t>((y * 5) & 0xFF) << 8) | 77u;
}

// A 24-bit picture of the pattern.
inline parlune::platform::Dib patternPicture(int width, int height) {
    parlune::platform::Dib picture;
    picture.width = width;
    picture.height = height;
    picture.format = parlune::platform::DibFormat::Bgr24;
    picture.bits.assign(picture.rowBytes() * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = picture.row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = patternColour(x, y);
            line[3 * x] = c & 0xFF;
            line[3 * x + 1] = (c >> 8) & 0xFF;
            line[3 * x + 2] = (c >> 16) & 0xFF;
        }
    }
    return picture;
}

// The picture as a bitmap file.
inline void writePicture(const parlune::platform::Dib& picture, const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes =
        parlune::platform::dibFileHeaders(picture.width, picture.height, picture.format, picture.palette);
    bytes.insert(bytes.end(), picture.bits.begin(), picture.bits.end());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit bitmap file of one colour (0x00RRGGBB); gives the file's path.
inline std::string writeSolidBmp(const std::filesystem::path& file, int width, int height, std::uint32_t rgb) {
    parlune::platform::Dib picture = patternPicture(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = picture.row(y);
        for (int x = 0; x < width; ++x) {
            line[3 * x] = rgb & 0xFF;
            line[3 * x + 1] = (rgb >> 8) & 0xFF;
            line[3 * x + 2] = (rgb >> 16) & 0xFF;
        }
    }
    writePicture(picture, file);
    return file.string();
}

}  // namespace parlune::test

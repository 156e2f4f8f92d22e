// Windows bitmap files read into plain pixels and the headers written before them. The
// toolkit's TBitmap reads and writes its files through these, and the desktop reads the
// wallpaper with them, so there is one bitmap reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/dib/Dib.h"

namespace parlune::platform {

// Anything that is not a readable bitmap.
class DibFileError : public std::runtime_error {
public:
    DibFileError() : std::runtime_error("Bitmap image is not valid") {}
};

// What the headers of a bitmap file say, checked against the file's size: the picture
// it holds and where its pixels are. Made only by readDibFileLayout.
struct DibFileLayout {
    int width = 0;
    int height = 0;
    DibFormat format = DibFormat::Bgr24;
    std::vector<RGBQUAD> palette;  // the full table of an indexed format, else empty

    // How the pixel data is laid out in the file.
    unsigned fileBitsPerPixel = 24;
    std::uint32_t compression = 0;
    bool topDown = false;
    std::size_t pixelStart = 0;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};

// Reads and checks the headers ("BM" first). Raises DibFileError for anything that is
// not a readable bitmap, before any picture memory is needed.
DibFileLayout readDibFileLayout(std::span<const std::uint8_t> data);

// Decodes the pixels into bits: layout.height rows of rowBytes each, bottom-up, zeroed
// beforehand (run-length data leaves the pixels it never sets as they are). Returns the
// bytes of the file the bitmap uses.
std::size_t decodeDibFilePixels(std::span<const std::uint8_t> data, const DibFileLayout& layout,
                                std::span<std::uint8_t> bits, std::size_t rowBytes);

// The whole file as a picture; DibFileError as above.
Dib readDibFile(std::span<const std::uint8_t> data);

// Everything of a file before the pixel data (file header, info header and the colour
// table or bit fields) for a picture of the format: 1, 4 and 8 bits with a full colour
// table, 15 bits as plain 16-bit pixels, 16 bits with 5-6-5 bit fields, 24 and 32 bits
// as they are stored. The bottom-up rows follow as they are.
std::vector<std::uint8_t> dibFileHeaders(int width, int height, DibFormat format, const std::vector<RGBQUAD>& palette);

}  // namespace parlune::platform

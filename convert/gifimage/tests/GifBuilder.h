// Writes small GIF files for the tests, block by block, so a test can say exactly which
// structure (offsets, disposal, transparency, interlace, damage) it feeds the parser.
// Raster data is coded with literal codes only, a clear code before the code size would
// grow: valid LZW that any decoder reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gifbuild {

using Bytes = std::vector<std::uint8_t>;

// Packs codes least significant bit first, as GIF does.
class CodeWriter {
public:
    void put(int code, int size);
    Bytes finish();

private:
    Bytes m_bytes;
    std::uint32_t m_buffer = 0;
    int m_bits = 0;
};

// Literal-only LZW for indexes below 2^minimumCodeSize, ending with the end code.
Bytes literalLzw(int minimumCodeSize, const Bytes& indexes);
// Splits data into sub-blocks of at most 255 bytes and the terminator.
Bytes subBlocks(const Bytes& data);

struct Frame {
    int left = 0, top = 0, width = 1, height = 1;
    Bytes indexes;  // width x height, rows top to bottom
    Bytes localTable;  // red, green, blue bytes; a power of two of colours, or empty
    bool interlaced = false;
    std::optional<int> delay;  // a graphic control extension when set
    int disposal = 0;
    int transparent = -1;
    int minimumCodeSize = 2;
    Bytes raster;  // coded data to use instead of coding indexes
};

struct File {
    std::string signature = "GIF89a";
    int width = 1, height = 1;
    Bytes globalTable;
    int background = 0;
    std::vector<Frame> frames;
    Bytes beforeTrailer;  // extra blocks (extensions) just before the trailer
    bool trailer = true;
};

Bytes build(const File& file);
// A table of colours given as 0xRRGGBB values.
Bytes table(std::initializer_list<std::uint32_t> colours);
// The rows of an image in the order an interlaced GIF stores them.
std::vector<int> interlaceOrder(int height);

}  // namespace gifbuild

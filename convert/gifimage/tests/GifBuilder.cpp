// The test GIF writer.
#include "GifBuilder.h"

#include <stdexcept>

namespace gifbuild {

// Codes are packed least-significant bit first: each code goes above the bits already waiting, and
// whole bytes come off the bottom. Putting 5 then 6 at size 3 leaves buffer 0b110101 with 6 bits
// and no byte written yet.
void CodeWriter::put(int code, int size) {
    m_buffer |= static_cast<std::uint32_t>(code) << m_bits;
    m_bits += size;
    while (m_bits >= 8) {
        m_bytes.push_back(static_cast<std::uint8_t>(m_buffer));
        m_buffer >>= 8;
        m_bits -= 8;
    }
}

// A partial last byte is written with its high bits zero, and the bit state is reset before the
// bytes are moved out.
Bytes CodeWriter::finish() {
    if (m_bits > 0) m_bytes.push_back(static_cast<std::uint8_t>(m_buffer));
    m_bits = 0;
    m_buffer = 0;
    return std::move(m_bytes);
}

// Each index is written as a literal code at one fixed size, with a clear code before every
// perClear literals. With minimumCodeSize 2 (clear 4, end 5, size 3), the indexes 1, 2, 3 give
// clear, 1, 2, clear, 3, end.
Bytes literalLzw(int minimumCodeSize, const Bytes& indexes) {
    const int clear = 1 << minimumCodeSize;
    const int size = minimumCodeSize + 1;
    // After a clear code the first literal adds no entry and each further one adds one;
    // the code size would grow once clear - 2 entries exist.
    const int perClear = clear - 2;
    CodeWriter writer;
    // Starting at perClear makes the first index emit a clear code.
    int sinceClear = perClear;
    for (std::uint8_t index : indexes) {
        if (sinceClear == perClear) {
            writer.put(clear, size);
            sinceClear = 0;
        }
        writer.put(index, size);
        ++sinceClear;
    }
    // The end-of-information code follows the clear code.
    writer.put(clear + 1, size);
    return writer.finish();
}

// Data sub-blocks of at most 255 bytes, each after its length, end with a zero-length block: 600
// bytes give lengths 255, 255, 90, then 0. Empty data gives the terminator alone.
Bytes subBlocks(const Bytes& data) {
    Bytes out;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
    return out;
}

namespace {
// A 16-bit value, low byte first.
void word(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The field holds log2(colours) - 1: 2 colours give 0, 256 give 7. Any other count raises.
int sizeField(const Bytes& table) {
    const std::size_t colours = table.size() / 3;
    for (int field = 0; field < 8; ++field)
        if (std::size_t{2} << field == colours) return field;
    throw std::invalid_argument("a colour table holds a power of two of colours");
}
}  // namespace

// Rows in the four interlace passes (start 0, 4, 2, 1; step 8, 8, 4, 2). Height 5 gives 0, 4, 2,
// 1, 3.
std::vector<int> interlaceOrder(int height) {
    std::vector<int> rows;
    const int start[4] = {0, 4, 2, 1};
    const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

Bytes build(const File& file) {
    Bytes out(file.signature.begin(), file.signature.end());
    word(out, file.width);
    word(out, file.height);
    std::uint8_t packed = 0;
    // A global table sets flag 0x80, all colour-resolution bits (0x70) and the size field. Without
    // one, the packed byte is 0.
    if (!file.globalTable.empty()) packed = static_cast<std::uint8_t>(0x80 | 0x70 | sizeField(file.globalTable));
    out.push_back(packed);
    out.push_back(static_cast<std::uint8_t>(file.background));
    out.push_back(0);
    out.insert(out.end(), file.globalTable.begin(), file.globalTable.end());

    for (const Frame& frame : file.frames) {
        // A graphic control extension is written only when a delay is given (zero counts), a
        // transparent index is set or the disposal is not 0.
        if (frame.delay || frame.transparent >= 0 || frame.disposal != 0) {
            out.insert(out.end(), {0x21, 0xF9, 4});
            // Disposal goes in bits 2 to 4 and the transparency flag in bit 0. Disposal 2 with
            // transparency gives 0x09.
            out.push_back(static_cast<std::uint8_t>((frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0)));
            word(out, frame.delay.value_or(0));
            out.push_back(static_cast<std::uint8_t>(frame.transparent >= 0 ? frame.transparent : 0));
            out.push_back(0);
        }
        out.push_back(0x2C);
        word(out, frame.left);
        word(out, frame.top);
        word(out, frame.width);
        word(out, frame.height);
        std::uint8_t imagePacked = frame.interlaced ? 0x40 : 0;
        if (!frame.localTable.empty()) imagePacked = static_cast<std::uint8_t>(imagePacked | 0x80 | sizeField(frame.localTable));
        out.push_back(imagePacked);
        out.insert(out.end(), frame.localTable.begin(), frame.localTable.end());
        out.push_back(static_cast<std::uint8_t>(frame.minimumCodeSize));
        // A raster set on the frame is written unchanged. Only an empty one is encoded from the
        // indexes.
        Bytes raster = frame.raster;
        if (raster.empty()) {
            Bytes stored;
            if (frame.interlaced) {
                // Each width-long row is copied out of the row-major indexes in pass order.
                for (int y : interlaceOrder(frame.height))
                    stored.insert(stored.end(), frame.indexes.begin() + y * frame.width,
                                  frame.indexes.begin() + (y + 1) * frame.width);
            } else {
                stored = frame.indexes;
            }
            raster = literalLzw(frame.minimumCodeSize, stored);
        }
        const Bytes blocks = subBlocks(raster);
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    // beforeTrailer bytes sit after the last frame. With trailer false, the file ends without
    // 0x3B.
    out.insert(out.end(), file.beforeTrailer.begin(), file.beforeTrailer.end());
    if (file.trailer) out.push_back(0x3B);
    return out;
}

// Each colour is 0xRRGGBB, written red first: 0xFF8000 gives FF 80 00.
Bytes table(std::initializer_list<std::uint32_t> colours) {
    Bytes out;
    for (std::uint32_t c : colours) {
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

}  // namespace gifbuild

// RLE8 and RLE4 of Windows bitmaps. A code pair (n, v) with n > 0 repeats v n times (for
// RLE4 the two nibbles of v alternate); n = 0 escapes: 0 end of line, 1 end of bitmap,
// 2 delta (dx, dy follow), 3..255 a literal of that many pixels padded to a 16-bit word.
#include "platform/dib/BmpRle.h"

namespace parlune::platform {

namespace {

class RleWriter {
public:
    RleWriter(int bpp, int width, int height, std::size_t rowBytes, std::span<std::uint8_t> out)
        : m_bpp(bpp), m_width(width), m_height(height), m_rowBytes(rowBytes), m_out(out) {}

    bool inside() const { return m_y < m_height; }
    void put(unsigned index) {
        if (m_x < m_width && m_y < m_height) {
            std::uint8_t* row = m_out.data() + static_cast<std::size_t>(m_y) * m_rowBytes;
            if (m_bpp == 8) {
                row[m_x] = static_cast<std::uint8_t>(index);
            } else if (m_x & 1) {
                row[m_x >> 1] = static_cast<std::uint8_t>((row[m_x >> 1] & 0xF0) | (index & 15));
            } else {
                row[m_x >> 1] = static_cast<std::uint8_t>((row[m_x >> 1] & 0x0F) | ((index & 15) << 4));
            }
        }
        if (m_x < m_width) ++m_x;
    }
    void endOfLine() { m_x = 0; ++m_y; }
    // Positions are clamped just past the picture: nothing there is drawn, and a stream
    // of deltas cannot push the counters into overflow.
    void delta(int dx, int dy) {
        m_x = m_x + dx > m_width ? m_width : m_x + dx;
        m_y = m_y + dy > m_height ? m_height : m_y + dy;
    }
    int x() const { return m_x; }

private:
    int m_bpp, m_width, m_height;
    std::size_t m_rowBytes;
    std::span<std::uint8_t> m_out;
    int m_x = 0;
    int m_y = 0;
};

}  // namespace

bool decodeBmpRle(std::span<const std::uint8_t> codes, int bitsPerPixel, int width, int height,
                  std::size_t rowBytes, std::span<std::uint8_t> out) {
    if (out.size() < rowBytes * static_cast<std::size_t>(height)) return false;
    RleWriter w(bitsPerPixel, width, height, rowBytes, out);
    std::size_t i = 0;
    const std::size_t n = codes.size();
    while (i + 1 < n) {
        if (!w.inside()) return true;  // everything further would land outside the picture
        const unsigned count = codes[i];
        const unsigned value = codes[i + 1];
        i += 2;
        if (count > 0) {
            // A run never needs to go past the row's end; clip it so a huge count costs nothing.
            const unsigned room = w.x() < width ? static_cast<unsigned>(width - w.x()) : 0;
            const unsigned draw = count < room ? count : room;
            for (unsigned k = 0; k < draw; ++k)
                w.put(bitsPerPixel == 8 ? value : ((k & 1) ? (value & 15) : (value >> 4)));
            w.delta(static_cast<int>(count - draw), 0);
            continue;
        }
        switch (value) {
        case 0: w.endOfLine(); break;
        case 1: return true;
        case 2:
            if (i + 1 >= n) return false;
            w.delta(codes[i], codes[i + 1]);
            i += 2;
            break;
        default: {
            const std::size_t dataBytes = bitsPerPixel == 8 ? value : (value + 1) / 2;
            const std::size_t padded = (dataBytes + 1) & ~std::size_t{1};
            if (dataBytes > n - i) {
                // A literal cut short by the end of the data: keep what is there.
                for (std::size_t k = 0; i + k / (bitsPerPixel == 8 ? 1 : 2) < n && k < value; ++k) {
                    const std::uint8_t b = codes[i + (bitsPerPixel == 8 ? k : k / 2)];
                    w.put(bitsPerPixel == 8 ? b : ((k & 1) ? (b & 15) : (b >> 4)));
                }
                return false;
            }
            for (unsigned k = 0; k < value; ++k) {
                const std::uint8_t b = codes[i + (bitsPerPixel == 8 ? k : k / 2)];
                w.put(bitsPerPixel == 8 ? b : ((k & 1) ? (b & 15) : (b >> 4)));
            }
            i += padded <= n - i ? padded : n - i;
            break;
        }
        }
    }
    return false;
}

}  // namespace parlune::platform

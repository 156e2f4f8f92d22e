// PCX reader: a PCX picture (1, 4 or 8 bits in one plane, or three 8-bit planes) into a
// new 24-bit bitmap, with its resolution.
//
// Fatal (EInvalidGraphic "unrecognized PCX"): a header cut short or refused (manufacturer
// other than 10, more than 8 bits, planes other than 1 or 3 (so four 8-bit planes of red,
// green, blue and alpha, and four 1-bit EGA planes), encoding other than 0 or 1, one
// plane of a depth other than 1, 4 or 8 bits, three planes of other than 8 bits),
// Xmax below Xmin or Ymax below Ymin, a bytes-per-line too small for the width, a picture
// above the cap or far larger than its data could fill, a 256-colour file too short to
// hold its palette. Tolerated: data that ends before the last line (that line and the
// rows after it stay black); runs that cross the end of a plane line (carried on).
#include "imaging/formats/PcxFilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/graphics/ByteReader.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteSize = 768;
// Resolution reported when the header holds none: the screen's logical dots per inch,
// which an X display without configured DPI takes as 96.
constexpr int kScreenDpi = 96;

[[noreturn]] void refuse() { throw EInvalidGraphic("unrecognized PCX"); }

// The plane lines of a picture, one after another. Encoders are meant to end every run
// at the end of a plane line, but some let a run go on into the next line (the next
// plane, or the next row); what is left of such a run is carried over, as other readers
// do. Runs that end at line ends decode as if each line stood alone.
class PlaneLines {
public:
    PlaneLines(std::span<const std::uint8_t> data, bool rle) : m_data(data), m_rle(rle) {}

    // Fills the next line; false when the data ends before the line does.
    bool next(std::span<std::uint8_t> line) {
        const std::size_t length = line.size();
        if (!m_rle) {
            if (m_data.size() - m_pos < length) return false;
            std::memcpy(line.data(), m_data.data() + m_pos, length);
            m_pos += length;
            return true;
        }
        std::size_t done = std::min(m_carried, length);
        std::memset(line.data(), m_carriedValue, done);
        m_carried -= done;
        while (done < length) {
            if (m_pos >= m_data.size()) return false;
            const std::uint8_t b = m_data[m_pos++];
            if (b >= 0xC0) {
                // A run: the low six bits count the repeats of the next byte.
                if (m_pos >= m_data.size()) return false;
                const std::uint8_t value = m_data[m_pos++];
                const std::size_t count = b & 0x3F;
                const std::size_t here = std::min(count, length - done);
                std::memset(line.data() + done, value, here);
                done += here;
                m_carried = count - here;
                m_carriedValue = value;
            } else {
                line[done++] = b;
            }
        }
        return true;
    }

private:
    std::span<const std::uint8_t> m_data;
    bool m_rle;
    std::size_t m_pos = 0;
    std::size_t m_carried = 0;  // repeats of a run still owed to the lines that follow
    std::uint8_t m_carriedValue = 0;
};

}  // namespace

std::unique_ptr<TBitmap> ReadPcxStream(TStream& stream, int& xDpi, int& yDpi, std::int64_t streamSize) {
    const std::int64_t start = stream.Position();
    std::vector<std::uint8_t> bytes = stream.ReadRemaining();
    // The caller's size counts from the stream's start; nothing past it belongs to the picture.
    if (streamSize >= start && static_cast<std::uint64_t>(streamSize - start) < bytes.size())
        bytes.resize(static_cast<std::size_t>(streamSize - start));
    try {
        ByteReader in(bytes);
        const auto h = in.bytes(kHeaderSize);
        const int bits = h[3];
        const int planes = h[65];
        if (h[0] != 10 || bits > 8 || (planes != 1 && planes != 3) || h[2] > 1) refuse();
        const bool rle = h[2] == 1;
        auto word = [&](std::size_t o) { return static_cast<int>(h[o] | (h[o + 1] << 8)); };
        const int width = word(8) - word(4) + 1;
        const int height = word(10) - word(6) + 1;
        if (width <= 0 || height <= 0) refuse();
        // One plane of 2, 3, 5, 6 or 7 bits, or three planes of other than 8 bits, has no
        // layout we decode; a black or garbled picture in its place would be a failure
        // passed off as a picture.
        if (planes == 1 && bits != 1 && bits != 4 && bits != 8) refuse();
        if (planes == 3 && bits != 8) refuse();
        const auto bytesPerLine = static_cast<std::size_t>(word(66));
        xDpi = word(12);
        yDpi = word(14);
        if (xDpi == 0 || yDpi == 0) xDpi = yDpi = kScreenDpi;

        std::size_t needed = static_cast<std::size_t>(width);  // 8 bits, and each of three planes
        if (planes == 1 && bits == 4) needed = (static_cast<std::size_t>(width) + 1) / 2;
        if (planes == 1 && bits == 1) needed = (static_cast<std::size_t>(width) + 7) / 8;
        if (bytesPerLine < needed) refuse();
        CheckedPictureBytes(width, height, 24);
        // The size is four words of the header: a picture far larger than the data could
        // fill is refused before it is made, so a file of a few hundred bytes cannot have
        // the reader build one of hundreds of megabytes. A run of two bytes gives at most
        // 63; a sixteenth of the lines may be there, the rest staying black.
        const std::uint64_t lineBytes = std::uint64_t{bytesPerLine} * static_cast<std::uint64_t>(planes) *
                                        static_cast<std::uint64_t>(height);
        const std::uint64_t expansion = rle ? 32 * 16 : 16;
        if (lineBytes / expansion > bytes.size() - kHeaderSize + 1) refuse();

        std::uint8_t palette[256 * 3] = {};
        if (planes == 1 && bits > 4) {
            // The 256 colours are the file's last 768 bytes; the marker byte before them
            // is not tested.
            if (bytes.size() < kHeaderSize + kPaletteSize) refuse();
            std::memcpy(palette, bytes.data() + bytes.size() - kPaletteSize, kPaletteSize);
        } else {
            std::memcpy(palette, h.data() + 16, 48);
        }

        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(width, height);
        const std::span<const std::uint8_t> data = std::span<const std::uint8_t>(bytes).subspan(kHeaderSize);
        PlaneLines lines(data, rle);
        std::vector<std::uint8_t> line(bytesPerLine * 3);
        const std::span<std::uint8_t> l0(line.data(), bytesPerLine);
        const std::span<std::uint8_t> l1(line.data() + bytesPerLine, bytesPerLine);
        const std::span<std::uint8_t> l2(line.data() + 2 * bytesPerLine, bytesPerLine);
        const auto w = static_cast<std::size_t>(width);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* dst = bitmap->ScanLine(y);
            if (planes == 3) {
                if (!lines.next(l0) || !lines.next(l1) || !lines.next(l2)) break;
                for (std::size_t x = 0; x < w; ++x) {
                    dst[x * 3] = l2[x];
                    dst[x * 3 + 1] = l1[x];
                    dst[x * 3 + 2] = l0[x];
                }
                continue;
            }
            if (!lines.next(l0)) break;
            for (std::size_t x = 0; x < w; ++x) {
                std::uint8_t* p = dst + x * 3;
                if (bits == 1) {
                    const std::uint8_t v = ((l0[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                    p[0] = p[1] = p[2] = v;
                    continue;
                }
                // 4 bits: the leftmost pixel of each byte is in its high four bits.
                const std::size_t index = bits == 8 ? l0[x] : (x & 1) ? (l0[x >> 1] & 0x0F) : (l0[x >> 1] >> 4);
                p[0] = palette[index * 3 + 2];
                p[1] = palette[index * 3 + 1];
                p[2] = palette[index * 3];
            }
        }
        return bitmap;
    } catch (const EInvalidGraphic&) {
        throw;
    } catch (const Exception&) {
        refuse();
    }
}

std::unique_ptr<TBitmap> ReadPcxFile(const std::string& fileName, int& xDpi, int& yDpi) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    return ReadPcxStream(stream, xDpi, yDpi, stream.Size());
}

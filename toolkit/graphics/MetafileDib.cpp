// Metafile DIBs through the BMP reader: a 14-byte file header is put in front, its
// pixel offset computed from the info header's size, bit count and colour count.
#include "toolkit/graphics/MetafileDib.h"

#include <cstdlib>
#include <vector>

#include "toolkit/graphics/BmpFile.h"
#include "toolkit/graphics/ByteReader.h"

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;  // BITMAPCOREHEADER
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t BI_BITFIELDS = 3;

// Bytes of header and colour table at the start of info, or nothing when malformed.
std::optional<std::size_t> infoSize(std::span<const std::uint8_t> info) {
    try {
        ByteReader r(info);
        const std::uint32_t headerSize = r.u32le();
        if (headerSize == kCoreHeaderSize) {
            // A core header keeps its bit count at offset 10, after size, 16-bit width, height and
            // planes; its colour table holds 3-byte entries, so 8 bits per pixel gives 12 + 256 ×
            // 3 = 780 bytes.
            r.seek(10);
            const std::uint16_t bpp = r.u16le();
            const std::size_t colours = bpp <= 8 ? (std::size_t{1} << bpp) : 0;
            const std::size_t size = kCoreHeaderSize + colours * 3;
            if (size > info.size()) return std::nullopt;
            return size;
        }
        if (headerSize < kInfoHeaderSize || headerSize > info.size()) return std::nullopt;
        r.seek(14);
        const std::uint16_t bpp = r.u16le();
        const std::uint32_t compression = r.u32le();
        r.seek(32);
        std::uint64_t colours = r.u32le();
        // A zero colour count at 8 bits or fewer means the full table, 2^bpp entries; above 8 bits
        // the stated count is kept as it is.
        if (colours == 0 && bpp <= 8) colours = std::uint64_t{1} << bpp;
        if (colours > 256 && bpp <= 8) return std::nullopt;
        // Kept in 64 bits so that a count near 2^32 cannot wrap before the size check.
        std::uint64_t size = headerSize + colours * 4;
        // Only a 40-byte header is followed by its masks; larger headers hold them inside, so 16
        // bits with bitfields gives 40 + 12 = 52.
        if (headerSize == kInfoHeaderSize && compression == BI_BITFIELDS) size += 12;  // the three masks
        if (size > info.size()) return std::nullopt;
        return static_cast<std::size_t>(size);
    } catch (const EReadError&) {
        return std::nullopt;
    }
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::optional<TBitmap> decodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
    const std::optional<std::size_t> size = infoSize(info);
    if (!size) return std::nullopt;
    // The file header is 'BM', the total size, four reserved zero bytes, then the offset of the
    // pixels, which is 14 plus the header and table.
    std::vector<std::uint8_t> file = {'B', 'M'};
    const std::uint64_t total = 14 + *size + bits.size();
    if (total > 0xFFFFFFFFu) return std::nullopt;
    put32(file, static_cast<std::uint32_t>(total));
    put32(file, 0);
    put32(file, static_cast<std::uint32_t>(14 + *size));
    // Bytes of info past the header and table are left out, so the pixels follow the table
    // directly.
    file.insert(file.end(), info.begin(), info.begin() + static_cast<std::ptrdiff_t>(*size));
    file.insert(file.end(), bits.begin(), bits.end());
    try {
        return readBmpFile(file);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::uint64_t dibPixelCount(std::span<const std::uint8_t> info) {
    try {
        ByteReader r(info);
        const std::uint32_t headerSize = r.u32le();
        if (headerSize == kCoreHeaderSize) {
            const std::uint64_t width = r.u16le();
            // Core width and height are unsigned 16-bit; info headers are signed 32-bit, where a
            // negative height marks top-down rows, hence the absolute values.
            return width * r.u16le();
        }
        if (headerSize < kInfoHeaderSize) return 0;
        const std::int64_t width = r.i32le(), height = r.i32le();
        return static_cast<std::uint64_t>(std::abs(width)) * static_cast<std::uint64_t>(std::abs(height));
    } catch (const EReadError&) {
        return 0;
    }
}

std::optional<TBitmap> decodePackedDib(std::span<const std::uint8_t> packed) {
    const std::optional<std::size_t> size = infoSize(packed);
    if (!size) return std::nullopt;
    // A packed DIB is header, table and bits in one block, split where the table ends.
    return decodeDib(packed.first(*size), packed.subspan(*size));
}

std::optional<TRect> dibSourceArea(const TBitmap& bitmap, std::int64_t x, std::int64_t y, std::int64_t width,
                                   std::int64_t height) {
    // The source rectangle's y counts from the bottom row; with a height of 100, y 10 and height
    // 20 give rows 70 to 90.
    const std::int64_t top = bitmap.Height() - y - height;
    // Bounding every edge by 2^30 lets each fit an int.
    constexpr std::int64_t limit = std::int64_t{1} << 30;
    for (std::int64_t v : {x, top, x + width, top + height})
        if (v < -limit || v > limit) return std::nullopt;
    return TRect{static_cast<int>(x), static_cast<int>(top), static_cast<int>(x + width), static_cast<int>(top + height)};
}

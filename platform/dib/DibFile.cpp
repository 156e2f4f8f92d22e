// Windows bitmap reader and header writer. Headers: OS/2 core (12 bytes), OS/2 2.x (16, 64)
// and Windows (40, 52, 56, 108, 124); 1/4/8 bits with a colour table, 16/32 with bit fields,
// 24 bits, RLE8 and RLE4, bottom-up and top-down (not for RLE).
// Fatal (DibFileError): no "BM", a header that does not fit, an unknown header size,
// depth or compression, width <= 0, a picture over 2^28 pixels, uncompressed pixel data
// that stops before the last row's pixels end, run-length data of fewer than one byte for
// every 16384 pixels.
// Tolerated: a wrong file size field; a pixel offset that points into the headers (the
// data is then taken right after the colour table); a colour table shorter than the depth
// needs (missing entries are black); a missing last-row padding; RLE data that ends early,
// runs past a row's end or deltas past the picture (what was decoded stays, the rest is
// colour 0).
#include "platform/dib/DibFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/bytes/BasicByteReader.h"
#include "platform/dib/BmpRle.h"

namespace parlune::platform {
namespace {

struct RaiseDibFileError {
    [[noreturn]] static void raise() { throw DibFileError(); }
};
using Reader = BasicByteReader<RaiseDibFileError>;

[[noreturn]] void invalid() { throw DibFileError(); }

// Compression codes of the info header.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr std::size_t kFileHeaderSize = 14;

struct Masks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

// One channel of a bit-field pixel: the mask's contiguous run of bits, widened or cut to
// 8 bits. A mask that is empty or not contiguous yields 0.
struct Channel {
    unsigned shift = 0, bits = 0;
    explicit Channel(std::uint32_t mask) {
        if (mask == 0) return;
        shift = static_cast<unsigned>(std::countr_zero(mask));
        const std::uint32_t run = mask >> shift;
        if ((run & (run + 1)) != 0) return;  // holes in the mask
        bits = static_cast<unsigned>(std::popcount(run));
    }
    std::uint8_t get(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        std::uint32_t v = (pixel >> shift) & ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
        if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
        return static_cast<std::uint8_t>(v * 255 / ((1u << bits) - 1));
    }
};

struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    unsigned bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    bool core = false;  // OS/2 core: 3-byte colour table entries
    bool os2 = false;   // OS/2 2.x: compressions 3 and 4 mean Huffman and RLE24
    Masks masks;
    bool hasMasks = false;
};

Header readHeader(Reader& r) {
    Header h;
    h.size = r.u32le();
    const std::size_t start = r.position() - 4;
    switch (h.size) {
    case 12:
        h.core = true;
        h.width = r.u16le();
        h.height = r.u16le();
        r.u16le();  // planes
        h.bpp = r.u16le();
        return h;
    case 16: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: invalid();
    }
    h.os2 = h.size == 16 || h.size == 64;
    h.width = r.i32le();
    h.height = r.i32le();
    r.u16le();  // planes
    h.bpp = r.u16le();
    if (h.size >= 40) {
        h.compression = r.u32le();
        r.skip(12);  // image size, horizontal and vertical resolution
        h.colorsUsed = r.u32le();
        r.u32le();  // important colours
    }
    if (h.size >= 52 && !h.os2) {
        h.masks.red = r.u32le();
        h.masks.green = r.u32le();
        h.masks.blue = r.u32le();
        h.hasMasks = true;
        if (h.size >= 56) h.masks.alpha = r.u32le();
    }
    r.seek(start + h.size);
    // A 40-byte header keeps its bit fields right after it (three, or four with alpha).
    if (h.size == 40 && (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields)) {
        h.masks.red = r.u32le();
        h.masks.green = r.u32le();
        h.masks.blue = r.u32le();
        if (h.compression == kBiAlphaBitfields) h.masks.alpha = r.u32le();
        h.hasMasks = true;
    }
    return h;
}

void validate(const Header& h) {
    switch (h.bpp) {
    case 1: case 4: case 8: case 24: break;
    case 16: case 32: if (h.core) invalid(); break;
    default: invalid();
    }
    if (h.os2 && h.compression > kBiRle4) invalid();
    switch (h.compression) {
    case kBiRgb: break;
    case kBiRle8: if (h.bpp != 8) invalid(); break;
    case kBiRle4: if (h.bpp != 4) invalid(); break;
    case kBiBitfields:
    case kBiAlphaBitfields: if (h.bpp != 16 && h.bpp != 32) invalid(); break;
    default: invalid();  // embedded JPEG or PNG and unknown codes
    }
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) invalid();
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(rows) > kMaxDibPixels) invalid();
    if (h.height < 0 && (h.compression == kBiRle8 || h.compression == kBiRle4)) invalid();
}

std::vector<RGBQUAD> readPalette(const Reader& r, const Header& h, std::size_t start, std::size_t end) {
    const std::size_t full = std::size_t{1} << h.bpp;
    const std::size_t entrySize = h.core ? 3 : 4;
    std::size_t wanted = h.colorsUsed != 0 && h.colorsUsed < full ? h.colorsUsed : full;
    const std::size_t room = end > start ? (end - start) / entrySize : 0;
    wanted = std::min(wanted, room);
    std::vector<RGBQUAD> pal(full);
    if (wanted > 0) {
        auto bytes = r.at(start, wanted * entrySize);
        for (std::size_t i = 0; i < wanted; ++i)
            pal[i] = {bytes[i * entrySize], bytes[i * entrySize + 1], bytes[i * entrySize + 2], 0};
    }
    return pal;
}

DibFormat formatOf(unsigned bpp, const Masks& m) {
    switch (bpp) {
    case 1: return DibFormat::Indexed1;
    case 4: return DibFormat::Indexed4;
    case 8: return DibFormat::Indexed8;
    case 16:
        if (m.red == 0x7C00 && m.green == 0x03E0 && m.blue == 0x001F) return DibFormat::Rgb555;
        if (m.red == 0xF800 && m.green == 0x07E0 && m.blue == 0x001F) return DibFormat::Rgb565;
        return DibFormat::Bgrx32;  // other layouts are widened
    case 32: return DibFormat::Bgrx32;
    default: return DibFormat::Bgr24;
    }
}

bool runLength(std::uint32_t compression) { return compression == kBiRle8 || compression == kBiRle4; }

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

DibFileLayout readDibFileLayout(std::span<const std::uint8_t> data) {
    Reader r(data);
    if (r.u8() != 'B' || r.u8() != 'M') invalid();
    r.u32le();  // file size: often wrong, never needed
    r.u32le();  // reserved
    const std::uint32_t offBits = r.u32le();
    const Header h = readHeader(r);
    validate(h);
    const std::size_t afterHeaders = r.position();

    Masks masks = h.masks;
    if (!h.hasMasks || (h.compression != kBiBitfields && h.compression != kBiAlphaBitfields)) {
        if (h.bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
        else if (h.bpp == 32) masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }

    // The pixel data lives at offBits when that points past the headers; old writers
    // that left it 0 or wrong get the data right after the colour table.
    const std::size_t paletteBytes = h.bpp <= 8 ? (std::size_t{1} << h.bpp) * (h.core ? 3 : 4) : 0;
    std::size_t pixelStart = offBits;
    const bool offsetUsable = offBits >= afterHeaders && offBits <= data.size();
    if (!offsetUsable) pixelStart = std::min(afterHeaders + paletteBytes, data.size());
    if (h.bpp <= 8 && h.colorsUsed != 0 && !offsetUsable) {
        const std::size_t used = std::min<std::size_t>(h.colorsUsed, std::size_t{1} << h.bpp);
        pixelStart = std::min(afterHeaders + used * (h.core ? 3 : 4), data.size());
    }

    DibFileLayout layout;
    layout.width = static_cast<int>(h.width);
    layout.height = static_cast<int>(h.height < 0 ? -h.height : h.height);
    layout.topDown = h.height < 0;
    layout.fileBitsPerPixel = h.bpp;
    layout.compression = h.compression;
    layout.pixelStart = pixelStart;
    layout.redMask = masks.red;
    layout.greenMask = masks.green;
    layout.blueMask = masks.blue;
    layout.alphaMask = masks.alpha;
    layout.format = formatOf(h.bpp, masks);

    // The data is measured against the header's size before the picture is made, so a
    // file of a few bytes cannot have hundreds of megabytes made for it. Uncompressed
    // pixels must all be there (every row but the last whole, the last without its
    // padding). Run-length codes reach far with few bytes (an end of line passes the
    // rest of a row), but a picture of more than 16384 pixels for every byte of codes
    // is no picture its data describes.
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height);
    if (runLength(h.compression)) {
        const std::uint64_t codes = data.size() - pixelStart;
        if (pixelCount > (codes + 1) * 16384) invalid();
    } else {
        const std::size_t fileRow = dibRowBytes(layout.width, static_cast<int>(h.bpp));
        const std::size_t used = (static_cast<std::size_t>(layout.width) * h.bpp + 7) / 8;
        r.at(pixelStart, fileRow * static_cast<std::size_t>(layout.height - 1) + used);
    }
    if (h.bpp <= 8) layout.palette = readPalette(r, h, afterHeaders, pixelStart);
    return layout;
}

std::size_t decodeDibFilePixels(std::span<const std::uint8_t> data, const DibFileLayout& layout,
                                std::span<std::uint8_t> bits, std::size_t rowBytes) {
    const int width = layout.width;
    const int height = layout.height;
    const unsigned bpp = layout.fileBitsPerPixel;
    if (runLength(layout.compression)) {
        decodeBmpRle(data.subspan(layout.pixelStart), static_cast<int>(bpp), width, height, rowBytes, bits);
        return data.size();
    }
    const std::size_t fileRow = dibRowBytes(width, static_cast<int>(bpp));
    const std::size_t used = (static_cast<std::size_t>(width) * bpp + 7) / 8;
    const std::uint8_t* pixels = data.data() + layout.pixelStart;
    const bool standard32 = layout.redMask == 0x00FF0000 && layout.greenMask == 0x0000FF00 &&
                            layout.blueMask == 0x000000FF && (layout.alphaMask == 0 || layout.alphaMask == 0xFF000000);
    const bool direct = dibBitsPerPixel(layout.format) == static_cast<int>(bpp) && (bpp != 32 || standard32);
    const Channel cr(layout.redMask), cg(layout.greenMask), cb(layout.blueMask), ca(layout.alphaMask);
    for (int fileY = 0; fileY < height; ++fileY) {
        const std::uint8_t* src = pixels + fileRow * static_cast<std::size_t>(fileY);
        // Storage is bottom-up like the file; a top-down file's first row is the top one.
        const int storedRow = layout.topDown ? height - 1 - fileY : fileY;
        std::uint8_t* dst = bits.data() + rowBytes * static_cast<std::size_t>(storedRow);
        if (direct) {
            std::memcpy(dst, src, used);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            std::uint32_t v;
            if (bpp == 16) v = src[2 * x] | (src[2 * x + 1] << 8);
            else v = src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16) | (std::uint32_t{src[4 * x + 3]} << 24);
            dst[4 * x] = cb.get(v);
            dst[4 * x + 1] = cg.get(v);
            dst[4 * x + 2] = cr.get(v);
            dst[4 * x + 3] = ca.get(v);
        }
    }
    return layout.pixelStart + std::min(fileRow * static_cast<std::size_t>(height), data.size() - layout.pixelStart);
}

Dib readDibFile(std::span<const std::uint8_t> data) {
    const DibFileLayout layout = readDibFileLayout(data);
    Dib picture;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.format = layout.format;
    picture.palette = layout.palette;
    picture.bits.assign(picture.rowBytes() * static_cast<std::size_t>(picture.height), 0);
    decodeDibFilePixels(data, layout, picture.bits, picture.rowBytes());
    return picture;
}

std::vector<std::uint8_t> dibFileHeaders(int width, int height, DibFormat format, const std::vector<RGBQUAD>& palette) {
    const int bpp = dibBitsPerPixel(format);
    const bool indexed = bpp <= 8;
    const bool bitfields = format == DibFormat::Rgb565;
    const std::size_t tableBytes = indexed ? (std::size_t{4} << bpp) : bitfields ? 12 : 0;
    const std::size_t offBits = kFileHeaderSize + 40 + tableBytes;
    const std::size_t imageBytes = dibRowBytes(width, bpp) * static_cast<std::size_t>(height > 0 ? height : 0);
    std::vector<std::uint8_t> out;
    out.reserve(offBits);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(offBits + imageBytes));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(offBits));
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bpp));
    put32(out, bitfields ? kBiBitfields : kBiRgb);
    put32(out, static_cast<std::uint32_t>(imageBytes));
    put32(out, 0);  // resolution: unknown
    put32(out, 0);
    put32(out, 0);  // colours used: the full table follows
    put32(out, 0);
    if (indexed) {
        for (std::size_t i = 0; i < (std::size_t{1} << bpp); ++i) {
            const RGBQUAD q = i < palette.size() ? palette[i] : RGBQUAD{};
            out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
        }
    } else if (bitfields) {
        put32(out, 0xF800);
        put32(out, 0x07E0);
        put32(out, 0x001F);
    }
    return out;
}

}  // namespace parlune::platform

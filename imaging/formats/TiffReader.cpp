// TIFF reader: one page (strips, 1 to 8 bits per sample) into a new bitmap.
//
// Fatal (EInvalidGraphic "unrecognized TIFF"): a byte order other than "II"/"MM", a page
// without width or height, above the picture cap or far larger than the file could fill,
// a sample layout or compression that is not decoded, a tiled page, a palette page
// without a full ColorMap. BitsPerSample values that differ raise "Invalid TIFF stream".
// Tolerated: strips that lie partly or wholly outside the file (clipped; their missing
// rows stay black), a missing StripByteCounts (the strip runs to the end of the file),
// more strips than rows, damaged compressed data (each decoder ends its strip safely).
#include "imaging/formats/TiffFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "imaging/formats/FaxDecode.h"
#include "imaging/formats/PackBits.h"
#include "imaging/formats/TiffLzw.h"
#include "imaging/formats/TiffTags.h"

namespace {

enum Tag : std::uint16_t {
    ImageWidth = 256, ImageLength = 257, BitsPerSample = 258, Compression = 259, Photometric = 262,
    FillOrder = 266, StripOffsets = 273, SamplesPerPixel = 277, RowsPerStrip = 278, StripByteCounts = 279,
    XResolution = 282, YResolution = 283, PlanarConfiguration = 284, T4Options = 292, ResolutionUnit = 296,
    Predictor = 317, ColorMap = 320, TileOffsets = 324,
};

enum CompressionKind : std::uint32_t { None = 1, FaxMH = 2, FaxT4 = 3, FaxT6 = 4, Lzw = 5, PackBitsCode = 32773 };

struct Layout {
    std::int64_t width = 0, height = 0;
    int bits = 1;
    int samples = 1;
    std::uint32_t compression = None;
    std::uint32_t photometric = 2;
    int fillOrder = 1;
    bool twoDimensional = false;
    bool planar = false;
    bool predictor = false;
    std::vector<TRGBQuad> palette;
    std::size_t rowLength = 0;  // bytes of one decoded row (of one plane when planar)
};

[[noreturn]] void refuse() { throw EInvalidGraphic("unrecognized TIFF"); }

bool isFax(std::uint32_t c) { return c == FaxMH || c == FaxT4 || c == FaxT6; }

std::uint8_t reverseBits(std::uint8_t b) {
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Rows of one strip (or one plane of a strip), produced one at a time.
class StripRows {
public:
    StripRows(const Layout& layout, std::span<const std::uint8_t> data, std::int64_t rows)
        : m_layout(layout), m_data(data), m_row(layout.rowLength, 0) {
        if (layout.compression == Lzw) m_lzw.emplace(m_data, layout.rowLength, static_cast<std::size_t>(rows));
        if (layout.compression == FaxT6 || (layout.compression == FaxT4 && layout.twoDimensional))
            m_fax2D.emplace(static_cast<int>(layout.width));  // against an all-white line first
    }

    std::span<const std::uint8_t> next() {
        const std::size_t length = m_layout.rowLength;
        const int width = static_cast<int>(m_layout.width);
        switch (m_layout.compression) {
            case None: {
                const std::size_t available = m_position < m_data.size() ? m_data.size() - m_position : 0;
                const std::size_t n = std::min(available, length);
                if (n == length) {
                    const auto row = m_data.subspan(m_position, length);  // read in place
                    m_position += length;
                    return row;
                }
                if (n > 0) std::memcpy(m_row.data(), m_data.data() + m_position, n);
                std::memset(m_row.data() + n, 0, length - n);
                m_position += n;
                return m_row;
            }
            case FaxMH:
                m_position += DecodeFaxLineMH(m_row, m_data.subspan(std::min(m_position, m_data.size())), width,
                                              m_layout.fillOrder);
                return m_row;
            case FaxT4:
                m_bitPos = m_fax2D ? m_fax2D->DecodeRow(m_row, m_data, m_layout.fillOrder, m_bitPos)
                                   : DecodeFaxLine1D(m_row, m_data, width, m_layout.fillOrder, m_bitPos);
                return m_row;
            case FaxT6:
                m_bitPos = m_fax2D->DecodeRow(m_row, m_data, m_layout.fillOrder, m_bitPos);
                return m_row;
            case Lzw:
                return m_lzw->DecodeRow();
            case PackBitsCode:
                m_position = UnpackBits(m_row, m_data, m_position);
                return m_row;
            default:
                refuse();
        }
    }

private:
    const Layout& m_layout;
    std::span<const std::uint8_t> m_data;
    std::vector<std::uint8_t> m_row;
    std::optional<TFax2DDecoder> m_fax2D;
    std::optional<TTIFLZWDec> m_lzw;
    std::size_t m_position = 0;
    std::int64_t m_bitPos = 0;
};

// Horizontal differencing (TIFF 6.0 section 14) of 8-bit samples, undone into out.
std::span<const std::uint8_t> undoPredictor(std::span<const std::uint8_t> row, int samples, std::vector<std::uint8_t>& out) {
    out.resize(row.size());
    const auto n = static_cast<std::size_t>(samples);
    std::uint8_t* o = out.data();
    const std::uint8_t* in = row.data();
    std::memcpy(o, in, std::min(n, row.size()));
    for (std::size_t i = n; i < row.size(); ++i) o[i] = static_cast<std::uint8_t>(in[i] + o[i - n]);
    return out;
}

void writeRow(const Layout& l, std::span<const std::uint8_t> row, std::uint8_t* dst, std::vector<std::uint8_t>& scratch) {
    const auto width = static_cast<std::size_t>(l.width);
    if (l.bits == 1) {
        // A set bit is white in the result. Uncompressed, LZW and PackBits rows hold the
        // file's bits, white being 0 for WhiteIsZero; the fax decoders already give white
        // as a set bit, and TIFF stores fax data with fax-white as 0, so for them BlackIsZero
        // is the photometric that inverts.
        const bool faxRow = isFax(l.compression);
        const bool invert = faxRow ? l.photometric == 1 : l.photometric == 0;
        const std::size_t bytes = (width + 7) / 8;
        if (invert) {
            for (std::size_t i = 0; i < bytes; ++i) dst[i] = static_cast<std::uint8_t>(~row[i]);
        } else {
            std::memcpy(dst, row.data(), bytes);
        }
        return;
    }
    if (l.predictor && l.bits == 8 && l.photometric == 2) {
        // Differences undone and red, green, blue turned round in one pass.
        std::uint8_t r = 0, g = 0, b = 0;
        const std::uint8_t* src = row.data();
        for (std::size_t x = 0; x < width; ++x, src += 3, dst += 3) {
            r = static_cast<std::uint8_t>(r + src[0]);
            g = static_cast<std::uint8_t>(g + src[1]);
            b = static_cast<std::uint8_t>(b + src[2]);
            dst[0] = b;
            dst[1] = g;
            dst[2] = r;
        }
        return;
    }
    if (l.predictor && l.bits == 8) row = undoPredictor(row, l.samples, scratch);
    auto sample = [&](std::size_t i) -> std::uint8_t {
        if (l.bits == 8) return row[i];
        const std::uint8_t b = row[i / 2];  // 4 bits: the high four bits first
        return static_cast<std::uint8_t>((i & 1) ? (b & 0x0F) : (b >> 4));
    };
    if (l.photometric == 2) {
        const std::uint8_t* src = row.data();
        std::size_t x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four pixels as three words: red and blue swapped with shifts and masks
            // instead of twelve single-byte moves.
            for (; x + 4 <= width; x += 4, src += 12, dst += 12) {
                std::uint32_t w[3];
                std::memcpy(w, src, 12);
                const std::uint32_t d[3] = {
                    (w[0] >> 16 & 0xFFu) | (w[0] & 0xFF00u) | (w[0] & 0xFFu) << 16 | (w[1] >> 8 & 0xFFu) << 24,
                    (w[1] & 0xFFu) | (w[0] >> 24) << 8 | (w[2] & 0xFFu) << 16 | (w[1] & 0xFF000000u),
                    (w[1] >> 16 & 0xFFu) | (w[2] >> 24) << 8 | (w[2] & 0xFF0000u) | (w[2] >> 8 & 0xFFu) << 24,
                };
                std::memcpy(dst, d, 12);
            }
        }
        for (; x < width; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        return;
    }
    for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t* p = dst + x * 3;
        if (l.photometric == 3) {
            const TRGBQuad& c = l.palette[sample(x)];
            p[0] = c.rgbBlue;
            p[1] = c.rgbGreen;
            p[2] = c.rgbRed;
        } else {
            std::uint8_t g = sample(x);
            // Sixteen levels spread over the whole range (0, 17 .. 255), so that the
            // lightest is white and, with Photometric 0, the darkest black.
            if (l.bits == 4) g = static_cast<std::uint8_t>(g * 17);
            if (l.photometric == 0) g = static_cast<std::uint8_t>(255 - g);
            p[0] = p[1] = p[2] = g;
        }
    }
}

bool supported(const Layout& l) {
    if (l.planar) return l.photometric == 2 && l.samples == 3 && l.bits == 8 && !isFax(l.compression);
    if (isFax(l.compression) && !(l.bits == 1 && l.samples == 1)) return false;
    switch (l.photometric) {
        case 2: return l.samples == 3 && l.bits == 8;
        case 3: return l.samples == 1 && (l.bits == 8 || l.bits == 4);
        case 0: case 1: return l.samples == 1 && (l.bits == 8 || l.bits == 4 || l.bits == 1);
        default: return false;
    }
}

Layout readLayout(const tiff::Directory& dir) {
    Layout l;
    l.width = dir.value(ImageWidth, 0);
    l.height = dir.value(ImageLength, 0);
    const auto bits = dir.values(BitsPerSample);
    if (!bits.empty() && std::any_of(bits.begin(), bits.end(), [&](std::uint32_t b) { return b != bits[0]; }))
        throw EInvalidGraphic("Invalid TIFF stream");
    const std::uint32_t bps = bits.empty() ? 1 : bits[0];
    const std::uint32_t spp = dir.value(SamplesPerPixel, 1);
    if (bps > 8 || spp > 8) refuse();
    l.bits = static_cast<int>(bps);
    l.samples = static_cast<int>(spp);
    l.compression = dir.value(Compression, None);
    l.photometric = dir.value(Photometric, 2);
    l.fillOrder = static_cast<int>(dir.value(FillOrder, 1));
    l.twoDimensional = (dir.value(T4Options, 0) & 1) != 0;
    // With one sample a pixel the two planar configurations store the same bytes.
    l.planar = dir.value(PlanarConfiguration, 1) == 2 && spp > 1;
    l.predictor = dir.value(Predictor, 1) == 2;
    if (l.width <= 0 || l.height <= 0) refuse();
    switch (l.compression) {
        case None: case FaxMH: case FaxT4: case FaxT6: case Lzw: case PackBitsCode: break;
        default: refuse();
    }
    if (!supported(l)) refuse();
    if (l.photometric == 3) {
        const std::size_t n = std::size_t{1} << l.bits;
        const auto map = dir.values(ColorMap);
        if (map.size() < 3 * n) refuse();  // a palette page needs a colour for every sample value
        l.palette.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            l.palette[i].rgbRed = static_cast<std::uint8_t>(map[i] >> 8);
            l.palette[i].rgbGreen = static_cast<std::uint8_t>(map[i + n] >> 8);
            l.palette[i].rgbBlue = static_cast<std::uint8_t>(map[i + 2 * n] >> 8);
        }
    }
    const std::int64_t rowSamples = l.planar ? l.width : l.width * l.samples;
    l.rowLength = static_cast<std::size_t>((rowSamples * l.bits + 7) / 8);
    return l;
}

int dotsPerInch(double value, double factor) {
    const double dpi = std::trunc(value * factor);
    if (!std::isfinite(dpi) || dpi < std::numeric_limits<int>::min() || dpi > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(dpi);
}

// Whether a file of fileSize bytes could fill a fair part of the page it describes. The
// page's size is a few bytes of the directory; without this a file of a hundred bytes
// would have the reader make and walk a picture of hundreds of megabytes. Each
// compression gets the most it can expand, with room to spare for files cut short
// (their missing rows stay black): uncompressed data a sixteenth of the page, PackBits
// (128 bytes from 2) a sixteenth of that, and LZW (a code of at least 9 bits names a
// string of at most 4096 bytes) no more. Fax rows take at least one bit each
// (a row the same as the one above it is one vertical-mode code); their width costs no
// bits, and a bilevel page of the picture cap is a few tens of megabytes.
bool fileCanFill(const Layout& l, std::size_t fileSize) {
    const std::uint64_t bytes = std::uint64_t{fileSize} + 1;
    if (isFax(l.compression)) return static_cast<std::uint64_t>(l.height) <= bytes * 8 * 16;
    const std::uint64_t decoded =
        static_cast<std::uint64_t>(l.rowLength) * static_cast<std::uint64_t>(l.height) * (l.planar ? 3 : 1);
    std::uint64_t expansion = 16;
    if (l.compression == PackBitsCode) expansion = 64 * 16;
    if (l.compression == Lzw) expansion = 4096;
    return decoded / expansion <= bytes;
}

// The bytes of strip i, clipped to the file.
std::span<const std::uint8_t> stripBytes(std::span<const std::uint8_t> file, const std::vector<std::uint32_t>& offsets,
                                         const std::vector<std::uint32_t>& counts, std::size_t i) {
    const std::uint64_t offset = offsets[i];
    if (offset >= file.size()) return {};
    const std::uint64_t room = file.size() - offset;
    const std::uint64_t count = i < counts.size() ? std::min<std::uint64_t>(counts[i], room) : room;
    return file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

// Where the strips lie, read from the directory before the pixel data is touched.
struct StripTable {
    std::vector<std::uint32_t> offsets, counts;
    std::int64_t rowsPerStrip = 0;
};

StripTable readStripTable(const tiff::Directory& dir, const Layout& l) {
    return {dir.values(StripOffsets), dir.values(StripByteCounts),
            dir.value(RowsPerStrip, static_cast<std::uint32_t>(l.height))};
}

void readStrips(std::span<const std::uint8_t> file, const StripTable& table, const Layout& l, TBitmap& target) {
    const auto& offsets = table.offsets;
    const auto& counts = table.counts;
    std::int64_t rowsPerStrip = table.rowsPerStrip;
    if (rowsPerStrip <= 0 || rowsPerStrip > l.height) rowsPerStrip = l.height;
    std::vector<std::uint8_t> scratch;
    const std::size_t bands = l.planar ? offsets.size() / 3 : offsets.size();
    std::int64_t first = 0;
    for (std::size_t i = 0; i < bands && first < l.height; ++i, first += rowsPerStrip) {
        const std::int64_t rows = std::min(rowsPerStrip, l.height - first);
        if (!l.planar) {
            StripRows strip(l, stripBytes(file, offsets, counts, i), rows);
            for (std::int64_t j = 0; j < rows; ++j)
                writeRow(l, strip.next(), target.ScanLine(static_cast<int>(first + j)), scratch);
            continue;
        }
        // Planes stored one after another: strips i, i + S and i + 2S hold red, green and blue.
        StripRows red(l, stripBytes(file, offsets, counts, i), rows);
        StripRows green(l, stripBytes(file, offsets, counts, i + bands), rows);
        StripRows blue(l, stripBytes(file, offsets, counts, i + 2 * bands), rows);
        std::vector<std::uint8_t> planes[3];
        for (std::int64_t j = 0; j < rows; ++j) {
            StripRows* sources[3] = {&red, &green, &blue};
            for (int p = 0; p < 3; ++p) {
                const auto row = sources[p]->next();
                if (l.predictor) undoPredictor(row, 1, planes[p]);
                else planes[p].assign(row.begin(), row.end());
            }
            std::uint8_t* dst = target.ScanLine(static_cast<int>(first + j));
            for (std::int64_t x = 0; x < l.width; ++x) {
                dst[x * 3] = planes[2][static_cast<std::size_t>(x)];
                dst[x * 3 + 1] = planes[1][static_cast<std::size_t>(x)];
                dst[x * 3 + 2] = planes[0][static_cast<std::size_t>(x)];
            }
        }
    }
}

}  // namespace

std::unique_ptr<TBitmap> ReadTiffStream(TStream& stream, int wantedPage, int& pageCount, int& xDpi, int& yDpi) {
    TLargeBuffer buffer = stream.ReadRemainingLarge();
    const std::span<std::uint8_t> bytes(buffer.data(), buffer.size());
    const std::span<const std::uint8_t> file(bytes);
    try {
        tiff::Chain chain = tiff::readChain(file, wantedPage);
        pageCount = chain.pageCount;
        if (!chain.wanted) return nullptr;
        const tiff::Directory& dir = *chain.wanted;
        const Layout layout = readLayout(dir);

        const std::uint32_t unit = dir.value(ResolutionUnit, 2);
        if (unit == 1 || unit == 2 || unit == 3) {
            const double factor = unit == 3 ? 2.54 : 1.0;
            xDpi = dotsPerInch(dir.rational(XResolution), factor);
            yDpi = dotsPerInch(dir.rational(YResolution), factor);
        } else {
            xDpi = 0;
            yDpi = 0;
        }

        const bool bilevel = layout.bits == 1 && layout.samples == 1;
        CheckedPictureBytes(layout.width, layout.height, bilevel ? 1 : 24);
        if (!dir.has(StripOffsets)) refuse();  // tiled pages are not decoded
        if (!fileCanFill(layout, file.size())) refuse();
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(bilevel ? pf1bit : pf24bit);
        bitmap->SetSize(static_cast<int>(layout.width), static_cast<int>(layout.height));
        const StripTable strips = readStripTable(dir, layout);
        // FillOrder 2 (TIFF 6.0 section 8) reverses the bits of every byte whatever the
        // compression; the fax decoders read that order themselves, the others are handed
        // the bytes in the usual order. The directory has been read, so the whole file is
        // turned round once: strips may overlap, and turning each strip's bytes round
        // separately would cost the file's size once per strip.
        if (layout.fillOrder == 2 && !isFax(layout.compression))
            for (std::uint8_t& b : bytes) b = reverseBits(b);
        readStrips(file, strips, layout, *bitmap);
        return bitmap;
    } catch (const EInvalidGraphic&) {
        throw;
    } catch (const Exception&) {
        refuse();
    }
}

// GIF reader: one image of a GIF87a or GIF89a file into a new 24-bit bitmap.
//
// Fatal (EInvalidGraphic "unrecognized GIF"): a first three bytes other than "GIF", a
// header or global colour table cut short, a minimum code size above 11, a chosen image
// above the picture cap or larger than its remaining data could ever fill. Tolerated: a
// file that ends without a trailer or inside a block ends the parse there, the images met
// so far standing; a file that ends inside the chosen image's data (a download cut short:
// before its first sub-block, between two, or inside one) ends that data where the file
// ends, and what is there is decoded. Pixels the data never reaches take colour index 0,
// and indices past the colour table (or an image with no table at all) give black.
#include "imaging/formats/GifFilter.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "imaging/formats/GifDecoder.h"
#include "toolkit/graphics/ByteReader.h"

namespace {

// Entries held as blue, green, red, so they copy straight into a pixel; unused entries black.
using ColourTable = std::array<std::uint8_t, 256 * 3>;

void readTable(ByteReader& in, ColourTable& table, int entries) {
    const auto raw = in.bytes(static_cast<std::uint64_t>(entries) * 3);
    table.fill(0);
    for (int i = 0; i < entries; ++i) {
        table[i * 3] = raw[i * 3 + 2];
        table[i * 3 + 1] = raw[i * 3 + 1];
        table[i * 3 + 2] = raw[i * 3];
    }
}

struct GraphicControl {
    std::uint8_t packed = 0;
    std::uint16_t delay = 0;
    std::uint8_t transparentIndex = 0;
};

// Signals that the file ended inside a block: the parse stops as at the trailer.
struct EndOfFile {};

std::unique_ptr<TBitmap> parse(ByteReader& in, int wantedImage, int& imageCount, TGifScreenInfo& screen,
                               TGifFrameInfo& frame) {
    const auto header = in.bytes(13);
    if (header[0] != 'G' || header[1] != 'I' || header[2] != 'F') throw EInvalidGraphic("unrecognized GIF");
    screen.width = static_cast<std::uint16_t>(header[6] | (header[7] << 8));
    screen.height = static_cast<std::uint16_t>(header[8] | (header[9] << 8));
    screen.pixelAspect = header[12];
    ColourTable global{};
    bool hasGlobal = false;
    if (header[10] & 0x80) {
        readTable(in, global, 2 << (header[10] & 7));
        hasGlobal = true;
        std::memcpy(screen.background, &global[header[11] * 3], 3);
    }

    imageCount = 0;
    std::unique_ptr<TBitmap> result;
    std::optional<GraphicControl> control;
    auto need = [&](std::uint64_t n) {
        if (in.remaining() < n) throw EndOfFile{};
    };
    try {
        while (!in.atEnd()) {
            const std::uint8_t introducer = in.u8();
            if (introducer == 0x3B) break;
            if (introducer == 0x21) {
                need(1);
                const std::uint8_t label = in.u8();
                if (label == 0xF9 && imageCount == wantedImage) {
                    need(6);
                    const auto b = in.bytes(6);  // block size, packed, delay (2), transparent index, terminator
                    control = GraphicControl{b[1], static_cast<std::uint16_t>(b[2] | (b[3] << 8)), b[4]};
                } else if (!SkipGifSubBlocks(in)) {
                    break;
                }
                continue;
            }
            if (introducer != 0x2C) continue;  // stray bytes between blocks are passed over
            need(9);
            const auto d = in.bytes(9);
            const std::uint16_t left = static_cast<std::uint16_t>(d[0] | (d[1] << 8));
            const std::uint16_t top = static_cast<std::uint16_t>(d[2] | (d[3] << 8));
            const std::uint16_t width = static_cast<std::uint16_t>(d[4] | (d[5] << 8));
            const std::uint16_t height = static_cast<std::uint16_t>(d[6] | (d[7] << 8));
            const bool interlaced = (d[8] & 0x40) != 0;
            const bool hasLocal = (d[8] & 0x80) != 0;
            ColourTable local{};
            if (hasLocal) {
                need(static_cast<std::uint64_t>(2 << (d[8] & 7)) * 3);
                readTable(in, local, 2 << (d[8] & 7));
            }
            if (imageCount != wantedImage) {
                ++imageCount;
                if (in.atEnd()) break;
                in.skip(1);  // minimum code size
                if (!SkipGifSubBlocks(in)) break;
                continue;
            }
            ++imageCount;
            const ColourTable* table = hasLocal ? &local : hasGlobal ? &global : nullptr;
            frame.left = left;
            frame.top = top;
            frame.width = width;
            frame.height = height;
            frame.interlaced = interlaced;
            frame.delay = control ? control->delay : 0;
            frame.transparent = control && (control->packed & 1);
            if (frame.transparent && table) std::memcpy(frame.transparentColour, &(*table)[control->transparentIndex * 3], 3);

            CheckedPictureBytes(width, height, 24);
            // A code of at least two bits yields at most 4096 pixels, so the remaining bytes
            // bound the pixels the data can reach; a header that claims far more is refused
            // before a picture of that size is made.
            if (std::uint64_t{width} * height > (std::uint64_t{in.remaining()} + 1) * 4 * 4096)
                throw EInvalidGraphic("unrecognized GIF");
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->SetPixelFormat(pf24bit);
            bitmap->SetSize(width, height);
            static const ColourTable kBlack{};
            const ColourTable& colours = table ? *table : kBlack;
            // Rows go straight from the decoder into the bitmap.
            std::vector<bool> reached(height, false);
            DecodeGifImage(in, height, width, interlaced, [&](int y, std::span<const std::uint8_t> indices) {
                std::uint8_t* dst = bitmap->ScanLine(y);
                for (std::size_t x = 0; x < indices.size(); ++x, dst += 3) {
                    const std::uint8_t* c = &colours[indices[x] * 3];
                    dst[0] = c[0];
                    dst[1] = c[1];
                    dst[2] = c[2];
                }
                reached[static_cast<std::size_t>(y)] = true;
            });
            // Rows the data never reached take colour index 0, like the rest of a row cut short.
            if (colours[0] != 0 || colours[1] != 0 || colours[2] != 0) {
                for (int y = 0; y < height; ++y) {
                    if (reached[static_cast<std::size_t>(y)]) continue;
                    std::uint8_t* dst = bitmap->ScanLine(y);
                    for (int x = 0; x < width; ++x) std::memcpy(dst + x * 3, colours.data(), 3);
                }
            }
            result = std::move(bitmap);
        }
    } catch (const EndOfFile&) {
    }
    return result;
}

}  // namespace

std::unique_ptr<TBitmap> ReadGifStream(TStream& stream, int wantedImage, int& imageCount, TGifScreenInfo& screen,
                                       TGifFrameInfo& frame) {
    const std::int64_t start = stream.Position();
    const std::vector<std::uint8_t> bytes = stream.ReadRemaining();
    ByteReader in(bytes);
    try {
        auto result = parse(in, wantedImage, imageCount, screen, frame);
        stream.SetPosition(start + static_cast<std::int64_t>(in.position()));
        return result;
    } catch (const EInvalidGraphic&) {
        throw;
    } catch (const Exception&) {
        throw EInvalidGraphic("unrecognized GIF");
    }
}

std::unique_ptr<TBitmap> ReadGifFile(const std::string& fileName, int wantedImage, int& imageCount,
                                     TGifScreenInfo& screen, TGifFrameInfo& frame) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    return ReadGifStream(stream, wantedImage, imageCount, screen, frame);
}

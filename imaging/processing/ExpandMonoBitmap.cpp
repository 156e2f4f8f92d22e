// The 1-bit widening: one 24-byte table entry per source byte (8 pixels of blue, green,
// red), copied whole for each full byte and in part for the tail. The black-and-white
// table is built at compile time, a table of two other colours when it is asked for.
#include "imaging/processing/ExpandMonoBitmap.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

using MonoEntry = std::array<std::uint8_t, 24>;
using MonoTable = std::array<MonoEntry, 256>;

constexpr MonoTable makeMonoTable(TRGBQuad clear, TRGBQuad set) {
    MonoTable table{};
    for (int b = 0; b < 256; ++b)
        for (int p = 0; p < 8; ++p) {
            const TRGBQuad& c = (b & (128 >> p)) ? set : clear;
            table[b][3 * p] = c.rgbBlue;
            table[b][3 * p + 1] = c.rgbGreen;
            table[b][3 * p + 2] = c.rgbRed;
        }
    return table;
}

constexpr TRGBQuad kBlack{0, 0, 0, 0};
constexpr TRGBQuad kWhite{255, 255, 255, 0};
constexpr MonoTable kMonoTable = makeMonoTable(kBlack, kWhite);

void expandThrough(const MonoTable& table, const TBitmap& Source, TBitmap& Dest) {
    if (Source.PixelFormat() != pf1bit) throw EInvalidGraphic("ExpandMonoBitmap needs a 1-bit picture");
    if (&Source == &Dest) {
        const TBitmap copy(Source);
        expandThrough(table, copy, Dest);
        return;
    }
    const int width = Source.Width();
    const int height = Source.Height();
    Dest.SetSize(1, 1);
    Dest.SetPixelFormat(pf24bit);
    Dest.SetSize(width, height);
    const int wholeBytes = width / 8;
    const int tail = width % 8;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = Source.ScanLine(y);
        std::uint8_t* d = Dest.ScanLine(y);
        for (int k = 0; k < wholeBytes; ++k) std::memcpy(d + 24 * k, table[s[k]].data(), 24);
        // A 1-bit row holds ceil(width / 8) bytes, so the tail byte is inside the row.
        if (tail != 0) std::memcpy(d + 24 * wholeBytes, table[s[wholeBytes]].data(), 3 * static_cast<std::size_t>(tail));
    }
}

}  // namespace

void ExpandMonoBitmap(const TBitmap& Source, TBitmap& Dest) {
    expandThrough(kMonoTable, Source, Dest);
}

void ExpandMonoBitmap(const TBitmap& Source, TBitmap& Dest, TRGBQuad clear, TRGBQuad set) {
    // Six kilobytes, made per picture: cheap beside any picture worth widening.
    const auto table = std::make_unique<MonoTable>(makeMonoTable(clear, set));
    expandThrough(*table, Source, Dest);
}

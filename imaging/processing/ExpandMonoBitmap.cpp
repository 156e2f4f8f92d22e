// The 1-bit widening: one 24-byte table entry per source byte (8 pixels of blue, green,
// red), built at compile time, copied whole for each full byte and in part for the tail.
#include "imaging/processing/ExpandMonoBitmap.h"

#include <array>
#include <cstring>

namespace {

using MonoEntry = std::array<std::uint8_t, 24>;

constexpr std::array<MonoEntry, 256> makeMonoTable() {
    std::array<MonoEntry, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int p = 0; p < 8; ++p) {
            const std::uint8_t v = (b & (128 >> p)) ? 255 : 0;
            for (int c = 0; c < 3; ++c) table[b][3 * p + c] = v;
        }
    return table;
}

constexpr std::array<MonoEntry, 256> kMonoTable = makeMonoTable();

}  // namespace

void ExpandMonoBitmap(const TBitmap& Source, TBitmap& Dest) {
    if (Source.PixelFormat() != pf1bit) throw EInvalidGraphic("ExpandMonoBitmap needs a 1-bit picture");
    if (&Source == &Dest) {
        const TBitmap copy(Source);
        ExpandMonoBitmap(copy, Dest);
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
        for (int k = 0; k < wholeBytes; ++k) std::memcpy(d + 24 * k, kMonoTable[s[k]].data(), 24);
        // A 1-bit row holds ceil(width / 8) bytes, so the tail byte is inside the row.
        if (tail != 0) std::memcpy(d + 24 * wholeBytes, kMonoTable[s[wholeBytes]].data(), 3 * static_cast<std::size_t>(tail));
    }
}

// Builders of synthetic picture files for the reader tests.
#include "imaging/formats/tests/FormatBytes.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "imaging/formats/TiffFilter.h"
#include "toolkit/graphics/Streams.h"

namespace parlune::test {

// Each code is shifted into a 64-bit accumulator under the bits still pending, and the top whole
// byte is written out whenever eight or more are waiting, so fewer than eight stay pending between
// codes. A code must fit its width, or its extra high bits are ORed into the earlier codes.
// Example: (1,3) then (2,5) gives 001 then 00010, eight bits, written as 0x22.
Bytes packMsbFirst(const std::vector<std::pair<int, int>>& codes) {
    Bytes out;
    std::uint64_t acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        acc = (acc << width) | static_cast<std::uint64_t>(code);
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc >> (bits - 8)));
            bits -= 8;
        }
    }
    // The leftover bits are moved to the top of the last byte and zero-padded; three pending bits
    // are shifted left by five.
    if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
    return out;
}

// Each '0' or '1' becomes a one-bit code, so "1010 0001" gives the single byte 0xA1, with the
// space skipped.
Bytes bitString(const std::string& s) {
    std::vector<std::pair<int, int>> codes;
    for (char c : s)
        if (c == '0' || c == '1') codes.emplace_back(c - '0', 1);
    return packMsbFirst(codes);
}

// Codes are packed low bit first at the current size, and every index is sent as a literal, so
// each index must be below the clear code. The first code after a clear adds no table entry for
// the decoder, and each later code adds one.
Bytes gifLiteralData(const std::vector<std::uint8_t>& indices, int minimum, std::size_t subBlock) {
    const int clear = 1 << minimum;
    Bytes payload;
    std::uint32_t acc = 0;
    int bits = 0;
    int size = minimum + 1;
    auto put = [&](int code) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += size;
        while (bits >= 8) {
            payload.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    int nextFree = clear + 2;
    bool first = true;
    put(clear);
    for (std::uint8_t index : indices) {
        // Clear before the table would make the codes grow.
        if (!first && nextFree + 1 >= (1 << size)) {
            put(clear);
            size = minimum + 1;
            nextFree = clear + 2;
            first = true;
        }
        put(index);
        if (!first) ++nextFree;
        first = false;
    }
    put(clear + 1);
    // The pending low bits go out as one last byte; their unused high bits stay zero.
    if (bits > 0) payload.push_back(static_cast<std::uint8_t>(acc));
    // The minimum code size byte comes first, then a length byte before each run of at most
    // subBlock payload bytes, then the zero-length terminator. A length must fit one byte.
    Bytes out{static_cast<std::uint8_t>(minimum)};
    for (std::size_t i = 0; i < payload.size(); i += subBlock) {
        const std::size_t n = std::min(subBlock, payload.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(i), payload.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    return out;
}

// file.at throws std::out_of_range if the blocks run past the end of the file.
GifImageLayout gifFirstImageLayout(const Bytes& file) {
    auto skipSubBlocks = [&](std::size_t at) {
        while (file.at(at) != 0) at += 1 + file.at(at);
        return at + 1;
    };
    std::size_t at = 13;
    // The header and logical screen descriptor take 13 bytes. When the packed byte's top bit is
    // set, a global table of 3 * 2^(n+1) bytes follows, where n is its low three bits; n = 1 gives
    // four colours and 12 bytes.
    if (file.at(10) & 0x80) at += 3 * (2u << (file.at(10) & 7));
    while (file.at(at) == 0x21) at = skipSubBlocks(at + 2);
    if (file.at(at) != 0x2C) throw std::runtime_error("no image where the test expects one");
    GifImageLayout layout;
    layout.descriptor = at;
    at += 10;
    // The descriptor's packed byte is its last of ten, so a local table is sized from file[at - 1]
    // the same way as the global one.
    if (file.at(at - 1) & 0x80) at += 3 * (2u << (file.at(at - 1) & 7));
    layout.data = at++;
    for (; file.at(at) != 0; at += 1 + file.at(at)) layout.subBlocks.push_back(at);
    layout.terminator = at;
    return layout;
}

TiffBuilder& TiffBuilder::tag(std::uint16_t tag, std::uint16_t type, std::vector<std::uint32_t> values) {
    m_items.push_back({tag, type, std::move(values)});
    return *this;
}

TiffBuilder& TiffBuilder::strip(Bytes data) {
    m_strips.push_back(std::move(data));
    return *this;
}

// The extra pages copy the first directory byte for byte. Its value and strip offsets are
// absolute, so every page shares one set of strips and long values.
Bytes TiffBuilder::build(int pages) const {
    Bytes file = buildWithNext(0);
    if (pages <= 1) return file;
    // Chain copies of the directory: each page's link points at the next copy.
    const std::uint32_t first = m_big ? (std::uint32_t{file[4]} << 24 | file[5] << 16 | file[6] << 8 | file[7])
                                      : (file[4] | file[5] << 8 | file[6] << 16 | std::uint32_t{file[7]} << 24);
    // This must count the same entries buildWithNext writes, including StripOffsets (273) and
    // StripByteCounts (279) when there are strips.
    const std::size_t entryCount = m_items.size() + (m_strips.empty() ? 0 : 2);
    const std::size_t dirSize = 2 + entryCount * 12 + 4;
    const Bytes dir(file.begin() + first, file.begin() + static_cast<std::ptrdiff_t>(first + dirSize));
    std::size_t linkAt = first + dirSize - 4;
    // Each pass points the previous link at the end of the file, appends a copy there and zeroes
    // the copy's link, so the last page ends the chain.
    for (int p = 1; p < pages; ++p) {
        const auto at = static_cast<std::uint32_t>(file.size());
        for (int i = 0; i < 4; ++i)
            file[linkAt + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(m_big ? at >> (24 - 8 * i) : at >> (8 * i));
        file.insert(file.end(), dir.begin(), dir.end());
        linkAt = file.size() - 4;
        for (int i = 0; i < 4; ++i) file[linkAt + static_cast<std::size_t>(i)] = 0;
    }
    return file;
}

Bytes TiffBuilder::buildWithNext(std::uint32_t nextOffset) const {
    Bytes file;
    auto put16 = [&](Bytes& b, std::uint32_t v) {
        if (m_big) { b.push_back(static_cast<std::uint8_t>(v >> 8)); b.push_back(static_cast<std::uint8_t>(v)); }
        else { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); }
    };
    auto put32 = [&](Bytes& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(m_big ? v >> (24 - 8 * i) : v >> (8 * i)));
    };
    // Strips first (after the header), then the directory, then the long values.
    file = m_big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    put16(file, 42);
    put32(file, 0);  // patched below
    std::vector<std::uint32_t> offsets, counts;
    for (const Bytes& s : m_strips) {
        offsets.push_back(static_cast<std::uint32_t>(file.size()));
        counts.push_back(static_cast<std::uint32_t>(s.size()));
        file.insert(file.end(), s.begin(), s.end());
    }
    // TIFF offsets point at word boundaries, so an odd length gets one pad byte before the
    // directory.
    if (file.size() % 2) file.push_back(0);
    std::vector<Item> items = m_items;
    if (!m_strips.empty()) {
        items.push_back({273, 4, offsets});
        items.push_back({279, 4, counts});
    }
    // Directory entries must rise by tag; the sort is stable, so duplicate tags keep their call
    // order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.tag < b.tag; });
    const auto dirAt = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(m_big ? dirAt >> (24 - 8 * i) : dirAt >> (8 * i));
    const std::size_t dirSize = 2 + items.size() * 12 + 4;
    Bytes extra;
    // Long values are laid out right after the directory in entry order, so each one's offset is
    // known before it is written.
    const std::size_t extraAt = dirAt + dirSize;
    put16(file, static_cast<std::uint32_t>(items.size()));
    for (const Item& it : items) {
        put16(file, it.tag);
        put16(file, it.type);
        // RATIONAL values come in pairs, so {72, 1} is a count of 1. Any non-SHORT value takes
        // four bytes, so every RATIONAL goes after the directory.
        const std::uint32_t count = it.type == 5 ? static_cast<std::uint32_t>(it.values.size() / 2)
                                                 : static_cast<std::uint32_t>(it.values.size());
        put32(file, count);
        Bytes value;
        for (std::uint32_t v : it.values) {
            if (it.type == 3) put16(value, v);
            else put32(value, v);
        }
        // Values of up to four bytes sit in the entry itself, left-aligned and zero-padded. Three
        // SHORTs take six bytes and go after the directory.
        if (value.size() <= 4) {
            value.resize(4, 0);
            file.insert(file.end(), value.begin(), value.end());
        } else {
            put32(file, static_cast<std::uint32_t>(extraAt + extra.size()));
            extra.insert(extra.end(), value.begin(), value.end());
        }
    }
    put32(file, nextOffset);
    file.insert(file.end(), extra.begin(), extra.end());
    return file;
}

std::unique_ptr<TBitmap> readTiffBytes(const Bytes& file, int page, int& pageCount, int& xDpi, int& yDpi) {
    TMemoryStream stream;
    // The stream is rewound after writing so that the reader starts at the header.
    stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    stream.SetPosition(0);
    return ReadTiffStream(stream, page, pageCount, xDpi, yDpi);
}

std::unique_ptr<TBitmap> readTiffBytes(const Bytes& file, int page) {
    int pages = 0, x = 0, y = 0;
    return readTiffBytes(file, page, pages, x, y);
}

std::uint32_t pixelAt(const TBitmap& b, int x, int y) {
    const std::uint8_t* row = b.ScanLine(y);
    // Bit 7 - (x & 7) of byte x >> 3 holds the pixel, leftmost first, and a set bit reads as
    // white. For x = 10 that is bit 5 of byte 1.
    if (b.PixelFormat() == pf1bit) return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFu : 0;
    const std::uint8_t* p = row + x * 3;
    // The 24-bit rows hold blue, green, red for each pixel.
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

}  // namespace parlune::test

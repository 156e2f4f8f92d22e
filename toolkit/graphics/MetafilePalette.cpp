// Palettes of the metafile device: objects in the table, the selected palette saved
// with the rest of the state, and colours resolved through it when something is drawn.
// Every entry a palette takes, at its creation or when it grows, is charged to the
// picture's allowance (kMaxPaletteEntriesPerPicture), so resizing to a billion entries
// or creating palettes without end costs what the limits allow and no more.
#include "toolkit/graphics/MetafilePalette.h"

#include <algorithm>

#include "toolkit/graphics/ByteReader.h"
#include "toolkit/graphics/MetafileDevice.h"
#include "toolkit/graphics/MetafileLimits.h"
#include "toolkit/graphics/PixelRows.h"

namespace {

// Sizes of the two header kinds; paletteIndexedDibInfo tells them apart by the first field, and
// any other size below 40 is refused.
constexpr std::uint32_t kCoreHeaderSize = 12;  // BITMAPCOREHEADER
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t kStockDefaultPalette = 0x8000000F;

// Writes one colour in the bitmap colour-table order: blue, green, red, then a zero pad byte only
// when quad (the 40-byte header's four-byte entries); core headers take three bytes per entry.
void put(std::vector<std::uint8_t>& out, TColor c, bool quad) {
    out.push_back(GetBValue(c));
    out.push_back(GetGValue(c));
    out.push_back(GetRValue(c));
    if (quad) out.push_back(0);
}

}  // namespace

// Each entry takes four bytes and the fourth (flags) is ignored; a trailing run shorter than four
// bytes is dropped, so 10 bytes yield 2 colours.
std::vector<TColor> readPaletteEntries(std::span<const std::uint8_t> bytes) {
    std::vector<TColor> out;
    out.reserve(bytes.size() / 4);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) out.push_back(RGB(bytes[i], bytes[i + 1], bytes[i + 2]));
    return out;
}

const std::vector<TColor>& defaultPaletteColours() {
    static const std::vector<TColor> colours = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
        RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
        RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
    };
    return colours;
}

// The index table holds 16-bit entries, so for an 8-bit bitmap with a 40-byte header and no used
// count, colours is 256, consumed is 40 + 512 = 552, and the rewritten info grows to 40 + 256 * 4
// = 1064 bytes.
std::optional<PaletteDibInfo> paletteIndexedDibInfo(std::span<const std::uint8_t> info, const std::vector<TColor>& palette) {
    try {
        ByteReader r(info);
        const std::uint32_t headerSize = r.u32le();
        const bool core = headerSize == kCoreHeaderSize;
        // A core header is not checked against the data length here; a short one makes the reader
        // throw, which is caught below.
        if (!core && (headerSize < kInfoHeaderSize || headerSize > info.size())) return std::nullopt;
        r.seek(core ? 10 : 14);
        const std::uint16_t bpp = r.u16le();
        std::uint32_t compression = 0;
        std::uint64_t colours = bpp <= 8 ? (std::uint64_t{1} << bpp) : 0;
        if (!core) {
            compression = r.u32le();
            // Offset 32 of the 40-byte header is the count of colours used; a nonzero value
            // replaces the 1 << bpp default.
            r.seek(32);
            const std::uint32_t used = r.u32le();
            if (used != 0) colours = used;
            // A table of more than 256 entries cannot belong to an 8-bit or shallower bitmap;
            // deeper ones may claim any count, since the consumed check bounds them.
            if (colours > 256 && bpp <= 8) return std::nullopt;
        }
        // Three 32-bit masks follow a bare 40-byte header with BI_BITFIELDS; longer headers hold
        // the masks inside themselves.
        const std::size_t masks = (!core && headerSize == kInfoHeaderSize && compression == BI_BITFIELDS) ? 12 : 0;
        const std::uint64_t consumed = headerSize + masks + colours * 2;
        // Every span taken below stays inside info once this holds.
        if (consumed > info.size()) return std::nullopt;
        PaletteDibInfo out;
        out.consumed = static_cast<std::size_t>(consumed);
        out.info.assign(info.begin(), info.begin() + static_cast<std::ptrdiff_t>(headerSize + masks));
        if (bpp > 8) {
            // Deeper bitmaps carry their colours in their pixels; the table only lists
            // colours to favour, and is dropped.
            if (!core) std::fill(out.info.begin() + 32, out.info.begin() + 36, 0);
            return out;
        }
        ByteReader indexes(info.subspan(headerSize + masks, static_cast<std::size_t>(colours) * 2));
        for (std::uint64_t i = 0; i < colours; ++i) {
            const std::uint16_t index = indexes.u16le();
            // Each index is looked up in the given palette; one past its end reads as black.
            put(out.info, index < palette.size() ? palette[index] : clBlack, !core);
        }
        return out;
    } catch (const EReadError&) {
        return std::nullopt;
    }
}

// ---- the device's palettes ----

std::vector<TColor> MetafileDevice::charged(std::vector<TColor> entries) {
    // Keeps at most one palette's cap and what the picture still has left: with 1000 entries left,
    // a 65536-entry palette keeps 1000 and every later one comes out empty.
    const std::size_t keep = std::min({entries.size(), kMaxPaletteEntries, m_paletteEntriesLeft});
    entries.resize(keep);
    m_paletteEntriesLeft -= keep;
    return entries;
}

void MetafileDevice::addPaletteObject(std::vector<TColor> entries) {
    Object o;
    o.palette = std::make_shared<MetafilePalette>(MetafilePalette{charged(std::move(entries))});
    placeObject(std::move(o));
}

void MetafileDevice::setPaletteObject(std::uint32_t slot, std::vector<TColor> entries) {
    // A slot beyond the table is ignored; a palette already selected keeps its own shared pointer,
    // so replacing the object does not change the selection.
    if (slot >= m_objects.size()) return;
    Object o;
    o.used = true;
    o.palette = std::make_shared<MetafilePalette>(MetafilePalette{charged(std::move(entries))});
    m_objects[slot] = std::move(o);
}

void MetafileDevice::selectPalette(std::uint32_t slot) {
    if (slot == kStockDefaultPalette) {
        m_state.palette.reset();
        return;
    }
    // A slot that is out of range, unused or holds no palette leaves the current selection in
    // place.
    if (slot < m_objects.size() && m_objects[slot].used && m_objects[slot].palette) m_state.palette = m_objects[slot].palette;
}

MetafilePalette* MetafileDevice::paletteAt(std::optional<std::uint32_t> slot) {
    // The default palette is a stock object: it cannot be changed.
    if (!slot) return m_state.palette.get();
    // A used slot holding some other object yields a null palette, so the callers do nothing.
    if (*slot < m_objects.size() && m_objects[*slot].used) return m_objects[*slot].palette.get();
    return nullptr;
}

void MetafileDevice::setPaletteEntries(std::optional<std::uint32_t> slot, std::size_t start,
                                       std::span<const TColor> entries) {
    MetafilePalette* palette = paletteAt(slot);
    if (!palette || start >= palette->entries.size()) return;
    // Entries past the palette's end are cut: with 16 entries, start 10 and 10 given, 6 are
    // copied.
    const std::size_t count = std::min(entries.size(), palette->entries.size() - start);
    std::copy_n(entries.begin(), count, palette->entries.begin() + static_cast<std::ptrdiff_t>(start));
}

void MetafileDevice::resizePalette(std::optional<std::uint32_t> slot, std::uint64_t count) {
    MetafilePalette* palette = paletteAt(slot);
    if (!palette) return;
    const std::size_t size = palette->entries.size();
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxPaletteEntries));
    if (wanted > size) {
        // New entries are black; growth is charged like a creation.
        wanted = size + std::min(wanted - size, m_paletteEntriesLeft);
        m_paletteEntriesLeft -= wanted - size;
    }
    palette->entries.resize(wanted, clBlack);
}

const std::vector<TColor>& MetafileDevice::paletteColours() const {
    // No selected palette means the 20 default colours.
    return m_state.palette ? m_state.palette->entries : defaultPaletteColours();
}

TColor MetafileDevice::resolveColor(TColor color) const {
    const auto value = static_cast<std::uint32_t>(color);
    // The top byte picks the kind: 1 takes the low 16 bits as an index into the current palette, 2
    // matches the low 24 bits against the palette, and any other value is a plain colour with that
    // byte dropped.
    switch (value >> 24) {
    case 0x01: {
        const std::vector<TColor>& colours = paletteColours();
        const std::uint32_t index = value & 0xFFFF;
        return index < colours.size() ? colours[index] : clBlack;
    }
    case 0x02: {
        const TColor plain = static_cast<TColor>(value & 0xFFFFFF);
        const std::vector<TColor>& colours = paletteColours();
        // On a canvas deeper than 8 bits, or with an empty palette, the colour is drawn as given.
        if (m_canvas.Bitmap().BitsPerPixel() > 8 || colours.empty()) return plain;
        // Matching goes through the whole palette: work of its size, from the budget.
        if (!m_canvas.spendDrawing(colours.size())) return plain;
        std::vector<TRGBQuad> quads;
        quads.reserve(colours.size());
        for (TColor c : colours) quads.push_back({GetBValue(c), GetGValue(c), GetRValue(c), 0});
        PaletteMatcher matcher(quads);
        // The matcher gets the palette as quads in the same order, so its index is used directly
        // in colours.
        const TColor nearest = colours[matcher.nearest({GetBValue(plain), GetGValue(plain), GetRValue(plain)})];
        return nearest;
    }
    default:
        return static_cast<TColor>(value & 0xFFFFFF);
    }
}

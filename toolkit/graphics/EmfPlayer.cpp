// Enhanced metafile playback. Logical coordinates go through the world transform and
// the window/viewport mapping to the reference device's pixels; the picture frame (the
// header's frame in 0.01 mm, measured on the reference device) is then stretched onto
// the target rectangle. Paths are drawn when filled or stroked, or become the clip; text
// is drawn through the same mapping.
#include <algorithm>
#include <bit>
#include <vector>

#include "toolkit/graphics/ByteReader.h"
#include "toolkit/graphics/MetafileDevice.h"
#include "toolkit/graphics/MetafileDib.h"
#include "toolkit/graphics/MetafileLimits.h"
#include "toolkit/graphics/MetafilePalette.h"
#include "toolkit/graphics/MetafilePlayer.h"
#include "toolkit/graphics/TextDecoding.h"

namespace {

// Record types of the enhanced metafile format.
enum : std::uint32_t {
    // Numbers match the type field of each record; playRecord switches on them, and any type
    // listed neither here nor in the clipping enum falls to its default and is skipped.
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_CREATEPALETTE = 49,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_POLYTEXTOUTA = 96,
    EMR_POLYTEXTOUTW = 97,
    EMR_SMALLTEXTOUT = 108,
    EMR_SETTEXTJUSTIFICATION = 120,
};

// Clipping and palette records.
enum : std::uint32_t {
    // These are handled by playClipOrPaletteRecord, which playRecord tries before its own switch.
    EMR_OFFSETCLIPRGN = 26,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SELECTPALETTE = 48,
    EMR_SETPALETTEENTRIES = 50,
    EMR_RESIZEPALETTE = 51,
    EMR_REALIZEPALETTE = 52,
    EMR_EXTSELECTCLIPRGN = 75,
};

// In selectClipRegion, region data shorter than this header is treated as no region at all.
constexpr std::uint32_t kRegionDataHeaderSize = 32;

// With ETO_NO_RECT the text record has no 16-byte rectangle, so the readers below read it only
// when this bit is clear.
constexpr std::uint32_t ETO_NO_RECT = 0x0100;
// Only EMR_SMALLTEXTOUT looks at this bit: with it the string is one byte per character, otherwise
// two.
constexpr std::uint32_t ETO_SMALL_CHARS = 0x0200;

// In an extended pen's style, this bit marks a geometric pen; without it the pen's width is stored
// as 0.
constexpr std::uint32_t PS_GEOMETRIC = 0x10000;

// Reads x then y, each a signed 32-bit little-endian value widened to double.
PointD pointL(ByteReader& r) {
    const double x = r.i32le();
    const double y = r.i32le();
    return {x, y};
}

// The whole block of count points is taken from the record before any point is decoded, at 4 bytes
// per point for 16-bit points and 8 for 32-bit ones. For example, count 3 with short points takes
// 12 bytes. The reserve therefore runs only after that many bytes were obtained.
std::vector<PointD> pointList(ByteReader& r, std::uint64_t count, bool shortPoints) {
    // count comes from a 32-bit field, so the 64-bit product cannot overflow.
    ByteReader span(r.bytes(count * (shortPoints ? 4 : 8)));
    std::vector<PointD> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (shortPoints) {
            const double x = span.i16le();
            const double y = span.i16le();
            out.push_back({x, y});
        } else {
            out.push_back(pointL(span));
        }
    }
    return out;
}

// The six values are single-precision floats stored as little-endian words, reinterpreted bit for
// bit in the order m11, m12, m21, m22, dx, dy.
XForm readXForm(ByteReader& r) {
    XForm x;
    x.m11 = std::bit_cast<float>(r.u32le());
    x.m12 = std::bit_cast<float>(r.u32le());
    x.m21 = std::bit_cast<float>(r.u32le());
    x.m22 = std::bit_cast<float>(r.u32le());
    x.dx = std::bit_cast<float>(r.u32le());
    x.dy = std::bit_cast<float>(r.u32le());
    return x;
}

// The layout is bounds, then a point count, then the points. kind must be a 32-bit record type, so
// the 16-bit records are mapped onto them before the call. The "To" kinds continue from the
// device's current position, which is why polyBezier gets true only for EMR_POLYBEZIERTO.
void polyRecord(MetafileDevice& dc, std::uint32_t kind, ByteReader& r, bool shortPoints) {
    r.skip(16);  // bounds
    const std::vector<PointD> pts = pointList(r, r.u32le(), shortPoints);
    switch (kind) {
    case EMR_POLYBEZIER: dc.polyBezier(pts, false); break;
    case EMR_POLYGON: dc.polygons({pts}); break;
    case EMR_POLYLINE: dc.polyline(pts); break;
    case EMR_POLYBEZIERTO: dc.polyBezier(pts, true); break;
    case EMR_POLYLINETO: dc.polylineTo(pts); break;
    default: break;
    }
}

// The layout is bounds, ring count, total point count, one 32-bit count per ring, then all points
// together. Rings are cut from the shared list in order. For example, counts 3 and 4 with a total
// of 7 give points 0 to 2 and points 3 to 6.
void polyPolyRecord(MetafileDevice& dc, bool polygon, ByteReader& r, bool shortPoints) {
    r.skip(16);  // bounds
    const std::uint32_t polys = r.u32le();
    const std::uint32_t total = r.u32le();
    // The count table is taken whole before the points, so the points start right after it.
    ByteReader counts(r.bytes(std::uint64_t{polys} * 4));
    const std::vector<PointD> pts = pointList(r, total, shortPoints);
    std::vector<std::vector<PointD>> rings;
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < polys; ++i) {
        const std::uint32_t n = counts.u32le();
        // next only grows by counts that fitted, so pts.size() - next cannot wrap below zero.
        // Rings collected before the stop are still drawn.
        if (n > pts.size() - next) break;  // counts beyond the points given: stop there
        rings.emplace_back(pts.begin() + static_cast<std::ptrdiff_t>(next), pts.begin() + static_cast<std::ptrdiff_t>(next + n));
        next += n;
    }
    // Polygons go to the device as one set of rings in a single call; polylines are stroked one
    // ring at a time.
    if (polygon) {
        dc.polygons(rings);
    } else {
        for (const auto& ring : rings) dc.polyline(ring);
    }
}

// Bytes at an offset counted from the record's start (its 8-byte header included).
std::span<const std::uint8_t> recordPart(const MetafileRecord& rec, std::uint32_t offset, std::uint32_t size) {
    // rec.params excludes the 8-byte header, so an offset below 8 has no place in it. Subtracting
    // 8 turns a record offset into a params index. For example, offset 76 with size 40 reads
    // params bytes 68 to 107.
    if (offset < 8) throw EReadError("offset inside the record header");
    return ByteReader(rec.params).at(offset - 8, size);
}

// This is shared by the blit records and EMR_STRETCHDIBITS. It decodes the bitmap found at the
// given record offsets, cuts the source area and draws it into the destination with the raster
// operation.
void drawRecordDib(MetafileDevice& dc, const MetafileRecord& rec, std::uint32_t offBmi, std::uint32_t cbBmi,
                   std::uint32_t offBits, std::uint32_t cbBits, std::uint32_t rop, PointD srcOrigin, PointD srcSize,
                   PointD destOrigin, PointD destSize, std::uint32_t usage) {
    std::optional<TBitmap> bitmap;
    // The pixel count from the header is checked before any decoding, so an image the device
    // refuses is never decoded.
    if (!dc.mayDecode(dibPixelCount(recordPart(rec, offBmi, cbBmi)))) return;
    // usage decides how the colour table is read. Any other value leaves bitmap empty, and nothing
    // is drawn.
    if (usage == DIB_PAL_COLORS) {
        // The colour table holds indexes into the selected palette.
        const std::optional<PaletteDibInfo> info = paletteIndexedDibInfo(recordPart(rec, offBmi, cbBmi), dc.paletteColours());
        if (info) bitmap = decodeDib(info->info, recordPart(rec, offBits, cbBits));
    } else if (usage == DIB_RGB_COLORS) {
        bitmap = decodeDib(recordPart(rec, offBmi, cbBmi), recordPart(rec, offBits, cbBits));
    }
    if (!bitmap) return;
    // Source origin and size are truncated to whole pixels. When dibSourceArea gives no area,
    // nothing is drawn.
    const std::optional<TRect> src = dibSourceArea(*bitmap, static_cast<std::int64_t>(srcOrigin.x), static_cast<std::int64_t>(srcOrigin.y),
                                                       static_cast<std::int64_t>(srcSize.x), static_cast<std::int64_t>(srcSize.y));
    if (src) dc.drawBitmap(*bitmap, *src, destOrigin, destSize, rop);
}

// The fields are read in record order even when the pattern branch below returns early, so the
// reader stays aligned with the layout.
void bitBltRecord(MetafileDevice& dc, const MetafileRecord& rec, ByteReader& r, bool stretch) {
    r.skip(16);  // bounds
    const PointD destOrigin = pointL(r);
    const PointD destSize = pointL(r);
    const std::uint32_t rop = r.u32le();
    const PointD srcOrigin = pointL(r);
    r.skip(24 + 4);  // the source's transform and background colour
    const std::uint32_t usage = r.u32le();
    const std::uint32_t offBmi = r.u32le(), cbBmi = r.u32le(), offBits = r.u32le(), cbBits = r.u32le();
    // A plain BitBlt has no source size, so the destination size is used and source pixels map one
    // to one.
    const PointD srcSize = stretch ? pointL(r) : destSize;
    if (cbBmi == 0) {
        dc.patBlt(destOrigin, destSize, rop);  // no source: a pattern operation
        return;
    }
    drawRecordDib(dc, rec, offBmi, cbBmi, offBits, cbBits, rop, srcOrigin, srcSize, destOrigin, destSize, usage);
}

// Modes 1 to 5 are cast straight to RegionOp, so RegionOp's values must equal these numbers. 0 or
// anything above 5 gives nullopt, and the caller drops the record.
std::optional<RegionOp> regionMode(std::uint32_t mode) {
    if (mode < 1 || mode > 5) return std::nullopt;
    return static_cast<RegionOp>(mode);
}

// EMR_EXTSELECTCLIPRGN: a region's rectangles (device units) combined with the clip.
void selectClipRegion(MetafileDevice& dc, ByteReader& r) {
    // dataSize counts the region bytes that follow the mode field.
    const std::uint32_t dataSize = r.u32le();
    const std::optional<RegionOp> op = regionMode(r.u32le());
    if (!op) return;
    if (dataSize < kRegionDataHeaderSize) {
        dc.selectClipRects({}, true, *op);  // no region: RGN_COPY takes the clip away
        return;
    }
    ByteReader data(r.bytes(dataSize));
    data.skip(8);  // header size, type
    const std::uint32_t count = data.u32le();
    data.skip(4 + 16);  // region size, bounds
    // Past the limit, the whole record is ignored and the clip stays as it was.
    if (count > kMaxClipRegionRects) return;
    // Each rectangle is four signed 32-bit values (left, top, right, bottom), 16 bytes in all.
    ByteReader rectBytes(data.bytes(std::uint64_t{count} * 16));
    std::vector<TRect> rects;
    rects.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        TRect rect;
        rect.Left = rectBytes.i32le();
        rect.Top = rectBytes.i32le();
        rect.Right = rectBytes.i32le();
        rect.Bottom = rectBytes.i32le();
        rects.push_back(rect);
    }
    // The second argument is true only in the no-region case above.
    dc.selectClipRects(rects, false, *op);
}

// Clipping and palette records; false for every other record.
bool playClipOrPaletteRecord(MetafileDevice& dc, const MetafileRecord& rec) {
    // Returning true tells playRecord the record was consumed here, so it is not looked up again
    // in the main switch.
    ByteReader r(rec.params);
    switch (rec.type) {
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
        const PointD tl = pointL(r);
        const PointD br = pointL(r);
        if (rec.type == EMR_INTERSECTCLIPRECT) dc.intersectClipRect(tl, br);
        else dc.excludeClipRect(tl, br);
        return true;
    }
    case EMR_OFFSETCLIPRGN: dc.offsetClip(pointL(r)); return true;
    case EMR_EXTSELECTCLIPRGN: selectClipRegion(dc, r); return true;
    case EMR_SELECTCLIPPATH:
        // A mode outside 1 to 5 discards the pending path rather than leaving it open.
        if (const std::optional<RegionOp> op = regionMode(r.u32le())) dc.selectClipPath(*op);
        else dc.abortPath();
        return true;
    case EMR_CREATEPALETTE: {
        // The slot is set even when the entries cannot be read; it then gets an empty palette.
        const std::uint32_t slot = r.u32le();
        std::vector<TColor> entries;
        try {
            r.u16le();  // version, 0x0300
            // The entry count is a 16-bit field at 4 bytes per entry, so 256 entries take 1024
            // bytes.
            entries = readPaletteEntries(r.bytes(std::size_t{r.u16le()} * 4));
        } catch (const EReadError&) {
            entries.clear();
        }
        dc.setPaletteObject(slot, std::move(entries));
        return true;
    }
    case EMR_SELECTPALETTE: dc.selectPalette(r.u32le()); return true;
    case EMR_REALIZEPALETTE: return true;  // a bitmap of true colours has no system palette to map onto
    case EMR_SETPALETTEENTRIES: {
        const std::uint32_t slot = r.u32le();
        const std::uint32_t start = r.u32le();
        const std::uint32_t count = r.u32le();
        // As with the other counts, the byte length is worked out in 64 bits.
        const std::vector<TColor> entries = readPaletteEntries(r.bytes(std::uint64_t{count} * 4));
        dc.setPaletteEntries(slot, start, entries);
        return true;
    }
    case EMR_RESIZEPALETTE: {
        const std::uint32_t slot = r.u32le();
        dc.resizePalette(slot, r.u32le());
        return true;
    }
    default: return false;
    }
}

// The record's bytes from an offset (counted from the record's start) to its end; empty
// when the offset lies outside.
std::span<const std::uint8_t> recordFrom(const MetafileRecord& rec, std::uint32_t offset) {
    // An offset exactly at the end gives an empty span rather than falling outside. For example,
    // 100 bytes of params with offset 108 yields empty, and offset 109 also yields empty.
    if (offset < 8 || offset - 8 > rec.params.size()) return {};
    return rec.params.subspan(offset - 8);
}

// EMR_EXTCREATEFONTINDIRECTW: the handle, then a LOGFONTW (the extended forms that
// follow it are not needed to find the face).
void createFont(MetafileDevice& dc, ByteReader& r) {
    // The LOGFONTW fields are read in their stored order: height, width, escapement, orientation,
    // weight, then the four single-byte flags and charset.
    const std::uint32_t slot = r.u32le();
    CanvasFont font;
    font.Height = r.i32le();
    font.Width = r.i32le();
    font.Escapement = r.i32le();
    font.Orientation = r.i32le();
    font.Weight = r.i32le();
    font.Italic = r.u8() != 0;
    font.Underline = r.u8() != 0;
    font.StrikeOut = r.u8() != 0;
    font.Charset = r.u8();
    r.skip(4);  // precision, quality, pitch and family
    // The face name takes up to 64 bytes (32 UTF-16 units), fewer when the record is shorter,
    // rounded down to an even count so no half code unit is decoded. For example, 41 remaining
    // bytes takes 40.
    const std::span<const std::uint8_t> name = r.bytes(std::min<std::size_t>(64, r.remaining() & ~std::size_t{1}));
    std::u32string face = DecodeUtf16le(name);
    // Everything from the first NUL onward is dropped; without a NUL the whole decoded field is
    // kept.
    face.erase(std::find(face.begin(), face.end(), U'\0'), face.end());
    font.Name = EncodeUtf8(face);
    dc.setFont(slot, font);
}

// One EMRTEXT (at the reader's position): reference point, character count, string
// offset, options, the rectangle unless ETO_NO_RECT, spacing offset. Strings and spacing
// lie at offsets from the record's start; a spacing array cut short by the record's end
// spaces only the characters it reaches. A wide string with ETO_GLYPH_INDEX holds glyph
// numbers of the selected font.
void emrText(MetafileDevice& dc, const MetafileRecord& rec, ByteReader& r, bool wide) {
    // Fields are read in EMRTEXT order, and the reader is left just after the spacing offset.
    // polyTextOut relies on this to find the next entry.
    const PointD at = pointL(r);
    const std::uint32_t chars = r.u32le();
    const std::uint32_t offString = r.u32le();
    MetafileTextOut out;
    out.options = r.u32le();
    if (!(out.options & ETO_NO_RECT)) {
        const double left = r.i32le(), top = r.i32le(), right = r.i32le(), bottom = r.i32le();
        // A rectangle of zero width and zero height counts as none.
        if (left != right || top != bottom) {
            out.rectFrom = std::pair{left, top};
            out.rectTo = std::pair{right, bottom};
        }
    }
    const std::uint32_t offDx = r.u32le();
    // The string takes one byte per character for 8-bit text and two for wide text. It is computed
    // in 64 bits and capped to fit recordPart's 32-bit size.
    const std::uint64_t stringBytes = std::uint64_t{chars} * (wide ? 2 : 1);
    const std::span<const std::uint8_t> string = recordPart(rec, offString, static_cast<std::uint32_t>(std::min<std::uint64_t>(stringBytes, 0xFFFFFFFF)));
    // Glyph numbers are possible only for wide strings; an 8-bit string is always read as
    // characters.
    out.glyphIndexes = wide && (out.options & ETO_GLYPH_INDEX) != 0;
    out.text = out.glyphIndexes ? DecodeGlyphIndexes(string, true)
               : wide           ? DecodeUtf16le(string)
                                : DecodeCharsetText(string, dc.textState().font.Charset);
    // Spacing is read only when decoding gave exactly one unit per character. Otherwise the
    // advances would not line up with the characters, so the font's own advances are used.
    if (offDx != 0 && out.text.size() == chars) {
        const std::span<const std::uint8_t> dx = recordFrom(rec, offDx);
        const std::size_t stride = (out.options & ETO_PDY) ? 8 : 4;
        // For example, with 10 characters, 4-byte entries and only 24 bytes left, 6 advances are
        // read and the other 4 characters use the font's advances.
        const std::size_t spaced = std::min<std::size_t>(chars, dx.size() / stride);
        ByteReader dxr(dx);
        for (std::size_t i = 0; i < spaced; ++i) {
            out.advances.push_back(dxr.i32le());
            if (stride == 8) dxr.skip(4);  // the vertical spacing is not drawn
        }
    }
    dc.textOut(at, out);
}

void extTextOut(MetafileDevice& dc, const MetafileRecord& rec, ByteReader& r, bool wide) {
    // The 28 bytes skipped sit before the EMRTEXT, which emrText reads from here.
    r.skip(16 + 12);  // bounds, graphics mode and scales
    emrText(dc, rec, r, wide);
}

void polyTextOut(MetafileDevice& dc, const MetafileRecord& rec, ByteReader& r, bool wide) {
    r.skip(16 + 12);
    const std::uint32_t strings = r.u32le();
    // The EMRTEXT entries follow one another. The loop also stops once the parameters run out, so
    // a string count larger than the record draws only the entries present.
    for (std::uint32_t i = 0; i < strings && r.remaining() > 0; ++i) emrText(dc, rec, r, wide);
}

// EMR_SMALLTEXTOUT: point, count, options, graphics mode and scales, the bounds unless
// ETO_NO_RECT, then the string: 8-bit with ETO_SMALL_CHARS, else UTF-16 (glyph numbers
// with ETO_GLYPH_INDEX).
void smallTextOut(MetafileDevice& dc, ByteReader& r) {
    const PointD at = pointL(r);
    const std::uint32_t chars = r.u32le();
    MetafileTextOut out;
    out.options = r.u32le();
    // These 12 bytes are the graphics mode and the two scales.
    r.skip(12);
    if (!(out.options & ETO_NO_RECT)) {
        const double left = r.i32le(), top = r.i32le(), right = r.i32le(), bottom = r.i32le();
        // Unlike emrText, a zero-size rectangle is passed on here as given.
        out.rectFrom = std::pair{left, top};
        out.rectTo = std::pair{right, bottom};
    }
    const bool small = (out.options & ETO_SMALL_CHARS) != 0;
    // The string follows directly in the parameters rather than at an offset, and no spacing array
    // is read.
    const std::span<const std::uint8_t> string = r.bytes(std::uint64_t{chars} * (small ? 1 : 2));
    out.glyphIndexes = (out.options & ETO_GLYPH_INDEX) != 0;
    // The second argument says whether the glyph numbers are 16-bit (without ETO_SMALL_CHARS) or
    // 8-bit.
    out.text = out.glyphIndexes ? DecodeGlyphIndexes(string, !small)
               : small          ? DecodeCharsetText(string, dc.textState().font.Charset)
                                : DecodeUtf16le(string);
    dc.textOut(at, out);
}

void playRecord(MetafileDevice& dc, const MetafileRecord& rec) {
    // Clipping and palette records are tried first; the reader below starts afresh at the
    // parameters' start.
    if (playClipOrPaletteRecord(dc, rec)) return;
    ByteReader r(rec.params);
    switch (rec.type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
        polyRecord(dc, rec.type, r, false);
        break;
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        // The 16-bit records are numbered in the same order as their 32-bit twins.
        polyRecord(dc, rec.type - EMR_POLYBEZIER16 + EMR_POLYBEZIER, r, true);
        break;
    case EMR_POLYPOLYLINE: polyPolyRecord(dc, false, r, false); break;
    case EMR_POLYPOLYGON: polyPolyRecord(dc, true, r, false); break;
    case EMR_POLYPOLYLINE16: polyPolyRecord(dc, false, r, true); break;
    case EMR_POLYPOLYGON16: polyPolyRecord(dc, true, r, true); break;
    case EMR_SETWINDOWEXTEX: dc.setWindowExt(pointL(r)); break;
    case EMR_SETWINDOWORGEX: dc.setWindowOrg(pointL(r)); break;
    case EMR_SETVIEWPORTEXTEX: dc.setViewportExt(pointL(r)); break;
    case EMR_SETVIEWPORTORGEX: dc.setViewportOrg(pointL(r)); break;
    case EMR_SETPIXELV: {
        const PointD p = pointL(r);
        dc.setPixel(p, MetafileColor(r.u32le()));
        break;
    }
    case EMR_SETMAPMODE: dc.setMapMode(static_cast<int>(r.u32le())); break;
    case EMR_SETPOLYFILLMODE: dc.setPolyFillMode(static_cast<int>(r.u32le())); break;
    case EMR_SETROP2: dc.setRop2(static_cast<int>(r.u32le())); break;
    case EMR_MOVETOEX: dc.moveTo(pointL(r)); break;
    case EMR_LINETO: dc.lineTo(pointL(r)); break;
    case EMR_SAVEDC: dc.saveDC(); break;
    case EMR_RESTOREDC: dc.restoreDC(r.i32le()); break;
    case EMR_SETWORLDTRANSFORM: dc.setWorldTransform(readXForm(r)); break;
    case EMR_MODIFYWORLDTRANSFORM: {
        // The transform precedes the mode in the record. An unrecognised mode leaves the world
        // transform unchanged.
        const XForm x = readXForm(r);
        switch (r.u32le()) {
        case 1: dc.setWorldTransform(XForm{}); break;                       // MWT_IDENTITY
        case 2: dc.setWorldTransform(x.then(dc.worldTransform())); break;   // MWT_LEFTMULTIPLY
        case 3: dc.setWorldTransform(dc.worldTransform().then(x)); break;   // MWT_RIGHTMULTIPLY
        case 4: dc.setWorldTransform(x); break;                             // MWT_SET
        default: break;
        }
        break;
    }
    case EMR_SELECTOBJECT: dc.selectObject(r.u32le()); break;
    case EMR_DELETEOBJECT: dc.deleteObject(r.u32le()); break;
    case EMR_CREATEPEN: {
        const std::uint32_t slot = r.u32le();
        MetafilePen pen;
        // Only the low four bits of the style are kept as the pen style.
        pen.style = static_cast<int>(r.u32le() & 0x0F);
        pen.width = r.i32le();
        r.i32le();  // the y of the width is not used
        pen.color = MetafileColor(r.u32le());
        // Pens and brushes share the object table; the empty brush marks this slot as holding a
        // pen.
        dc.setObject(slot, pen, std::nullopt);
        break;
    }
    case EMR_EXTCREATEPEN: {
        const std::uint32_t slot = r.u32le();
        r.skip(16);  // the pattern bitmap's offsets and sizes
        const std::uint32_t style = r.u32le();
        const std::uint32_t width = r.u32le();
        const std::uint32_t brushStyle = r.u32le();
        MetafilePen pen;
        // A pen whose brush is BS_NULL gets style 5 whatever its style bits say.
        pen.style = brushStyle == BS_NULL ? 5 : static_cast<int>(style & 0x0F);
        // A cosmetic pen is one pixel wide whatever the width says.
        pen.width = (style & PS_GEOMETRIC) ? static_cast<double>(width) : 0;
        pen.color = MetafileColor(r.u32le());
        dc.setObject(slot, pen, std::nullopt);
        break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        const std::uint32_t slot = r.u32le();
        const std::uint32_t style = r.u32le();
        MetafileBrush brush;
        brush.color = MetafileColor(r.u32le());
        brush.hollow = style == BS_NULL;  // hatched brushes are drawn solid in their colour
        dc.setObject(slot, std::nullopt, brush);
        break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
        // Pattern brushes are stored as solid, non-hollow brushes of one fixed colour; their
        // pattern bitmaps are not read.
        dc.setObject(r.u32le(), std::nullopt, MetafileBrush{false, 0x808080});
        break;
    case EMR_EXTCREATEFONTINDIRECTW: createFont(dc, r); break;
    // Only the low 16 bits of the alignment are kept.
    case EMR_SETTEXTALIGN: dc.textState().align = static_cast<int>(r.u32le() & 0xFFFF); break;
    case EMR_SETTEXTCOLOR: dc.textState().color = MetafileColor(r.u32le()); break;
    case EMR_SETBKCOLOR: dc.textState().background = MetafileColor(r.u32le()); break;
    // Any mode other than OPAQUE counts as transparent.
    case EMR_SETBKMODE: dc.textState().opaque = r.u32le() == OPAQUE; break;
    case EMR_SETTEXTJUSTIFICATION: {
        const std::int32_t extra = r.i32le();
        const std::int32_t count = r.i32le();
        // A count of zero or below clears both the count and the extra, so no justification is
        // applied.
        dc.textState().breakCount = count > 0 ? count : 0;
        dc.textState().breakExtra = count > 0 ? extra : 0;
        break;
    }
    case EMR_EXTTEXTOUTA: extTextOut(dc, rec, r, false); break;
    case EMR_EXTTEXTOUTW: extTextOut(dc, rec, r, true); break;
    case EMR_POLYTEXTOUTA: polyTextOut(dc, rec, r, false); break;
    case EMR_POLYTEXTOUTW: polyTextOut(dc, rec, r, true); break;
    case EMR_SMALLTEXTOUT: smallTextOut(dc, r); break;
    case EMR_ELLIPSE:
    case EMR_RECTANGLE: {
        const PointD tl = pointL(r);
        const PointD br = pointL(r);
        if (rec.type == EMR_ELLIPSE) dc.ellipse(tl, br);
        else dc.rectangle(tl, br);
        break;
    }
    case EMR_ROUNDRECT: {
        const PointD tl = pointL(r);
        const PointD br = pointL(r);
        // The third point is the corner size that the record carries after the box.
        dc.roundRect(tl, br, pointL(r));
        break;
    }
    case EMR_BEGINPATH: dc.beginPath(); break;
    case EMR_ENDPATH: dc.endPath(); break;
    case EMR_CLOSEFIGURE: dc.closeFigure(); break;
    // The arguments are whether to fill and whether to stroke the pending path.
    case EMR_FILLPATH: dc.fillPath(true, false); break;
    case EMR_STROKEANDFILLPATH: dc.fillPath(true, true); break;
    case EMR_STROKEPATH: dc.fillPath(false, true); break;
    case EMR_ABORTPATH:
        dc.abortPath();
        break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: {
        const PointD tl = pointL(r);
        const PointD br = pointL(r);
        const PointD start = pointL(r);
        const PointD end = pointL(r);
        // EMR_CHORD is the only type reaching the last branch.
        const auto shape = rec.type == EMR_ARC     ? MetafileDevice::ArcShape::Arc
                           : rec.type == EMR_ARCTO ? MetafileDevice::ArcShape::ArcTo
                           : rec.type == EMR_PIE   ? MetafileDevice::ArcShape::Pie
                                                   : MetafileDevice::ArcShape::Chord;
        dc.arc(tl, br, start, end, shape);
        break;
    }
    case EMR_BITBLT: bitBltRecord(dc, rec, r, false); break;
    case EMR_STRETCHBLT: bitBltRecord(dc, rec, r, true); break;
    case EMR_STRETCHDIBITS: {
        r.skip(16);  // bounds
        const PointD destOrigin = pointL(r);
        const PointD srcOrigin = pointL(r);
        const PointD srcSize = pointL(r);
        // Unlike the blit records, the destination size comes last, after usage and the raster
        // operation.
        const std::uint32_t offBmi = r.u32le(), cbBmi = r.u32le(), offBits = r.u32le(), cbBits = r.u32le();
        const std::uint32_t usage = r.u32le();
        const std::uint32_t rop = r.u32le();
        const PointD destSize = pointL(r);
        drawRecordDib(dc, rec, offBmi, cbBmi, offBits, cbBits, rop, srcOrigin, srcSize, destOrigin, destSize, usage);
        break;
    }
    default:
        break;  // comments: not drawn
    }
}

}  // namespace

void playEmf(const MetafileLayout& layout, TCanvas& canvas, const TRect& target) {
    // A target with no width or height draws nothing and reads no records.
    if (target.Width() == 0 || target.Height() == 0) return;
    MetafileDevice dc(canvas, true);
    // Handle 0 stands for the metafile itself; the table holds the rest.
    dc.resizeObjectTable(layout.handles);
    // 96 pixels per inch, about 3.78 per millimetre, is used for each axis whose reference-device
    // size is missing or zero.
    double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
    if (layout.devicePixels[0] > 0 && layout.deviceMillimetres[0] > 0)
        pxPerMmX = static_cast<double>(layout.devicePixels[0]) / layout.deviceMillimetres[0];
    if (layout.devicePixels[1] > 0 && layout.deviceMillimetres[1] > 0)
        pxPerMmY = static_cast<double>(layout.devicePixels[1]) / layout.deviceMillimetres[1];
    dc.setDeviceUnitsPerMillimetre(pxPerMmX, pxPerMmY);

    // The frame is in 0.01 mm. For example, a left edge of 2540 with 96/25.4 pixels per millimetre
    // gives 25.4 mm, which is 96 pixels.
    double left = layout.frame[0] / 100.0 * pxPerMmX, top = layout.frame[1] / 100.0 * pxPerMmY;
    double width = (static_cast<double>(layout.frame[2]) - layout.frame[0]) / 100.0 * pxPerMmX;
    double height = (static_cast<double>(layout.frame[3]) - layout.frame[1]) / 100.0 * pxPerMmY;
    if (width <= 0 || height <= 0) {
        // No usable frame: the bounds (device pixels, both edges included) stand in.
        left = layout.bounds[0];
        top = layout.bounds[1];
        width = static_cast<double>(layout.bounds[2]) - layout.bounds[0] + 1;
        height = static_cast<double>(layout.bounds[3]) - layout.bounds[1] + 1;
        if (width <= 0 || height <= 0) return;
    }
    // Device pixels per target pixel on each axis: a frame 960 pixels wide on a 480-pixel target
    // gives 0.5.
    const PointD scale{target.Width() / width, target.Height() / height};
    // The offset places the frame's top-left on the target's. For example, with left 96, scale 0.5
    // and target.Left 10, the offset is −38, so device x 96 lands at 10.
    dc.setOutput(scale, {target.Left - left * scale.x, target.Top - top * scale.y});
    for (const MetafileRecord& rec : layout.records) {
        if (canvas.DrawingBudgetSpent()) break;  // the picture keeps what was drawn
        // Each record has its own try, so a failing record does not stop the ones after it.
        try {
            playRecord(dc, rec);
        } catch (const EReadError&) {
            // Parameters shorter than the record's kind needs: the record is skipped.
        }
    }
}

// Windows metafile playback. The picture's window (the placeable header's bounding box,
// else the file's own window origin and extent, else the target's size) is mapped onto
// the target rectangle; the file's viewport and mapping-mode records are ignored, since
// the target rectangle is the viewport. Clip rectangles and regions are in logical units.
#include <algorithm>
#include <vector>

#include "toolkit/graphics/ByteReader.h"
#include "toolkit/graphics/MetafileDevice.h"
#include "toolkit/graphics/MetafileDib.h"
#include "toolkit/graphics/MetafileLimits.h"
#include "toolkit/graphics/MetafilePalette.h"
#include "toolkit/graphics/MetafilePlayer.h"
#include "toolkit/graphics/TextDecoding.h"

namespace {

// Record function numbers of the Windows metafile format.
enum : std::uint32_t {
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETTEXTCHAREXTRA = 0x0108,
    META_SETTEXTALIGN = 0x012E,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETTEXTJUSTIFICATION = 0x020A,
    META_TEXTOUT = 0x0521,
    META_EXTTEXTOUT = 0x0A32,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
    // Records that create an object: each takes a slot of the object table.
    META_CREATEPALETTE = 0x00F7,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEREGION = 0x06FF,
};

// Clipping and palette records.
enum : std::uint32_t {
    META_REALIZEPALETTE = 0x0035,
    META_SETPALENTRIES = 0x0037,
    META_SELECTCLIPREGION = 0x012C,
    META_RESIZEPALETTE = 0x0139,
    META_OFFSETCLIPRGN = 0x0220,
    META_SELECTPALETTE = 0x0234,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
};


PointD point(ByteReader& r) {
    const double x = r.i16le();
    const double y = r.i16le();
    return {x, y};
}

// Most records give coordinates last-first: y before x, bottom-right before top-left.
PointD pointYX(ByteReader& r) {
    const double y = r.i16le();
    const double x = r.i16le();
    return {x, y};
}

std::vector<PointD> points(ByteReader& r, std::size_t count) {
    ByteReader span(r.bytes(count * 4));
    std::vector<PointD> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(point(span));
    return out;
}

void drawDib(MetafileDevice& dc, ByteReader& r, std::uint32_t rop, PointD srcOrigin, PointD srcSize, PointD destOrigin,
             PointD destSize, std::uint32_t usage = DIB_RGB_COLORS) {
    const std::span<const std::uint8_t> packed = r.bytes(r.remaining());
    if (!dc.mayDecode(dibPixelCount(packed))) return;
    std::optional<TBitmap> bitmap;
    if (usage == DIB_PAL_COLORS) {
        // The colour table holds indexes into the selected palette.
        const std::optional<PaletteDibInfo> info = paletteIndexedDibInfo(packed, dc.paletteColours());
        if (info) bitmap = decodeDib(info->info, packed.subspan(info->consumed));
    } else {
        bitmap = decodePackedDib(packed);
    }
    if (!bitmap) return;
    const std::optional<TRect> src = dibSourceArea(*bitmap, static_cast<std::int64_t>(srcOrigin.x), static_cast<std::int64_t>(srcOrigin.y),
                                                       static_cast<std::int64_t>(srcSize.x), static_cast<std::int64_t>(srcSize.y));
    if (src) dc.drawBitmap(*bitmap, *src, destOrigin, destSize, rop);
}

// A region object: its scans (each a band of rows with runs of pixels), in logical units.
// A region without scans is its bounding box when that holds anything.
std::vector<LogicalRect> readRegion(ByteReader& r) {
    r.skip(10);  // next in chain, object type, object count, region size
    const std::uint16_t scans = r.u16le();
    r.skip(2);  // the largest scan
    const double left = r.i16le(), top = r.i16le(), right = r.i16le(), bottom = r.i16le();
    std::vector<LogicalRect> rects;
    if (scans == 0) {
        if (left < right && top < bottom) rects.push_back({{left, top}, {right, bottom}});
        return rects;
    }
    for (std::uint16_t i = 0; i < scans; ++i) {
        const std::uint16_t coordinates = r.u16le();
        const double scanTop = r.i16le(), scanBottom = r.i16le();
        ByteReader runs(r.bytes(std::size_t{coordinates} * 2));
        for (std::uint16_t k = 0; k + 1 < coordinates; k += 2) {
            const double runLeft = runs.i16le(), runRight = runs.i16le();
            if (rects.size() >= kMaxClipRegionRects) throw EReadError("region too large");
            rects.push_back({{runLeft, scanTop}, {runRight, scanBottom}});
        }
        r.skip(2);  // the count again
    }
    return rects;
}

// Clipping and palette records; false for every other record.
bool playClipOrPaletteRecord(MetafileDevice& dc, const MetafileRecord& rec) {
    ByteReader r(rec.params);
    switch (rec.type) {
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
        const PointD br = pointYX(r);
        const PointD tl = pointYX(r);
        if (rec.type == META_INTERSECTCLIPRECT) dc.intersectClipRect(tl, br);
        else dc.excludeClipRect(tl, br);
        return true;
    }
    case META_OFFSETCLIPRGN: dc.offsetClip(pointYX(r)); return true;
    case META_CREATEREGION: {
        // The object takes its slot even when its data is damaged, so later handles stay right.
        std::vector<LogicalRect> rects;
        try {
            rects = readRegion(r);
        } catch (const EReadError&) {
            dc.addObject(std::nullopt, std::nullopt);
            return true;
        }
        dc.addRegionObject(std::move(rects));
        return true;
    }
    case META_SELECTCLIPREGION: dc.selectClipRegionObject(r.u16le()); return true;
    case META_CREATEPALETTE: {
        std::vector<TColor> entries;
        try {
            r.u16le();  // start, 0x0300
            entries = readPaletteEntries(r.bytes(std::size_t{r.u16le()} * 4));
        } catch (const EReadError&) {
            entries.clear();
        }
        dc.addPaletteObject(std::move(entries));
        return true;
    }
    case META_SELECTPALETTE: dc.selectPalette(r.u16le()); return true;
    case META_REALIZEPALETTE: return true;  // a bitmap of true colours has no system palette to map onto
    case META_SETPALENTRIES: {
        const std::uint16_t start = r.u16le();
        const std::vector<TColor> entries = readPaletteEntries(r.bytes(std::size_t{r.u16le()} * 4));
        dc.setPaletteEntries(std::nullopt, start, entries);
        return true;
    }
    case META_RESIZEPALETTE: dc.resizePalette(std::nullopt, r.u16le()); return true;
    default: return false;
    }
}

// A font's face name: up to 32 bytes in its character set, ending at the first zero.
std::string faceName(std::span<const std::uint8_t> bytes, int charset) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return EncodeUtf8(DecodeCharsetText({bytes.begin(), end}, charset));
}

CanvasFont logFont(ByteReader& r) {
    CanvasFont font;
    font.Height = r.i16le();
    font.Width = r.i16le();
    font.Escapement = r.i16le();
    font.Orientation = r.i16le();
    font.Weight = r.i16le();
    font.Italic = r.u8() != 0;
    font.Underline = r.u8() != 0;
    font.StrikeOut = r.u8() != 0;
    font.Charset = r.u8();
    r.skip(4);  // precision, quality, pitch and family
    font.Name = faceName(r.bytes(std::min<std::size_t>(32, r.remaining())), font.Charset);
    return font;
}

// META_EXTTEXTOUT: y, x, string length, options, the options' rectangle when either
// option is set, the string padded to a word, then the spacing array when the record
// is long enough for one (an array cut short spaces only the characters it reaches).
void extTextOut(MetafileDevice& dc, ByteReader& r) {
    const PointD at = pointYX(r);
    const std::int16_t length = r.i16le();
    MetafileTextOut out;
    out.options = r.u16le();
    if (out.options & (ETO_OPAQUE | ETO_CLIPPED)) {
        const double left = r.i16le(), top = r.i16le(), right = r.i16le(), bottom = r.i16le();
        out.rectFrom = std::pair{left, top};
        out.rectTo = std::pair{right, bottom};
    }
    const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
    const std::span<const std::uint8_t> bytes = r.bytes(count);
    if (count % 2) r.skip(std::min<std::size_t>(1, r.remaining()));
    out.text = DecodeCharsetText(bytes, dc.textState().font.Charset);
    // One spacing value per byte: kept only where bytes and characters agree.
    if (out.text.size() == count) {
        const std::size_t spaced = std::min(count, r.remaining() / 2);
        for (std::size_t i = 0; i < spaced; ++i) out.advances.push_back(r.i16le());
    }
    dc.textOut(at, out);
}

void playRecord(MetafileDevice& dc, const MetafileRecord& rec) {
    if (playClipOrPaletteRecord(dc, rec)) return;
    ByteReader r(rec.params);
    switch (rec.type) {
    case META_SAVEDC: dc.saveDC(); break;
    case META_RESTOREDC: dc.restoreDC(r.i16le()); break;
    case META_SETROP2: dc.setRop2(r.u16le()); break;
    case META_SETPOLYFILLMODE: dc.setPolyFillMode(r.u16le()); break;
    case META_SETWINDOWORG: dc.setWindowOrg(pointYX(r)); break;
    case META_SETWINDOWEXT: dc.setWindowExt(pointYX(r)); break;
    case META_SELECTOBJECT: dc.selectObject(r.u16le()); break;
    case META_DELETEOBJECT: dc.deleteObject(r.u16le()); break;
    case META_MOVETO: dc.moveTo(pointYX(r)); break;
    case META_LINETO: dc.lineTo(pointYX(r)); break;
    case META_CREATEPENINDIRECT: {
        MetafilePen pen;
        pen.style = r.u16le();
        pen.width = r.i16le();
        r.i16le();  // the y of the width is not used
        pen.color = MetafileColor(r.u32le());
        dc.addObject(pen, std::nullopt);
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        MetafileBrush brush;
        const std::uint16_t style = r.u16le();
        brush.color = MetafileColor(r.u32le());
        // Hatched and pattern brushes are drawn in their colour, solid.
        brush.hollow = style == BS_NULL;
        dc.addObject(std::nullopt, brush);
        break;
    }
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH:
        // A picture brush: shown as mid grey so the shape still reads.
        dc.addObject(std::nullopt, MetafileBrush{false, 0x808080});
        break;
    case META_CREATEFONTINDIRECT: dc.addFont(logFont(r)); break;
    case META_SETTEXTALIGN: dc.textState().align = r.u16le(); break;
    case META_SETTEXTCOLOR: dc.textState().color = MetafileColor(r.u32le()); break;
    case META_SETBKCOLOR: dc.textState().background = MetafileColor(r.u32le()); break;
    case META_SETBKMODE: dc.textState().opaque = r.u16le() == OPAQUE; break;
    case META_SETTEXTCHAREXTRA: dc.textState().charExtra = r.i16le(); break;
    case META_SETTEXTJUSTIFICATION: {
        const std::int16_t count = r.i16le();
        const std::int16_t extra = r.i16le();
        dc.textState().breakCount = count > 0 ? count : 0;
        dc.textState().breakExtra = count > 0 ? extra : 0;
        break;
    }
    case META_TEXTOUT: {
        const std::int16_t length = r.i16le();
        const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
        MetafileTextOut out;
        out.text = DecodeCharsetText(r.bytes(count), dc.textState().font.Charset);
        if (count % 2) r.skip(1);
        dc.textOut(pointYX(r), out);
        break;
    }
    case META_EXTTEXTOUT: extTextOut(dc, r); break;
    case META_POLYGON:
    case META_POLYLINE: {
        const std::uint16_t count = r.u16le();
        const std::vector<PointD> pts = points(r, count);
        if (rec.type == META_POLYGON) dc.polygons({pts});
        else dc.polyline(pts);
        break;
    }
    case META_POLYPOLYGON: {
        const std::uint16_t polys = r.u16le();
        ByteReader countReader(r.bytes(std::size_t{polys} * 2));
        std::vector<std::vector<PointD>> rings;
        for (std::uint16_t i = 0; i < polys; ++i) rings.push_back(points(r, countReader.u16le()));
        dc.polygons(rings);
        break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE: {
        const PointD br = pointYX(r);
        const PointD tl = pointYX(r);
        if (rec.type == META_RECTANGLE) dc.rectangle(tl, br);
        else dc.ellipse(tl, br);
        break;
    }
    case META_ROUNDRECT: {
        const PointD corner = pointYX(r);
        const PointD br = pointYX(r);
        const PointD tl = pointYX(r);
        dc.roundRect(tl, br, corner);
        break;
    }
    case META_SETPIXEL: {
        const TColor color = MetafileColor(r.u32le());
        dc.setPixel(pointYX(r), color);
        break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        const PointD end = pointYX(r);
        const PointD start = pointYX(r);
        const PointD br = pointYX(r);
        const PointD tl = pointYX(r);
        const auto shape = rec.type == META_ARC ? MetafileDevice::ArcShape::Arc
                           : rec.type == META_PIE ? MetafileDevice::ArcShape::Pie
                                                  : MetafileDevice::ArcShape::Chord;
        dc.arc(tl, br, start, end, shape);
        break;
    }
    case META_PATBLT: {
        const std::uint32_t rop = r.u32le();
        const PointD size = pointYX(r);
        dc.patBlt(pointYX(r), size, rop);
        break;
    }
    case META_STRETCHDIB: {
        const std::uint32_t rop = r.u32le();
        const std::uint16_t usage = r.u16le();
        if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) break;
        const PointD srcSize = pointYX(r);
        const PointD srcOrigin = pointYX(r);
        const PointD destSize = pointYX(r);
        const PointD destOrigin = pointYX(r);
        drawDib(dc, r, rop, srcOrigin, srcSize, destOrigin, destSize, usage);
        break;
    }
    case META_DIBSTRETCHBLT: {
        const std::uint32_t rop = r.u32le();
        const PointD srcSize = pointYX(r);
        const PointD srcOrigin = pointYX(r);
        const PointD destSize = pointYX(r);
        const PointD destOrigin = pointYX(r);
        drawDib(dc, r, rop, srcOrigin, srcSize, destOrigin, destSize);
        break;
    }
    case META_DIBBITBLT: {
        const std::uint32_t rop = r.u32le();
        const PointD srcOrigin = pointYX(r);
        const PointD size = pointYX(r);
        const PointD destOrigin = pointYX(r);
        drawDib(dc, r, rop, srcOrigin, size, destOrigin, size);
        break;
    }
    default:
        break;  // escapes: not drawn
    }
}

}  // namespace

void playWmf(const MetafileLayout& layout, TCanvas& canvas, const TRect& target) {
    MetafileDevice dc(canvas, false);
    dc.resizeObjectTable(static_cast<std::size_t>(layout.objectCount));
    auto& m = dc.mapping();
    m.mapMode = 8;  // the window is always stretched onto the target
    m.viewportOrg = {static_cast<double>(target.Left), static_cast<double>(target.Top)};
    m.viewportExt = {static_cast<double>(target.Width()), static_cast<double>(target.Height())};
    if (target.Width() == 0 || target.Height() == 0) return;
    if (layout.placeable) {
        dc.setWindowOrg({static_cast<double>(layout.bboxLeft), static_cast<double>(layout.bboxTop)});
        dc.setWindowExt({static_cast<double>(layout.bboxRight - layout.bboxLeft),
                         static_cast<double>(layout.bboxBottom - layout.bboxTop)});
    } else if (layout.width > 0 && layout.height > 0) {
        dc.setWindowExt({static_cast<double>(layout.width), static_cast<double>(layout.height)});
    } else {
        dc.setWindowExt(m.viewportExt);
    }
    for (const MetafileRecord& rec : layout.records) {
        if (canvas.DrawingBudgetSpent()) break;  // the picture keeps what was drawn
        try {
            playRecord(dc, rec);
        } catch (const EReadError&) {
            // Parameters shorter than the record's kind needs: the record is skipped.
        }
    }
}

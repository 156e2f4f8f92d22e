// Glyphs through FreeType. Outlines are loaded unscaled and unhinted, so one cached
// outline serves every transform; the caller scales and fills it. Upright text is drawn
// as the platform draws text on a bitmap: each glyph hinted at its pixel size, smoothed
// (256 levels of coverage) or, for palette bitmaps, hinted for and rendered in two
// levels. A face the matched font lacks is made up: bold by widening the outline,
// italic by slanting it.
#include "toolkit/graphics/FreeTypeFace.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace {

// Outlines kept per face; once this many are cached, outline() loads each new glyph into m_scratch
// instead, so that reference lasts only until the next uncached call.
constexpr std::size_t kMaxGlyphsPerFace = 4096;
// Rendered glyphs kept per engine, and the bytes they may take.
constexpr std::size_t kMaxCachedGlyphs = 8192;
// 16 MiB of coverage bytes. insert() empties the whole cache when either this or the glyph count
// would be exceeded, instead of evicting glyph by glyph.
constexpr std::size_t kMaxCachedBytes = std::size_t{16} << 20;
// Glyphs up to the first size are cached wherever they are drawn; up to the second
// only when they show whole, so that rendering one never costs more than the pixels
// paid for it. Others are rendered where they show only.
constexpr std::int64_t kMaxCachedGlyphPixels = 128 * 128;
// 128 × 128 = 16,384 pixels and 1024 × 1024 = 1,048,576. A 200 × 200 glyph (40,000 pixels) is
// cached only when the clip shows all of it. A 2000 × 2000 glyph is never cached.
constexpr std::int64_t kMaxCachedWholeGlyphPixels = 1024 * 1024;
// A large glyph is rendered a band of rows at a time, so its buffer stays this small.
constexpr std::size_t kBandBytes = std::size_t{1} << 20;

// Rounds a 26.6 value down to whole pixels, toward minus infinity: 64 gives 1, -1 gives -((1 + 63)
// / 64) = -1, and -65 gives -2.
int floorDiv64(FT_Pos v) { return static_cast<int>(v >= 0 ? v / 64 : -((-v + 63) / 64)); }
// Rounds up by negating the floor of the negation: 65 gives -floorDiv64(-65) = 2.
int ceilDiv64(FT_Pos v) { return -floorDiv64(-v); }

// The result is inverted when the rectangles do not overlap, so callers test it with isEmpty.
TRect intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

// Zero or negative width or height both count as empty.
bool isEmpty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// Renders the outline (26.6 pixels from the glyph origin, y up) over area (pixels from the
// glyph origin, y down), band by band, and hands each row's coverage to out.
template <class Out>
void renderOutline(FT_Library library, FT_Outline& outline, bool twoLevel, const TRect& area, Out&& out) {
    const auto width = static_cast<std::size_t>(area.Width());
    // Two-level rows pack eight pixels per byte, rounded up: a width of 10 takes 2 bytes.
    const std::size_t pitch = twoLevel ? (width + 7) / 8 : width;
    // Each band holds as many rows as fit in kBandBytes, and at least one. A 4000-pixel-wide
    // smoothed area gives 1,048,576 / 4000 = 262 rows per band.
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, kBandBytes / pitch));
    std::vector<std::uint8_t> band;
    // Holds one two-level row expanded to 0 or 255 per pixel, so out always receives one byte per
    // pixel.
    std::vector<std::uint8_t> levels(twoLevel ? width : 0);
    for (int top = area.Top; top < area.Bottom; top += bandRows) {
        const int rows = std::min(bandRows, area.Bottom - top);
        // Zeroed for every band so each band starts with no coverage.
        band.assign(pitch * static_cast<std::size_t>(rows), 0);
        FT_Bitmap target{};
        target.rows = static_cast<unsigned>(rows);
        target.width = static_cast<unsigned>(width);
        target.pitch = static_cast<int>(pitch);
        target.buffer = band.data();
        target.num_grays = 256;
        target.pixel_mode = twoLevel ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
        // The target's bottom-left corner is the outline's (0, 0).
        const FT_Pos dx = -static_cast<FT_Pos>(area.Left) * 64, dy = static_cast<FT_Pos>(top + rows) * 64;
        // Area rows are y-down, outline y-up. Shifting up by top + rows puts the band's bottom
        // edge, outline y -(top + rows), at y = 0, and shifts left by area.Left.
        FT_Outline_Translate(&outline, dx, dy);
        const FT_Error error = FT_Outline_Get_Bitmap(library, &outline, &target);
        // Undone right away so the next band, and the caller, see the outline where it was.
        FT_Outline_Translate(&outline, -dx, -dy);
        // A failed band ends the render. Rows already handed out stay drawn.
        if (error != 0) return;
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* row = band.data() + pitch * static_cast<std::size_t>(r);
            if (twoLevel) {
                // Mono rows store the leftmost pixel in the high bit of each byte.
                for (std::size_t x = 0; x < width; ++x) levels[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                row = levels.data();
            }
            out(top + r, std::span<const std::uint8_t>(row, width));
        }
    }
}

}  // namespace

// Mixes the face pointer, glyph, 26.6 em sizes and level mode. Two faces with the same glyph and
// size therefore get different keys.
std::size_t GlyphCoverageCache::Hash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.face);
    for (const std::uint64_t v : {std::uint64_t{k.glyph}, static_cast<std::uint64_t>(k.emX),
                                  static_cast<std::uint64_t>(k.emY), std::uint64_t{k.twoLevel}})
        h = h * 1000003u ^ std::hash<std::uint64_t>()(v);
    return h;
}

const GlyphCoverage* GlyphCoverageCache::find(const Key& key) const {
    const auto it = m_glyphs.find(key);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

const GlyphCoverage& GlyphCoverageCache::insert(const Key& key, GlyphCoverage glyph) {
    // Clearing drops every cached glyph, so a pointer or reference from an earlier find or insert
    // must not be used after a later insert.
    if (m_glyphs.size() >= kMaxCachedGlyphs || m_bytes + glyph.coverage.size() > kMaxCachedBytes) {
        m_glyphs.clear();
        m_bytes = 0;
    }
    m_bytes += glyph.coverage.size();
    return m_glyphs.insert_or_assign(key, std::move(glyph)).first->second;
}

FreeTypeFace::FreeTypeFace(FT_Face face, bool emboldenGlyphs, GlyphCoverageCache& rendered)
    : m_face(face), m_embolden(emboldenGlyphs), m_rendered(rendered) {
    // A face reporting 0 units per em is treated as having 1000.
    unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    // Null when the face has no OS/2 table. Each use below checks for that.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The platform's cell is the OS/2 table's Windows ascent and descent.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
        // FreeType's descender is negative below the baseline, hence the negation to keep both
        // positive.
        ascent = face->ascender;
        descent = -face->descender;
    } else {
        // With no usable vertical metrics, the cell is split 80/20 of the em.
        ascent = unitsPerEm * 0.8;
        descent = unitsPerEm * 0.2;
    }
    // Without an OS/2 average width, half the em is used.
    averageWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;
    if (face->underline_thickness > 0) {
        underlinePosition = face->underline_position;
        underlineThickness = face->underline_thickness;
    } else {
        // A face without underline metrics gets one a tenth of the em below the baseline and a
        // twentieth thick.
        underlinePosition = -unitsPerEm / 10;
        underlineThickness = unitsPerEm / 20;
    }
    if (os2 != nullptr && os2->yStrikeoutSize > 0) {
        strikeoutThickness = os2->yStrikeoutSize;
        strikeoutPosition = os2->yStrikeoutPosition + os2->yStrikeoutSize / 2.0;
    } else {
        strikeoutThickness = underlineThickness;
        // Without OS/2 strikeout metrics the strikeout sits a third of the ascent up: ascent 900
        // gives 300.
        strikeoutPosition = ascent / 3;
    }
    // A 24th of the em, rounded down: 2048 units give 85, 1000 give 41.
    if (m_embolden) emboldenAdvance = std::floor(unitsPerEm / 24);
}

FreeTypeFace::~FreeTypeFace() {
    // The HarfBuzz font goes first, then its face, then the FreeType face they were made from.
    if (m_hbFont != nullptr) hb_font_destroy(m_hbFont);
    if (m_hbFace != nullptr) hb_face_destroy(m_hbFace);
    FT_Done_Face(m_face);
}

// 0 means the face maps no glyph to the character.
unsigned FreeTypeFace::glyphIndex(char32_t ch) { return FT_Get_Char_Index(m_face, ch); }

const GlyphOutline& FreeTypeFace::outline(unsigned glyph) {
    if (auto it = m_outlines.find(glyph); it != m_outlines.end()) return it->second;
    if (m_outlines.size() >= kMaxGlyphsPerFace) {
        m_scratch = loadOutline(glyph);
        return m_scratch;
    }
    // Cached outlines are kept until the face is destroyed.
    return m_outlines.emplace(glyph, loadOutline(glyph)).first->second;
}

GlyphOutline FreeTypeFace::loadOutline(unsigned glyph) {
    GlyphOutline out;
    // FT_LOAD_NO_SCALE gives coordinates in font units. A glyph that fails to load yields an empty
    // outline with advance 0.
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = m_face->glyph;
    out.advance = static_cast<double>(slot->advance.x);
    // A glyph that is not an outline keeps its advance but has no contours.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    if (m_embolden) {
        // Widens the contours by emboldenAdvance, and the advance grows by the same amount so
        // spacing follows.
        FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(emboldenAdvance));
        out.advance += emboldenAdvance;
    }
    // Zeroed shift and delta make FreeType pass each point unchanged, in font units.
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) {
        auto* o = static_cast<GlyphOutline*>(user);
        o->ops.push_back(GlyphOutline::Op::Move);
        o->points.push_back({static_cast<double>(to->x), static_cast<double>(to->y)});
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        auto* o = static_cast<GlyphOutline*>(user);
        o->ops.push_back(GlyphOutline::Op::Line);
        o->points.push_back({static_cast<double>(to->x), static_cast<double>(to->y)});
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* o = static_cast<GlyphOutline*>(user);
        o->ops.push_back(GlyphOutline::Op::Conic);
        o->points.push_back({static_cast<double>(control->x), static_cast<double>(control->y)});
        o->points.push_back({static_cast<double>(to->x), static_cast<double>(to->y)});
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* o = static_cast<GlyphOutline*>(user);
        o->ops.push_back(GlyphOutline::Op::Cubic);
        o->points.push_back({static_cast<double>(c1->x), static_cast<double>(c1->y)});
        o->points.push_back({static_cast<double>(c2->x), static_cast<double>(c2->y)});
        o->points.push_back({static_cast<double>(to->x), static_cast<double>(to->y)});
        return 0;
    };
    // A failed decomposition drops any partial contours but keeps the advance.
    if (FT_Outline_Decompose(&slot->outline, &funcs, &out) != 0) {
        out.ops.clear();
        out.points.clear();
    }
    // The bounds span every on- and off-curve point, so they can exceed the drawn curve. An empty
    // outline keeps zeros.
    if (!out.points.empty()) {
        out.xMin = out.xMax = out.points[0].x;
        out.yMin = out.yMax = out.points[0].y;
        for (const GlyphPoint& p : out.points) {
            out.xMin = std::min(out.xMin, p.x);
            out.xMax = std::max(out.xMax, p.x);
            out.yMin = std::min(out.yMin, p.y);
            out.yMax = std::max(out.yMax, p.y);
        }
    }
    return out;
}

// FreeType's own rendering of the glyph in the slot, as a cached glyph.
GlyphCoverage FreeTypeFace::renderSlot(bool twoLevel) {
    GlyphCoverage out;
    FT_GlyphSlot slot = m_face->glyph;
    // Renders whatever loadHinted left in the slot, at the size it set.
    if (FT_Render_Glyph(slot, twoLevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // Any other pixel mode, or a bitmap with no pixels, yields empty coverage, which rasterise
    // draws as nothing.
    if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || bitmap.width == 0 || bitmap.rows == 0) return out;
    out.left = slot->bitmap_left;
    // bitmap_top counts up from the baseline, and cached glyphs are y-down, hence the negation.
    out.top = -slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const std::uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        std::uint8_t* to = out.coverage.data() + static_cast<std::size_t>(r) * bitmap.width;
        for (unsigned x = 0; x < bitmap.width; ++x) to[x] = mono ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0) : row[x];
    }
    return out;
}

hb_font_t* FreeTypeFace::shaper() {
    // Tried once: a face HarfBuzz cannot read keeps returning nullptr without a retry.
    if (!m_shaperTried) {
        m_shaperTried = true;
        m_hbFace = hb_ft_face_create_referenced(m_face);
        if (m_hbFace != nullptr) {
            m_hbFont = hb_font_create(m_hbFace);
            // Glyph metrics then come from HarfBuzz's own OpenType tables rather than through
            // FreeType.
            hb_ot_font_set_funcs(m_hbFont);
            const auto upem = static_cast<int>(unitsPerEm);
            // A scale of units per em puts shaping positions in font units, the same units as
            // outline().
            hb_font_set_scale(m_hbFont, upem, upem);
        }
    }
    return m_hbFont;
}

// The glyph hinted at the size into the glyph slot, made bold or slanted as the face
// needs; false when it has no outline to draw.
bool FreeTypeFace::loadHinted(unsigned glyph, const GlyphRaster& raster, std::int64_t emX, std::int64_t emY) {
    if (emX != m_sizeX || emY != m_sizeY) {
        // Cleared first, so a failed size change leaves no stale size remembered.
        m_sizeX = m_sizeY = 0;
        // At 72 dpi a 26.6 character size of emX is emX / 64 pixels: 800 gives a 12.5-pixel em.
        if (FT_Set_Char_Size(m_face, static_cast<FT_F26Dot6>(emX), static_cast<FT_F26Dot6>(emY), 72, 72) != 0)
            return false;
        m_sizeX = emX;
        m_sizeY = emY;
    }
    const FT_Int32 target = raster.twoLevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    // A font whose hinting program fails on a glyph still shows it, unhinted.
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP | target) != 0 &&
        FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return false;
    FT_GlyphSlot slot = m_face->glyph;
    // A glyph with no points, such as a blank, is reported as nothing to draw.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return false;
    if (m_embolden) {
        // The same widening as the outlines': a 24th of the em.
        FT_Outline_EmboldenXY(&slot->outline, static_cast<FT_Pos>(emX / 24), static_cast<FT_Pos>(emY / 24));
    }
    if (syntheticItalic) {
        // A shear with x += k·y, where k = 0.2 · emX / emY in 16.16. For a square em, k = 0.2
        // gives 13107.
        const FT_Matrix slant{0x10000, static_cast<FT_Fixed>(std::lround(kSyntheticSlant * static_cast<double>(emX) /
                                                                         static_cast<double>(emY) * 0x10000)),
                              0, 0x10000};
        FT_Outline_Transform(&slot->outline, &slant);
    }
    return true;
}

bool FreeTypeFace::rasterise(unsigned glyph, const GlyphRaster& raster, TPoint origin, const TRect& clip,
                             const GlyphAdmission& admit, const CoverageRow& rows) {
    // A zero, negative, infinite or NaN size, or an empty clip, draws nothing but still counts as
    // admitted.
    if (!(raster.emX > 0 && raster.emY > 0) || !std::isfinite(raster.emX) || !std::isfinite(raster.emY) ||
        isEmpty(clip))
        return true;
    // Converted to 26.6 and clamped to 65535 pixels, with at least 1: 12.3 pixels give 787.
    const std::int64_t emX = std::max<std::int64_t>(1, std::llround(std::min(raster.emX, 65535.0) * 64));
    const std::int64_t emY = std::max<std::int64_t>(1, std::llround(std::min(raster.emY, 65535.0) * 64));
    const GlyphCoverageCache::Key key{this, glyph, emX, emY, raster.twoLevel};
    const GlyphCoverage* cached = m_rendered.find(key);
    if (cached == nullptr) {
        if (!loadHinted(glyph, raster, emX, emY)) {
            // A glyph with nothing to draw is cached as empty, so later calls skip loading it.
            cached = &m_rendered.insert(key, {});
        } else {
            FT_Outline& outline = m_face->glyph->outline;
            FT_BBox cbox;
            FT_Outline_Get_CBox(&outline, &cbox);
            // The control box in pixels, flipped to y-down: the top is minus the rounded-up yMax.
            const TRect box{floorDiv64(cbox.xMin), -ceilDiv64(cbox.yMax), ceilDiv64(cbox.xMax), -floorDiv64(cbox.yMin)};
            if (isEmpty(box)) {
                m_rendered.insert(key, {});
                return true;
            }
            const std::int64_t pixels = std::int64_t{box.Width()} * box.Height();
            const TRect placed{box.Left + origin.X, box.Top + origin.Y, box.Right + origin.X, box.Bottom + origin.Y};
            const TRect shown = intersect(placed, clip);
            // Too large to cache at all, or large and clipped: only the visible part is rendered,
            // banded, and nothing is cached.
            if (pixels > kMaxCachedWholeGlyphPixels || (pixels > kMaxCachedGlyphPixels && shown != placed)) {
                // Drawn straight, and only where it shows: a hostile size costs its visible part.
                FT_Library library = m_face->glyph->library;
                if (isEmpty(shown)) return true;
                if (!admit(shown)) return false;
                // The visible part relative to the glyph origin, the frame renderOutline works in.
                const TRect area{shown.Left - origin.X, shown.Top - origin.Y, shown.Right - origin.X,
                                 shown.Bottom - origin.Y};
                renderOutline(library, outline, raster.twoLevel, area, [&](int y, std::span<const std::uint8_t> row) {
                    // Rows come back relative to the origin and are moved to canvas rows. Each
                    // starts at shown.Left.
                    rows(y + origin.Y, shown.Left, row);
                });
                return true;
            }
            // renderSlot renders the same hinted outline left in the slot, whole, then caches it.
            cached = &m_rendered.insert(key, renderSlot(raster.twoLevel));
        }
    }
    if (cached->coverage.empty()) return true;
    const TRect placed{origin.X + cached->left, origin.Y + cached->top, origin.X + cached->left + cached->width,
                       origin.Y + cached->top + cached->rows};
    const TRect shown = intersect(placed, clip);
    if (isEmpty(shown)) return true;
    // Refusal returns false before any row is handed out.
    if (!admit(shown)) return false;
    for (int y = shown.Top; y < shown.Bottom; ++y) {
        // The offset of the first shown pixel of row y within the glyph's row-major coverage.
        const std::size_t at = static_cast<std::size_t>(y - placed.Top) * static_cast<std::size_t>(cached->width) +
                               static_cast<std::size_t>(shown.Left - placed.Left);
        rows(y, shown.Left, std::span<const std::uint8_t>(cached->coverage.data() + at, static_cast<std::size_t>(shown.Width())));
    }
    return true;
}

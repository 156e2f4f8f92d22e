// Text rasterising. Upright text (the map to pixels a positive scale, no escapement) is
// drawn as the platform draws text on a bitmap: each glyph hinted at its pixel size with
// its origin on the nearest pixel corner, and its coverage blended over what lies below
// in the text colour (two levels on palette bitmaps). Any other text has every glyph
// transformed from font units through the run's layout, the escapement and the caller's
// map, its curves flattened into chords no more than about half a pixel off, clipped to
// the optional quadrilateral, and filled with the winding rule. Each glyph's pixels are
// taken from the canvas's drawing budget before it is rasterised, a glyph whose box
// misses the bitmap is never touched, and the em is capped, so a hostile size or string
// stays cheap.
#include "toolkit/graphics/CanvasText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "toolkit/graphics/PixelRegion.h"

namespace {

using Contour = std::vector<GlyphPoint>;

constexpr double kDefaultCellPixels = 16;  // a height of 0 asks for the default size
constexpr int kMaxCurveSteps = 24;
constexpr double kFar = 1 << 22;  // coordinates beyond this are off every bitmap

TextTransform compose(const TextTransform& outer, const TextTransform& inner) {
    TextTransform r;
    r.m11 = inner.m11 * outer.m11 + inner.m12 * outer.m21;
    r.m12 = inner.m11 * outer.m12 + inner.m12 * outer.m22;
    r.m21 = inner.m21 * outer.m11 + inner.m22 * outer.m21;
    r.m22 = inner.m21 * outer.m12 + inner.m22 * outer.m22;
    const GlyphPoint d = outer.apply({inner.dx, inner.dy});
    r.dx = d.x;
    r.dy = d.y;
    return r;
}

bool finiteTransform(const TextTransform& t) {
    return std::isfinite(t.m11) && std::isfinite(t.m12) && std::isfinite(t.m21) && std::isfinite(t.m22) &&
           std::isfinite(t.dx) && std::isfinite(t.dy);
}

double distance(GlyphPoint a, GlyphPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

int curveSteps(double deviation) {
    if (!(deviation > 0.25)) return 1;
    return static_cast<int>(std::clamp(std::ceil(std::sqrt(deviation * 2)), 1.0, static_cast<double>(kMaxCurveSteps)));
}

// Sutherland-Hodgman against a convex quadrilateral. Clipping each contour on its own
// keeps every winding number inside the clip, so the winding fill is unchanged there.
Contour clipContour(const Contour& in, const std::array<GlyphPoint, 4>& quad) {
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const GlyphPoint a = quad[i], b = quad[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    const double orientation = area >= 0 ? 1 : -1;
    Contour current = in;
    for (int e = 0; e < 4 && !current.empty(); ++e) {
        const GlyphPoint a = quad[e], b = quad[(e + 1) % 4];
        const auto side = [&](GlyphPoint p) { return orientation * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
        Contour next;
        next.reserve(current.size() + 4);
        for (std::size_t i = 0; i < current.size(); ++i) {
            const GlyphPoint p = current[i], q = current[(i + 1) % current.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0) next.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                next.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        current = std::move(next);
    }
    return current;
}

// All contours as one polygon: each closed and joined to the first one's start by a
// bridge walked out and back, which adds nothing to the winding numbers.
}  // namespace

void FillTextContours(TCanvas& canvas, const std::vector<Contour>& contours, TColor color,
                  const std::optional<std::array<GlyphPoint, 4>>& clip) {
    std::vector<double> xs, ys;
    bool haveAnchor = false;
    GlyphPoint anchor;
    for (const Contour& raw : contours) {
        const Contour ring = clip ? clipContour(raw, *clip) : raw;
        if (ring.size() < 3) continue;
        for (const GlyphPoint& p : ring) {
            xs.push_back(std::clamp(p.x, -kFar, kFar));
            ys.push_back(std::clamp(p.y, -kFar, kFar));
        }
        xs.push_back(xs[xs.size() - ring.size()]);
        ys.push_back(ys[ys.size() - ring.size()]);
        if (!haveAnchor) {
            anchor = {xs.back(), ys.back()};
            haveAnchor = true;
        } else {
            xs.push_back(anchor.x);
            ys.push_back(anchor.y);
        }
    }
    if (xs.size() >= 3) canvas.fillPolygon(xs, ys, fmWinding, color);
}

namespace {

Contour quad(const TextTransform& t, double u0, double v0, double u1, double v1) {
    return {t.apply({u0, v0}), t.apply({u1, v0}), t.apply({u1, v1}), t.apply({u0, v1})};
}

struct Box {
    double x0, y0, x1, y1;
};

Box boxOf(const Contour& corners) {
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const GlyphPoint& p : corners) {
        b.x0 = std::min(b.x0, p.x);
        b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

bool outside(const Contour& corners, const Box& box) {
    const Box b = boxOf(corners);
    return !(b.x1 > box.x0 && b.x0 < box.x1 && b.y1 > box.y0 && b.y0 < box.y1);
}

// The pixels of a box that lie on the bitmap (rounded out), for the drawing budget.
std::uint64_t pixelsOn(const Box& b, const Box& bitmap) {
    const double w = std::min(b.x1, bitmap.x1) - std::max(b.x0, bitmap.x0);
    const double h = std::min(b.y1, bitmap.y1) - std::max(b.y0, bitmap.y0);
    if (!(w > 0 && h > 0)) return 0;
    return static_cast<std::uint64_t>(std::ceil(w) + 1) * static_cast<std::uint64_t>(std::ceil(h) + 1);
}

bool nearlyZero(double v, double scale) { return std::abs(v) <= 1e-9 * scale; }

// The pixels whose centres lie in an axis-aligned quadrilateral, as the polygon fill
// takes them; nothing when the quadrilateral is turned.
std::optional<TRect> pixelsOfRectangle(const std::array<GlyphPoint, 4>& q) {
    const bool alongX = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
    const bool alongY = q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y;
    if (!alongX && !alongY) return std::nullopt;
    const Box b = boxOf({q.begin(), q.end()});
    const auto edge = [](double v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5), -kFar, kFar)); };
    return TRect{edge(b.x0), edge(b.y0), edge(b.x1), edge(b.y1)};
}

struct RunPlacement {
    double x0 = 0, baseline = 0;
    GlyphPoint em;  // text units across and down
    TextTransform run;
    Box box;
};

// Upright glyphs: hinted at the em's pixel size, blended where they show.
void drawHinted(TCanvas& canvas, const CanvasFont& font, const LaidText& laid, const RunPlacement& at,
                const std::optional<std::array<GlyphPoint, 4>>& quadClip, const TRect& rectangleClip) {
    TBitmap& bitmap = canvas.Bitmap();
    const GlyphRaster raster{at.em.x * at.run.m11, at.em.y * at.run.m22, bitmap.BitsPerPixel() <= 8};
    TRect clip{0, 0, bitmap.Width(), bitmap.Height()};
    if (quadClip) clip = {std::max(clip.Left, rectangleClip.Left), std::max(clip.Top, rectangleClip.Top),
                          std::min(clip.Right, rectangleClip.Right), std::min(clip.Bottom, rectangleClip.Bottom)};
    if (canvas.ClipRegion()) {
        const TRect region = canvas.ClipRegion()->bounds();
        clip = {std::max(clip.Left, region.Left), std::max(clip.Top, region.Top), std::min(clip.Right, region.Right),
                std::min(clip.Bottom, region.Bottom)};
    }
    if (clip.Left >= clip.Right || clip.Top >= clip.Bottom) return;
    const GlyphAdmission admit = [&](const TRect& r) {
        return canvas.spendDrawing(static_cast<std::uint64_t>(r.Width()) * static_cast<std::uint64_t>(r.Height()));
    };
    const CoverageRow blend = [&](int y, int x, std::span<const std::uint8_t> coverage) {
        canvas.blendCoverage(y, x, coverage, font.Color);
    };
    const Box clipBox{static_cast<double>(clip.Left), static_cast<double>(clip.Top), static_cast<double>(clip.Right),
                      static_cast<double>(clip.Bottom)};
    for (const LaidGlyph& g : laid.glyphs) {
        const GlyphPoint p = at.run.apply({at.x0 + g.x, at.baseline + g.y});
        if (!(std::abs(p.x) < kFar && std::abs(p.y) < kFar)) continue;
        // The unhinted box, a pixel wider each way for the hinting, says whether to hint at all.
        const GlyphOutline& outline = g.face->outline(g.glyph);
        if (outline.points.empty()) continue;
        const double sx = at.em.x / g.face->unitsPerEm * at.run.m11, sy = at.em.y / g.face->unitsPerEm * at.run.m22;
        const double slant = g.face->syntheticItalic ? kSyntheticSlant : 0;
        const Box ink{p.x + std::min(outline.xMin, outline.xMin + slant * outline.yMin) * sx - 2 - raster.emX / 24,
                      p.y - outline.yMax * sy - 2 - raster.emY / 24,
                      p.x + std::max(outline.xMax, outline.xMax + slant * outline.yMax) * sx + 2 + raster.emX / 24,
                      p.y - outline.yMin * sy + 2 + raster.emY / 24};
        if (!(ink.x1 > clipBox.x0 && ink.x0 < clipBox.x1 && ink.y1 > clipBox.y0 && ink.y0 < clipBox.y1)) continue;
        const TPoint origin{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
        if (!g.face->rasterise(g.glyph, raster, origin, clip, admit, blend)) return;
    }
}

// Any other glyphs: outlines through the whole map, filled as polygons.
void drawOutlines(TCanvas& canvas, const CanvasFont& font, const LaidText& laid, const RunPlacement& at,
                  const std::optional<std::array<GlyphPoint, 4>>& clip) {
    const Box bitmapBox{0, 0, static_cast<double>(canvas.Bitmap().Width()), static_cast<double>(canvas.Bitmap().Height())};
    std::vector<Contour> contours;
    for (const LaidGlyph& g : laid.glyphs) {
        const GlyphOutline& outline = g.face->outline(g.glyph);
        if (outline.points.empty()) continue;
        const double s = at.em.y / g.face->unitsPerEm, sx = at.em.x / g.face->unitsPerEm;
        const double slant = (font.Italic && g.face->syntheticItalic) ? kSyntheticSlant : 0;
        const double originX = at.x0 + g.x, originY = at.baseline + g.y;
        const auto place = [&](GlyphPoint p) {
            return at.run.apply({originX + (p.x + slant * p.y) * sx, originY - p.y * s});
        };
        const Contour corners{place({outline.xMin, outline.yMin}), place({outline.xMax, outline.yMin}),
                              place({outline.xMax, outline.yMax}), place({outline.xMin, outline.yMax})};
        if (outside(corners, at.box)) continue;
        const Box glyphBox = boxOf(corners);
        const Box shown{std::max(glyphBox.x0, at.box.x0), std::max(glyphBox.y0, at.box.y0),
                        std::min(glyphBox.x1, at.box.x1), std::min(glyphBox.y1, at.box.y1)};
        if (!canvas.spendDrawing(pixelsOn(shown, bitmapBox))) return;
        contours.clear();
        std::size_t k = 0;
        GlyphPoint last;
        for (GlyphOutline::Op op : outline.ops) {
            switch (op) {
            case GlyphOutline::Op::Move:
                contours.emplace_back();
                last = place(outline.points[k++]);
                contours.back().push_back(last);
                break;
            case GlyphOutline::Op::Line:
                last = place(outline.points[k++]);
                if (!contours.empty()) contours.back().push_back(last);
                break;
            case GlyphOutline::Op::Conic: {
                const GlyphPoint p0 = last, p1 = place(outline.points[k]), p2 = place(outline.points[k + 1]);
                k += 2;
                const int steps = curveSteps(distance(p1, {(p0.x + p2.x) / 2, (p0.y + p2.y) / 2}));
                for (int step = 1; step <= steps && !contours.empty(); ++step) {
                    const double t = static_cast<double>(step) / steps, u = 1 - t;
                    contours.back().push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                               u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
                }
                last = p2;
                break;
            }
            case GlyphOutline::Op::Cubic: {
                const GlyphPoint p0 = last, p1 = place(outline.points[k]), p2 = place(outline.points[k + 1]),
                                 p3 = place(outline.points[k + 2]);
                k += 3;
                const double deviation =
                    std::max(distance(p1, {(2 * p0.x + p3.x) / 3, (2 * p0.y + p3.y) / 3}),
                             distance(p2, {(p0.x + 2 * p3.x) / 3, (p0.y + 2 * p3.y) / 3}));
                const int steps = curveSteps(deviation * 1.5);
                for (int step = 1; step <= steps && !contours.empty(); ++step) {
                    const double t = static_cast<double>(step) / steps, u = 1 - t;
                    contours.back().push_back(
                        {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                         u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
                }
                last = p3;
                break;
            }
            }
        }
        FillTextContours(canvas, contours, font.Color, clip);
    }
}

}  // namespace

double DrawTextRun(TCanvas& canvas, FontEngine& fonts, const CanvasFont& font, std::u32string_view text,
                   const TextTransform& toBitmap, const TextRunOptions& options) {
    if (!finiteTransform(toBitmap)) return 0;
    FontFace* face = fonts.face(font);
    if (face == nullptr) return 0;
    text = text.substr(0, std::min(text.size(), kMaxGlyphsPerRun));

    // Font units to text units: s vertically, sx along the baseline.
    const double pixelScale = std::max(std::hypot(toBitmap.m11, toBitmap.m12), std::hypot(toBitmap.m21, toBitmap.m22));
    if (!(pixelScale > 0) || !std::isfinite(pixelScale)) return 0;
    double s;
    if (font.Height < 0) s = -static_cast<double>(font.Height) / face->unitsPerEm;
    else if (font.Height > 0) s = font.Height / (face->ascent + face->descent);
    else s = kDefaultCellPixels / pixelScale / (face->ascent + face->descent);
    double sx = font.Width > 0 ? font.Width / face->averageWidth : s;
    const double emPixels = std::max(s, sx) * face->unitsPerEm * pixelScale;
    if (emPixels > kMaxTextPixelHeight) {
        s *= kMaxTextPixelHeight / emPixels;
        sx *= kMaxTextPixelHeight / emPixels;
    }

    RunPlacement at;
    at.em = {sx * face->unitsPerEm, s * face->unitsPerEm};
    const TextSpacing spacing{options.advances, options.charExtra, options.breakExtra, options.breakCount};
    const LaidText laid = LayOutText(fonts, font, *face, text, at.em, spacing, options.order, options.rightToLeft);
    const double total = laid.advance;
    if (!std::isfinite(total)) return 0;

    // Alignment on the reference point.
    const int horizontal = options.align & TA_CENTER;
    at.x0 = horizontal == TA_CENTER ? -total / 2 : horizontal == TA_RIGHT ? -total : 0;
    const int vertical = options.align & TA_BASELINE;
    const double ascent = face->ascent * s, descent = face->descent * s;
    at.baseline = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -descent : ascent;

    // The escapement turns the run about the reference point, counter-clockwise as seen.
    const double angle = static_cast<double>(font.Escapement % 3600) / 10 * std::numbers::pi / 180;
    const double c = std::cos(angle), sn = std::sin(angle);
    const TextTransform rotation{c, -sn, sn, c, 0, 0};
    at.run = compose(toBitmap, rotation);

    at.box = {0, 0, static_cast<double>(canvas.Bitmap().Width()), static_cast<double>(canvas.Bitmap().Height())};
    if (options.clip) {
        const Box clipBox = boxOf({options.clip->begin(), options.clip->end()});
        at.box = {std::max(at.box.x0, clipBox.x0), std::max(at.box.y0, clipBox.y0), std::min(at.box.x1, clipBox.x1),
                  std::min(at.box.y1, clipBox.y1)};
        if (!(at.box.x0 < at.box.x1 && at.box.y0 < at.box.y1)) return total;
    }

    if (options.opaque && total != 0) {
        const Contour cell = quad(at.run, at.x0, at.baseline - ascent, at.x0 + total, at.baseline + descent);
        if (!outside(cell, at.box)) FillTextContours(canvas, {cell}, options.background, options.clip);
    }

    // Upright: a positive scale onto the pixels, neither turned, slanted nor mirrored.
    const double scale = std::abs(at.run.m11) + std::abs(at.run.m22);
    const bool upright = at.run.m11 > 0 && at.run.m22 > 0 && nearlyZero(at.run.m12, scale) && nearlyZero(at.run.m21, scale);
    const std::optional<TRect> rectangleClip = options.clip ? pixelsOfRectangle(*options.clip) : std::optional<TRect>{};
    if (upright && (!options.clip || rectangleClip)) {
        drawHinted(canvas, font, laid, at, options.clip, rectangleClip.value_or(TRect{}));
    } else {
        drawOutlines(canvas, font, laid, at, options.clip);
    }

    // Underline and strike-out run the whole text.
    const auto bar = [&](double centre, double thickness) {
        const double half = std::max(thickness * s, 1 / pixelScale) / 2;
        const double v = at.baseline - centre * s;
        const Contour band = quad(at.run, at.x0, v - half, at.x0 + total, v + half);
        if (!outside(band, at.box)) FillTextContours(canvas, {band}, font.Color, options.clip);
    };
    if (font.Underline && total != 0) bar(face->underlinePosition, face->underlineThickness);
    if (font.StrikeOut && total != 0) bar(face->strikeoutPosition, face->strikeoutThickness);
    return total;
}

void CanvasTextRect(TCanvas& canvas, FontEngine& fonts, const CanvasFont& font, const TRect& rect, int x, int y,
                    std::u32string_view text, bool opaque, TColor background) {
    const auto l = static_cast<double>(rect.Left), t = static_cast<double>(rect.Top);
    const auto r = static_cast<double>(rect.Right), b = static_cast<double>(rect.Bottom);
    if (!(l < r && t < b)) return;
    if (opaque) {
        canvas.Brush.Color = background;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(rect);
    }
    TextRunOptions options;
    options.align = TA_LEFT | TA_TOP;
    options.opaque = opaque;
    options.background = background;
    options.clip = std::array<GlyphPoint, 4>{GlyphPoint{l, t}, GlyphPoint{r, t}, GlyphPoint{r, b}, GlyphPoint{l, b}};
    DrawTextRun(canvas, fonts, font, text, TextTransform{1, 0, 0, 1, static_cast<double>(x), static_cast<double>(y)},
                options);
}

// Text layout and rasterising. Every glyph is transformed from font units through the
// run's layout, the escapement and the caller's map into bitmap coordinates, its curves
// flattened into chords no more than about half a pixel off, clipped to the optional
// quadrilateral, and filled with the winding rule. A glyph whose box misses the bitmap
// is never flattened, and the em is capped, so a hostile size or string stays cheap.
#include "toolkit/graphics/CanvasText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Contour = std::vector<GlyphPoint>;

constexpr double kDefaultCellPixels = 16;  // a height of 0 asks for the default size
constexpr double kSyntheticSlant = 0.2;    // x shift per unit of height for a made-up italic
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

bool outside(const Contour& corners, const Box& box) {
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const GlyphPoint& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return !(x1 > box.x0 && x0 < box.x1 && y1 > box.y0 && y0 < box.y1);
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
    const double slant = (font.Italic && face->syntheticItalic) ? kSyntheticSlant : 0;

    // Advances.
    const bool spaced = !options.advances.empty();
    std::vector<double> advances(text.size());
    int breaksLeft = options.breakCount;
    double total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        double a;
        if (i < options.advances.size()) {
            a = options.advances[i];
        } else {
            a = face->glyph(text[i]).advance * sx;
            if (!spaced) {
                a += options.charExtra;
                if (text[i] == U' ' && breaksLeft > 0) {
                    a += options.breakExtra / options.breakCount;
                    --breaksLeft;
                }
            }
        }
        advances[i] = std::isfinite(a) ? a : 0;
        total += advances[i];
    }
    if (!std::isfinite(total)) return 0;

    // Alignment on the reference point.
    const int horizontal = options.align & TA_CENTER;
    const double x0 = horizontal == TA_CENTER ? -total / 2 : horizontal == TA_RIGHT ? -total : 0;
    const int vertical = options.align & TA_BASELINE;
    const double ascent = face->ascent * s, descent = face->descent * s;
    const double baseline = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -descent : ascent;

    // The escapement turns the run about the reference point, counter-clockwise as seen.
    const double angle = static_cast<double>(font.Escapement % 3600) / 10 * std::numbers::pi / 180;
    const double c = std::cos(angle), sn = std::sin(angle);
    const TextTransform rotation{c, -sn, sn, c, 0, 0};
    const TextTransform run = compose(toBitmap, rotation);

    Box box{0, 0, static_cast<double>(canvas.Bitmap().Width()), static_cast<double>(canvas.Bitmap().Height())};
    if (options.clip) {
        Box clipBox{options.clip->at(0).x, options.clip->at(0).y, options.clip->at(0).x, options.clip->at(0).y};
        for (const GlyphPoint& p : *options.clip) {
            clipBox.x0 = std::min(clipBox.x0, p.x);
            clipBox.x1 = std::max(clipBox.x1, p.x);
            clipBox.y0 = std::min(clipBox.y0, p.y);
            clipBox.y1 = std::max(clipBox.y1, p.y);
        }
        box = {std::max(box.x0, clipBox.x0), std::max(box.y0, clipBox.y0), std::min(box.x1, clipBox.x1),
               std::min(box.y1, clipBox.y1)};
        if (!(box.x0 < box.x1 && box.y0 < box.y1)) return total;
    }

    if (options.opaque && total != 0) {
        const Contour cell = quad(run, x0, baseline - ascent, x0 + total, baseline + descent);
        if (!outside(cell, box)) FillTextContours(canvas, {cell}, options.background, options.clip);
    }

    std::vector<Contour> contours;
    double pen = x0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const double origin = pen;
        pen += advances[i];
        const GlyphOutline& g = face->glyph(text[i]);
        if (g.points.empty()) continue;
        const auto place = [&](GlyphPoint p) {
            return run.apply({origin + (p.x + slant * p.y) * sx, baseline - p.y * s});
        };
        const Contour corners{place({g.xMin, g.yMin}), place({g.xMax, g.yMin}), place({g.xMax, g.yMax}),
                              place({g.xMin, g.yMax})};
        if (outside(corners, box)) continue;
        contours.clear();
        std::size_t k = 0;
        GlyphPoint last;
        for (GlyphOutline::Op op : g.ops) {
            switch (op) {
            case GlyphOutline::Op::Move:
                contours.emplace_back();
                last = place(g.points[k++]);
                contours.back().push_back(last);
                break;
            case GlyphOutline::Op::Line:
                last = place(g.points[k++]);
                if (!contours.empty()) contours.back().push_back(last);
                break;
            case GlyphOutline::Op::Conic: {
                const GlyphPoint p0 = last, p1 = place(g.points[k]), p2 = place(g.points[k + 1]);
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
                const GlyphPoint p0 = last, p1 = place(g.points[k]), p2 = place(g.points[k + 1]),
                                 p3 = place(g.points[k + 2]);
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
        FillTextContours(canvas, contours, font.Color, options.clip);
    }

    // Underline and strike-out run the whole text.
    const auto bar = [&](double centre, double thickness) {
        const double half = std::max(thickness * s, 1 / pixelScale) / 2;
        const double v = baseline - centre * s;
        const Contour band = quad(run, x0, v - half, x0 + total, v + half);
        if (!outside(band, box)) FillTextContours(canvas, {band}, font.Color, options.clip);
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

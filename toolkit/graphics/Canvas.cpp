// Drawing on a TBitmap. Every pixel write is clipped to the bitmap. Picture copies go
// through StretchDrawBitmap: same size copies rows, COLORONCOLOR samples the source pixel
// under each destination pixel's centre, HALFTONE weighs every source pixel by the exact
// area it shares with the destination pixel (integer weights, so results are exact).
#include "toolkit/graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "toolkit/graphics/PixelRegion.h"
#include "toolkit/graphics/PixelRows.h"
#include "toolkit/graphics/PolygonScan.h"

namespace {

std::uint32_t toBgr(TColor c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

// The platform's binary raster operations on 24-bit colours (pen P, destination D).
std::uint32_t mix(TPenMode mode, std::uint32_t p, std::uint32_t d) {
    std::uint32_t v = 0;
    switch (mode) {
    case pmBlack: v = 0; break;
    case pmNotMerge: v = ~(p | d); break;
    case pmMaskNotPen: v = ~p & d; break;
    case pmNotCopy: v = ~p; break;
    case pmMaskPenNot: v = p & ~d; break;
    case pmNot: v = ~d; break;
    case pmXor: v = p ^ d; break;
    case pmNotMask: v = ~(p & d); break;
    case pmMask: v = p & d; break;
    case pmNotXor: v = ~(p ^ d); break;
    case pmNop: v = d; break;
    case pmMergeNotPen: v = ~p | d; break;
    case pmCopy: v = p; break;
    case pmMergePenNot: v = p | ~d; break;
    case pmMerge: v = p | d; break;
    case pmWhite: v = 0xFFFFFF; break;
    }
    return v & 0xFFFFFF;
}

Bgr bgrOf(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

struct Span {
    int lo, hi;  // clipped destination range [lo, hi)
};

Span clipRange(int a, int b, int limit) { return {std::max(a, 0), std::min(b, limit)}; }

// What each kind of work takes from the drawing budget, in pixels written along a row of
// a 24-bit bitmap, the cheapest work there is (a third of a nanosecond); the others are
// weighed by how much longer they take, measured on a 16383 x 16383 bitmap, where every
// jump to another row misses the caches. So the budget bounds time, about a nanosecond a
// unit at worst.
constexpr std::uint64_t kRowCost = 64;         // starting a row: the clip's look-up, the call
constexpr std::uint64_t kSegmentCost = 64;     // each separate piece of a row written (clip runs)
constexpr std::uint64_t kEdgeCost = 32;        // an edge of a polygon, sorted by its first row
constexpr std::uint64_t kCrossingCost = 16;    // an edge crossing a row: computed and kept in order
constexpr std::uint64_t kPlotCost = 24;        // one pen pixel: bounds, clip and mix on its own
constexpr std::uint64_t kRowChangeCost = 384;  // a pen or a pixel reaching another row
constexpr std::uint64_t kAverageCost = 4;      // one step of the halftone's sums

// a x b and a + b, or the largest value when that does not fit: a budget it cannot hold.
constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
std::uint64_t product(std::uint64_t a, std::uint64_t b) { return a != 0 && b > kMost / a ? kMost : a * b; }
std::uint64_t sum(std::uint64_t a, std::uint64_t b) { return b > kMost - a ? kMost : a + b; }

}  // namespace

bool TCanvas::clipped(int x, int y) const { return m_clip && !m_clip->contains(x, y); }

bool TCanvas::writeRow(int y, int x0, int count, const std::uint8_t* bgr, PaletteMatcher& matcher) {
    if (!m_clip) {
        if (!spendDrawing(kRowCost + static_cast<std::uint64_t>(count))) return false;
        writeRowBgr(m_bitmap, y, x0, count, bgr, matcher);
        return true;
    }
    const int x1 = x0 + count;
    const std::span<const PixelRegion::Run> runs = m_clip->row(y);
    const auto first =
        std::upper_bound(runs.begin(), runs.end(), x0, [](int x, const PixelRegion::Run& r) { return x < r.right; });
    // The clip's runs met and the pixels written, taken before anything is written.
    std::uint64_t work = kRowCost;
    for (auto it = first; it != runs.end() && it->left < x1; ++it)
        work += kSegmentCost + static_cast<std::uint64_t>(std::min(it->right, x1) - std::max(it->left, x0));
    if (!spendDrawing(work)) return false;
    for (auto it = first; it != runs.end() && it->left < x1; ++it) {
        const int a = std::max(it->left, x0), b = std::min(it->right, x1);
        writeRowBgr(m_bitmap, y, a, b - a, bgr + 3 * (a - x0), matcher);
    }
    return true;
}

int TCanvas::SetStretchBltMode(int mode) {
    const int previous = m_stretchMode;
    m_stretchMode = mode == HALFTONE ? HALFTONE : COLORONCOLOR;
    return previous;
}

TColor TCanvas::Pixels(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_bitmap.Width() || y >= m_bitmap.Height()) return -1;
    const Bgr c = readPixel(m_bitmap, x, y);
    return RGB(c.r, c.g, c.b);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= m_bitmap.Width() || y >= m_bitmap.Height()) return;
    if (!spendDrawing(kPlotCost + kRowChangeCost) || clipped(x, y)) return;
    if (isPaletteIndex(color) && m_bitmap.BitsPerPixel() <= 8) {
        writeIndex(m_bitmap, x, y, static_cast<unsigned>(color & 0xFFFF));
    } else {
        if (isPaletteIndex(color)) {
            const auto& pal = m_bitmap.Palette();
            const unsigned i = static_cast<unsigned>(color & 0xFFFF);
            color = i < pal.size() ? RGB(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue) : clBlack;
        }
        PaletteMatcher matcher(m_bitmap.Palette());
        writePixel(m_bitmap, x, y, {GetBValue(color), GetGValue(color), GetRValue(color)}, matcher);
    }
    changed();
}

void TCanvas::plot(int x, int y, TColor color, TPenMode mode) {
    if (x < 0 || y < 0 || x >= m_bitmap.Width() || y >= m_bitmap.Height() || clipped(x, y)) return;
    const std::uint32_t p = toBgr(color);
    std::uint32_t d = 0;
    if (mode != pmCopy && mode != pmBlack && mode != pmWhite && mode != pmNotCopy) {
        const Bgr c = readPixel(m_bitmap, x, y);
        d = (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
    }
    const std::uint32_t v = mix(mode, p, d);
    PaletteMatcher matcher(m_bitmap.Palette());
    writePixel(m_bitmap, x, y, bgrOf(v), matcher);
}

void TCanvas::FillRect(const TRect& rect) {
    const Span xs = clipRange(std::min(rect.Left, rect.Right), std::max(rect.Left, rect.Right), m_bitmap.Width());
    const Span ys = clipRange(std::min(rect.Top, rect.Bottom), std::max(rect.Top, rect.Bottom), m_bitmap.Height());
    if (xs.lo >= xs.hi || ys.lo >= ys.hi) return;
    const Bgr c{GetBValue(Brush.Color), GetGValue(Brush.Color), GetRValue(Brush.Color)};
    std::vector<std::uint8_t> line(static_cast<std::size_t>(xs.hi - xs.lo) * 3);
    for (std::size_t i = 0; i < line.size(); i += 3) {
        line[i] = c.b;
        line[i + 1] = c.g;
        line[i + 2] = c.r;
    }
    PaletteMatcher matcher(m_bitmap.Palette());
    for (int y = ys.lo; y < ys.hi; ++y)
        if (!writeRow(y, xs.lo, xs.hi - xs.lo, line.data(), matcher)) break;
    changed();
}

// One point of the pen: a square of the pen's width centred on the point. Dotted pens
// (psDot and the other broken styles) draw every other point of a line.
void TCanvas::penDot(int x, int y) {
    if (Pen.Style == psClear) return;
    if (Pen.Style != psSolid && Pen.Style != psInsideFrame) {
        const bool on = (m_dotPhase++ & 1) == 0;
        if (!on) return;
    }
    const int w = std::max(Pen.Width, 1);
    const int x0 = x - (w - 1) / 2, y0 = y - (w - 1) / 2;
    for (int dy = 0; dy < w; ++dy)
        for (int dx = 0; dx < w; ++dx) plot(x0 + dx, y0 + dy, Pen.Color, Pen.Mode);
}

void TCanvas::drawLine(int x0, int y0, int x1, int y1, bool includeEnd) {
    // Bresenham over 64-bit error terms; far-off coordinates cost only their clipped part
    // because the walk stops once it has left the bitmap for good.
    const std::int64_t dx = std::llabs(std::int64_t{x1} - x0), dy = -std::llabs(std::int64_t{y1} - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    std::int64_t err = dx + dy;
    const int margin = std::max(Pen.Width, 1);
    std::int64_t steps = std::max(dx, -dy);
    if (steps > (std::int64_t{1} << 26)) return;  // a degenerate line no picture needs
    // Every point of the line is a square of the pen's width, written pixel by pixel, and
    // every step down or up reaches the pen's width of other rows.
    const std::uint64_t side = static_cast<std::uint64_t>(margin);
    const std::uint64_t points = static_cast<std::uint64_t>(steps) + 1, rows = static_cast<std::uint64_t>(-dy) + 1;
    if (!spendDrawing(sum(product(product(points, product(side, side)), kPlotCost), product(product(rows, side), kRowChangeCost))))
        return;
    int x = x0, y = y0;
    while (true) {
        const bool atEnd = x == x1 && y == y1;
        if (atEnd && !includeEnd) break;
        if (x >= -margin && y >= -margin && x < m_bitmap.Width() + margin && y < m_bitmap.Height() + margin) penDot(x, y);
        if (atEnd || steps-- <= 0) break;
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void TCanvas::LineTo(int x, int y) {
    drawLine(PenPos.X, PenPos.Y, x, y, false);
    PenPos = {x, y};
    changed();
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    if (points.empty()) return;
    MoveTo(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (Brush.Style != bsClear) FillRect({x1, y1, x2, y2});
    if (Pen.Style == psClear || x2 - x1 < 1 || y2 - y1 < 1) return;
    m_dotPhase = 0;
    drawLine(x1, y1, x2 - 1, y1, true);
    drawLine(x2 - 1, y1 + 1, x2 - 1, y2 - 1, true);
    drawLine(x2 - 2, y2 - 1, x1, y2 - 1, true);
    drawLine(x1, y2 - 2, x1, y1 + 1, true);
    changed();
}

void TCanvas::fillPolygon(std::span<const double> xs, std::span<const double> ys, TFillMode mode, TColor color) {
    const Bgr c{GetBValue(color), GetGValue(color), GetRValue(color)};
    PaletteMatcher matcher(m_bitmap.Palette());
    std::vector<std::uint8_t> line;
    if (!spendDrawing(product(std::min(xs.size(), ys.size()), kEdgeCost))) return;
    scanPolygon(
        xs, ys, mode == fmWinding, 0, m_bitmap.Height(), 0, m_bitmap.Width(),
        [&](int y, int x0, int x1) {
            line.resize(static_cast<std::size_t>(x1 - x0) * 3);
            for (std::size_t i = 0; i < line.size(); i += 3) {
                line[i] = c.b;
                line[i + 1] = c.g;
                line[i + 2] = c.r;
            }
            writeRow(y, x0, x1 - x0, line.data(), matcher);
        },
        [&](std::size_t crossings) { return spendDrawing(sum(kRowCost, product(crossings, kCrossingCost))); });
    changed();
}

void TCanvas::blendCoverage(int y, int x, std::span<const std::uint8_t> coverage, TColor color) {
    if (y < 0 || y >= m_bitmap.Height()) return;
    const std::int64_t end = std::int64_t{x} + static_cast<std::int64_t>(coverage.size());
    const int x0 = std::max(x, 0);
    const int x1 = static_cast<int>(std::min<std::int64_t>(end, m_bitmap.Width()));
    if (x0 >= x1) return;
    if (!m_clip) {
        blendSpan(y, x0, x1 - x0, coverage.data() + (x0 - x), color);
    } else {
        const std::span<const PixelRegion::Run> runs = m_clip->row(y);
        auto it = std::upper_bound(runs.begin(), runs.end(), x0, [](int v, const PixelRegion::Run& r) { return v < r.right; });
        for (; it != runs.end() && it->left < x1; ++it) {
            const int a = std::max(it->left, x0), b = std::min(it->right, x1);
            blendSpan(y, a, b - a, coverage.data() + (a - x), color);
        }
    }
    changed();
}

void TCanvas::blendSpan(int y, int x0, int count, const std::uint8_t* coverage, TColor color) {
    const Bgr c{GetBValue(color), GetGValue(color), GetRValue(color)};
    const auto over = [](unsigned top, unsigned below, unsigned a) {
        return static_cast<std::uint8_t>((top * a + below * (255 - a) + 127) / 255);
    };
    const int bits = m_bitmap.BitsPerPixel();
    if (bits <= 8) {
        PaletteMatcher matcher(m_bitmap.Palette());
        const unsigned index = matcher.nearest(c);
        for (int i = 0; i < count; ++i)
            if (coverage[i] >= 128) writeIndex(m_bitmap, x0 + i, y, index);
        return;
    }
    if (bits == 24 || bits == 32) {
        // Glyphs are mostly empty or solid: runs of either cost a scan or a plain fill.
        const int step = bits / 8;
        std::uint8_t* row = m_bitmap.ScanLine(y) + static_cast<std::ptrdiff_t>(x0) * step;
        const std::uint8_t pixel[4] = {c.b, c.g, c.r, 0};
        const auto runOf = [&](int i, std::uint8_t value) {
            const std::uint64_t all = value == 0 ? 0 : ~std::uint64_t{0};
            for (std::uint64_t eight; i + 8 <= count; i += 8) {
                std::memcpy(&eight, coverage + i, 8);
                if (eight != all) break;
            }
            while (i < count && coverage[i] == value) ++i;
            return i;
        };
        for (int i = 0; i < count;) {
            const unsigned a = coverage[i];
            if (a == 0) {
                i = runOf(i, 0);
            } else if (a == 255) {
                // One pixel, then the filled part copied onto what follows, doubling.
                const int end = runOf(i, 255);
                std::uint8_t* p = row + static_cast<std::ptrdiff_t>(i) * step;
                const auto bytes = static_cast<std::size_t>(end - i) * static_cast<std::size_t>(step);
                std::memcpy(p, pixel, static_cast<std::size_t>(step));
                for (std::size_t done = static_cast<std::size_t>(step); done < bytes; done *= 2)
                    std::memcpy(p + done, p, std::min(done, bytes - done));
                i = end;
            } else {
                std::uint8_t* p = row + static_cast<std::ptrdiff_t>(i) * step;
                p[0] = over(c.b, p[0], a);
                p[1] = over(c.g, p[1], a);
                p[2] = over(c.r, p[2], a);
                if (step == 4) p[3] = 0;
                ++i;
            }
        }
        return;
    }
    // 15 and 16 bits: through the format-independent rows, writing only covered pixels.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(count) * 3);
    readRowBgr(m_bitmap, y, x0, count, bgr.data());
    PaletteMatcher matcher(m_bitmap.Palette());
    for (int i = 0; i < count;) {
        if (coverage[i] == 0) {
            ++i;
            continue;
        }
        int e = i;
        for (; e < count && coverage[e] != 0; ++e) {
            std::uint8_t* p = bgr.data() + 3 * e;
            p[0] = over(c.b, p[0], coverage[e]);
            p[1] = over(c.g, p[1], coverage[e]);
            p[2] = over(c.r, p[2], coverage[e]);
        }
        writeRowBgr(m_bitmap, y, x0 + i, e - i, bgr.data() + 3 * i, matcher);
        i = e;
    }
}

void TCanvas::Polygon(std::span<const TPoint> points, TFillMode fillMode) {
    if (points.empty()) return;
    if (Brush.Style != bsClear && points.size() >= 3) {
        std::vector<double> xs, ys;
        for (const TPoint& p : points) {
            xs.push_back(p.X + 0.5);
            ys.push_back(p.Y + 0.5);
        }
        fillPolygon(xs, ys, fillMode, Brush.Color);
    }
    if (Pen.Style == psClear) return;
    m_dotPhase = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint a = points[i], b = points[(i + 1) % points.size()];
        drawLine(a.X, a.Y, b.X, b.Y, false);
    }
    if (points.size() == 1) penDot(points[0].X, points[0].Y);
    changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    if (rx <= 0 || ry <= 0) return;
    // Enough vertices that no chord strays a pixel from the true curve.
    const int steps = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * std::sqrt(std::max(rx, ry)) * 2)), 16, 4096);
    // The outline's points are computed whether or not anything is drawn with them.
    if (!spendDrawing(static_cast<std::uint64_t>(steps) * kEdgeCost)) return;
    std::vector<double> xs, ys;
    std::vector<TPoint> outline;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * std::numbers::pi * i / steps;
        xs.push_back(cx + rx * std::cos(a));
        ys.push_back(cy + ry * std::sin(a));
        outline.push_back({static_cast<int>(std::lround(cx - 0.5 + (rx - 0.5) * std::cos(a))),
                           static_cast<int>(std::lround(cy - 0.5 + (ry - 0.5) * std::sin(a)))});
    }
    if (Brush.Style != bsClear) fillPolygon(xs, ys, fmAlternate, Brush.Color);
    if (Pen.Style != psClear) {
        m_dotPhase = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const TPoint a = outline[i], b = outline[(i + 1) % outline.size()];
            if (a == b) continue;
            drawLine(a.X, a.Y, b.X, b.Y, false);
        }
    }
    changed();
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, {x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
    StretchDrawBitmap(dest, source.m_bitmap, &src);
}

void TCanvas::StretchDrawBitmap(const TRect& dest, const TBitmap& sourceIn, const TRect* srcIn) {
    // Drawing a bitmap onto itself reads from a copy, so no pixel is read after it was written.
    TBitmap selfCopy;
    const TBitmap* sourcePtr = &sourceIn;
    if (&sourceIn == &m_bitmap) {
        if (!spendDrawing(product(static_cast<std::uint64_t>(sourceIn.Width()), static_cast<std::uint64_t>(sourceIn.Height()))))
            return;
        selfCopy = sourceIn;
        sourcePtr = &selfCopy;
    }
    const TBitmap& source = *sourcePtr;
    TRect src = srcIn ? *srcIn : TRect{0, 0, source.Width(), source.Height()};
    bool flipX = false, flipY = false;
    TRect d = dest;
    if (d.Right < d.Left) { std::swap(d.Left, d.Right); flipX = !flipX; }
    if (d.Bottom < d.Top) { std::swap(d.Top, d.Bottom); flipY = !flipY; }
    if (src.Right < src.Left) { std::swap(src.Left, src.Right); flipX = !flipX; }
    if (src.Bottom < src.Top) { std::swap(src.Top, src.Bottom); flipY = !flipY; }
    const std::int64_t dw = std::int64_t{d.Right} - d.Left, dh = std::int64_t{d.Bottom} - d.Top;
    const std::int64_t sw = std::int64_t{src.Right} - src.Left, sh = std::int64_t{src.Bottom} - src.Top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || source.Empty()) return;
    const Span xs = clipRange(d.Left, d.Right, m_bitmap.Width());
    const Span ys = clipRange(d.Top, d.Bottom, m_bitmap.Height());
    if (xs.lo >= xs.hi || ys.lo >= ys.hi) return;
    const int count = xs.hi - xs.lo;
    // Position within the destination rectangle, mirrored when asked.
    auto relX = [&](int x) { std::int64_t r = x - d.Left; return flipX ? dw - 1 - r : r; };
    auto relY = [&](int y) { std::int64_t r = y - d.Top; return flipY ? dh - 1 - r : r; };

    std::vector<std::uint8_t> srcRow(static_cast<std::size_t>(source.Width()) * 3);
    int cachedRow = -1;
    auto loadRow = [&](std::int64_t sy) -> const std::uint8_t* {
        if (sy < 0 || sy >= source.Height()) return nullptr;
        if (cachedRow != sy) {
            readRowBgr(source, static_cast<int>(sy), 0, source.Width(), srcRow.data());
            cachedRow = static_cast<int>(sy);
        }
        return srcRow.data();
    };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * 3);
    std::vector<char> valid(static_cast<std::size_t>(count));
    PaletteMatcher matcher(m_bitmap.Palette());
    auto flush = [&](int y) {
        // Runs of pixels with a source behind them; the others keep what the canvas had.
        int x = 0;
        while (x < count) {
            if (!valid[static_cast<std::size_t>(x)]) { ++x; continue; }
            int e = x;
            while (e < count && valid[static_cast<std::size_t>(e)]) ++e;
            if (!writeRow(y, xs.lo + x, e - x, out.data() + 3 * x, matcher)) return;
            x = e;
        }
    };

    const bool average = m_stretchMode == HALFTONE && (dw != sw || dh != sh);
    if (!average) {
        // Nearest neighbour: the source pixel under the destination pixel's centre.
        std::vector<std::int64_t> mapX(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) mapX[static_cast<std::size_t>(i)] = src.Left + (2 * relX(xs.lo + i) + 1) * sw / (2 * dw);
        for (int y = ys.lo; y < ys.hi; ++y) {
            const std::int64_t sy = src.Top + (2 * relY(y) + 1) * sh / (2 * dh);
            // The row's samples, and the source row read whole when it is a new one.
            const std::uint64_t reading = sy == cachedRow ? 0 : static_cast<std::uint64_t>(source.Width());
            if (!spendDrawing(kRowCost + static_cast<std::uint64_t>(count) + reading)) break;
            const std::uint8_t* row = loadRow(sy);
            if (!row) continue;
            for (int i = 0; i < count; ++i) {
                const std::int64_t sx = mapX[static_cast<std::size_t>(i)];
                const bool ok = sx >= 0 && sx < source.Width();
                valid[static_cast<std::size_t>(i)] = ok;
                if (ok) std::copy(row + 3 * sx, row + 3 * sx + 3, out.data() + 3 * i);
            }
            flush(y);
        }
        changed();
        return;
    }

    // Area average. Destination pixel r covers [r*sw, (r+1)*sw) in units where a source
    // pixel spans dw units; the overlap with each source pixel is its integer weight, and
    // the weights of one destination pixel add up to sw.
    struct Tap { std::int64_t index; std::int64_t weight; };
    auto taps = [](std::int64_t r, std::int64_t s, std::int64_t dlen, std::int64_t base, std::vector<Tap>& outTaps) {
        outTaps.clear();
        const std::int64_t start = r * s, end = start + s;
        for (std::int64_t i = start / dlen; i * dlen < end; ++i) {
            const std::int64_t w = std::min(end, (i + 1) * dlen) - std::max(start, i * dlen);
            if (w > 0) outTaps.push_back({base + i, w});
        }
    };
    // Each column has at most sw / dw + 2 taps.
    if (!spendDrawing(product(static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(sw / dw + 2)))) return;
    std::vector<std::vector<Tap>> colTaps(static_cast<std::size_t>(count));
    std::uint64_t columnTaps = 0;
    for (int i = 0; i < count; ++i) {
        taps(relX(xs.lo + i), sw, dw, src.Left, colTaps[static_cast<std::size_t>(i)]);
        columnTaps += colTaps[static_cast<std::size_t>(i)].size();
    }
    // One source row read, through the horizontal pass and into every column's sums; then
    // every pixel of the row divided out.
    const std::uint64_t perSourceRow =
        kAverageCost * (columnTaps + static_cast<std::uint64_t>(source.Width()) + 3 * static_cast<std::uint64_t>(count));
    const std::uint64_t perRow = kRowCost + kAverageCost * 3 * static_cast<std::uint64_t>(count);
    // Horizontal pass results for the row last filtered, in 8.8 fixed point.
    std::vector<std::uint32_t> hRow(static_cast<std::size_t>(count) * 3);
    std::vector<char> hValid(static_cast<std::size_t>(count));
    std::int64_t hRowIndex = -1;
    auto filterRow = [&](std::int64_t sy) -> bool {
        const std::uint8_t* row = loadRow(sy);
        if (!row) return false;
        if (hRowIndex == sy) return true;
        for (int i = 0; i < count; ++i) {
            std::uint64_t acc[3] = {0, 0, 0};
            std::int64_t total = 0;
            for (const Tap& t : colTaps[static_cast<std::size_t>(i)]) {
                if (t.index < 0 || t.index >= source.Width()) continue;
                const std::uint8_t* p = row + 3 * t.index;
                for (int c = 0; c < 3; ++c) acc[c] += static_cast<std::uint64_t>(t.weight) * p[c];
                total += t.weight;
            }
            hValid[static_cast<std::size_t>(i)] = total > 0;
            for (int c = 0; c < 3; ++c)
                hRow[static_cast<std::size_t>(i) * 3 + c] =
                    total > 0 ? static_cast<std::uint32_t>((acc[c] * 256 + static_cast<std::uint64_t>(total) / 2) / static_cast<std::uint64_t>(total)) : 0;
        }
        hRowIndex = sy;
        return true;
    };
    std::vector<Tap> rowTaps;
    std::vector<std::uint64_t> acc(static_cast<std::size_t>(count) * 3);
    std::vector<std::int64_t> totals(static_cast<std::size_t>(count));
    for (int y = ys.lo; y < ys.hi; ++y) {
        taps(relY(y), sh, dh, src.Top, rowTaps);
        if (!spendDrawing(sum(perRow, product(rowTaps.size(), perSourceRow)))) break;
        std::fill(acc.begin(), acc.end(), 0);
        std::fill(totals.begin(), totals.end(), 0);
        for (const Tap& t : rowTaps) {
            if (!filterRow(t.index)) continue;
            for (int i = 0; i < count; ++i) {
                if (!hValid[static_cast<std::size_t>(i)]) continue;
                for (int c = 0; c < 3; ++c)
                    acc[static_cast<std::size_t>(i) * 3 + c] += static_cast<std::uint64_t>(t.weight) * hRow[static_cast<std::size_t>(i) * 3 + c];
                totals[static_cast<std::size_t>(i)] += t.weight;
            }
        }
        for (int i = 0; i < count; ++i) {
            const auto total = static_cast<std::uint64_t>(totals[static_cast<std::size_t>(i)]);
            valid[static_cast<std::size_t>(i)] = total > 0;
            if (total == 0) continue;
            for (int c = 0; c < 3; ++c)
                out[static_cast<std::size_t>(i) * 3 + c] =
                    static_cast<std::uint8_t>((acc[static_cast<std::size_t>(i) * 3 + c] + total * 128) / (total * 256));
        }
        flush(y);
    }
    changed();
}

void BitBlt(TCanvas& dest, int x, int y, int width, int height, TCanvas& source, int sx, int sy, unsigned) {
    const TRect src{sx, sy, sx + width, sy + height};
    const int previous = dest.SetStretchBltMode(COLORONCOLOR);
    dest.StretchDrawBitmap({x, y, x + width, y + height}, source.Bitmap(), &src);
    dest.SetStretchBltMode(previous);
}

void StretchBlt(TCanvas& dest, int x, int y, int width, int height, TCanvas& source, int sx, int sy, int sw, int sh,
                unsigned) {
    const TRect src{sx, sy, sx + sw, sy + sh};
    dest.StretchDrawBitmap({x, y, x + width, y + height}, source.Bitmap(), &src);
}

// Metafile text output: font objects in the object table and ExtTextOut as the
// platform plays it. The string is laid out (in visual order, shaped, unless it holds
// glyph numbers) upright in logical units from the reference point, so a flipped window or viewport neither mirrors nor inverts it,
// then goes through the world transform and the mapping like every shape; the options'
// rectangle is filled (ETO_OPAQUE) and clips the glyphs (ETO_CLIPPED) in the same
// mapping.
#include <cmath>
#include <numbers>

#include "toolkit/graphics/MetafileDevice.h"

void MetafileDevice::addFont(const CanvasFont& font) { placeObject({std::nullopt, std::nullopt, true, nullptr, nullptr, font}); }

void MetafileDevice::setFont(std::uint32_t slot, const CanvasFont& font) {
    if (slot < m_objects.size()) m_objects[slot] = {std::nullopt, std::nullopt, true, nullptr, nullptr, font};
}

PointD MetafileDevice::pageAxisSigns() const {
    const Mapping& m = m_state.mapping;
    PointD s{m_outScale.x < 0 ? -1.0 : 1.0, m_outScale.y < 0 ? -1.0 : 1.0};
    switch (m.mapMode) {
    case 7: case 8:
        if (m.viewportExt.x / m.windowExt.x < 0) s.x = -s.x;
        if (m.viewportExt.y / m.windowExt.y < 0) s.y = -s.y;
        break;
    case 2: case 3: case 4: case 5: case 6:
        s.y = -s.y;  // metric modes: y grows upward
        break;
    default:
        break;
    }
    return s;
}

void MetafileDevice::textOut(PointD reference, const MetafileTextOut& text) {
    if (m_inPath) return;  // text does not become part of a path here
    const MetafileTextState& ts = m_state.text;
    const bool updateCp = (ts.align & TA_UPDATECP) != 0;
    const PointD origin = updateCp ? m_state.position : reference;
    const PointD signs = pageAxisSigns();

    const PointD p0 = toPicture(origin);
    const PointD px = toPicture({origin.x + signs.x, origin.y});
    const PointD py = toPicture({origin.x, origin.y + signs.y});
    const TextTransform toBitmap{px.x - p0.x, px.y - p0.y, py.x - p0.x, py.y - p0.y, p0.x, p0.y};

    TextRunOptions options;
    options.align = ts.align;
    options.opaque = ts.opaque;
    options.background = resolveColor(ts.background);
    options.advances = text.advances;
    options.charExtra = ts.charExtra;
    options.breakExtra = ts.breakExtra;
    options.breakCount = ts.breakCount;
    // Glyph numbers are drawn as they stand; so is a string the file asks to be placed
    // only by its own records. Other strings are put in visual order and shaped.
    options.order = text.glyphIndexes ? TextOrder::GlyphIndexes
                    : (text.options & (ETO_GLYPH_INDEX | ETO_IGNORELANGUAGE)) ? TextOrder::Stored
                                                                              : TextOrder::Logical;
    options.rightToLeft = (text.options & ETO_RTLREADING) != 0 || (ts.align & TA_RTLREADING) != 0;

    if (text.rectFrom && text.rectTo && (text.options & (ETO_OPAQUE | ETO_CLIPPED))) {
        const auto [x0, y0] = *text.rectFrom;
        const auto [x1, y1] = *text.rectTo;
        std::array<GlyphPoint, 4> corners;
        const PointD logical[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        bool usable = true;
        for (int i = 0; i < 4; ++i) {
            const PointD p = toPicture(logical[i]);
            usable = usable && std::isfinite(p.x) && std::isfinite(p.y);
            corners[static_cast<std::size_t>(i)] = {p.x, p.y};
        }
        if (usable && (text.options & ETO_OPAQUE))
            FillTextContours(drawing(), {{corners.begin(), corners.end()}}, options.background, std::nullopt);
        if (text.options & ETO_CLIPPED) {
            if (!usable) return;
            options.clip = corners;
        }
    }

    if (!m_fonts) m_fonts = std::make_unique<FontEngine>();
    CanvasFont font = ts.font;
    font.Color = resolveColor(ts.color);  // palette-index colours too
    const double advance = DrawTextRun(drawing(), *m_fonts, font, text.text, toBitmap, options);

    if (updateCp) {
        // The current position moves past the text (left aligned) or back before it
        // (right aligned), along the escapement.
        const int horizontal = ts.align & TA_CENTER;
        const double step = horizontal == TA_LEFT ? advance : horizontal == TA_RIGHT ? -advance : 0;
        const double angle = static_cast<double>(font.Escapement % 3600) / 10 * std::numbers::pi / 180;
        const PointD moved{origin.x + signs.x * step * std::cos(angle), origin.y - signs.y * step * std::sin(angle)};
        if (std::isfinite(moved.x) && std::isfinite(moved.y)) m_state.position = moved;
    }
}

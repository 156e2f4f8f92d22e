// Layout: each character gets its face (a fallback one for a character the face lacks;
// marks and format characters stay with the character before them so they shape with
// it), its bidirectional level (FriBidi, rule L1 included) and its script; maximal runs
// of one level, script and face are shaped by HarfBuzz, whose glyphs of a right-to-left
// run come out left to right; the runs are then put in visual order (rule L2). Kerning
// and the Latin ligatures are left off, as the platform draws them, so a line takes the
// width its file measured.
#include "toolkit/graphics/TextLayout.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace {

struct Run {
    std::size_t start, end;  // characters, logical order
    FontFace* face;
    hb_script_t script;
    FriBidiLevel level;
};

// A glyph as shaped, in its face's font units.
struct Shaped {
    unsigned glyph;
    std::size_t cluster;  // its first character
    double advance, dx, dy;
};

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

bool followsPrevious(hb_unicode_general_category_t c) {
    return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

// Characters no other font is asked for: the face's own missing-glyph box shows them.
bool neverFallsBack(hb_unicode_general_category_t c) {
    return c == HB_UNICODE_GENERAL_CATEGORY_CONTROL || c == HB_UNICODE_GENERAL_CATEGORY_SURROGATE ||
           c == HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED || c == HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE ||
           c == HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR || c == HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR;
}

std::vector<FontFace*> facesOf(FontEngine& fonts, const CanvasFont& font, FontFace& face, std::u32string_view text,
                               hb_unicode_funcs_t* unicode) {
    std::vector<FontFace*> faces(text.size(), &face);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, text[i]);
        if (followsPrevious(category)) {
            if (i > 0) faces[i] = faces[i - 1];
            continue;
        }
        if (face.glyphIndex(text[i]) != 0 || neverFallsBack(category)) continue;
        if (FontFace* other = fonts.fallback(font, text[i])) faces[i] = other;
    }
    return faces;
}

// The bidirectional levels of a one-line paragraph, its trailing spaces at the
// paragraph's level.
std::vector<FriBidiLevel> levelsOf(std::span<const FriBidiChar> chars, bool rightToLeft) {
    const auto n = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiLevel> levels(chars.size(), rightToLeft ? 1 : 0);
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0 ||
        fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), nullptr, nullptr) == 0)
        std::fill(levels.begin(), levels.end(), rightToLeft ? 1 : 0);
    return levels;
}

// Common and inherited characters take the script of the text around them.
std::vector<hb_script_t> scriptsOf(std::u32string_view text, hb_unicode_funcs_t* unicode) {
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_INVALID);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const hb_script_t s = hb_unicode_script(unicode, text[i]);
        if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN) last = s;
        scripts[i] = last;
    }
    const auto firstReal = std::find_if(scripts.begin(), scripts.end(), [](hb_script_t s) { return s != HB_SCRIPT_INVALID; });
    const hb_script_t leading = firstReal == scripts.end() ? HB_SCRIPT_COMMON : *firstReal;
    std::replace(scripts.begin(), firstReal, HB_SCRIPT_INVALID, leading);
    return scripts;
}

bool ligaturesOptional(hb_script_t script) {
    return script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC ||
           script == HB_SCRIPT_COMMON;
}

void shapeRun(const Run& run, std::u32string_view text, std::span<const std::uint32_t> codepoints,
              hb_buffer_t* buffer, std::vector<Shaped>& out) {
    FontFace& face = *run.face;
    hb_font_t* font = face.shaper();
    if (font == nullptr || buffer == nullptr) {
        for (std::size_t i = run.start; i < run.end; ++i) {
            const unsigned glyph = face.glyphIndex(text[i]);
            out.push_back({glyph, i, face.outline(glyph).advance, 0, 0});
        }
        if (run.level & 1) std::reverse(out.end() - static_cast<std::ptrdiff_t>(run.end - run.start), out.end());
        return;
    }
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, codepoints.data(), static_cast<int>(codepoints.size()), static_cast<unsigned>(run.start),
                        static_cast<int>(run.end - run.start));
    hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    const auto off = [](const char* tag) {
        return hb_feature_t{hb_tag_from_string(tag, -1), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    };
    const hb_feature_t features[] = {off("kern"), off("liga"), off("clig")};
    hb_shape(font, buffer, features, ligaturesOptional(run.script) ? 3 : 1);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned k = 0; k < count; ++k) {
        const double advance = positions[k].x_advance;
        out.push_back({infos[k].codepoint, infos[k].cluster, advance != 0 ? advance + face.emboldenAdvance : 0,
                       static_cast<double>(positions[k].x_offset), static_cast<double>(positions[k].y_offset)});
    }
}

// Rule L2: from the highest level down to the lowest odd one, every stretch of runs at
// that level or above is reversed.
std::vector<std::size_t> visualOrder(const std::vector<Run>& runs) {
    std::vector<std::size_t> order(runs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    FriBidiLevel highest = 0, lowestOdd = std::numeric_limits<FriBidiLevel>::max();
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level & 1) lowestOdd = std::min(lowestOdd, r.level);
    }
    for (int level = highest; level >= static_cast<int>(lowestOdd) && level > 0; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (runs[order[i]].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && runs[order[j]].level >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace

LaidText LayOutText(FontEngine& fonts, const CanvasFont& font, FontFace& face, std::u32string_view text, GlyphPoint em,
                    const TextSpacing& spacing, TextOrder order, bool rightToLeft) {
    LaidText laid;
    const std::size_t n = text.size();
    if (n == 0) return laid;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();

    // What the caller sets of each character's advance: NaN leaves its glyphs' own.
    std::vector<double> set(n, std::numeric_limits<double>::quiet_NaN());
    std::vector<double> extra(n, 0);
    for (std::size_t i = 0; i < std::min(n, spacing.advances.size()); ++i)
        set[i] = std::isfinite(spacing.advances[i]) ? spacing.advances[i] : 0;
    if (spacing.advances.empty()) {
        int breaksLeft = spacing.breakCount;
        for (std::size_t i = 0; i < n; ++i) {
            extra[i] = spacing.charExtra;
            if (order != TextOrder::GlyphIndexes && text[i] == U' ' && breaksLeft > 0) {
                extra[i] += spacing.breakExtra / spacing.breakCount;
                --breaksLeft;
            }
        }
    }

    // Runs, in logical order, and their glyphs.
    std::vector<Run> runs;
    std::vector<std::vector<Shaped>> shaped;
    if (order == TextOrder::GlyphIndexes) {
        runs.push_back({0, n, &face, HB_SCRIPT_COMMON, 0});
        shaped.emplace_back();
        for (std::size_t i = 0; i < n; ++i) {
            const auto glyph = static_cast<unsigned>(text[i]);
            shaped.back().push_back({glyph, i, face.outline(glyph).advance, 0, 0});
        }
    } else {
        const std::vector<FontFace*> faces = facesOf(fonts, font, face, text, unicode);
        std::vector<FriBidiChar> chars(text.begin(), text.end());
        const std::vector<FriBidiLevel> levels =
            order == TextOrder::Logical ? levelsOf(chars, rightToLeft) : std::vector<FriBidiLevel>(n, 0);
        const std::vector<hb_script_t> scripts = scriptsOf(text, unicode);
        for (std::size_t i = 0; i < n; ++i) {
            const bool same = !runs.empty() && runs.back().face == faces[i] && runs.back().level == levels[i] &&
                              (order == TextOrder::Stored || runs.back().script == scripts[i]);
            if (same) runs.back().end = i + 1;
            else runs.push_back({i, i + 1, faces[i], scripts[i], levels[i]});
        }
        std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(order == TextOrder::Logical ? hb_buffer_create() : nullptr);
        const std::vector<std::uint32_t> codepoints(text.begin(), text.end());
        for (const Run& run : runs) {
            shaped.emplace_back();
            if (order == TextOrder::Logical) {
                shapeRun(run, text, codepoints, buffer.get(), shaped.back());
            } else {
                for (std::size_t i = run.start; i < run.end; ++i) {
                    const unsigned glyph = run.face->glyphIndex(text[i]);
                    shaped.back().push_back({glyph, i, run.face->outline(glyph).advance, 0, 0});
                }
            }
        }
    }

    // Glyphs left to right. A cluster (the glyphs of one character or of a few joined
    // into one) takes the advances of its characters: the caller's where set, else its
    // glyphs' own share; its glyphs keep their places within it.
    double pen = 0;
    std::vector<std::size_t> starts;
    for (const std::size_t r : visualOrder(runs)) {
        const Run& run = runs[r];
        const std::vector<Shaped>& glyphs = shaped[r];
        const double scaleX = em.x / run.face->unitsPerEm, scaleY = em.y / run.face->unitsPerEm;
        starts.clear();
        for (const Shaped& g : glyphs) starts.push_back(g.cluster);
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (std::size_t k = 0; k < glyphs.size();) {
            const std::size_t cluster = glyphs[k].cluster;
            std::size_t end = k;
            double natural = 0;
            while (end < glyphs.size() && glyphs[end].cluster == cluster) natural += glyphs[end++].advance * scaleX;
            const auto next = std::upper_bound(starts.begin(), starts.end(), cluster);
            const std::size_t first = std::clamp(cluster, run.start, run.end);
            const std::size_t last = next == starts.end() ? run.end : std::clamp(*next, first, run.end);
            double width = 0;
            std::size_t own = 0;
            for (std::size_t i = first; i < last; ++i) {
                if (std::isnan(set[i])) ++own;
                else width += set[i];
                width += extra[i];
            }
            if (last > first) width += natural * static_cast<double>(own) / static_cast<double>(last - first);
            else width += natural;
            double offset = 0;
            for (; k < end; ++k) {
                laid.glyphs.push_back({run.face, glyphs[k].glyph, pen + (offset + glyphs[k].dx) * scaleX, -glyphs[k].dy * scaleY});
                offset += glyphs[k].advance;
            }
            pen += width;
        }
    }
    laid.advance = pen;
    return laid;
}

// One installed font opened with FreeType, as the font engine hands it out: the
// platform's cell metrics, unhinted outlines for text drawn through any transform, a
// HarfBuzz font for shaping, and glyphs hinted and rasterised at a pixel size for
// upright text. The rendered glyphs of all the faces of an engine share one cache.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "toolkit/graphics/FontEngine.h"

struct hb_face_t;

// A glyph's coverage at one size: rows of width bytes whose top-left pixel lies at
// (left, top) from the glyph origin, y down.
struct GlyphCoverage {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> coverage;
};

// Text repeats its letters, so each is hinted and rasterised once per size. Bounded in
// entries and bytes: a full cache is emptied and filled anew.
class GlyphCoverageCache {
public:
    struct Key {
        const void* face;
        unsigned glyph;
        std::int64_t emX, emY;  // 26.6 pixels
        bool twoLevel;
        friend bool operator==(const Key&, const Key&) = default;
    };
    const GlyphCoverage* find(const Key& key) const;
    const GlyphCoverage& insert(const Key& key, GlyphCoverage glyph);

private:
    struct Hash {
        std::size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, GlyphCoverage, Hash> m_glyphs;
    std::size_t m_bytes = 0;
};

class FreeTypeFace final : public FontFace {
public:
    // Takes the face; emboldenGlyphs makes up a bold the font lacks.
    FreeTypeFace(FT_Face face, bool emboldenGlyphs, GlyphCoverageCache& rendered);
    ~FreeTypeFace() override;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    unsigned glyphIndex(char32_t ch) override;
    const GlyphOutline& outline(unsigned glyph) override;
    hb_font_t* shaper() override;
    bool rasterise(unsigned glyph, const GlyphRaster& raster, TPoint origin, const TRect& clip,
                   const GlyphAdmission& admit, const CoverageRow& rows) override;

private:
    GlyphOutline loadOutline(unsigned glyph);
    bool loadHinted(unsigned glyph, const GlyphRaster& raster, std::int64_t emX, std::int64_t emY);
    GlyphCoverage renderSlot(bool twoLevel);

    FT_Face m_face;
    bool m_embolden;
    GlyphCoverageCache& m_rendered;
    std::unordered_map<unsigned, GlyphOutline> m_outlines;
    GlyphOutline m_scratch;
    std::int64_t m_sizeX = 0, m_sizeY = 0;  // the size FreeType holds, 26.6 pixels
    hb_face_t* m_hbFace = nullptr;
    hb_font_t* m_hbFont = nullptr;
    bool m_shaperTried = false;
};

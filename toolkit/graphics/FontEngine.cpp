// Font matching through fontconfig and glyph outlines through FreeType. Outlines are
// loaded unscaled and unhinted, so one cached outline serves every size and transform;
// the caller scales and rasterises it. A face the matched font lacks (bold, italic) is
// made up: bold by widening the outline, italic by the caller's slant.
#include "toolkit/graphics/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace {

// A file naming a new font in every record must not make a match per record.
constexpr std::size_t kMaxFaces = 64;
constexpr std::size_t kMaxGlyphsPerFace = 4096;
constexpr std::size_t kMaxFaceNameLength = 64;
constexpr int kBoldWeight = 600;

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(FT_Face face, bool emboldenGlyphs) : m_face(face), m_embolden(emboldenGlyphs) {
        unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // The platform's cell is the OS/2 table's Windows ascent and descent.
        if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        } else if (face->ascender - face->descender > 0) {
            ascent = face->ascender;
            descent = -face->descender;
        } else {
            ascent = unitsPerEm * 0.8;
            descent = unitsPerEm * 0.2;
        }
        averageWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;
        if (face->underline_thickness > 0) {
            underlinePosition = face->underline_position;
            underlineThickness = face->underline_thickness;
        } else {
            underlinePosition = -unitsPerEm / 10;
            underlineThickness = unitsPerEm / 20;
        }
        if (os2 != nullptr && os2->yStrikeoutSize > 0) {
            strikeoutThickness = os2->yStrikeoutSize;
            strikeoutPosition = os2->yStrikeoutPosition + os2->yStrikeoutSize / 2.0;
        } else {
            strikeoutThickness = underlineThickness;
            strikeoutPosition = ascent / 3;
        }
    }
    ~FreeTypeFace() override { FT_Done_Face(m_face); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    const GlyphOutline& glyph(char32_t ch) override {
        const FT_UInt index = FT_Get_Char_Index(m_face, ch);
        if (auto it = m_glyphs.find(index); it != m_glyphs.end()) return it->second;
        if (m_glyphs.size() >= kMaxGlyphsPerFace) {
            m_scratch = load(index);
            return m_scratch;
        }
        return m_glyphs.emplace(index, load(index)).first->second;
    }

private:
    GlyphOutline load(FT_UInt index) {
        GlyphOutline out;
        if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
        FT_GlyphSlot slot = m_face->glyph;
        out.advance = static_cast<double>(slot->advance.x);
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
        if (m_embolden) {
            const auto strength = static_cast<FT_Pos>(unitsPerEm / 24);
            FT_Outline_Embolden(&slot->outline, strength);
            out.advance += static_cast<double>(strength);
        }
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
        if (FT_Outline_Decompose(&slot->outline, &funcs, &out) != 0) {
            out.ops.clear();
            out.points.clear();
        }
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

    FT_Face m_face;
    bool m_embolden;
    std::unordered_map<FT_UInt, GlyphOutline> m_glyphs;
    GlyphOutline m_scratch;
};

std::string lowered(const std::string& s) {
    std::string out = s.substr(0, std::min(s.size(), kMaxFaceNameLength));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

struct FontEngine::Impl {
    FT_Library library = nullptr;
    // The engine's own fontconfig configuration, loaded at the first match: the library's
    // shared one is never freed, and an engine leaves nothing behind.
    FcConfig* config = nullptr;
    bool configTried = false;
    std::map<std::string, std::unique_ptr<FontFace>> faces;
    FontFace* fallback = nullptr;  // the first face made, for descriptions past the cap

    ~Impl() {
        faces.clear();
        if (library != nullptr) FT_Done_FreeType(library);
        if (config != nullptr) FcConfigDestroy(config);
    }

    std::unique_ptr<FontFace> open(const std::string& family, int weight, bool italic) {
        if (!configTried) {
            configTried = true;
            config = FcInitLoadConfigAndFonts();
        }
        if (config == nullptr) return nullptr;
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr) return nullptr;
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr) return nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        int matchedWeight = FC_WEIGHT_REGULAR;
        int matchedSlant = FC_SLANT_ROMAN;
        std::unique_ptr<FontFace> made;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
            FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
            FT_Face face = nullptr;
            if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
                if (face->charmap == nullptr) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
                const bool embolden = weight >= kBoldWeight && FcWeightToOpenType(matchedWeight) < kBoldWeight;
                auto ft = std::make_unique<FreeTypeFace>(face, embolden);
                ft->syntheticItalic = italic && matchedSlant == FC_SLANT_ROMAN;
                made = std::move(ft);
            }
        }
        FcPatternDestroy(match);
        return made;
    }
};

FontEngine::FontEngine() : m_impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&m_impl->library) != 0) m_impl->library = nullptr;
}

FontEngine::~FontEngine() = default;

FontFace* FontEngine::face(const CanvasFont& font) {
    if (m_impl->library == nullptr) return nullptr;
    const int weight = font.Weight <= 0 ? 400 : std::clamp(font.Weight, 1, 1000);
    const std::string family = lowered(font.Name);
    const std::string key = family + '\n' + std::to_string(weight >= kBoldWeight ? 700 : 400) + (font.Italic ? "i" : "r");
    if (auto it = m_impl->faces.find(key); it != m_impl->faces.end()) return it->second.get();
    if (m_impl->faces.size() >= kMaxFaces) return m_impl->fallback;
    std::unique_ptr<FontFace> made = m_impl->open(family, weight >= kBoldWeight ? 700 : 400, font.Italic);
    FontFace* result = made.get();
    // A failed match is remembered too, so it is not tried again.
    m_impl->faces.emplace(key, std::move(made));
    if (m_impl->fallback == nullptr) m_impl->fallback = result;
    return result != nullptr ? result : m_impl->fallback;
}

// Font matching through fontconfig, the desktop's own, for a description and for the
// characters its face lacks; the faces themselves are FreeType's (FreeTypeFace.cpp).
// Faces are shared by file, so descriptions that match the same font share its caches.
#include "toolkit/graphics/FontEngine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "toolkit/graphics/FreeTypeFace.h"

namespace {

// A file naming a new font in every record must not make a match or open a face per
// record: descriptions and faces are bounded, and so are the remembered fallbacks.
constexpr std::size_t kMaxFaces = 64;
constexpr std::size_t kMaxDescriptions = 64;
constexpr std::size_t kMaxFallbackAnswers = 16384;
// Sorting every installed font takes a while on a machine with thousands: descriptions
// past this many use an order already made.
constexpr std::size_t kMaxFallbackOrders = 16;
constexpr std::size_t kMaxFaceNameLength = 64;
constexpr int kBoldWeight = 600;

struct FcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcDeleter>;
using CharSetPtr = std::unique_ptr<FcCharSet, FcDeleter>;

std::string lowered(const std::string& s) {
    std::string out = s.substr(0, std::min(s.size(), kMaxFaceNameLength));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Style {
    std::string family;
    int weight;  // 400 or 700
    bool italic;
    std::string key() const { return family + '\n' + std::to_string(weight) + (italic ? "i" : "r"); }
};

Style styleOf(const CanvasFont& font) {
    const int weight = font.Weight <= 0 ? 400 : std::clamp(font.Weight, 1, 1000);
    return {lowered(font.Name), weight >= kBoldWeight ? 700 : 400, font.Italic};
}

}  // namespace

struct FontEngine::Impl {
    FT_Library library = nullptr;
    // The engine's own fontconfig configuration, loaded at the first match: the library's
    // shared one is never freed, and an engine leaves nothing behind.
    FcConfig* config = nullptr;
    bool configTried = false;
    GlyphCoverageCache rendered;  // before the faces, which use it
    // Faces by file, index and made-up style; a face that could not be opened is null.
    std::map<std::string, std::unique_ptr<FontFace>> opened;
    std::map<std::string, FontFace*> described;  // a failed match is remembered too
    FontFace* first = nullptr;  // the first face found, for descriptions past the cap
    // Each description's fonts in fontconfig's order, with the characters they cover.
    struct Sorted {
        FontSetPtr fonts;
        CharSetPtr coverage;
    };
    std::map<std::string, Sorted> sorted;
    std::map<std::pair<std::string, char32_t>, FontFace*> fallbacks;

    ~Impl() {
        fallbacks.clear();
        described.clear();
        opened.clear();
        sorted.clear();
        if (library != nullptr) FT_Done_FreeType(library);
        if (config != nullptr) FcConfigDestroy(config);
    }

    bool configured() {
        if (!configTried) {
            configTried = true;
            config = FcInitLoadConfigAndFonts();
        }
        return config != nullptr;
    }

    PatternPtr pattern(const Style& style) {
        PatternPtr p(FcPatternCreate());
        if (!p) return p;
        if (!style.family.empty())
            FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(style.family.c_str()));
        FcPatternAddInteger(p.get(), FC_WEIGHT, FcWeightFromOpenType(style.weight));
        FcPatternAddInteger(p.get(), FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(p.get(), FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, p.get(), FcMatchPattern);
        FcDefaultSubstitute(p.get());
        return p;
    }

    // The face of a font fontconfig found, made bold or italic when the style asks for
    // what the font lacks.
    FontFace* open(FcPattern* font, const Style& style) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
        int index = 0;
        int matchedWeight = FC_WEIGHT_REGULAR;
        int matchedSlant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(font, FC_SLANT, 0, &matchedSlant);
        const bool embolden = style.weight >= kBoldWeight && FcWeightToOpenType(matchedWeight) < kBoldWeight;
        const bool slant = style.italic && matchedSlant == FC_SLANT_ROMAN;
        const std::string key = reinterpret_cast<const char*>(file) + ('\n' + std::to_string(index)) +
                                (embolden ? "b" : "") + (slant ? "i" : "");
        if (auto it = opened.find(key); it != opened.end()) return it->second.get();
        if (opened.size() >= kMaxFaces) return nullptr;
        std::unique_ptr<FontFace> made;
        FT_Face face = nullptr;
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
            if (face->charmap == nullptr) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
            auto ft = std::make_unique<FreeTypeFace>(face, embolden, rendered);
            ft->syntheticItalic = slant;
            made = std::move(ft);
        }
        return opened.emplace(key, std::move(made)).first->second.get();
    }

    FontFace* match(const Style& style) {
        if (!configured()) return nullptr;
        PatternPtr p = pattern(style);
        if (!p) return nullptr;
        FcResult result = FcResultNoMatch;
        PatternPtr found(FcFontMatch(config, p.get(), &result));
        return found ? open(found.get(), style) : nullptr;
    }

    Sorted* fallbackOrder(const Style& style) {
        const std::string key = style.key();
        if (auto it = sorted.find(key); it != sorted.end()) return &it->second;
        if (sorted.size() >= kMaxFallbackOrders) return &sorted.begin()->second;
        if (!configured()) return nullptr;
        PatternPtr p = pattern(style);
        Sorted order;
        if (p) {
            FcCharSet* coverage = nullptr;
            FcResult result = FcResultNoMatch;
            order.fonts.reset(FcFontSort(config, p.get(), FcTrue, &coverage, &result));
            order.coverage.reset(coverage);
        }
        return &sorted.emplace(key, std::move(order)).first->second;
    }
};

FontEngine::FontEngine() : m_impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&m_impl->library) != 0) m_impl->library = nullptr;
}

FontEngine::~FontEngine() = default;

FontFace* FontEngine::face(const CanvasFont& font) {
    if (m_impl->library == nullptr) return nullptr;
    const Style style = styleOf(font);
    const std::string key = style.key();
    if (auto it = m_impl->described.find(key); it != m_impl->described.end())
        return it->second != nullptr ? it->second : m_impl->first;
    if (m_impl->described.size() >= kMaxDescriptions) return m_impl->first;
    FontFace* result = m_impl->match(style);
    m_impl->described.emplace(key, result);
    if (m_impl->first == nullptr) m_impl->first = result;
    return result != nullptr ? result : m_impl->first;
}

FontFace* FontEngine::fallback(const CanvasFont& font, char32_t ch) {
    if (m_impl->library == nullptr) return nullptr;
    const Style style = styleOf(font);
    auto answer = std::make_pair(style.key(), ch);
    if (auto it = m_impl->fallbacks.find(answer); it != m_impl->fallbacks.end()) return it->second;
    FontFace* found = nullptr;
    const Impl::Sorted* order = m_impl->fallbackOrder(style);
    if (order != nullptr && order->fonts && order->coverage && FcCharSetHasChar(order->coverage.get(), ch)) {
        for (int i = 0; i < order->fonts->nfont && found == nullptr; ++i) {
            FcCharSet* covers = nullptr;
            FcPattern* candidate = order->fonts->fonts[i];
            if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &covers) != FcResultMatch ||
                !FcCharSetHasChar(covers, ch))
                continue;
            FontFace* face = m_impl->open(candidate, style);
            if (face != nullptr && face->glyphIndex(ch) != 0) found = face;
        }
    }
    if (m_impl->fallbacks.size() < kMaxFallbackAnswers) m_impl->fallbacks.emplace(std::move(answer), found);
    return found;
}

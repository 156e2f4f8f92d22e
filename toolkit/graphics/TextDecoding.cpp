// Character set decoding for metafile text. Windows-1252 and Latin-1 are tables of our
// own; the other code pages go through the C library's iconv, and a code page the
// machine cannot convert is read as Latin-1.
#include "toolkit/graphics/TextDecoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; the five unassigned codes map to themselves.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code page behind a character set number, for iconv; nullptr for none we convert.
const char* codePage(int charset) {
    switch (charset) {
    case 128: return "CP932";   // SHIFTJIS_CHARSET
    case 129: return "CP949";   // HANGUL_CHARSET
    case 134: return "CP936";   // GB2312_CHARSET
    case 136: return "BIG5";    // CHINESEBIG5_CHARSET
    case 161: return "CP1253";  // GREEK_CHARSET
    case 162: return "CP1254";  // TURKISH_CHARSET
    case 163: return "CP1258";  // VIETNAMESE_CHARSET
    case 177: return "CP1255";  // HEBREW_CHARSET
    case 178: return "CP1256";  // ARABIC_CHARSET
    case 186: return "CP1257";  // BALTIC_CHARSET
    case 204: return "CP1251";  // RUSSIAN_CHARSET
    case 222: return "CP874";   // THAI_CHARSET
    case 238: return "CP1250";  // EASTEUROPE_CHARSET
    default: return nullptr;
    }
}

std::u32string latin1(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

bool throughIconv(std::span<const std::uint8_t> bytes, const char* from, std::u32string& out) {
    iconv_t cd = iconv_open("UTF-32LE", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> input(bytes.begin(), bytes.end());
    std::vector<char> output(bytes.size() * 4 + 4);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* outPtr = output.data();
    std::size_t outLeft = output.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) break;  // cannot happen: one byte never makes more than one character
        // An invalid or cut-off sequence: one replacement, then on from the next byte.
        if (outLeft < 4) break;
        const std::uint32_t r = kReplacement;
        std::memcpy(outPtr, &r, 4);
        outPtr += 4;
        outLeft -= 4;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    const std::size_t count = static_cast<std::size_t>(outPtr - output.data()) / 4;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(output.data() + i * 4);
        out[i] = static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }
    return true;
}

}  // namespace

std::u32string DecodeCharsetText(std::span<const std::uint8_t> bytes, int charset) {
    if (charset == 0 || charset == 1) {  // ANSI_CHARSET, DEFAULT_CHARSET
        std::u32string out;
        out.reserve(bytes.size());
        for (std::uint8_t b : bytes) out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b});
        return out;
    }
    if (const char* page = codePage(charset)) {
        std::u32string out;
        if (throughIconv(bytes, page, out)) return out;
    }
    return latin1(bytes);
}

std::u32string DecodeUtf16le(std::span<const std::uint8_t> bytes) {
    std::u32string out;
    out.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    return out;
}

std::u32string DecodeGlyphIndexes(std::span<const std::uint8_t> bytes, bool wide) {
    if (!wide) return latin1(bytes);
    std::u32string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(bytes[i] | (bytes[i + 1] << 8));
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

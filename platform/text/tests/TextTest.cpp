// The shared text helpers: case folding that touches ASCII letters only, the two decimal
// rules side by side on the same texts, and percent-encoding.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "platform/text/AsciiCase.h"
#include "platform/text/Decimal.h"
#include "platform/text/PercentEncoding.h"

using namespace parlune::platform;

TEST(AsciiCase, OnlyTheTwentySixLettersChangeForEveryByte) {
    // A Latin-1 locale, where one is installed, would fold 0xC0..0xDE through the C library.
    std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1");
    // The expected byte is computed here on its own: for b = 97 ('a') upper is 65 ('A'), and any
    // byte outside the two letter ranges, 0xC0..0xDE included, must come back unchanged.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const char upper = b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c;
        const char lower = b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c;
        EXPECT_EQ(asciiUpper(c), upper) << b;
        EXPECT_EQ(asciiLower(c), lower) << b;
    }
    // setlocale acts on the whole process, so the C locale is put back before the other tests run.
    std::setlocale(LC_CTYPE, "C");
}

TEST(AsciiCase, TextsAndComparisons) {
    struct Case { const char* text; const char* upper; const char* lower; };
    const Case cases[] = {
        {"", "", ""},
        {"Parlune.BMP", "PARLUNE.BMP", "parlune.bmp"},
        {"true é ß", "TRUE é ß", "true é ß"},  // UTF-8 letters stay as they are
        {"[`@{~]", "[`@{~]", "[`@{~]"},         // the neighbours of the letter ranges
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asciiUpper(std::string_view(c.text)), c.upper) << c.text;
        EXPECT_EQ(asciiLower(std::string_view(c.text)), c.lower) << c.text;
    }
    // The view is built with an explicit length so the NUL is part of the text: the helper must
    // walk the whole size and not stop at the first zero byte.
    EXPECT_EQ(asciiUpper(std::string_view("a\0b", 3)), std::string("A\0B", 3));

    struct Pair { const char* a; const char* b; bool same; };
    const Pair pairs[] = {
        {"Group1", "GROUP1", true}, {"Group1", "Group2", false}, {"", "", true}, {"abc", "ab", false},
        {"É", "é", false},  // not ASCII: compared as bytes
        {"TMainForm", "tmainform", true},
    };
    // Only ASCII letters compare without case: a length difference never matches, and bytes
    // outside ASCII must be equal.
    for (const auto& p : pairs) EXPECT_EQ(asciiSameText(p.a, p.b), p.same) << p.a << " / " << p.b;
}

TEST(Decimal, StrictAndLeadingRulesOnTheSameTexts) {
    struct Case { const char* text; std::optional<std::int32_t> strict; std::int32_t leading; };
    // The lowest value is spelled -2147483647 - 1 because the literal 2147483648 does not fit an
    // int before its minus is applied.
    const Case cases[] = {
        {"0", 0, 0},
        {"42", 42, 42},
        {"+7", 7, 7},
        {"-1", -1, -1},
        {"007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1},
        {"", std::nullopt, 0},
        {"-", std::nullopt, 0},
        {"+", std::nullopt, 0},
        {" 5", std::nullopt, 5},
        {"\t -3x", std::nullopt, -3},
        {"5 ", std::nullopt, 5},
        {"12ab", std::nullopt, 12},
        {"- 5", std::nullopt, 0},
        {"0x10", std::nullopt, 0},
        {"yes", std::nullopt, 0},
        {"2147483648", std::nullopt, 2147483647},
        {"-2147483649", std::nullopt, -2147483647 - 1},
        {"99999999999999999999999", std::nullopt, 2147483647},
        {"-99999999999999999999999", std::nullopt, -2147483647 - 1},
        {"\xD9\xA3", std::nullopt, 0},  // a digit of another script is no digit
    };
    // Both parsers get each text. parseDecimal gives a value only for a whole signed decimal in
    // int32 range. leadingDecimal skips leading blanks, reads the digits that follow, gives 0
    // where there are none (as for "- 5"), and clamps on overflow, so "2147483648" gives
    // 2147483647.
    for (const auto& c : cases) {
        EXPECT_EQ(parseDecimal(c.text), c.strict) << '"' << c.text << '"';
        EXPECT_EQ(leadingDecimal(c.text), c.leading) << '"' << c.text << '"';
    }
}

TEST(PercentEncoding, UnreservedStaysAndEveryOtherByteIsEscaped) {
    // text is a std::string so that a case can carry an embedded NUL, which a const char* would
    // cut off.
    struct Case { std::string text; const char* keep; const char* encoded; };
    const Case cases[] = {
        {"", "", ""},
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"Parlune Player", "", "Parlune%20Player"},
        {"/home/me/sea & sky.jpg", "/", "/home/me/sea%20%26%20sky.jpg"},
        {"/home/me", "", "%2Fhome%2Fme"},
        {"100%", "", "100%25"},
        {"caf\xC3\xA9", "", "caf%C3%A9"},  // UTF-8 bytes one by one, upper-case hex
        {std::string("a\0b", 3), "", "a%00b"},
        {"\x7F\xFF", "", "%7F%FF"},
        {"a:b?c#d", ":", "a:b%3Fc%23d"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentEncode(c.text, c.keep), c.encoded) << c.text;
}

TEST(PercentEncoding, DecodingGivesBackTheBytesAndKeepsWhatIsNoEscape) {
    struct Case { const char* encoded; std::string text; };
    const Case cases[] = {
        {"", ""},
        {"/home/me/sea%20%26%20sky.jpg", "/home/me/sea & sky.jpg"},
        {"caf%c3%A9", "caf\xC3\xA9"},
        {"a%00b", std::string("a\0b", 3)},
        {"%E4rger", "\xE4rger"},   // a byte that is no UTF-8 on its own is kept as a byte
        {"100%", "100%"},
        {"50%2", "50%2"},
        {"%zz%4", "%zz%4"},
        {"%%41", "%A"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentDecode(c.encoded), c.text) << c.encoded;
    // Encoding with "/" kept and then decoding must give back the same bytes, blanks and
    // multi-byte letters included.
    EXPECT_EQ(percentDecode(percentEncode("/pictures/\xC3\x84gypten 2023/", "/")), "/pictures/\xC3\x84gypten 2023/");
}

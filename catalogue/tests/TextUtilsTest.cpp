// Text routines: path splitting by position, slicing at and past the ends, strict numbers.
#include <gtest/gtest.h>

#include "catalogue/TextUtils.h"
#include "toolkit/sysutils/Exceptions.h"

// Tests the catalogue's text routines through tables of cases: finding a character from either
// end, slicing by count, strict integer parsing, and cutting by character rather than by byte.
TEST(TextUtils, FindCharFromEitherEnd) {
    struct Case { char ch; const char* text; bool fromEnd; int position; };
    const Case cases[] = {
        {'\\', "C:\\WALLPAPR\\sea.bmp", true, 12},
        {'\\', "C:\\WALLPAPR\\sea.bmp", false, 3},
        {'/', "/home/u/sea.bmp", true, 8},
        {'/', "/home/u/sea.bmp", false, 1},
        {'\\', "sea.bmp", true, 0},
        {'\\', "sea.bmp", false, 0},
        {'x', "", true, 0},
    };
    // Positions are 1-based and 0 means "not found". For example, the last backslash in
    // "C:\WALLPAPR\sea.bmp" is character 12.
    for (const auto& c : cases) EXPECT_EQ(FindChar(c.ch, c.text, c.fromEnd), c.position) << c.text << " " << c.fromEnd;
}

TEST(TextUtils, SlicesStopAtTheEnds) {
    struct Case { const char* text; int n; const char* right; const char* left; };
    const Case cases[] = {
        {"sea.bmp", 3, "bmp", "sea"},
        {"ab", 3, "ab", "ab"},
        {"abc", 3, "abc", "abc"},
        {"abc", 0, "", ""},
        {"abc", -2, "", ""},
        {"", 5, "", ""},
    };
    // A count past the text's length gives the whole text, and a count of zero or less gives an
    // empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(RightPart(c.text, c.n), c.right) << c.text << " " << c.n;
        EXPECT_EQ(LeftPart(c.text, c.n), c.left) << c.text << " " << c.n;
    }
}

TEST(TextUtils, TextToIntIsStrictButEmptyIsZero) {
    EXPECT_EQ(TextToInt(""), 0);
    EXPECT_EQ(TextToInt("-1"), -1);
    EXPECT_EQ(TextToInt("16777215"), 16777215);
    // A leading space, a fraction and a number too large to fit are all refused, not read in part.
    for (const char* bad : {"abc", "12a", " 1", "1.5", "99999999999"}) EXPECT_THROW(TextToInt(bad), EConvertError) << bad;
}

TEST(TextUtils, CharacterCutsNeverSplitALetter) {
    struct Case {
        const char* text;
        std::size_t n;
        const char* expected;
    };
    // Two-byte and three-byte letters count as one character each.
    const Case first[] = {
        {"Sunset", 4, "Suns"},
        {"\xC3\x84rger", 2, "\xC3\x84r"},
        {"Stra\xC3\x9F" "e", 5, "Stra\xC3\x9F"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 1, "\xE6\x97\xA5"},
        {"ab", 3, "ab"},
        {"abc", 0, ""},
        {"", 2, ""},
    };
    // The counts are in characters, not bytes, so a two- or three-byte letter is kept or dropped
    // whole.
    for (const auto& c : first) EXPECT_EQ(FirstCharacters(c.text, c.n), c.expected) << c.text << " " << c.n;
    // A file name less its last four characters, as descriptions are made.
    const Case withoutLast[] = {
        {"Sunset.jpg", 4, "Sunset"},
        {"Scan.tiff", 4, "Scan."},
        {"\xC3\x84rger.bmp", 4, "\xC3\x84rger"},
        {"x.\xC3\xA9\xC3\xA9", 4, ""},
        {"a\xE6\x97\xA5.gif", 4, "a\xE6\x97\xA5"},
        {"ab", 4, ""},
        {"abc", 0, "abc"},
    };
    // The two-byte letters count as one character each, so "x.éé" has four characters and cutting
    // four leaves nothing. "Scan.tiff" keeps its dot because "tiff" alone is four characters.
    for (const auto& c : withoutLast)
        EXPECT_EQ(WithoutLastCharacters(c.text, c.n), c.expected) << c.text << " " << c.n;
}

// The strict integer rules that settings readers and the converter rely on.
#include <gtest/gtest.h>

#include "toolkit/sysutils/SysUtils.h"

TEST(SysUtils, StrToIntIsStrictDecimal) {
    struct Case { const char* text; std::optional<int> value; };
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    const Case cases[] = {
        {"0", 0}, {"-1", -1}, {"+7", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt}, {" 1", std::nullopt},
        {"2147483648", std::nullopt}, {"0x10", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
        // StrToInt must agree with TryStrToInt on every case: the same value, or EConvertError
        // where the other gives none.
        if (c.value) EXPECT_EQ(StrToInt(c.text), *c.value);
        else EXPECT_THROW(StrToInt(c.text), EConvertError) << c.text;
    }
}

TEST(SysUtils, CaseFoldingTouchesAsciiOnly) {
    // The bytes of "é" are all 0x80 or above, so ASCII folding leaves them as they are.
    EXPECT_EQ(UpperCase("true é"), "TRUE é");
    EXPECT_TRUE(SameText("Group1", "GROUP1"));
    EXPECT_FALSE(SameText("Group1", "Group2"));
    // The tab is trimmed like a space, since it is below 0x20.
    EXPECT_EQ(Trim("  a b \t"), "a b");
}

// The captions' colours reach the desktop icon list in the order the caller gives, and
// nothing is sent anywhere when the chain of windows is incomplete.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/desktop/DesktopIconList.h"
#include "platform/desktop/tests/StandInDesktop.h"

namespace {

using parlune::platform::DesktopCaptionColours;
using parlune::platform::findDesktopIconList;
using parlune::platform::setDesktopCaptionColours;
using parlune::test::ListMessage;
using parlune::test::StandInDesktop;

// The text colour every case passes, with the message it should produce.
constexpr ListMessage kText {LVM_SETTEXTCOLOR, 0, 0x112233};
// The redraw that should come last, over items 0 to 255.
constexpr ListMessage kRedraw {LVM_REDRAWITEMS, 0, 255};

// before is sent ahead of the text colour and after behind it; an absent one sends nothing, and
// CLR_NONE is passed on unchanged.
TEST(DesktopIconList, ColoursAreSentInTheCallersOrderThenARedraw) {
    struct Case {
        std::optional<std::uint32_t> before;
        std::optional<std::uint32_t> after;
        std::vector<ListMessage> expected;
    };
    // Cases cover neither colour, only before (plain and CLR_NONE), only after, and both.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, {kText, kRedraw}},
        {CLR_NONE, std::nullopt, {{LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(CLR_NONE)}, kText, kRedraw}},
        {0x445566, std::nullopt, {{LVM_SETTEXTBKCOLOR, 0, 0x445566}, kText, kRedraw}},
        {std::nullopt, 0x445566, {kText, {LVM_SETTEXTBKCOLOR, 0, 0x445566}, kRedraw}},
        {0x010203, 0x445566,
         {{LVM_SETTEXTBKCOLOR, 0, 0x010203}, kText, {LVM_SETTEXTBKCOLOR, 0, 0x445566}, kRedraw}},
    };
    for (const auto& c : cases) {
        // The trace labels a failing case by its expected message count.
        SCOPED_TRACE(c.expected.size());
        StandInDesktop desktop;
        EXPECT_EQ(findDesktopIconList(), desktop.list);
        setDesktopCaptionColours(DesktopCaptionColours {c.before, 0x112233, c.after});
        EXPECT_EQ(StandInDesktop::received(), c.expected);
        // Nothing may go to any window other than the list.
        EXPECT_TRUE(StandInDesktop::strays().empty());
    }
}

TEST(DesktopIconList, AnIncompleteChainGetsNothing) {
    StandInDesktop withoutList(false);
    EXPECT_EQ(findDesktopIconList(), 0u);
    setDesktopCaptionColours(DesktopCaptionColours {CLR_NONE, 0x112233, 0x445566});
    // With no list found, no message is sent at all, not even the redraw.
    EXPECT_TRUE(StandInDesktop::received().empty());
    EXPECT_TRUE(StandInDesktop::strays().empty());
}

}  // namespace

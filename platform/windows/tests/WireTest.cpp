// The two formats other programs can feed us: window directory entries and message
// datagrams. Damaged input is refused as a whole.
#include <gtest/gtest.h>
#include <string>

#include "platform/windows/WindowDirectory.h"
#include "platform/windows/Wire.h"

using namespace parlune::platform::detail;

namespace {

TEST(WindowEntryFormat, RoundTripsTextsWithAnyBytes) {
    // The title carries a newline and an embedded NUL (11 bytes in all); because texts are written
    // with their byte length, as in "4:1-ab", it comes back exactly.
    WindowEntry entry{70000, 69999, 1234, "1234-00ff", "Parlune Player", std::string("two\nlines\0x", 11)};
    const auto parsed = parseEntry(formatEntry(entry));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->handle, 70000u);
    EXPECT_EQ(parsed->parent, 69999u);
    EXPECT_EQ(parsed->pid, 1234);
    EXPECT_EQ(parsed->ownerToken, "1234-00ff");
    EXPECT_EQ(parsed->className, "Parlune Player");
    EXPECT_EQ(parsed->title, entry.title);
}

TEST(WindowEntryFormat, RefusesDamagedEntries) {
    // Each case below changes one thing in an otherwise well-formed entry, and parseEntry must
    // refuse the whole entry.
    const std::string good = formatEntry({70000, 0, 1, "1-ab", "C", "T"});
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"wrong magic", "XLW1\n" + good.substr(5)},
        {"truncated", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"length past the end", "PLW1\n70000 0 1\n4:1-ab\n1:C\n99:T\n"},
        {"huge length", "PLW1\n70000 0 1\n4:1-ab\n1:C\n18446744073709551615:T\n"},
        {"handle zero", "PLW1\n0 0 1\n4:1-ab\n1:C\n1:T\n"},
        {"handle beyond 31 bits", "PLW1\n2147483648 0 1\n4:1-ab\n1:C\n1:T\n"},
        {"negative handle", "PLW1\n-5 0 1\n4:1-ab\n1:C\n1:T\n"},
        {"token with a path", "PLW1\n70000 0 1\n5:../ab\n1:C\n1:T\n"},
        {"empty token", "PLW1\n70000 0 1\n0:\n1:C\n1:T\n"},
        {"number with letters", "PLW1\n70000x 0 1\n4:1-ab\n1:C\n1:T\n"},
    };
    // The case name is streamed with each check, so a failure says which damage slipped through.
    for (const auto& c : cases) EXPECT_FALSE(parseEntry(c.text)) << c.name;
}

// Every field survives the trip, including a negative lParam and the reply name that only a sent
// message carries.
TEST(MessagePacket, RoundTripsPostsSendsAndReplies) {
    Packet send;
    send.kind = PacketKind::send;
    send.window = 70001;
    send.message = 0x100;
    send.wParam = 41;
    send.lParam = -7;
    send.serial = 9;
    send.replyName = "12-ab-r9";
    const auto bytes = encodePacket(send);
    const auto back = decodePacket(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, PacketKind::send);
    EXPECT_EQ(back->window, 70001u);
    EXPECT_EQ(back->message, 0x100u);
    EXPECT_EQ(back->wParam, 41u);
    EXPECT_EQ(back->lParam, -7);
    EXPECT_EQ(back->serial, 9u);
    EXPECT_EQ(back->replyName, "12-ab-r9");
}

TEST(MessagePacket, RefusesWrongSizesKindsAndReplyNames) {
    Packet post;
    post.window = 70001;
    const auto good = encodePacket(post);
    EXPECT_TRUE(decodePacket(good.data(), good.size()));
    // The size must match exactly: one byte short, one byte extra, or no bytes at all are all
    // refused.
    EXPECT_FALSE(decodePacket(good.data(), good.size() - 1));
    EXPECT_FALSE(decodePacket(nullptr, 0));
    auto longer = good;
    longer.push_back(0);
    EXPECT_FALSE(decodePacket(longer.data(), longer.size()));
    auto badMagic = good;
    // Flipping one bit in the first byte breaks the magic; byte 4, set to 9 here, is taken as the
    // kind and must name a known one.
    badMagic[0] ^= 1;
    EXPECT_FALSE(decodePacket(badMagic.data(), badMagic.size()));
    auto badKind = good;
    badKind[4] = 9;
    EXPECT_FALSE(decodePacket(badKind.data(), badKind.size()));

    Packet send;
    send.kind = PacketKind::send;
    // A sent message's reply name may not look like a path and may not be empty.
    send.replyName = "../../etc/x";
    auto bytes = encodePacket(send);
    EXPECT_FALSE(decodePacket(bytes.data(), bytes.size()));
    send.replyName = "";
    bytes = encodePacket(send);
    EXPECT_FALSE(decodePacket(bytes.data(), bytes.size()));
    post.replyName = "x";  // only a sent message names a reply socket
    bytes = encodePacket(post);
    EXPECT_FALSE(decodePacket(bytes.data(), bytes.size()));
}

}  // namespace

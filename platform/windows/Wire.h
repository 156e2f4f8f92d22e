// The datagrams that carry messages between programs: a fixed little header, the
// message, and for a sent message the name of the socket that waits for the reply.
// decode checks the size and every field before anything is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"

namespace parlune::platform::detail {

enum class PacketKind : std::uint32_t { post = 1, send = 2, reply = 3 };

struct Packet {
    PacketKind kind = PacketKind::post;
    HWND window = 0;
    UINT message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;  // for a reply: the result
    std::uint64_t serial = 0;  // pairs a reply with its request
    std::string replyName;    // socket name of the sender's reply socket (send only)
};

std::vector<std::uint8_t> encodePacket(const Packet& packet);
std::optional<Packet> decodePacket(const std::uint8_t* data, std::size_t size);

// The largest datagram a program accepts; anything longer is not ours.
inline constexpr std::size_t kMaxPacketBytes = 256;

}  // namespace parlune::platform::detail

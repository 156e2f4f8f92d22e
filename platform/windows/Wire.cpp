// Encoding of the message datagrams. All programs run on one machine from one build, but
// a datagram may still come from anything that can write into the private folder, so the
// decoder accepts only the exact layout.
#include "platform/windows/Wire.h"

#include <cstring>

#include "platform/windows/WindowDirectory.h"

namespace parlune::platform::detail {
namespace {

constexpr std::uint32_t kMagic = 0x314D4C50;  // "PLM1" in the byte order of the machine
constexpr std::size_t kHeaderBytes = 4 + 4 + 4 + 4 + 8 + 8 + 8 + 4;

template <typename T>
void put(std::vector<std::uint8_t>& out, T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <typename T>
T get(const std::uint8_t*& data) {
    T value;
    std::memcpy(&value, data, sizeof(T));
    data += sizeof(T);
    return value;
}

}  // namespace

std::vector<std::uint8_t> encodePacket(const Packet& packet) {
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + packet.replyName.size());
    put(out, kMagic);
    put(out, static_cast<std::uint32_t>(packet.kind));
    put(out, packet.window);
    put(out, packet.message);
    put(out, packet.wParam);
    put(out, packet.lParam);
    put(out, packet.serial);
    put(out, static_cast<std::uint32_t>(packet.replyName.size()));
    out.insert(out.end(), packet.replyName.begin(), packet.replyName.end());
    return out;
}

std::optional<Packet> decodePacket(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kHeaderBytes || size > kMaxPacketBytes) return std::nullopt;
    const std::uint8_t* p = data;
    if (get<std::uint32_t>(p) != kMagic) return std::nullopt;
    const auto kind = get<std::uint32_t>(p);
    if (kind < 1 || kind > 3) return std::nullopt;
    Packet packet;
    packet.kind = static_cast<PacketKind>(kind);
    packet.window = get<std::uint32_t>(p);
    packet.message = get<std::uint32_t>(p);
    packet.wParam = get<std::uint64_t>(p);
    packet.lParam = get<std::int64_t>(p);
    packet.serial = get<std::uint64_t>(p);
    const auto nameLength = get<std::uint32_t>(p);
    if (nameLength != size - kHeaderBytes) return std::nullopt;
    packet.replyName.assign(reinterpret_cast<const char*>(p), nameLength);
    if (packet.kind == PacketKind::send ? !validToken(packet.replyName) : !packet.replyName.empty())
        return std::nullopt;
    return packet;
}

}  // namespace parlune::platform::detail

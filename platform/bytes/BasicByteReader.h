// A bounds-checked cursor over a span of file bytes. A read past the end calls the
// Failure policy's raise() at that read, so no call site can forget a check; each layer
// picks the exception its readers expect (the toolkit's ByteReader raises EReadError).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace parlune::platform {

template <class Failure>
class BasicByteReader {
public:
    explicit BasicByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::size_t size() const { return m_data.size(); }
    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    void seek(std::uint64_t offset) {
        if (offset > m_data.size()) Failure::raise();
        m_pos = static_cast<std::size_t>(offset);
    }
    void skip(std::uint64_t count) {
        if (count > remaining()) Failure::raise();
        m_pos += static_cast<std::size_t>(count);
    }

    std::uint8_t u8() {
        if (m_pos >= m_data.size()) Failure::raise();
        return m_data[m_pos++];
    }
    std::uint16_t u16le() { auto b = bytes(2); return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }
    std::uint16_t u16be() { auto b = bytes(2); return static_cast<std::uint16_t>((b[0] << 8) | b[1]); }
    std::uint32_t u32le() {
        auto b = bytes(4);
        return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
    }
    std::uint32_t u32be() {
        auto b = bytes(4);
        return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
    }
    std::int32_t i32le() { return static_cast<std::int32_t>(u32le()); }
    std::int16_t i16le() { return static_cast<std::int16_t>(u16le()); }

    // The next count bytes as one checked span; decode inside it with plain indexing.
    std::span<const std::uint8_t> bytes(std::uint64_t count) {
        if (count > remaining()) Failure::raise();
        auto out = m_data.subspan(m_pos, static_cast<std::size_t>(count));
        m_pos += static_cast<std::size_t>(count);
        return out;
    }
    // count bytes at an absolute offset, without moving the cursor.
    std::span<const std::uint8_t> at(std::uint64_t offset, std::uint64_t count) const {
        if (offset > m_data.size() || count > m_data.size() - offset) Failure::raise();
        return m_data.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

}  // namespace parlune::platform

// The string copy both LZW decoders (GIF and TIFF) share: every string is copied from
// where it was last written in the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace parlune::imaging {

// Up to 16 bytes moved as two whole words: the bytes past length land in what the next
// strings overwrite or in the slack the caller keeps after its output. The source lies
// wholly before the destination, and both words are read before either is written.
inline void copyLzwString(std::uint8_t* dst, const std::uint8_t* src, std::size_t length) {
    if (length <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + 8, &b, 8);
    } else {
        std::memcpy(dst, src, length);
    }
}

}  // namespace parlune::imaging

// PackBits rows: a signed header byte n, 0..127 copies n + 1 bytes, -127..-1 repeats the
// next byte 1 - n times, -128 is a no-op.
#include "imaging/formats/PackBits.h"

#include <algorithm>
#include <cstring>

namespace {
// No-op headers a row may hold. Writers do not make them; a row of nothing else is
// damage, and must not be walked to its end once for every strip that points at it.
constexpr int kNoOpsPerRow = 128;
}  // namespace

std::size_t UnpackBits(std::span<std::uint8_t> out, std::span<const std::uint8_t> data, std::size_t position) {
    std::size_t done = 0;
    int noOps = 0;
    while (done < out.size() && position < data.size()) {
        const int n = static_cast<std::int8_t>(data[position++]);
        if (n >= 0) {
            const std::size_t count = static_cast<std::size_t>(n) + 1;
            const std::size_t available = std::min(count, data.size() - position);
            const std::size_t kept = std::min(available, out.size() - done);
            std::memcpy(out.data() + done, data.data() + position, kept);
            done += kept;
            position += available;
        } else if (n == -128) {
            if (++noOps > kNoOpsPerRow) break;
        } else {
            if (position >= data.size()) break;
            const std::size_t count = static_cast<std::size_t>(1 - n);
            const std::size_t kept = std::min(count, out.size() - done);
            std::memset(out.data() + done, data[position++], kept);
            done += kept;
        }
    }
    if (done < out.size()) std::memset(out.data() + done, 0, out.size() - done);
    return position;
}

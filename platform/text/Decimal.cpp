// Both decimal rules over one scanner of sign and digits.
#include "platform/text/Decimal.h"

#include <algorithm>
#include <limits>

namespace parlune::platform {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

struct Scan {
    std::int64_t value = 0;  // clamped to the 32-bit range
    bool digits = false;     // at least one digit was read
    bool clamped = false;    // the digits went beyond the 32-bit range
    std::size_t end = 0;     // the first character after the number
};

// An optional sign and the digits that follow it, from position start.
Scan scanNumber(std::string_view text, std::size_t start) {
    Scan scan;
    std::size_t i = start;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t magnitude = 0;  // stops just past the largest magnitude, so it cannot overflow
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        scan.digits = true;
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kMax + 2);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    scan.clamped = value < kMin || value > kMax;
    scan.value = std::clamp(value, kMin, kMax);
    scan.end = i;
    return scan;
}

}  // namespace

std::optional<std::int32_t> parseDecimal(std::string_view text) {
    const Scan scan = scanNumber(text, 0);
    if (!scan.digits || scan.clamped || scan.end != text.size()) return std::nullopt;
    return static_cast<std::int32_t>(scan.value);
}

std::int32_t leadingDecimal(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    return static_cast<std::int32_t>(scanNumber(text, start).value);
}

}  // namespace parlune::platform

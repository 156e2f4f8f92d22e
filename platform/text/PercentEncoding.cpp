// Percent-encoding of a byte string.
#include "platform/text/PercentEncoding.h"

namespace parlune::platform {

// Each byte that is not an unreserved letter, digit, "-", ".", "_" or "~", and not listed in keep,
// becomes "%" and two upper-case hex digits. A space becomes %20, and a UTF-8 byte 0xC3 becomes
// %C3.
std::string percentEncode(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Taken as unsigned, so a byte above 0x7F splits into two indexes of 0 to 15 for kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" starts an escape only when two characters follow it and both are hex digits in
        // either case. So "%zz", or "%4" at the end, is copied unchanged.
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) {
            out += text[i];
            continue;
        }
        out += static_cast<char>((high << 4) | low);
        // Skips the two hex digits; the loop's ++i then steps past the escape.
        i += 2;
    }
    return out;
}

}  // namespace parlune::platform

// ASCII case folding of whole texts.
#include "platform/text/AsciiCase.h"

#include <algorithm>

namespace parlune::platform {

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

// Texts of different lengths are never equal. Otherwise each byte pair is compared after
// upper-casing, so "Ab" and "aB" match, while UTF-8 bytes must match exactly.
bool asciiSameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

}  // namespace parlune::platform

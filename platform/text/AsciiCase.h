// ASCII case folding: the letters A-Z and a-z change, every other byte (UTF-8 sequences
// included) stays as it is, whatever the process locale. For comparing names and
// extensions, never for changing a path that is opened or stored.
#pragma once

#include <string>
#include <string_view>

namespace parlune::platform {

constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);
// Equal after folding both texts.
bool asciiSameText(std::string_view a, std::string_view b);

}  // namespace parlune::platform

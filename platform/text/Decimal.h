// Decimal integers read from text, by one of two rules that stored settings rely on:
// - strict (the configuration program and the converter): the whole text is an optional
//   sign and ASCII digits, and the value fits 32 bits; anything else is no number;
// - leading (the player): blanks (spaces, tabs) skipped, an optional sign, then the digits
//   up to the first other character; no digits read as 0, and a value beyond 32 bits
//   stops at the 32-bit limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace parlune::platform {

std::optional<std::int32_t> parseDecimal(std::string_view text);
std::int32_t leadingDecimal(std::string_view text);

}  // namespace parlune::platform

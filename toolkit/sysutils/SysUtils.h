// Text conversions of the class library, with its rules: strict decimal integers,
// ASCII-only case folding (file names are never case-folded for use, only compared).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/sysutils/Exceptions.h"

std::string IntToStr(std::int64_t value);
// Strict decimal: optional sign, then digits only, within 32 bits; else EConvertError.
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
std::optional<int> TryStrToInt(std::string_view text);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);

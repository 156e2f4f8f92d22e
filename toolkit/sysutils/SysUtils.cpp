// The class library's names for the platform layer's text rules (strict decimal
// integers, ASCII case folding), and its own small conversions.
#include "toolkit/sysutils/SysUtils.h"

#include "platform/text/AsciiCase.h"
#include "platform/text/Decimal.h"

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

// All validation lives in the platform parser: a sign, digits only, and a 32-bit range.
std::optional<int> TryStrToInt(std::string_view text) { return parlune::platform::parseDecimal(text); }

// The message quotes the text exactly as given, with no trimming.
int StrToInt(std::string_view text) {
    if (auto v = TryStrToInt(text)) return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// The fallback applies to every rejected text: empty, non-numeric or out of range.
int StrToIntDef(std::string_view text, int fallback) { return TryStrToInt(text).value_or(fallback); }

std::string UpperCase(std::string_view text) { return parlune::platform::asciiUpper(text); }

std::string LowerCase(std::string_view text) { return parlune::platform::asciiLower(text); }

bool SameText(std::string_view a, std::string_view b) { return parlune::platform::asciiSameText(a, b); }

// Every byte at or below a space counts as blank, control characters included. Bytes of 0x80 and
// above are kept, because of the unsigned cast. An all-blank text gives an empty string.
std::string Trim(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return std::string(text.substr(first, last - first));
}

// Text routines of the settings store; positions count bytes, as paths are UTF-8 bytes.
#include "catalogue/TextUtils.h"

#include "toolkit/sysutils/SysUtils.h"

int TextToInt(const std::string& text) {
    return text.empty() ? 0 : StrToInt(text);
}

int FindChar(char ch, const std::string& text, bool fromEnd) {
    const std::size_t at = fromEnd ? text.rfind(ch) : text.find(ch);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string RightPart(const std::string& text, int n) {
    if (n <= 0) return {};
    const auto count = static_cast<std::size_t>(n);
    return count >= text.size() ? text : text.substr(text.size() - count);
}

std::string LeftPart(const std::string& text, int n) {
    if (n <= 0) return {};
    return text.substr(0, static_cast<std::size_t>(n));
}

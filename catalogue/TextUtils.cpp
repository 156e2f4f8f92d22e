// Text routines of the settings store; positions count bytes, as paths are UTF-8 bytes.
#include "catalogue/TextUtils.h"

#include "toolkit/sysutils/SysUtils.h"

// Empty text returns 0 before the strict conversion is tried, so only non-empty text can raise.
int TextToInt(const std::string& text) {
    return text.empty() ? 0 : StrToInt(text);
}

int FindChar(char ch, const std::string& text, bool fromEnd) {
    const std::size_t at = fromEnd ? text.rfind(ch) : text.find(ch);
    // The 0-based index becomes 1-based so that 0 can mean absent: '/' in "a/b/c" searched from
    // the end is at index 3, giving 4.
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string RightPart(const std::string& text, int n) {
    if (n <= 0) return {};
    const auto count = static_cast<std::size_t>(n);
    // Counts bytes, not UTF-8 characters: "photo.jpg" with n 3 gives "jpg".
    return count >= text.size() ? text : text.substr(text.size() - count);
}

std::string LeftPart(const std::string& text, int n) {
    if (n <= 0) return {};
    // substr stops at the text's end, so an n past the length returns the whole text.
    return text.substr(0, static_cast<std::size_t>(n));
}

namespace {

// A byte that continues a UTF-8 sequence rather than starting a character.
bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string FirstCharacters(const std::string& text, std::size_t n) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++end) {
        if (continuesCharacter(text[end])) continue;
        // Only start bytes are counted, and the loop stops on the start of character n+1: "éa"
        // with n 1 stops at byte 2 and keeps the two-byte "é".
        if (characters++ == n) break;
    }
    return text.substr(0, end);
}

std::string WithoutLastCharacters(const std::string& text, std::size_t n) {
    std::size_t end = text.size();
    for (std::size_t characters = 0; characters < n && end > 0; ++characters) {
        // Each step goes back one byte, then over continuation bytes to that character's start; an
        // n above the character count leaves end at 0, giving empty text.
        --end;
        while (end > 0 && continuesCharacter(text[end])) --end;
    }
    return text.substr(0, end);
}

// Reading a text value whole and writing one: the one reader and the one writer that every
// text value of the programs and of the class library's registry object goes through.
#include <cstring>

#include "platform/registry/Registry.h"

LONG RegQueryText(HKEY key, const std::string& valueName, std::string& text, std::size_t maxBytes) {
    // Most values are short: one query into a buffer on the stack answers them. A longer
    // value answers with its size, and the size can change before the next query (another
    // program writes): ask again.
    std::uint8_t local[256];
    std::string whole;
    std::uint8_t* buffer = local;
    DWORD room = sizeof local;
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = room;
        const LONG rc = RegQueryValueEx(key, valueName, &type, buffer, &size);
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return rc;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_UNSUPPORTED_TYPE;
        if (size > maxBytes) return ERROR_MORE_DATA;
        if (rc == ERROR_MORE_DATA || size > room) {
            whole.assign(size, '\0');
            buffer = reinterpret_cast<std::uint8_t*>(whole.data());
            room = size;
            continue;
        }
        // Up to the first zero: the terminator the query adds, or one stored inside.
        const auto* chars = reinterpret_cast<const char*>(buffer);
        text.assign(chars, strnlen(chars, size));
        return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
}

LONG RegSetText(HKEY key, const std::string& valueName, const std::string& text) {
    if (text.size() >= 0xFFFFFFFFu) return ERROR_INVALID_PARAMETER;  // no room for the zero in a DWORD size
    return RegSetValueEx(key, valueName, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

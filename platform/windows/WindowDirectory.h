// The window directory: one small file per live window under <run>/windows, so every
// Parlune program under the same data root can find another's windows by class and
// title. An entry is live while its owner holds the lock <run>/procs/<token>.lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"

namespace parlune::platform::detail {

struct WindowEntry {
    HWND handle = 0;
    HWND parent = 0;
    long pid = 0;
    std::string ownerToken;  // names the owner's lock and message socket
    std::string className;
    std::string title;
};

// The file text of an entry and back; parse trusts nothing and returns nothing for a
// damaged or truncated entry.
std::string formatEntry(const WindowEntry& entry);
std::optional<WindowEntry> parseEntry(const std::string& text);

class WindowDirectory {
public:
    explicit WindowDirectory(std::filesystem::path runFolder);

    // A handle never given out before under this root (the counter only grows; after
    // the 31-bit range it starts again and skips handles still in use).
    HWND allocateHandle();
    // Writes the entry whole (a reader sees the old entry or the new one).
    void publish(const WindowEntry& entry);
    void remove(HWND handle);
    // The entry of a live window; entries of dead owners are swept away on the way.
    std::optional<WindowEntry> lookup(HWND handle);
    // Every live window, in creation order.
    std::vector<WindowEntry> liveWindows();

    // True while the program that published under this token still runs.
    bool ownerAlive(const std::string& token);
    const std::filesystem::path& runFolder() const { return m_run; }

private:
    std::optional<WindowEntry> readEntry(const std::filesystem::path& file);
    void sweepOwner(const std::string& token);

    std::filesystem::path m_run;
    std::filesystem::path m_windows;
};

// A token is what the directory and the socket names are built from: it must be a
// plain file name component.
bool validToken(const std::string& token);

}  // namespace parlune::platform::detail

// The window directory on disk. Entries are written to a temporary name and renamed,
// so a reader never sees half an entry; liveness is the owner's lock, which the kernel
// drops when the owner dies, however it dies.
#include "platform/windows/WindowDirectory.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/descriptors/FileDescriptor.h"

namespace parlune::platform::detail {
namespace {

constexpr std::string_view kMagic = "PLW1\n";
// Entries larger than this are not ours: titles and class names are short texts.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;
// Handles start above the small numbers that commands and ids use, so a command code
// posted as a handle by mistake names no window.
constexpr std::uint32_t kFirstHandle = 0x10010;
constexpr std::uint32_t kLastHandle = 0x7FFFFFFF;

std::string readSmallFile(int fd, std::size_t limit) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > limit) return {};
    }
    return text;
}

// "<decimal>" followed by the separator; advances text past it.
template <typename T>
bool takeNumber(std::string_view& text, char separator, T& value) {
    const auto end = text.find(separator);
    if (end == std::string_view::npos || end == 0) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end) return false;
    text.remove_prefix(end + 1);
    return true;
}

// "<length>:<bytes>\n"; the length is checked against what remains.
bool takeField(std::string_view& text, std::string& value) {
    std::size_t length = 0;
    if (!takeNumber(text, ':', length)) return false;
    if (length >= text.size() || text[length] != '\n') return false;
    value.assign(text.substr(0, length));
    text.remove_prefix(length + 1);
    return true;
}

void appendField(std::string& out, const std::string& value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
}

std::string entryName(HWND handle) { return std::to_string(handle); }

}  // namespace

bool validToken(const std::string& token) {
    if (token.empty() || token.size() > 64) return false;
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

std::string formatEntry(const WindowEntry& entry) {
    std::string out(kMagic);
    out += std::to_string(entry.handle) + ' ' + std::to_string(entry.parent) + ' ' + std::to_string(entry.pid) + '\n';
    appendField(out, entry.ownerToken);
    appendField(out, entry.className);
    appendField(out, entry.title);
    return out;
}

std::optional<WindowEntry> parseEntry(const std::string& text) {
    std::string_view rest(text);
    if (!rest.starts_with(kMagic)) return std::nullopt;
    rest.remove_prefix(kMagic.size());
    WindowEntry entry;
    if (!takeNumber(rest, ' ', entry.handle) || !takeNumber(rest, ' ', entry.parent) ||
        !takeNumber(rest, '\n', entry.pid))
        return std::nullopt;
    if (!takeField(rest, entry.ownerToken) || !takeField(rest, entry.className) || !takeField(rest, entry.title))
        return std::nullopt;
    if (!rest.empty() || entry.handle == 0 || entry.handle > kLastHandle || entry.parent > kLastHandle ||
        !validToken(entry.ownerToken))
        return std::nullopt;
    return entry;
}

WindowDirectory::WindowDirectory(std::filesystem::path runFolder)
    : m_run(std::move(runFolder)), m_windows(m_run / "windows") {
    std::error_code ec;
    std::filesystem::create_directories(m_windows, ec);
    std::filesystem::create_directories(m_run / "procs", ec);
}

HWND WindowDirectory::allocateHandle() {
    FileDescriptor fd(::open((m_windows / "next-handle").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX) != 0) return 0;
    const std::string text = readSmallFile(fd.get(), 32);
    std::uint32_t next = kFirstHandle;
    std::uint32_t stored = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), stored);
    if (ec == std::errc() && ptr == text.data() + text.size() && stored >= kFirstHandle && stored <= kLastHandle)
        next = stored;
    // Skip handles that a long-running program still holds after a wrap-around.
    for (std::uint32_t tries = 0; tries < 1000000; ++tries) {
        std::error_code exists;
        if (!std::filesystem::exists(m_windows / entryName(next), exists)) break;
        next = next == kLastHandle ? kFirstHandle : next + 1;
    }
    const HWND handle = next;
    const std::uint32_t following = next == kLastHandle ? kFirstHandle : next + 1;
    // Ten digits, zero-padded: every value has the same length, so the new one simply
    // overwrites the old and the file is never truncated (a truncation costs a journal
    // commit on some file systems, paid by every program's start).
    char out[11];
    std::snprintf(out, sizeof out, "%010u", static_cast<unsigned>(following));
    if (::lseek(fd.get(), 0, SEEK_SET) != 0 || !writeAll(fd.get(), std::string(out, 10))) return 0;
    return handle;
}

void WindowDirectory::publish(const WindowEntry& entry) {
    const auto final = m_windows / entryName(entry.handle);
    const auto temporary = m_windows / (entryName(entry.handle) + ".new");
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) return;
    if (!writeAll(fd.get(), formatEntry(entry))) {
        ::unlink(temporary.c_str());
        return;
    }
    fd.reset();
    ::rename(temporary.c_str(), final.c_str());
}

void WindowDirectory::remove(HWND handle) { ::unlink((m_windows / entryName(handle)).c_str()); }

std::optional<WindowEntry> WindowDirectory::readEntry(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) return std::nullopt;
    return parseEntry(readSmallFile(fd.get(), kMaxEntryBytes));
}

bool WindowDirectory::ownerAlive(const std::string& token) {
    if (!validToken(token)) return false;
    const auto lockFile = m_run / "procs" / (token + ".lock");
    FileDescriptor fd(::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) return false;
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) return false;  // nobody holds it: the owner is gone
    return errno == EWOULDBLOCK;
}

void WindowDirectory::sweepOwner(const std::string& token) {
    // The owner died without cleaning up: its windows, socket and lock go. A sweep that
    // races with another reader's sweep only unlinks what is already gone.
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(m_windows, ec)) {
        const auto entry = readEntry(item.path());
        if (entry && entry->ownerToken == token) ::unlink(item.path().c_str());
    }
    ::unlink((m_run / "sockets" / token).c_str());
    ::unlink((m_run / "procs" / (token + ".lock")).c_str());
}

std::optional<WindowEntry> WindowDirectory::lookup(HWND handle) {
    if (handle == 0 || handle > kLastHandle) return std::nullopt;
    auto entry = readEntry(m_windows / entryName(handle));
    if (!entry || entry->handle != handle) return std::nullopt;
    if (!ownerAlive(entry->ownerToken)) {
        sweepOwner(entry->ownerToken);
        return std::nullopt;
    }
    return entry;
}

std::vector<WindowEntry> WindowDirectory::liveWindows() {
    std::vector<WindowEntry> found;
    std::vector<std::string> dead;
    std::vector<std::string> alive;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(m_windows, ec)) {
        const std::string name = item.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        auto entry = readEntry(item.path());
        if (!entry || entryName(entry->handle) != name) continue;
        const auto& token = entry->ownerToken;
        if (std::find(dead.begin(), dead.end(), token) != dead.end()) continue;
        if (std::find(alive.begin(), alive.end(), token) == alive.end()) {
            if (!ownerAlive(token)) {
                dead.push_back(token);
                continue;
            }
            alive.push_back(token);
        }
        found.push_back(std::move(*entry));
    }
    for (const auto& token : dead) sweepOwner(token);
    std::sort(found.begin(), found.end(), [](const WindowEntry& a, const WindowEntry& b) { return a.handle < b.handle; });
    return found;
}

}  // namespace parlune::platform::detail

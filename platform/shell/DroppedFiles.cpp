// Reading a dropped URI list.
#include "platform/shell/DroppedFiles.h"

#include "platform/text/AsciiCase.h"
#include "platform/text/PercentEncoding.h"

namespace parlune::platform {

namespace {

// The local path of one URI, or empty when it names none.
std::string localPath(std::string_view uri) {
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !asciiSameText(uri.substr(0, scheme.size()), scheme)) return {};
    std::string_view rest = uri.substr(scheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !asciiSameText(host, "localhost")) return {};
        if (slash == std::string_view::npos) return {};
        rest.remove_prefix(slash);
    }
    // A query or fragment is no part of a file's name (a "?" or "#" in a name is escaped).
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty() || rest.front() != '/') return {};
    return percentDecode(rest);
}

}  // namespace

std::vector<std::string> droppedFilePaths(std::string_view uriList) {
    std::vector<std::string> paths;
    while (!uriList.empty()) {
        const std::size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string path = localPath(line);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace parlune::platform

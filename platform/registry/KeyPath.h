// Splitting a registry key path ("a\b\c") into its key names. Empty names (a leading,
// trailing or doubled "\") are skipped, as callers join paths by simple concatenation.
#pragma once

#include <string_view>
#include <vector>

namespace parlune::registry {

inline std::vector<std::string_view> splitKeyPath(std::string_view path) {
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const auto cut = path.find('\\');
        const auto name = path.substr(0, cut);
        if (!name.empty()) names.push_back(name);
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    }
    return names;
}

}  // namespace parlune::registry

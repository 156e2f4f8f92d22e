// Listing a folder's files by mask.
#include "toolkit/controls/FileListBox.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

// Each ";"-separated pattern is tried in turn, and empty ones, as in "*.bmp;;", are skipped. "*.*"
// demands a dot, so "README" fails "*.*" but matches "*". FNM_CASEFOLD lets "A.BMP" match "*.bmp".
bool TFileListBox::MatchesMask(const std::string& name, const std::string& mask) {
    std::istringstream patterns(mask);
    for (std::string pattern; std::getline(patterns, pattern, ';');) {
        if (pattern == "*.*" && name.find('.') == std::string::npos) continue;
        if (!pattern.empty() && ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

void TFileListBox::SetMask(const std::string& mask) {
    m_mask = mask;
    refresh();
}

void TFileListBox::SetDirectory(const std::string& directory) {
    m_directory = directory;
    refresh();
}

// An index outside the list is ignored. Without MultiSelect every other item is deselected first.
void TFileListBox::SetSelected(int index, bool selected) {
    if (index < 0 || index >= Count()) return;
    if (selected && !MultiSelect) std::fill(m_selected.begin(), m_selected.end(), false);
    m_selected[static_cast<std::size_t>(index)] = selected;
}

void TFileListBox::refresh() {
    m_files.clear();
    if (!m_directory.empty()) {
        std::error_code error;
        // A folder that cannot be read ends the loop and leaves the list empty; an entry whose
        // kind cannot be read is skipped.
        for (std::filesystem::directory_iterator it(m_directory, error), end; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            if (!it->is_regular_file(kindError)) continue;
            const std::string name = it->path().filename().string();
            if (MatchesMask(name, m_mask)) m_files.push_back(name);
        }
    }
    // The sort is by bytes, so "B.jpg" comes before "a.jpg". Every refresh leaves nothing
    // selected.
    std::sort(m_files.begin(), m_files.end());
    m_selected.assign(m_files.size(), false);
}

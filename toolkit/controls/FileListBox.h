// TFileListBox: the (invisible) list of the files of one folder whose names match a mask
// such as "*.bmp;*.jpg", in name order, with a selection. The configuration program uses
// it to list the pictures of a folder dropped on its window.
#pragma once

#include <string>
#include <vector>

class TFileListBox {
public:
    // Patterns separated by ";"; "*" and "?" as in file names; letter case is ignored.
    const std::string& Mask() const { return m_mask; }
    void SetMask(const std::string& mask);
    const std::string& Directory() const { return m_directory; }
    // Lists the folder's files again (none when it cannot be read); nothing is selected.
    void SetDirectory(const std::string& directory);

    bool MultiSelect = true;

    int Count() const { return static_cast<int>(m_files.size()); }
    // The file name (without its folder) at index.
    const std::string& Item(int index) const { return m_files.at(static_cast<std::size_t>(index)); }
    bool Selected(int index) const { return m_selected.at(static_cast<std::size_t>(index)); }
    void SetSelected(int index, bool selected);

    // Whether a file name matches a mask as the list matches its files.
    static bool MatchesMask(const std::string& name, const std::string& mask);

private:
    void refresh();

    std::string m_mask = "*.*";
    std::string m_directory;
    std::vector<std::string> m_files;
    std::vector<bool> m_selected;
};

// The desktop's icon list: the names of its window chain, the list-view messages that set
// the icon captions' colours, and the one call both programs set them with. Linux desktops
// have no such windows: look-ups find nothing unless a program registered a window tree of
// these classes, and nothing is sent then.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/windows/Windows.h"

inline constexpr char kDesktopShellClass[] = "Progman";
inline constexpr char kDesktopShellTitle[] = "Program Manager";
inline constexpr char kDesktopViewClass[] = "SHELLDLL_DefView";
inline constexpr char kDesktopListClass[] = "SysListView32";
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
inline constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
inline constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
inline constexpr std::uint32_t CLR_NONE = 0xFFFFFFFFu;  // no caption background

namespace parlune::platform {

// The list view: the top-level shell window with its title, its view child and that
// one's list child (both untitled); 0 when any window of the chain is missing.
HWND findDesktopIconList();

// The captions' colours (0x00BBGGRR) in the order they are sent: a background before the
// text colour, the text colour, a background after it. The programs differ in which
// background goes where, and each keeps its own order, so the caller says.
struct DesktopCaptionColours {
    std::optional<std::uint32_t> backgroundBefore;
    std::uint32_t text = 0;
    std::optional<std::uint32_t> backgroundAfter;
};

// Sends the colours to the icon list, then redraws items 0 to 255; every message is sent
// (handled when the call returns). Without the list nothing is sent.
void setDesktopCaptionColours(const DesktopCaptionColours& colours);

}  // namespace parlune::platform

// The help contexts of the configuration program's windows: F1 in a window opens the
// help page at the anchor "context-<number>" (parlune-help.html), so each number here
// needs its topic there.
#pragma once

namespace parlune::help {

inline constexpr int kPictureChooserContext = 1003;
inline constexpr int kFavouritesContext = 1006;
inline constexpr int kMoveDialogContext = 1007;
inline constexpr int kMainWindowContext = 1008;

}  // namespace parlune::help

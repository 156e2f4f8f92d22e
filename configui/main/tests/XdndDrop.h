// A file manager's drop, made by hand on the X display: the drag-and-drop protocol's
// messages (XDND version 5: enter, position, drop) sent from a window of the test to the
// target window, and the dropped data served as "text/uri-list" when the target asks for
// it through the selection. Test-only: the programs receive drops through Qt.
#pragma once

#include <chrono>
#include <string>

#include <X11/Xlib.h>

namespace parlune::test {

// Drops uriList on target at (x, y) of target's own coordinates; true when the target
// accepted the drag and finished the drop within the time limit.
bool dropUriList(Display* display, Window target, int x, int y, const std::string& uriList,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace parlune::test

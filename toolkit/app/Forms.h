// TScreen: the class library's screen object: the primary screen's size and the cursor
// shown over every window of the program (the hour-glass during a long operation).
#pragma once

#include <functional>

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHourGlass = -11;

class TScreen {
public:
    TScreen() = default;
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // The primary screen's size in pixels, asked afresh each time.
    int Width() const;
    int Height() const;

    TCursor Cursor() const { return m_cursor; }
    // Sets the cursor and tells the GUI layer, which shows it over the program's windows.
    void SetCursor(TCursor cursor);
    std::function<void(TCursor)> OnCursorChange;

private:
    TCursor m_cursor = crDefault;
};

// The program's one screen object.
extern TScreen* const Screen;

// Shows a cursor (the hour-glass during a long operation) for as long as it lives, and
// the default cursor again however the operation ends.
class TCursorScope {
public:
    explicit TCursorScope(TCursor cursor) { Screen->SetCursor(cursor); }
    ~TCursorScope() { Screen->SetCursor(crDefault); }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;
};

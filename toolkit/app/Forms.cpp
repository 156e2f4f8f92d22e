// The screen object over the platform's screen metrics.
#include "toolkit/app/Forms.h"

#include "platform/system/Screen.h"

namespace {
TScreen theScreen;
}  // namespace

TScreen* const Screen = &theScreen;

int TScreen::Width() const {
    return GetSystemMetrics(SM_CXSCREEN);
}

int TScreen::Height() const {
    return GetSystemMetrics(SM_CYSCREEN);
}

void TScreen::SetCursor(TCursor cursor) {
    m_cursor = cursor;
    if (OnCursorChange)
        OnCursorChange(cursor);
}

// The configuration program's own state beside the settings and the catalogue: its mode
// and whether it is closing.
#pragma once

// True when the program was started only to edit the companion screen saver's settings.
extern bool ScreenSaverSettingsMode;
// True once the main window has begun to close: it is not shown again.
extern bool ClosingDown;
// True while a caption of either list is being edited in place; every change handler of
// the two lists clears it.
extern bool EditingCaption;

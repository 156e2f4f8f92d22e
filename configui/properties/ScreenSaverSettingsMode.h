// The configuration program's screen-saver settings mode (last argument "/SCREENSAVER"):
// the properties dialog alone, opened modally on its "Screen Saver" page, then every
// setting saved whichever button closed it.
#pragma once

// Run by the program body after it has created SettingsRegistry and loaded the settings,
// in place of the main window. Saves the settings when the dialog has closed (a save that
// fails is shown, never thrown); the body then frees SettingsRegistry, closes its
// instance marker and hands control back to a waiting player.
void RunScreenSaverSettingsMode();

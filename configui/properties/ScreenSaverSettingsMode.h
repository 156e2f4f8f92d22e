// The screen-saver settings mode of the configuration program: the properties dialog
// shown modally on its "Screen Saver" page. The caller saves the settings afterwards,
// whichever button closed it.
#pragma once

void RunScreenSaverSettingsMode();

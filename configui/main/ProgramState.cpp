// The program-wide flags.
#include "configui/main/ProgramState.h"

bool ScreenSaverSettingsMode = false;
bool ClosingDown = false;
bool EditingCaption = false;

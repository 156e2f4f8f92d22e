// The answers of the configuration program's prompts (the input prompt and the picture
// chooser), which the group and picture operations read after showing one modally.
#pragma once

// True when the last prompt was cancelled in any way; false after its OK.
extern bool DialogCancelled;
// Set by the input prompt's "OK - All": take the remaining items without asking.
extern bool SkipPrompts;
// Set by the input prompt's "Cancel - All": stop; cleared each time the prompt is activated.
extern bool CancelToAll;

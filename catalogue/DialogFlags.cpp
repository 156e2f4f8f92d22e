// The prompts' shared answers.
#include "catalogue/DialogFlags.h"

bool DialogCancelled = false;
bool SkipPrompts = false;
bool CancelToAll = false;

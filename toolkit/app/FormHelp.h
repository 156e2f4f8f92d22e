// F1 in a form opens the help at the form's own topic, as the class library's forms do
// with their help context.
#pragma once

class QWidget;

// Gives form (a window) its help context: F1 pressed in the form (in any of its controls)
// opens the application's help file at that context's topic (Application->HelpCommand
// with HELP_CONTEXT). A form without a help context answers F1 with nothing. The GUI
// library's application object must exist by then.
void SetHelpContext(QWidget& form, int context);

// Connects the class library's application and screen objects to Qt in a GUI program:
// the screen cursor becomes Qt's override cursor, an exception shown through the
// application object appears in a message box, and minimising hides the program's windows
// to the task bar.
#pragma once

// Call once after the QApplication exists.
void installQtApplicationHooks();

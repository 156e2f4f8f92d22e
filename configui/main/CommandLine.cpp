// Reading the command line. The arguments are recognised by the same rules the forms use
// (configui/properties/ProgramArguments.h). A handle that is not a decimal number, or a
// negative one, asks for no hand-back, silently.
#include "configui/main/CommandLine.h"

#include "configui/properties/ProgramArguments.h"

TCommandLine ReadCommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    TCommandLine line;
    // Without arguments the program's own path stands for the last one.
    line.screenSaverSettingsMode =
        ScreenSaverSettingsArgument(arguments.empty() ? std::vector<std::string>{program} : arguments);
    if (const auto window = ConfigWindow(arguments)) {
        line.handBack = true;
        line.handBackWindow = *window;
    }
    return line;
}

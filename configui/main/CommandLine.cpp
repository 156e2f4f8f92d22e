// Reading the command line. The arguments are recognised by the same rules the forms use
// (configui/properties/ProgramArguments.h). A handle that is not a decimal number, or a
// negative one, asks for no hand-back, silently.
#include "configui/main/CommandLine.h"

#include "catalogue/TextUtils.h"
#include "configui/properties/ProgramArguments.h"
#include "toolkit/sysutils/SysUtils.h"

TCommandLine ReadCommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    TCommandLine line;
    // Without arguments the program's own path stands for the last one.
    line.screenSaverSettingsMode =
        ScreenSaverSettingsArgument(arguments.empty() ? std::vector<std::string>{program} : arguments);
    if (const auto handle = ConfigWindowArgument(arguments)) {
        try {
            const int window = TextToInt(*handle);
            if (window >= 0) {
                line.handBack = true;
                line.handBackWindow = static_cast<HWND>(window);
            }
        } catch (const EConvertError&) {
        }
    }
    return line;
}

// Reading the command line. A handle that is not a decimal number, or a negative one,
// asks for no hand-back, silently.
#include "configui/main/CommandLine.h"

#include "catalogue/TextUtils.h"
#include "toolkit/sysutils/SysUtils.h"

TCommandLine ReadCommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    TCommandLine line;
    const std::string& last = arguments.empty() ? program : arguments.back();
    line.screenSaverSettingsMode = UpperCase(last) == "/SCREENSAVER";
    if (arguments.size() == 2 && UpperCase(arguments[0]) == "CONFIG") {
        try {
            const int window = TextToInt(arguments[1]);
            if (window >= 0) {
                line.handBack = true;
                line.handBackWindow = static_cast<HWND>(window);
            }
        } catch (const EConvertError&) {
        }
    }
    return line;
}

/*
 * Reads the screen saver's settings from the ScreenSaver section under the settings root in
 * HKEY_CURRENT_USER. Each call opens the section read-only and afresh, so values written since the
 * last call are picked up. A missing section, or a value of the wrong type, gives the defaults: no
 * file and placement 0, or ending on mouse movement.
 */
#include "screensaver/SaverSettings.h"

#include "catalogue/SettingsNames.h"
#include "platform/log/Log.h"
#include "platform/text/AsciiCase.h"
#include "toolkit/registry/TRegistry.h"
#include "toolkit/sysutils/SysUtils.h"

namespace parlune::screensaver {

SaverPicture readSaverPicture() {
    using namespace parlune::names;
    SaverPicture picture;
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // With no section the file stays empty; loadSaverPicture then cannot open it, and the screen
    // stays black.
    if (!registry.OpenKeyReadOnly(std::string(kSettingsRoot) + "\\" + kScreenSaver)) return picture;
    try {
        picture.file = registry.ReadString(kScreenSaverFilename);
        // Text that is not a number reads as placement 0, which centres the picture.
        picture.displayType = TryStrToInt(registry.ReadString(kScreenSaverDisplayType)).value_or(0);
    } catch (const ERegistryException& error) {
        // A value of another type: nothing to show.
        parlune::log::warn("screen saver: the picture to show cannot be read: {}", error.what());
    }
    return picture;
}

bool readEndOnMouseMove() {
    using namespace parlune::names;
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(std::string(kSettingsRoot) + "\\" + kScreenSaver)) return true;
    try {
        // The movement setting is on unless the value is present and reads other than "True".
        if (!registry.ValueExists(kDeactivateOnMouseMove)) return true;
        return parlune::platform::asciiSameText(registry.ReadString(kDeactivateOnMouseMove), "True");
    } catch (const ERegistryException& error) {
        // A value of another type: the default.
        parlune::log::warn("screen saver: \"{}\" cannot be read: {}", kDeactivateOnMouseMove, error.what());
        return true;
    }
}

}  // namespace parlune::screensaver

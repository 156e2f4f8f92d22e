// metafile_request: writes one conversion request into the settings store of PARLUNE_ROOT
// as the player writes one for a wallpaper: the source fitted to the screen keeping its
// ratio, by the plain stretch.
//   metafile_request <source> <target>
#include <cstdio>
#include <string>

#include "catalogue/ConvertRequest.h"
#include "catalogue/SettingsNames.h"
#include "toolkit/registry/TRegistry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: metafile_request <source> <target>\n");
        return 2;
    }
    namespace R = ConvertRequest;
    TRegistry registry;
    registry.OpenKey(std::string("\\") + parlune::names::kSettingsRoot + "\\" + R::kSection, true);
    registry.WriteString(R::kComplete, "False");
    registry.WriteString(R::kFromFileName, argv[1]);
    registry.WriteString(R::kToFileName, argv[2]);
    registry.WriteString(R::kEffectType, "1");  // resize
    registry.WriteString(R::kNewWidth, "0");
    registry.WriteString(R::kNewHeight, "0");
    registry.WriteString(R::kFilterType, "0");
    registry.WriteString(R::kMaintainAspectRatio, "1");
    registry.WriteString(R::kBitMapObjectHandle, "0");
    return 0;
}

// A stand-in for the converter in the wallpaper tests: it logs the request it finds in
// "Data" (one line, fields separated by "|") to $FAKE_CONVERT_LOG, then, as
// $FAKE_CONVERT_MODE says, writes a small bitmap to the output ("write", the default),
// an empty file ("empty") or nothing ("none"), and answers "Complete" = "True" unless the
// mode is "silent". $FAKE_CONVERT_DELAY_MS makes it take that long before it answers.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/ConvertRequest.h"
#include "catalogue/SettingsNames.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/BmpFile.h"
#include "toolkit/registry/TRegistry.h"

int main() {
    namespace cr = ConvertRequest;
    const char* modeVariable = std::getenv("FAKE_CONVERT_MODE");
    const std::string mode = modeVariable ? modeVariable : "write";
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    const std::string data = std::string("\\") + parlune::names::kSettingsRoot + "\\" + cr::kSection;
    if (!registry.OpenKey(data, true)) return 1;
    auto value = [&](const char* name) { return registry.ValueExists(name) ? registry.ReadString(name) : "<absent>"; };

    const std::string to = value(cr::kToFileName);
    if (const char* log = std::getenv("FAKE_CONVERT_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << value(cr::kFromFileName) << '|' << to << '|' << value(cr::kEffectType) << '|' << value(cr::kNewWidth)
            << '|' << value(cr::kNewHeight) << '|' << value(cr::kFilterType) << '|' << value(cr::kMaintainAspectRatio)
            << '\n';
    }
    if (mode == "write") {
        TBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 12; ++x) picture.ScanLine(y)[x] = static_cast<std::uint8_t>(40 * y + x);
        const std::vector<std::uint8_t> bytes = writeBmpFile(picture);
        std::ofstream(to, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    } else if (mode == "empty") {
        std::ofstream(to, std::ios::binary | std::ios::trunc);
    }
    if (const char* delay = std::getenv("FAKE_CONVERT_DELAY_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
    if (mode != "silent") registry.WriteString(cr::kComplete, "True");
    return 0;
}

// Fuzz target: the picture box loading, painting and saving whatever a file holds. The
// first bytes choose the extension (which picks the graphic class), the box's size and
// its placement options; the rest is the file.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "convert/picturebox/AdvImage.h"

namespace {

const char* const kExtensions[] = {".jpg", ".gif", ".bmp", ".JPG"};

std::string scratchFile(const char* extension) {
    const auto name = "parlune-fuzz-picturebox-" + std::to_string(::getpid()) + extension;
    return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::string path = scratchFile(kExtensions[data[0] % 4]);
    const std::string out = scratchFile(".out.bmp");
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 4, 1, size - 4, file);
        std::fclose(file);
    } else {
        return 0;
    }
    TAdvImage box;
    box.SetBounds(0, 0, 1 + data[2] % 200, 1 + data[3] % 200);
    box.SetStretchRatio(data[1] & 1);
    box.SetCenterView(data[1] & 2);
    box.SetShowFrame3D(data[1] & 4);
    box.SetJPEGPixelFormat(data[1] & 8 ? jf8Bit : jf24Bit);
    box.SetShowEmptyLabel(data[1] & 16);
    if (data[1] & 32) box.SetCaption("caption under the picture");
    try {
        box.LoadFromFile(path);
        box.Paint();
        if (box.Picture().Graphic() != nullptr) box.SaveAsBitmap(out);
    } catch (const std::exception&) {
        // Refusals are fine; crashes and hangs are what this looks for.
    }
    std::remove(path.c_str());
    std::remove(out.c_str());
    return 0;
}

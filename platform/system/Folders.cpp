// Folders of the emulated machine below the data root, and the running program's folder.
#include "platform/system/Folders.h"

#include <cstring>
#include <string>
#include <system_error>

#include "platform/root/DataRoot.h"

namespace parlune::platform {
namespace {

// Errors from create_directories are dropped and the path is returned either way; copyOut's
// directory check is what notices a folder that could not be made.
std::filesystem::path madeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

// With "/r/windows" (10 bytes), a size of 11 or more gets the text and returns 10; a size of 10 or
// less, or a null buffer, copies nothing and returns 11, the size needed with the zero.
UINT copyOut(const std::filesystem::path& folder, char* buffer, UINT size) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return 0;
    const std::string text = folder.string();
    if (text.size() + 1 > size || buffer == nullptr)
        return static_cast<UINT>(text.size() + 1);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<UINT>(text.size());
}

}  // namespace

std::filesystem::path windowsFolder() {
    return madeFolder(dataRoot() / "windows");
}

std::filesystem::path systemFolder() {
    return madeFolder(dataRoot() / "windows" / "system");
}

std::filesystem::path runningProgramPath() {
    std::error_code error;
    // /proc/self/exe is a symbolic link to the running executable, so reading it gives its path
    // whatever argv[0] says.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::filesystem::path runningProgramFolder() {
    return runningProgramPath().parent_path();
}

}  // namespace parlune::platform

UINT GetWindowsDirectory(char* buffer, UINT size) {
    return parlune::platform::copyOut(parlune::platform::windowsFolder(), buffer, size);
}

UINT GetSystemDirectory(char* buffer, UINT size) {
    return parlune::platform::copyOut(parlune::platform::systemFolder(), buffer, size);
}

// The Windows and system folders through the platform calls, with the trailing "/".
#include "catalogue/SystemFolders.h"

#include "platform/root/DataRoot.h"
#include "platform/system/Folders.h"

namespace {

// The folder in a 256-character buffer, as the programs have always asked for it; a root
// whose path is longer than that still gives the whole folder rather than a cut one.
// When the folder cannot be made, its path is still given (never "/" alone, which would
// send a converted picture to the top of the file system).
std::string folderText(UINT (*call)(char*, UINT), const std::filesystem::path& intended) {
    std::string buffer(256, '\0');
    UINT length = call(buffer.data(), 255);
    if (length >= 255) {
        buffer.assign(length + 1, '\0');
        length = call(buffer.data(), length + 1);
    }
    buffer.resize(length < buffer.size() ? length : 0);
    if (buffer.empty())
        buffer = intended.string();
    if (buffer.empty() || buffer.back() != '/')
        buffer += '/';
    return buffer;
}

}  // namespace

std::string WindowsDirectory() {
    return folderText(GetWindowsDirectory, parlune::platform::dataRoot() / "windows");
}

std::string SystemDirectory() {
    return folderText(GetSystemDirectory, parlune::platform::dataRoot() / "windows" / "system");
}

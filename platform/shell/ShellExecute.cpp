// The shell's open action: programs started detached (GLib's spawn from an intermediate
// process), everything else handed to the desktop's default application.
#include "platform/shell/ShellExecute.h"

#include <cerrno>
#include <csignal>
#include <cctype>
#include <unistd.h>

#include <glib.h>

#include "platform/log/Log.h"
#include "platform/shell/DefaultApplication.h"
#include "platform/system/Processes.h"
#include "platform/text/AsciiCase.h"

namespace parlune::platform {
namespace {

// Runs in the started program before it execs: the signal mask and dispositions are
// the program's own, not ours (only calls that are safe after fork).
void defaultSignals(gpointer) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
}

int errnoOf(const GError* error) {
    if (error == nullptr || error->domain != G_SPAWN_ERROR)
        return EINVAL;
    switch (error->code) {
    case G_SPAWN_ERROR_NOENT: return ENOENT;
    case G_SPAWN_ERROR_ACCES: return EACCES;
    case G_SPAWN_ERROR_PERM: return EPERM;
    case G_SPAWN_ERROR_NOEXEC: return ENOEXEC;
    case G_SPAWN_ERROR_ISDIR: return EISDIR;
    case G_SPAWN_ERROR_CHDIR: return ENOTDIR;
    default: return EINVAL;
    }
}

}  // namespace

int startDetached(const std::filesystem::path& program, const std::vector<std::string>& argv,
                  const std::filesystem::path& folder) {
    if (program.empty() || argv.empty())
        return EINVAL;
    std::vector<std::string> args = argv;
    args.front() = program.string();  // GLib takes the program from argv[0]
    std::vector<char*> argPointers;
    for (auto& arg : args) argPointers.push_back(arg.data());
    argPointers.push_back(nullptr);
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib starts the program from an intermediate
    // process that it reaps at once: the program is nobody's child here.
    const gboolean started = g_spawn_async(folder.empty() ? nullptr : folder.c_str(), argPointers.data(), nullptr,
                                           G_SPAWN_DEFAULT, defaultSignals, nullptr, nullptr, &error);
    const int code = started ? 0 : errnoOf(error);
    if (error != nullptr)
        g_error_free(error);
    return code;
}

}  // namespace parlune::platform

namespace {

// "scheme:rest" with a scheme of two or more letters (one letter would be a drive).
bool looksLikeUrl(const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(ch) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

// Our programs are named without an extension ("parlune-player") or, the screen saver,
// with ".scr"; a document or a picture always has its extension. So the name tells a
// program, not the execute bit, which pictures on FAT, exFAT and NTFS media and on
// network shares carry too (and a "picture" that is really a script must not be run).
bool namedAsScreenSaver(const std::filesystem::path& path) {
    return parlune::platform::asciiLower(path.extension().string()) == ".scr";
}

bool isProgram(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    return namedAsScreenSaver(path) || (path.extension().empty() && ::access(path.c_str(), X_OK) == 0);
}

constexpr HINSTANCE kStarted = 42;

HINSTANCE openFailed(const std::string& file, const std::string& why, int code) {
    parlune::log::error("Cannot open \"{}\": {}", file, why);
    return static_cast<HINSTANCE>(code);
}

HINSTANCE opened(const std::string& file, const parlune::platform::OpenOutcome& outcome) {
    using Kind = parlune::platform::OpenOutcome::Kind;
    switch (outcome.kind) {
    case Kind::opened:
        return kStarted;
    case Kind::noSuchFile:
        return openFailed(file, outcome.why, SE_ERR_FNF);
    case Kind::noApplication:
        return openFailed(file, outcome.why, SE_ERR_NOASSOC);
    case Kind::failed:
        break;
    }
    return openFailed(file, outcome.why, SE_ERR_ACCESSDENIED);
}

std::string detachedFailureReason(int code, const std::filesystem::path& folder) {
    switch (code) {
    case ENOENT: return "there is no such file";
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case EISDIR: return "it is not a program this user may run";
    case ENOTDIR: return "its folder \"" + folder.string() + "\" cannot be entered";
    default: return "the system refused to start it";
    }
}

}  // namespace

HINSTANCE ShellExecute(HWND, const char*, const char* file, const char* parameters, const char* directory, int) {
    if (file == nullptr || *file == '\0')
        return openFailed("", "no file was named", SE_ERR_FNF);
    const std::string name = file;
    const std::filesystem::path folder = (directory != nullptr) ? directory : "";
    std::filesystem::path path = name;
    if (path.is_relative() && !folder.empty())
        path = folder / path;

    std::error_code error;
    // The child starts in folder, so its own path must not depend on where we are.
    path = std::filesystem::absolute(path, error);
    if (error || !std::filesystem::exists(path, error)) {
        if (looksLikeUrl(name))
            return opened(name, parlune::platform::openUrlWithDefaultApplication(name));
        if (namedAsScreenSaver(path)) {
            parlune::log::error("Cannot start \"{}\": there is no such file", path.string());
            return static_cast<HINSTANCE>(SE_ERR_FNF);
        }
        return openFailed(name, "there is no such file", SE_ERR_FNF);
    }
    if (!isProgram(path))
        return opened(path.string(), parlune::platform::openWithDefaultApplication(path));

    std::vector<std::string> argv{path.string()};
    if (parameters != nullptr)
        for (auto& word : parlune::platform::splitCommandLine(parameters))
            argv.push_back(std::move(word));
    const int code = parlune::platform::startDetached(path, argv, folder);
    if (code == 0)
        return kStarted;
    parlune::log::error("Cannot start \"{}\": {}", path.string(), detachedFailureReason(code, folder));
    return static_cast<HINSTANCE>(code == ENOENT ? SE_ERR_FNF : SE_ERR_ACCESSDENIED);
}

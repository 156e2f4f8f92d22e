// The recording stand-in: a shell script behind a desktop entry that writes its arguments
// to a file of its own (through a temporary name, so a reader never sees half of one) in
// the folder $PARLUNE_TEST_OPENER_LOG names, and does nothing without it. The desktop
// library (GIO) reads the applications once per process and then only follows changes it
// is told of later, so the registration is made once per test program, never changed,
// and waited for until this process sees it; each recorder has its own folder.
#include "tests/support/DesktopOpenerRecorder.h"

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/TestEnvironment.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

constexpr char kLogVariable[] = "PARLUNE_TEST_OPENER_LOG";

// The stand-in as two applications: one that takes links (a browser, a picture viewer),
// the default for the kinds of file and link the programs open; and one that takes only
// file names, the default for CSV tables (only tests open those).
struct StandIn {
    const char* entry;
    const char* fieldCode;
    std::vector<std::string> contentTypes;
    std::vector<std::string> schemes;
};
const std::vector<StandIn> kStandIns = {
    {"parlune-test-opener.desktop", "%U",
     {"text/html", "text/plain", "image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png",
      "image/vnd.zbrush.pcx", "image/wmf", "image/emf", "inode/directory"},
     {"http", "https", "mailto", "ftp"}},
    {"parlune-test-file-opener.desktop", "%F", {"text/csv"}, {}},
};

fs::path environmentFolder(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') throw std::runtime_error(std::string(name) + " is not set");
    return value;
}

bool isEntry(GAppInfo* application, const char* entry) {
    const bool ours =
        application && g_app_info_get_id(application) && std::string(g_app_info_get_id(application)) == entry;
    if (application) g_object_unref(application);
    return ours;
}

// Whether this process's desktop library names the stand-ins for every kind.
bool standInsSeen() {
    for (const StandIn& standIn : kStandIns) {
        for (const auto& type : standIn.contentTypes)
            if (!isEntry(g_app_info_get_default_for_type(type.c_str(), FALSE), standIn.entry)) return false;
        for (const auto& scheme : standIn.schemes)
            if (!isEntry(g_app_info_get_default_for_uri_scheme(scheme.c_str()), standIn.entry)) return false;
    }
    return true;
}

void registerStandIn() {
    const fs::path folder = testRoot() / "desktop-opener";
    fs::create_directories(folder);
    const fs::path script = folder / "parlune-test-opener";
    std::ofstream(script) << "#!/bin/sh\n"
                             "log=\"$" << kLogVariable << "\"\n"
                             "[ -n \"$log\" ] && [ -d \"$log\" ] || exit 0\n"
                             "printf '%s\\n' \"$@\" > \"$log/.run-$$\" && mv \"$log/.run-$$\" \"$log/run-$(date +%s%N)-$$\"\n";
    fs::permissions(script, fs::perms::owner_all);

    const fs::path applications = environmentFolder("XDG_DATA_HOME") / "applications";
    fs::create_directories(applications);
    const fs::path config = environmentFolder("XDG_CONFIG_HOME");
    fs::create_directories(config);
    std::ofstream list(config / "mimeapps.list");
    list << "[Default Applications]\n";
    for (const StandIn& standIn : kStandIns) {
        std::string types;
        for (const auto& type : standIn.contentTypes) types += type + ";";
        for (const auto& scheme : standIn.schemes) types += "x-scheme-handler/" + scheme + ";";
        std::ofstream(applications / standIn.entry) << "[Desktop Entry]\n"
                                                       "Type=Application\n"
                                                       "Name=Parlune test opener\n"
                                                       "Exec=\"" << script.string() << "\" " << standIn.fieldCode << "\n"
                                                       "MimeType=" << types << "\n"
                                                       "NoDisplay=true\n";
        for (const auto& type : standIn.contentTypes) list << type << "=" << standIn.entry << "\n";
        for (const auto& scheme : standIn.schemes) list << "x-scheme-handler/" << scheme << "=" << standIn.entry << "\n";
    }
    list.close();

    // A process that looked before the files were there sees them once its file monitors
    // have told it (a folder made only now is looked for every few seconds).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!standInsSeen()) {
        if (std::chrono::steady_clock::now() > until)
            throw std::runtime_error("the desktop library never saw the stand-in default application");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

DesktopOpenerRecorder::DesktopOpenerRecorder() {
    static const bool registered = (registerStandIn(), true);
    (void)registered;
    static int count = 0;
    m_log = freshFolder("desktop-opener-log-" + std::to_string(++count));
    if (const char* saved = std::getenv(kLogVariable)) {
        m_hadLog = true;
        m_savedLog = saved;
    }
    setenv(kLogVariable, m_log.c_str(), 1);
}

DesktopOpenerRecorder::~DesktopOpenerRecorder() {
    if (m_hadLog)
        setenv(kLogVariable, m_savedLog.c_str(), 1);
    else
        unsetenv(kLogVariable);
}

std::vector<std::vector<std::string>> DesktopOpenerRecorder::runs() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(m_log, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind("run-", 0) == 0) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::vector<std::vector<std::string>> result;
    for (const auto& file : files) result.push_back(linesOf(file));
    return result;
}

bool DesktopOpenerRecorder::ran() const { return !runs().empty(); }

std::vector<std::string> DesktopOpenerRecorder::waitForRun() const {
    for (int i = 0; i < 500 && !ran(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto all = runs();
    return all.empty() ? std::vector<std::string>{} : all.front();
}

std::string DesktopOpenerRecorder::uri(const std::filesystem::path& path) {
    gchar* text = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    const std::string result = text ? text : "";
    g_free(text);
    return result;
}

}  // namespace parlune::test

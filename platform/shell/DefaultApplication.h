// Opening documents, pictures, folders and links with the application the desktop has
// chosen for them (the freedesktop.org MIME associations, read through GIO), never by
// running the file itself. No xdg-open or other helper program needs to be installed.
#pragma once

#include <filesystem>
#include <string>

namespace parlune::platform {

struct OpenOutcome {
    enum class Kind {
        opened,         // handed to the application, which was started
        noSuchFile,     // the file is not there
        noApplication,  // the desktop names no application for its kind
        failed,         // the application could not be started
    };
    Kind kind = Kind::failed;
    // Why it did not open, in words a user can act on; empty when opened.
    std::string why;
};

// Opens an existing local file (a document, a picture, a folder) with the default
// application for its content type. A fragment (without "#") is added to the URI handed
// over, when the application takes URIs (a browser shows the page at that anchor); one
// that only takes file names gets the file alone.
OpenOutcome openWithDefaultApplication(const std::filesystem::path& file, const std::string& fragment = {});

// Opens a URL ("scheme:...") with the default application for its scheme; a file: URL
// opens its local file as above, with its fragment.
OpenOutcome openUrlWithDefaultApplication(const std::string& url);

}  // namespace parlune::platform

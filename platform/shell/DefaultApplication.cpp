// The desktop's default applications through GIO: the content type of a file (its name,
// then its first bytes) or the scheme of a URL chooses the application, as the user's
// mimeapps.list and the installed desktop entries say. GIO starts the application
// detached (it is not our child, so no zombie stays behind it).
#include "platform/shell/DefaultApplication.h"

#include <gio/gio.h>

#include <memory>
#include <system_error>

#include "platform/glib/GlibHandles.h"
#include "platform/text/AsciiCase.h"

namespace parlune::platform {
namespace {

struct GFree {
    void operator()(void* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFree>;

OpenOutcome opened() { return {OpenOutcome::Kind::opened, {}}; }

std::string applicationName(GAppInfo* application) {
    const char* name = g_app_info_get_name(application);
    return name ? name : "the default application";
}

OpenOutcome launchFailure(GAppInfo* application, GError* error) {
    GErrorPtr failure(error);
    return {OpenOutcome::Kind::failed,
            "\"" + applicationName(application) + "\" could not be started: " + messageOf(failure.get(), "no reason given")};
}

// A file link's host: none, "localhost" or this computer's own name.
bool isThisComputer(const char* host) {
    if (host == nullptr || *host == '\0') return true;
    const std::string name = asciiLower(host);
    return name == "localhost" || name == asciiLower(g_get_host_name());
}

// Hands one URI to the application.
OpenOutcome launchUri(GAppInfo* application, const std::string& uri) {
    GList item{const_cast<char*>(uri.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    if (!g_app_info_launch_uris(application, &item, nullptr, &error)) return launchFailure(application, error);
    return opened();
}

}  // namespace

OpenOutcome openWithDefaultApplication(const std::filesystem::path& file, const std::string& fragment) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return {OpenOutcome::Kind::noSuchFile, "there is no such file"};

    GObjectPtr<GFile> target(g_file_new_for_path(file.c_str()));
    GError* error = nullptr;
    GObjectPtr<GFileInfo> info(
        g_file_query_info(target.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &error));
    if (!info) {
        GErrorPtr failure(error);
        return {OpenOutcome::Kind::failed, "its kind cannot be told: " + messageOf(failure.get(), "no reason given")};
    }
    const char* type = g_file_info_get_content_type(info.get());
    const std::string contentType = type ? type : "application/octet-stream";
    GObjectPtr<GAppInfo> application(g_app_info_get_default_for_type(contentType.c_str(), FALSE));
    if (!application)
        return {OpenOutcome::Kind::noApplication, "the desktop has no application for " + contentType + " files"};

    if (g_app_info_supports_uris(application.get())) {
        GText uri(g_file_get_uri(target.get()));
        return launchUri(application.get(), fragment.empty() ? uri.get() : std::string(uri.get()) + "#" + fragment);
    }
    // An application that takes only file names gets the file; an anchor has no place there.
    GList item{target.get(), nullptr, nullptr};
    if (!g_app_info_launch(application.get(), &item, nullptr, &error)) return launchFailure(application.get(), error);
    return opened();
}

OpenOutcome openUrlWithDefaultApplication(const std::string& url) {
    GText parsed(g_uri_parse_scheme(url.c_str()));
    if (!parsed) return {OpenOutcome::Kind::failed, "it is not a link"};
    const std::string scheme = asciiLower(parsed.get());

    if (scheme == "file") {
        // GIO's own lookup of a file URL refuses an anchor; the file chooses the
        // application, which then gets the whole link.
        const std::size_t hash = url.find('#');
        const std::string location = url.substr(0, hash);
        char* host = nullptr;
        GText path(g_filename_from_uri(location.c_str(), &host, nullptr));
        GText hostName(host);
        if (!path || !isThisComputer(hostName.get()))
            return {OpenOutcome::Kind::failed, "it is not a link to a file on this computer"};
        return openWithDefaultApplication(path.get(), hash == std::string::npos ? "" : url.substr(hash + 1));
    }

    GObjectPtr<GAppInfo> application(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
    if (!application) return {OpenOutcome::Kind::noApplication, "the desktop has no application for " + scheme + ": links"};
    return launchUri(application.get(), url);
}

}  // namespace parlune::platform

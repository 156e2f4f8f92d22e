#include "setup/InstallFolderCheck.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <iterator>
#include <set>

#include "setup/SetupNames.h"
#include "setup/UninstallLog.h"
#include "setup/UninstallScope.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one path; more, and the install fails anyway.
constexpr int kMostLinks = 40;

// Whether the group is the user's own: the user's primary group, of the user's name, with
// no member but the user (as systems that give each user a group of their own make it).
bool isUsersOwnGroup(gid_t group, uid_t user) {
    std::vector<char> buffer(1 << 14);
    passwd account{};
    passwd* foundAccount = nullptr;
    while (::getpwuid_r(user, &account, buffer.data(), buffer.size(), &foundAccount) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!foundAccount || account.pw_gid != group) return false;
    const std::string name = account.pw_name;
    std::vector<char> groupBuffer(1 << 14);
    struct group entry {};
    struct group* foundGroup = nullptr;
    while (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup) == ERANGE &&
           groupBuffer.size() < (1u << 20))
        groupBuffer.resize(groupBuffer.size() * 2);
    if (!foundGroup || name != entry.gr_name) return false;
    for (char** member = entry.gr_mem; member && *member; ++member)
        if (name != *member) return false;
    return true;
}

bool ownedByUserOrRoot(const struct stat& info) { return info.st_uid == ::geteuid() || info.st_uid == 0; }

// Whether anyone but the user may add, rename or remove entries of the folder.
bool othersMayWrite(const struct stat& info) {
    if (info.st_mode & S_IWOTH) return true;
    return (info.st_mode & S_IWGRP) && !isUsersOwnGroup(info.st_gid, ::geteuid());
}

// What is wrong with one folder on the way, which the install folder is (isTarget) or lies in.
std::optional<std::string> whyNot(const fs::path& folder, const struct stat& info, bool isTarget) {
    const std::string where = "It lies in " + folder.string() + ", which";
    if (!ownedByUserOrRoot(info))
        return isTarget ? std::string("The folder belongs to another user.") : where + " belongs to another user.";
    if (!othersMayWrite(info) || (!isTarget && (info.st_mode & S_ISVTX))) return std::nullopt;
    return isTarget ? std::string("Other users can write into the folder.") : where + " other users can write into.";
}

std::vector<std::string> partsOf(const fs::path& path) {
    std::vector<std::string> parts;
    for (const auto& part : path.relative_path()) parts.push_back(part.string());
    return parts;
}

// The install's names in the install folder: its own files and the log.
std::vector<std::string> installFolderNames() {
    std::vector<std::string> names(std::begin(kInstallFiles), std::end(kInstallFiles));
    names.push_back(kUninstallLog);
    return names;
}

bool isInstallFile(const std::string& name) {
    return std::find(std::begin(kInstallFiles), std::end(kInstallFiles), name) != std::end(kInstallFiles);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

std::optional<std::string> whyOthersCouldChange(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return std::nullopt;
    // Walks the path as the kernel resolves it, checking every folder it passes through.
    std::deque<std::string> pending;
    for (auto& part : partsOf(fs::path(folder))) pending.push_back(std::move(part));
    fs::path at = "/";
    struct stat info {};
    if (::stat("/", &info) != 0) return std::nullopt;
    if (auto why = whyNot(at, info, pending.empty())) return why;
    int links = 0;
    while (!pending.empty()) {
        const std::string name = pending.front();
        pending.pop_front();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            at = at.parent_path();
            continue;
        }
        const fs::path next = at / name;
        // Missing: the install makes the rest in the folder reached, which was checked.
        // Anything else that cannot be passed makes the install fail by itself.
        if (::lstat(next.c_str(), &info) != 0) return std::nullopt;
        if (S_ISLNK(info.st_mode)) {
            if (!ownedByUserOrRoot(info)) return "It lies in " + next.string() + ", a link of another user's.";
            std::error_code error;
            const fs::path target = fs::read_symlink(next, error);
            if (error || ++links > kMostLinks) return std::nullopt;
            const auto parts = partsOf(target);
            pending.insert(pending.begin(), parts.begin(), parts.end());
            if (target.is_absolute()) at = "/";
            continue;
        }
        if (!S_ISDIR(info.st_mode)) return std::nullopt;
        at = next;
        if (auto why = whyNot(at, info, pending.empty())) return why;
    }
    return std::nullopt;
}

std::vector<std::string> clashingNames(const std::string& folder, const std::string& sourceFolder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    const fs::path here = UninstallScope::resolved(folder);
    const std::string log = folder + "/" + kUninstallLog;

    // What the folder's log lists as its own; whether it is a log an install there wrote.
    std::set<std::string> listed;
    bool installsLog = false;
    struct stat logInfo {};
    if (::lstat(log.c_str(), &logInfo) == 0 && S_ISREG(logInfo.st_mode)) {
        if (const auto entries = readUninstallLog(log)) {
            for (const auto& entry : *entries) {
                const fs::path path(entry.path);
                if (entry.kind == LogEntry::Kind::Dir && !here.empty() && UninstallScope::resolved(entry.path) == here) {
                    installsLog = true;
                } else if (entry.kind == LogEntry::Kind::File && path.has_filename() &&
                           isInstallFile(path.filename().string()) &&
                           UninstallScope::resolved(path.parent_path().string()) == here && !here.empty()) {
                    listed.insert(path.filename().string());
                    installsLog = true;
                }
            }
        }
    }

    std::vector<std::string> clashes;
    for (const auto& name : installFolderNames()) {
        const std::string path = folder + "/" + name;
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) continue;
        if (S_ISDIR(entry.st_mode)) {
            clashes.push_back(name + " (a folder)");
        } else if (!S_ISREG(entry.st_mode)) {
            clashes.push_back(name);
        } else if (name == kUninstallLog) {
            if (!installsLog) clashes.push_back(name);
        } else if (!listed.count(name) && !sameFile(path, sourceFolder + "/" + name)) {
            clashes.push_back(name);
        }
    }
    return clashes;
}

void checkInstallFolder(const std::string& folder, const std::string& sourceFolder) {
    const std::string refusal = "Setup will not install into " + folder + ".\n";
    if (const auto why = whyOthersCouldChange(folder))
        throw EInstallFolderRefused(refusal + *why +
                                    "\nOthers could then replace the programs that your login starts. Choose a folder "
                                    "of your own that only you can write into.");
    const auto clashes = clashingNames(folder, sourceFolder);
    if (clashes.empty()) return;
    std::string text =
        refusal + "It holds these under the names of Parlune's own files, and no earlier install into it made them:";
    for (const auto& name : clashes) text += "\n" + name;
    throw EInstallFolderRefused(text + "\nMove them elsewhere or choose another folder.");
}

}  // namespace parlune::setup

// The file utilities the installer uses: a byte copy that keeps the file's permission
// bits, and folder creation that tells which folders it made.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/sysutils/Exceptions.h"

namespace parlune::setup {

// Copies the file source to destination (a file name, or a folder that then receives the
// file under its own name). An existing destination is replaced whole, never written
// through: the copy goes to a temporary file beside it that is renamed over it, so a
// running program or a link at the destination is not disturbed. The permission bits go
// with the copy (a program stays executable). A destination that is the source file
// itself is left alone. The temporary file is ".<name>.XXXXXX" (six letters or digits),
// locked while it is written, so what a copy killed midway left can be told from a copy
// still going (see CopyLeftovers.h). Raises EFOpenError "Cannot open file <source>" when
// the source cannot be read or is no regular file (a folder, a pipe: never waited on),
// EFCreateError "Cannot create file <destination>" when the copy cannot be written.
void copyFile(const std::string& source, const std::string& destination);

// Writes text as the file path with the permission bits mode, replacing what is there the
// same way copyFile does. Raises EFCreateError "Cannot create file <path>".
void writeFile(const std::string& path, const std::string& text, unsigned mode);

// The whole file, when it is a regular file that can be read and holds at most maxBytes;
// nothing otherwise. Anything else (a pipe, a device) is not waited on.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

// Makes folder and every missing parent, none of them writable by anyone but the user
// (whatever the umask lets through): another user who could write into a folder of
// programs could replace them. Returns the folders it made, outermost first
// (none when the folder was there). Raises EFCreateError "Unable to create directory
// <folder>" when a folder cannot be made or the path names something else; the folders
// it made before then are removed again.
std::vector<std::string> forceDirectories(const std::string& folder);

// The folders forceDirectories (folder) would make now, outermost first.
std::vector<std::string> missingFolders(const std::string& folder);

// Replaceable system calls, so a test can make a write fail as a full disk does
// (production code never changes them).
struct FileSeams {
    // Writes the bytes of a copy or of a replaced file; returns what write(2) returns.
    ssize_t (*write)(int fd, const void* data, std::size_t size);
};
FileSeams& fileSeams();

}  // namespace parlune::setup

// Writing the converted picture so that the target is never seen half written: the data
// goes to a fresh file beside the target, which is then renamed over it.
#pragma once

#include <functional>
#include <string>

// Calls write with the path of a new, empty temporary file in the target's folder, then
// renames it over target. When write raises, or the rename fails, the temporary file is
// removed, the target stays as it was, and the exception (EWriteError for the rename)
// passes to the caller.
void WriteReplacing(const std::string& target, const std::function<void(const std::string& path)>& write);

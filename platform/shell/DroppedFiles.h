// Files and folders dropped from a file manager: the drag carries them as a URI list
// ("text/uri-list", RFC 2483: one URI a line, CR LF between lines, "#" lines comments),
// each a file URI with its path percent-encoded (RFC 8089). This turns such a list into
// the local paths it names, in the order given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlune::platform {

// The path of every "file:" URI of this machine (no host, or "localhost"), decoded to
// its bytes as the file system names it; URIs of other schemes or hosts are left out.
std::vector<std::string> droppedFilePaths(std::string_view uriList);

}  // namespace parlune::platform

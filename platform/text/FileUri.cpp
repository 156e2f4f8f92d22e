// A path as a file:// URI, percent-encoded with the platform's one encoder.
#include "platform/text/FileUri.h"

#include "platform/text/PercentEncoding.h"

namespace parlune::platform {

std::string fileUri(const std::string& path) { return "file://" + percentEncode(path, "/"); }

}  // namespace parlune::platform

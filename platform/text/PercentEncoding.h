// Percent-encoding (RFC 3986, section 2.1): every byte outside the unreserved characters
// (A-Z a-z 0-9 - . _ ~) and outside keep is written as "%" and two upper-case hex digits.
// File URIs and trash records keep "/"; a file name made from any text keeps nothing more,
// so two different texts never give the same name.
#pragma once

#include <string>
#include <string_view>

namespace parlune::platform {

std::string percentEncode(std::string_view text, std::string_view keep = {});
// The bytes a percent-encoded text stands for: each "%" and two hex digits (either case)
// becomes that byte; a "%" without two hex digits after it stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace parlune::platform

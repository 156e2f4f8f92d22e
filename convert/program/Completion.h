// The converter's answer to its callers, given after every run, failed or not: the
// player command 40 to the window named in the request, then "Complete" = "True". The
// player acts on the message, the settings program polls "Complete"; the message always
// goes first, so whoever sees "Complete" knows the message is already on its way.
#pragma once

#include <cstdint>

class TRegistry;

void SignalCompletion(TRegistry& registry, std::uint32_t window);

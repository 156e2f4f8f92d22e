// The values other desktop software would have put in the registry and that the
// programs read: the shell's folders and the desktop's wallpaper settings, made from
// this user's XDG folders. Written at first use where absent ("MenuFont" stays absent).
#pragma once

#include <vector>

#include "platform/registry/Store.h"

namespace parlune::registry {

std::vector<SeedValue> systemSeeds();

}  // namespace parlune::registry

// Changing the display method of every picture selected in the main window: its
// placement, one of its effects, or its favourite mark. Each change is one write to the
// store for all the pictures together.
#pragma once

#include <cstdint>

// placement 0 centre, 1 tile, 2 stretch, 3 stretch keeping the aspect ratio. With no
// picture selected only the placement buttons are released.
void SetDisplayMethod(std::int32_t placement);
// k: 1 sharpen, 2 soften, 3 grey scale; each selected picture flips its own bit. With no
// picture selected only the effect buttons are released.
void ToggleEffect(std::int32_t k);
// Flips each selected picture's favourite mark and its icon, then rebuilds the favourites
// list; the applied group and picture become 1 (even with nothing selected).
void ToggleFavourite();

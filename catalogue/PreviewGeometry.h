// Where a picture goes in the preview: the preview is the desktop scaled down, so a
// picture of w x h on a screen of the given size is drawn at the same scale, centred,
// tiled, stretched or stretched keeping its aspect ratio. Sizes are worked out in single
// precision (the aspect ratio in double) and rounded half to even, as the desktop's own
// preview always has.
#pragma once

#include "catalogue/DisplayMethod.h"
#include "toolkit/graphics/GraphicsTypes.h"

struct TPreviewPlan {
    bool draw = false;     // false: nothing is drawn (no size, or placements 4 to 7)
    TRect rect;            // centre, stretch, aspect-keeping stretch: where the picture goes
    int tileWidth = 0;     // tile: the size of one tile, each at least 1 pixel
    int tileHeight = 0;
};

// w and h: the picture's size (0 or less plans nothing); screen and image sizes in pixels.
TPreviewPlan PlanPreview(TDisplayMethod placement, float w, float h, int screenWidth, int screenHeight,
                         int imageWidth, int imageHeight);

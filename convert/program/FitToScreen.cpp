// The converter's aspect-keeping fit, in double precision as the request's callers expect.
#include "convert/program/FitToScreen.h"

#include <cfenv>
#include <cmath>

TTargetSize FitToScreen(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight) {
    const double ratio = static_cast<double>(pictureWidth) / static_cast<double>(pictureHeight);
    int h = screenHeight;
    while (h >= 1 && h * ratio > screenWidth) --h;
    if (h < 0) h = 0;
    // nearbyint rounds by the current mode, which is to nearest with halves to even.
    std::fesetround(FE_TONEAREST);
    const double width = std::nearbyint(h * ratio);
    return {static_cast<int>(width), h};
}

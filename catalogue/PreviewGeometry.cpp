// The preview's arithmetic, apart from any drawing so that it can be checked case by case.
#include "catalogue/PreviewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// To the nearest integer, halves to the even neighbour.
int roundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

TPreviewPlan PlanPreview(TDisplayMethod placement, float w, float h, int screenWidth, int screenHeight,
                         int imageWidth, int imageHeight) {
    TPreviewPlan plan;
    if (!(w > 0 && h > 0) || screenWidth <= 0 || screenHeight <= 0) return plan;
    const float sx = static_cast<float>(screenWidth) / w;
    const float sy = static_cast<float>(screenHeight) / h;
    const float pw = static_cast<float>(imageWidth) / sx;
    const float ph = static_cast<float>(imageHeight) / sy;
    if (pw == 0 || ph == 0) return plan;
    const int x0 = static_cast<int>(std::trunc(imageWidth / 2.0 - pw / 2.0));
    const int y0 = static_cast<int>(std::trunc(imageHeight / 2.0 - ph / 2.0));

    switch (placementOf(placement)) {
    case dmCentre:
        plan.rect = Rect(x0, y0, roundEven(x0 + static_cast<double>(pw)), roundEven(y0 + static_cast<double>(ph)));
        break;
    case dmTile:
        // A tile that would be less than a pixel is drawn one pixel large: the tiling then
        // ends as for any other size.
        plan.tileWidth = std::max(1, static_cast<int>(std::trunc(pw)));
        plan.tileHeight = std::max(1, static_cast<int>(std::trunc(ph)));
        break;
    case dmStretch:
        plan.rect = Rect(0, 0, imageWidth, imageHeight);
        break;
    case dmRatioStretch: {
        const double ratio = static_cast<double>(pw) / static_cast<double>(ph);
        // The tallest whole height whose width at this ratio fits the preview.
        int f = imageHeight;
        while (f >= 1 && ratio * f > imageWidth) --f;
        if (f < 1) f = 0;
        const double x = imageWidth / 2.0 - ratio * f / 2.0;
        const double y = imageHeight / 2.0 - f / 2.0;
        plan.rect = Rect(roundEven(x), roundEven(y), roundEven(x + ratio * f), roundEven(y + f));
        break;
    }
    default:
        return plan;
    }
    plan.draw = true;
    return plan;
}

// Helpers of the processing tests: small 24-bit pictures from pixel values, a generated
// picture with smooth areas, edges and noise, pixel access, a digest of the pixels, and
// a stand-in view that records what the processing component asks of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/processing/ImageKitProc.h"
#include "imaging/processing/ImageKitViewLink.h"
#include "toolkit/graphics/Bitmap.h"

namespace parlune::test {

using Bgr = std::array<std::uint8_t, 3>;

TBitmap makePicture(int width, int height, const std::vector<Bgr>& pixelsTopDown);
TBitmap uniformPicture(int width, int height, Bgr colour);
// A deterministic picture: gradients, a hard-edged disc, stripes and a little noise.
TBitmap patternPicture(int width, int height, std::uint32_t seed = 1);

Bgr pixelAt(const TBitmap& picture, int x, int y);
// FNV-1a over the pixel bytes of every row (row padding excluded), with the size mixed in.
std::uint64_t pictureDigest(const TBitmap& picture);
std::string hex(std::uint64_t value);
bool samePixels(const TBitmap& a, const TBitmap& b);

class RecordingView : public ImageKitViewLink {
public:
    ~RecordingView() override;
    TBitmap& Bitmap() override { return picture; }
    void Update() override { events.push_back("Update"); }
    void ImageChange() override { events.push_back("ImageChange"); }
    bool SelectionPresent() const override { return selection; }
    int SelX1() const override { return sel[0]; }
    int SelY1() const override { return sel[1]; }
    int SelX2() const override { return sel[2]; }
    int SelY2() const override { return sel[3]; }
    void FreeNotification(TImageKitProc& proc) override;
    void RemoveFreeNotification(TImageKitProc& proc) override;

    TBitmap picture;
    std::vector<std::string> events;
    bool selection = false;
    std::array<int, 4> sel{-1, -1, -1, -1};
    std::vector<TImageKitProc*> listeners;
};

}  // namespace parlune::test

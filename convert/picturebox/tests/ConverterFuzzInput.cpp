// One fuzz input through the converter's two roads. The file's extension, chosen by the
// first byte, picks the road and the reader, as the converter's source name does: a plain
// ".jpg" without effects goes through the picture box (loaded, painted, saved); TIFF,
// PCX, GIF, BMP, metafiles, ".jpeg" and JPEG with effects go through the image component
// (loaded, its effects applied, fitted and resampled to a small screen with the chosen
// filter, saved as the converter saves it).
//
// Header (5 bytes), then the file:
//   [0] extension, an index into kExtensions
//   [1] the effect set (1 resize, 8 sharpen, 16 soften, 32 grey); bit 128 sends any
//       extension through the picture box, so the box's own formats are fuzzed too
//   [2] picture box: its options; image component: filter code (low 3 bits, 7 being
//       outside the table) and 8 = keep the aspect ratio
//   [3] [4] width and height of the box, or of the screen, 1 to 200
#include "convert/picturebox/tests/ConverterFuzzInput.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/picturebox/AdvImage.h"
#include "convert/program/ConvertJob.h"
#include "convert/program/FitToScreen.h"
#include "imaging/view/ImageKit.h"
#include "toolkit/graphics/Canvas.h"

namespace {

const char* const kExtensions[] = {".jpg", ".gif", ".bmp", ".JPG", ".tif", ".tiff",
                                   ".pcx", ".wmf", ".emf", ".jpeg", "",    ".PCX"};
constexpr std::size_t kHeader = 5;
// The effects and the resampling cost time in proportion to the picture, and a few bytes
// of GIF or PCX can make one of many megapixels: past this the input ends with its load,
// which is what such a picture has to show.
constexpr std::int64_t kMaxProcessedPixels = std::int64_t{1} << 20;

std::string scratchFile(const char* extension) {
    const auto name = "parlune-fuzz-convert-" + std::to_string(::getpid()) + extension;
    return (std::filesystem::temp_directory_path() / name).string();
}

void throughPictureBox(const std::string& path, const std::string& out, const std::uint8_t* h) {
    TAdvImage box;
    box.SetBounds(0, 0, 1 + h[3] % 200, 1 + h[4] % 200);
    box.SetStretchRatio(h[2] & 1);
    box.SetCenterView(h[2] & 2);
    box.SetShowFrame3D(h[2] & 4);
    box.SetJPEGPixelFormat(h[2] & 8 ? jf8Bit : jf24Bit);
    box.SetShowEmptyLabel(h[2] & 16);
    if (h[2] & 32) box.SetCaption("caption under the picture");
    box.LoadFromFile(path);
    box.Paint();
    if (box.Picture().Graphic() != nullptr) box.SaveAsBitmap(out);
}

// The converter's steps after the load, on a screen of the header's size.
void throughImageComponent(const std::string& path, const std::string& out, const std::uint8_t* h) {
    const int effects = h[1] & 0x7F;
    const TResampleFilter filter = FilterFromCode(h[2] & 7);
    int width = 1 + h[3] % 200;
    int height = 1 + h[4] % 200;
    TImageKit kit;
    kit.SetNColors(nc8bit);
    kit.SetAutoUndo(false);
    kit.LoadFromFile(path);
    const int pictureWidth = kit.Bitmap().Width();
    const int pictureHeight = kit.Bitmap().Height();
    if (pictureWidth <= 0 || pictureHeight <= 0) return;
    if (std::int64_t{pictureWidth} * pictureHeight > kMaxProcessedPixels) return;
    if (h[2] & 8) {
        const TTargetSize fit = FitToScreen(width, height, pictureWidth, pictureHeight);
        width = fit.Width;
        height = fit.Height;
    }
    if (SourceSuffix(path) == "BMP" && kit.Bitmap().PixelFormat() != pf24bit) {
        kit.Flip(fdHorizontal);
        kit.Flip(fdHorizontal);
    }
    if (effects & etSharpen) kit.ApplyFilter(defaultSharpenMatrix());
    if (effects & etSoften) kit.ApplyFilter(defaultSoftenMatrix());
    if (effects & etGreyScale) kit.ConvertToGray();
    std::unique_ptr<TBitmap> stretched;
    if (effects & etResize) {
        if (width <= 0 || height <= 0) return;
        if (filter != rfNone) {
            kit.Resample(width, height, filter);
        } else {
            stretched = std::make_unique<TBitmap>();
            stretched->SetSize(width, height);
            stretched->Canvas().StretchDraw({0, 0, width, height}, kit.Bitmap());
        }
    }
    if (stretched) stretched->SaveToFile(out);
    else kit.Bitmap().SaveToFile(out);
}

bool nonEmptyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

namespace parlune::fuzz {

ConverterOutcome convertFuzzInput(const std::uint8_t* data, std::size_t size) {
    ConverterOutcome outcome;
    if (size < kHeader) return outcome;
    const std::string path = scratchFile(kExtensions[data[0] % std::size(kExtensions)]);
    const std::string out = scratchFile(".out.bmp");
    std::remove(out.c_str());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + kHeader, 1, size - kHeader, file);
        std::fclose(file);
    } else {
        return outcome;
    }
    const bool plainJpeg = SourceSuffix(path) == "JPG" && data[1] == 0;
    outcome.road = plainJpeg || (data[1] & 0x80) ? ConverterRoad::PictureBox : ConverterRoad::ImageComponent;
    try {
        if (outcome.road == ConverterRoad::PictureBox) throughPictureBox(path, out, data);
        else throughImageComponent(path, out, data);
    } catch (const std::exception&) {
        // Refusals are fine; crashes and hangs are what this looks for.
    }
    outcome.written = nonEmptyFile(out);
    std::remove(path.c_str());
    std::remove(out.c_str());
    return outcome;
}

}  // namespace parlune::fuzz

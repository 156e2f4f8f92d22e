// The loading component's JPEG reader: libjpeg's defaults (full size, colour as blue,
// green, red, accurate DCT), the JFIF resolution turned into dots per inch, and every
// libjpeg error reported as "unrecognized JPeg - JPEG error #<n>". Warnings, such as a
// stream that ends before its end-of-image marker, are dropped: libjpeg pads the rest.
#include "imaging/jpeg/JpegFilter.h"

#include <cmath>

#include "toolkit/graphics/JpegDecoder.h"

namespace {

// Inches per centimetre, for JFIF density unit 2.
constexpr double kInchesPerCentimetre = 0.3937007874015748;

}  // namespace

std::unique_ptr<TBitmap> ReadJpegStream(TStream& stream, int& xDpi, int& yDpi) {
    JpegHeader header;
    std::unique_ptr<TBitmap> bitmap;
    try {
        bitmap = decodeJpeg(stream, JpegDecodeOptions{}, &header);
    } catch (const EJPEG& e) {
        throw EInvalidGraphic(std::string("unrecognized JPeg - ") + e.what());
    }
    switch (header.densityUnit) {
    case 0:  // aspect ratio only, yet reported as it is stored
    case 1:
        xDpi = header.xDensity;
        yDpi = header.yDensity;
        break;
    case 2:
        xDpi = static_cast<int>(std::trunc(header.xDensity * kInchesPerCentimetre));
        yDpi = static_cast<int>(std::trunc(header.yDensity * kInchesPerCentimetre));
        break;
    default:
        // No resolution: the out values keep what the caller had in them.
        break;
    }
    return bitmap;
}

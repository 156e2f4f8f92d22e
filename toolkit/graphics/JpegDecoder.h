// The one wrapper around libjpeg's decompressor. It reads a JPEG stream through a
// TStream and returns a TBitmap; no libjpeg type leaves JpegDecoder.cpp. libjpeg's errors
// become EJPEG ("JPEG error #<message number>"); its warnings are dropped, so a file
// that ends early still decodes with what libjpeg pads it with.
#pragma once

#include <memory>
#include <string>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Streams.h"

// A libjpeg error: "JPEG error #<libjpeg's message number>".
class EJPEG : public EInvalidGraphic {
public:
    EJPEG(int code, const std::string& text) : EInvalidGraphic(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

struct JpegDecodeOptions {
    // Output size 1/scaleDenominator of the image (1, 2, 4 or 8).
    int scaleDenominator = 1;
    // Decode to grey (one channel).
    bool grayscale = false;
    // An 8-bit palette picture: colour output quantised to 256 colours by libjpeg
    // (grey output takes a 256-step grey palette instead).
    bool eightBit = false;
    // libjpeg's fast integer DCT, plain upsampling and one-pass quantisation with an
    // ordered dither; otherwise the library's defaults (accurate DCT, smooth upsampling,
    // two-pass quantisation with Floyd-Steinberg dithering).
    bool bestSpeed = false;
};

struct JpegHeader {
    int width = 0;   // the image's own size
    int height = 0;
    int densityUnit = 0;  // JFIF: 0 aspect ratio only, 1 dots per inch, 2 dots per cm
    int xDensity = 1;
    int yDensity = 1;
};

// libjpeg's message numbers the callers and tests name.
int jpegMessageCodeNoSoi();       // not a JPEG stream (no start-of-image marker)
int jpegMessageCodeInputEmpty();  // the stream holds nothing at all
int jpegMessageCodeImageTooBig();

// Reads only the header, from the stream's position.
JpegHeader readJpegHeader(TStream& stream);

// Decodes the stream from its position. Colour output is 24-bit blue, green, red; grey
// output is widened to three equal bytes unless eightBit. CMYK files are converted to
// colour. Pictures above kMaxBitmapPixels raise EJPEG with the too-big message number.
// header, when given, receives the header. Exceptions of the stream itself pass unchanged.
std::unique_ptr<TBitmap> decodeJpeg(TStream& stream, const JpegDecodeOptions& options, JpegHeader* header = nullptr);

// Fuzz target for JPEG decoding: the reader with libjpeg's defaults, then the JPEG
// picture with settings taken from the input's last byte (scale, grey, 8 bits, speed).
// Any input either decodes or raises EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "imaging/jpeg/JpegFilter.h"
#include "toolkit/graphics/JpegDecoder.h"
#include "toolkit/graphics/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    try {
        // Pictures above a few megapixels only cost time and memory here.
        const JpegHeader header = readJpegHeader(stream);
        if (static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) > (1u << 22)) return 0;
    } catch (const EInvalidGraphic&) {
    }
    stream.SetPosition(0);
    int x = 0, y = 0;
    try {
        ReadJpegStream(stream, x, y);
    } catch (const EInvalidGraphic&) {
    }
    if (size == 0) return 0;
    const std::uint8_t settings = data[size - 1];
    stream.SetPosition(0);
    try {
        TJPEGImage jpeg;
        jpeg.LoadFromStream(stream);
        jpeg.SetScale(static_cast<TJPEGScale>(settings & 3));
        jpeg.SetGrayscale((settings & 4) != 0);
        jpeg.SetPixelFormat((settings & 8) ? jf8Bit : jf24Bit);
        jpeg.SetPerformance((settings & 16) ? jpBestSpeed : jpBestQuality);
        jpeg.DIBNeeded();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}

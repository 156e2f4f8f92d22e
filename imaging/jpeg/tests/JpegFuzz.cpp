// Fuzz target for the JPEG reader: any input either decodes or raises EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "imaging/jpeg/JpegFilter.h"
#include "toolkit/graphics/JpegDecoder.h"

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
    return 0;
}

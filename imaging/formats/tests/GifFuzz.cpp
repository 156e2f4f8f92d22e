// Fuzz target: any bytes through the GIF reader either decode or raise EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "imaging/formats/GifFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    try {
        int count = 0;
        TGifScreenInfo screen;
        TGifFrameInfo frame;
        const auto b = ReadGifStream(stream, 0, count, screen, frame);
        if (b) (void)b->Width();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}

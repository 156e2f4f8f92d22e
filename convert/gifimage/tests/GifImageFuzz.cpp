// Fuzzes the GIF picture: load, frame count, every frame composed, animation steps.
// Any exception of the library is a clean refusal; crashes and leaks are the findings.
#include <cstddef>
#include <cstdint>

#include "convert/gifimage/GifImage.h"
#include "toolkit/graphics/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Logical screens above a million pixels only cost the fuzzer time.
    if (size >= 10 && static_cast<std::uint32_t>(data[6] | (data[7] << 8)) * (data[8] | (data[9] << 8)) > (1u << 20))
        return 0;
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    TGIFImage picture;
    try {
        picture.LoadFromStream(stream);
        const int frames = picture.FrameCount();
        for (int i = 0; i < frames && i < 64; ++i) {
            picture.FrameBitmap();
            picture.NextFrame();
        }
        picture.SetFrameIndex(frames / 2);
        picture.FrameBitmap();
    } catch (const Exception&) {
    }
    return 0;
}

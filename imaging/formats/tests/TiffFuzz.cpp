// Fuzz target: any bytes through the TIFF reader either decode or raise EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "imaging/formats/TiffFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    try {
        int pages = 0, x = 0, y = 0;
        const auto b = ReadTiffStream(stream, 0, pages, x, y);
        if (b) (void)b->Width();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}

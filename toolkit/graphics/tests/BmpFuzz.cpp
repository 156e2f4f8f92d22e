// Fuzz target: any bytes through the bitmap reader either decode or raise EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "toolkit/graphics/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const TBitmap b = readBmpFile({data, size});
        (void)b.Width();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}

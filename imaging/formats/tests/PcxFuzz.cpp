// Fuzz target: any bytes through the PCX reader either decode or raise EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "imaging/formats/PcxFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    try {
        int x = 0, y = 0;
        const auto b = ReadPcxStream(stream, x, y, stream.Size());
        (void)b->Width();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}

// Fuzz target for metafiles: any input either raises EInvalidGraphic at load or loads
// and draws onto a small bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/graphics/Streams.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A picture that runs out of its drawing budget logs a line: with a data root that
    // cannot be made, the fuzzer's lines go to standard error only, not into a user's log.
    setenv("PARLUNE_ROOT", "/dev/null/no-data-root", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    TMetafile mf;
    try {
        mf.LoadFromStream(stream);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    TBitmap bitmap;
    bitmap.SetSize(48, 32);
    bitmap.Canvas().StretchDraw(Rect(0, 0, 48, 32), mf);
    return 0;
}

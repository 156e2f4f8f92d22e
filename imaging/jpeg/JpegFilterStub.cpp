// Placeholder until the libjpeg reader lands.
#include "imaging/jpeg/JpegFilter.h"

std::unique_ptr<TBitmap> ReadJpegStream(TStream&, int&, int&) {
    throw EInvalidGraphic("unrecognized JPeg - JPEG error #0");
}

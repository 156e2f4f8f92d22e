// Placeholders until the readers land: every file is refused with its format's text.
#include "imaging/formats/GifFilter.h"
#include "imaging/formats/PcxFilter.h"
#include "imaging/formats/TiffFilter.h"

// Each stub throws before touching its arguments, so the stream's position and the out-parameters
// stay as the caller left them.
std::unique_ptr<TBitmap> ReadGifStream(TStream&, int, int&, TGifScreenInfo&, TGifFrameInfo&) {
    throw EInvalidGraphic("unrecognized GIF");
}
// The file form opens no file at all.
std::unique_ptr<TBitmap> ReadGifFile(const std::string&, int, int&, TGifScreenInfo&, TGifFrameInfo&) {
    throw EInvalidGraphic("unrecognized GIF");
}
std::unique_ptr<TBitmap> ReadPcxStream(TStream&, int&, int&, std::int64_t) {
    throw EInvalidGraphic("unrecognized PCX");
}
std::unique_ptr<TBitmap> ReadPcxFile(const std::string&, int&, int&) {
    throw EInvalidGraphic("unrecognized PCX");
}
// TIFF is refused the same way, through its stream form only.
std::unique_ptr<TBitmap> ReadTiffStream(TStream&, int, int&, int&, int&) {
    throw EInvalidGraphic("unrecognized TIFF");
}

// Windows bitmap files for TBitmap: the platform's bitmap reader (platform/dib/DibFile.h,
// which says what damage is fatal and what is tolerated) decodes straight into the
// bitmap's own buffer, and its header writer comes before the bitmap's rows.
#include "toolkit/graphics/BmpFile.h"

#include "platform/dib/DibFile.h"
#include "toolkit/graphics/Streams.h"

namespace {

[[noreturn]] void invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

std::vector<std::uint8_t> bmpHeaders(const TBitmap& bitmap) {
    return parlune::platform::dibFileHeaders(bitmap.Width(), bitmap.Height(), DibFormatOf(bitmap.PixelFormat()),
                                             bitmap.Palette());
}

}  // namespace

TBitmap readBmpFile(std::span<const std::uint8_t> data, std::size_t* consumed) {
    try {
        const parlune::platform::DibFileLayout layout = parlune::platform::readDibFileLayout(data);
        TBitmap bmp;
        bmp.SetPixelFormat(PixelFormatOf(layout.format));
        if (!layout.palette.empty()) bmp.SetPalette(layout.palette);
        bmp.SetSize(layout.width, layout.height);
        const std::size_t end = parlune::platform::decodeDibFilePixels(data, layout, {bmp.Bits(), bmp.BitsSize()},
                                                                        bmp.RowBytes());
        if (consumed) *consumed = end;
        return bmp;
    } catch (const parlune::platform::DibFileError&) {
        invalid();
    } catch (const EOutOfResources&) {
        invalid();
    }
}

std::vector<std::uint8_t> writeBmpFile(const TBitmap& bitmap) {
    std::vector<std::uint8_t> out = bmpHeaders(bitmap);
    // The bitmap is stored as a bottom-up DIB already: its buffer is the file's pixel data.
    out.insert(out.end(), bitmap.Bits(), bitmap.Bits() + bitmap.BitsSize());
    return out;
}

void TBitmap::LoadFromStream(TStream& stream) {
    const std::int64_t start = stream.Position();
    const std::vector<std::uint8_t> data = stream.ReadRemaining();
    std::size_t consumed = 0;
    TBitmap loaded = readBmpFile(data, &consumed);
    stream.SetPosition(start + static_cast<std::int64_t>(consumed));
    takePicture(loaded);
    Changed();
}

void TBitmap::SaveToStream(TStream& stream) {
    // The pixel data goes straight from the bitmap's own buffer: a whole copy of a large
    // picture only to write it out would cost as much as the writing.
    const std::vector<std::uint8_t> headers = bmpHeaders(*this);
    stream.WriteBuffer(headers.data(), static_cast<std::int64_t>(headers.size()));
    stream.WriteBuffer(Bits(), static_cast<std::int64_t>(BitsSize()));
}

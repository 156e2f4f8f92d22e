// Parsing a GIF file into frames (GIF89a sections 17 to 27). The signature is not checked:
// a file with a damaged first six bytes still parses when the rest is well formed. A frame
// that fails ends the parse; the frames before it stay and the failure is kept. A file
// that ends inside a frame's image data (a download cut short) ends that data there: the
// frame stands with the pixels its bytes reach, the others index 0, and the parse ends at
// the end of the file as it does for a file without a trailer. A file that ends anywhere
// else (in the header, a colour table, an extension, a descriptor) fails its frame.
#include "convert/gifimage/GifData.h"

#include <algorithm>
#include <cstdio>

#include "convert/gifimage/EventGuard.h"
#include "convert/gifimage/GifDecoder.h"
#include "convert/gifimage/GifPlainText.h"
#include "toolkit/graphics/Graphic.h"

namespace {
constexpr std::uint8_t kExtensionIntroducer = 0x21;  // '!'
constexpr std::uint8_t kImageSeparator = 0x2C;       // ','
constexpr std::uint8_t kTrailer = 0x3B;              // ';'
constexpr std::int64_t kHeaderSize = 6;              // "GIF87a" or "GIF89a"

std::string hexByte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Writes decoded rows into an 8-bit bitmap.
class BitmapRows final : public TDecoder::RowSink {
public:
    explicit BitmapRows(TBitmap& bitmap) : m_bitmap(bitmap) {}
    void Row(int y, const std::uint8_t* indexes, int count) override {
        if (y < 0 || y >= m_bitmap.Height()) return;
        std::copy_n(indexes, std::min(count, m_bitmap.Width()), m_bitmap.ScanLine(y));
    }

private:
    TBitmap& m_bitmap;
};
}  // namespace

TGIFFrame::TGIFFrame(TGIFData& data) : m_data(data) {}

void TGIFFrame::freeze() {
    m_bitmap.OnChange = [](TGraphic*) {
        throw EInvalidGraphicOperation("Cannot modify TGIFFrame bitmap");
    };
}

void TGIFFrame::ParseFrame() {
    TStream& stream = *m_data.Stream;
    stream.Seek(-1, soCurrent);
    TQKOwnedObjectList<TGIFExtension> extensions;
    std::uint8_t next = readByte(stream);
    while (next == kExtensionIntroducer) {
        switch (readByte(stream)) {
        case TPlainTextExtension::Label: extensions.AddOwned(new TPlainTextExtension(stream)); break;
        case TGraphicControlExtension::Label: extensions.AddOwned(new TGraphicControlExtension(stream)); break;
        case TCommentExtension::Label: extensions.AddOwned(new TCommentExtension(stream)); break;
        case TApplicationExtension::Label: extensions.AddOwned(new TApplicationExtension(stream)); break;
        default: skipSubBlocks(stream); break;
        }
        next = readByte(stream);
    }
    if (next == kTrailer) {
        // Extensions with no image after them: a frame with an empty bitmap.
        stream.Seek(-1, soCurrent);
        freeze();
        return;
    }
    if (next != kImageSeparator)
        throw EInvalidGraphicOperation("Invalid GIF format seperator: $" + hexByte(next));
    const std::optional<TColorTable> table = readImage();

    for (int i = 0; i < extensions.Count(); ++i) {
        parlune::gifimage::runGuarded([&] {
            if (const auto* control = dynamic_cast<const TGraphicControlExtension*>(extensions.GetItem(i))) {
                Delay = control->Delay;
                // Methods 4 to 7 are undefined and treated as unspecified.
                const int method = control->Disposal();
                Disposal = method <= 3 ? static_cast<TGifDisposal>(method) : TGifDisposal::Unspecified;
                TransparentIndex = control->HasTransparency() ? control->TransparentIndex : -1;
            }
            if (const auto* text = dynamic_cast<const TPlainTextExtension*>(extensions.GetItem(i))) {
                if (std::optional<TGifPlainText> prepared = PreparePlainText(*text, table ? &*table : nullptr)) {
                    if (!m_data.TextFonts) m_data.TextFonts = std::make_unique<FontEngine>();
                    DrawPlainText(m_bitmap, Left, Top, *prepared, *m_data.TextFonts);
                    PlainTexts.push_back(std::move(*prepared));
                }
            }
            // Comments and application blocks are read and dropped.
        });
    }
    freeze();
}

std::optional<TColorTable> TGIFFrame::readImage() {
    TStream& stream = *m_data.Stream;
    const TImageDescriptor descriptor(stream, m_data.GlobalColorTable.get());
    const TRasterData raster(stream);
    Left = descriptor.Left;
    Top = descriptor.Top;

    const std::uint64_t bytes = CheckedPictureBytes(descriptor.Width, descriptor.Height, 8);
    if (m_data.FramePixelBytes > m_data.FrameByteLimit || bytes > m_data.FrameByteLimit - m_data.FramePixelBytes)
        throw EOutOfResources("The frames of this GIF picture are too large");
    // A code of at least three bits names at most 4096 pixels, so the raster bytes bound
    // the pixels the frame's data can reach. A descriptor claiming far more than that is
    // refused before its bitmap is made: four bytes of data must not cost hundreds of
    // megabytes.
    const std::uint64_t reachable = (std::uint64_t{raster.Bytes.size()} + 1) * 8 / 3 * 4096;
    if (std::uint64_t{descriptor.Width} * descriptor.Height > reachable)
        throw EOutOfResources("The frames of this GIF picture are too large");
    m_data.FramePixelBytes += bytes;

    m_bitmap.SetPixelFormat(pf8bit);
    m_bitmap.SetSize(descriptor.Width, descriptor.Height);
    if (const TColorTable* table = descriptor.ColorTable()) {
        auto palette = table->CreatePalette();
        if (!palette.empty()) m_bitmap.SetPalette(std::move(palette));
    }
    HasImage = true;
    std::optional<TColorTable> table;
    if (descriptor.ColorTable() != nullptr) table = *descriptor.ColorTable();
    // A file cut short before the data's code size holds no pixels: they all stay index 0.
    if (!raster.MinimumCodeSize) return table;
    const auto decoder = std::make_unique<TDecoder>(*raster.MinimumCodeSize, raster.Bytes);
    BitmapRows rows(m_bitmap);
    decoder->Decode(descriptor.Width, descriptor.Height, descriptor.Interlaced(), rows);
    return table;
}

void TGIFData::ParseData() {
    if (Frames) return;
    Frames = std::make_unique<TQKOwnedObjectList<TGIFFrame>>();
    try {
        parse();
    } catch (...) {
        m_parseError = std::current_exception();
        throw;
    }
}

void TGIFData::parse() {
    if (!Stream) return;
    TStream& stream = *Stream;
    stream.SetPosition(kHeaderSize);
    Width = readWord(stream);
    Height = readWord(stream);
    // Every frame is composed on the logical screen, which the picture fills with its
    // background first: a screen far larger than anything the file could draw on it (more
    // than 16384 pixels for each of its bytes) is refused, so a few bytes cannot make the
    // picture box paint hundreds of megabytes.
    if (std::uint64_t{Width} * Height > (static_cast<std::uint64_t>(std::max<std::int64_t>(stream.Size(), 0)) + 1) * 16384)
        throw EOutOfResources("The logical screen of this GIF picture is too large");
    Packed = readByte(stream);
    BackgroundIndex = readByte(stream);
    AspectByte = readByte(stream);
    GlobalColorTable.reset();
    if (Packed & 0x80) GlobalColorTable = std::make_unique<TColorTable>(colorTableBytes(Packed), stream);

    for (std::uint8_t next = readByte(stream); next != kTrailer; next = readByte(stream)) {
        auto frame = std::make_unique<TGIFFrame>(*this);
        frame->ParseFrame();
        Frames->AddOwned(frame.release());
    }
}

int TGIFData::GIFFrameCount() {
    try {
        ParseData();
    } catch (const std::exception&) {
    }
    return Frames ? Frames->Count() : 0;
}

void TGIFData::CheckFrameIndex(int index) {
    const int count = GIFFrameCount();
    if (index >= count)
        throw EInvalidGraphicOperation("Invalid frame number " + std::to_string(index) + " (0.." +
                                       std::to_string(count - 1) + ")");
}

TGIFFrame& TGIFData::GetFrame(int index) {
    const int count = GIFFrameCount();
    // A frame the parse never reached: the reason it did not is the answer.
    if (m_parseError && (index < 0 || index >= count)) std::rethrow_exception(m_parseError);
    CheckFrameIndex(index);
    return *Frames->GetItem(index);
}

int TGIFData::GetFrameDelay(int index) { return GetFrame(index).Delay; }

void TGIFData::SetFrameDelay(int index, int value) { GetFrame(index).Delay = value; }

TColor TGIFData::BackgroundColor() const {
    if (GlobalColorTable && BackgroundIndex < GlobalColorTable->Count())
        return GlobalColorTable->GetColorValue(BackgroundIndex);
    return clBlack;
}

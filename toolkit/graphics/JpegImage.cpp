// TJPEGImage: the file's bytes, the header's size and the decoded bitmap cache.
#include "toolkit/graphics/JpegImage.h"

#include <cstring>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Streams.h"

namespace {

// Maps the scale setting to libjpeg's output denominator; any other value, the full scale among
// them, decodes at 1.
int scaleDenominator(TJPEGScale scale) {
    switch (scale) {
    case jsHalf: return 2;
    case jsQuarter: return 4;
    case jsEighth: return 8;
    default: return 1;
    }
}

// A read-only stream over the held bytes, so libjpeg reads them without a copy.
class ByteStream : public TStream {
public:
    // Keeps only a reference, so the vector must stay alive and unchanged for as long as the
    // stream is read.
    explicit ByteStream(const std::vector<std::uint8_t>& data) : m_data(data) {}
    std::int64_t Read(void* buffer, std::int64_t count) override {
        // Reads are clamped to the bytes left; a position at or past the end (Seek allows that)
        // yields 0, which the decoder's source treats as end of data.
        const std::int64_t left = static_cast<std::int64_t>(m_data.size()) - m_pos;
        const std::int64_t n = count < left ? count : left;
        if (n <= 0) return 0;
        std::memcpy(buffer, m_data.data() + m_pos, static_cast<std::size_t>(n));
        m_pos += n;
        return n;
    }
    // Writes store nothing and report 0 bytes.
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
        // The target is base plus offset: for 100 held bytes, soEnd with offset -10 lands at 90.
        // Only a negative target is refused.
        const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? m_pos : static_cast<std::int64_t>(m_data.size());
        if (base + offset < 0) throw EReadError("Stream seek error");
        m_pos = base + offset;
        return m_pos;
    }
    void SetSize(std::int64_t) override {}

private:
    const std::vector<std::uint8_t>& m_data;
    std::int64_t m_pos = 0;
};

}  // namespace

// The decoded bitmap is deep-copied so the two images never share pixels; the base copy leaves
// OnChange behind.
TJPEGImage::TJPEGImage(const TJPEGImage& other)
    : TGraphic(other),
      m_data(other.m_data),
      m_imageWidth(other.m_imageWidth),
      m_imageHeight(other.m_imageHeight),
      m_pixelFormat(other.m_pixelFormat),
      m_scale(other.m_scale),
      m_grayscale(other.m_grayscale),
      m_performance(other.m_performance),
      m_progressiveDisplay(other.m_progressiveDisplay),
      m_bitmap(other.m_bitmap ? std::make_unique<TBitmap>(*other.m_bitmap) : nullptr) {}

TJPEGImage::~TJPEGImage() = default;

// Self-assignment changes nothing and fires no OnChange. A nullptr clears bytes, size and cache
// but keeps the decode settings. Any class other than TJPEGImage goes to the base, which asks the
// source's AssignTo or raises EConvertError.
void TJPEGImage::Assign(const TGraphic* source) {
    if (source == this) return;
    if (source == nullptr) {
        m_data.clear();
        m_imageWidth = m_imageHeight = 0;
        m_bitmap.reset();
        Changed();
        return;
    }
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(source)) {
        m_data = jpeg->m_data;
        m_imageWidth = jpeg->m_imageWidth;
        m_imageHeight = jpeg->m_imageHeight;
        m_pixelFormat = jpeg->m_pixelFormat;
        m_scale = jpeg->m_scale;
        m_grayscale = jpeg->m_grayscale;
        m_performance = jpeg->m_performance;
        m_progressiveDisplay = jpeg->m_progressiveDisplay;
        m_bitmap = jpeg->m_bitmap ? std::make_unique<TBitmap>(*jpeg->m_bitmap) : nullptr;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

// Only a TBitmap destination is served; it gets the decoded picture, or is emptied when no bytes
// are held.
bool TJPEGImage::AssignTo(TGraphic& dest) const {
    auto* bitmap = dynamic_cast<TBitmap*>(&dest);
    if (bitmap == nullptr) return false;
    if (Empty()) {
        bitmap->Assign(static_cast<const TGraphic*>(nullptr));
        return true;
    }
    bitmap->Assign(Bitmap());
    return true;
}

// Before decoding, the size comes from the header, rounded up: a 1001-pixel width at jsQuarter
// gives (1001 + 3) / 4 = 251. Once decoded, the bitmap's own size is used.
int TJPEGImage::Width() const {
    if (m_bitmap) return m_bitmap->Width();
    const int d = scaleDenominator(m_scale);
    return (m_imageWidth + d - 1) / d;  // libjpeg rounds scaled sizes up
}

int TJPEGImage::Height() const {
    if (m_bitmap) return m_bitmap->Height();
    const int d = scaleDenominator(m_scale);
    return (m_imageHeight + d - 1) / d;
}

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
    if (Empty()) return;
    canvas.StretchDrawBitmap(rect, Bitmap());
}

// The header is parsed before anything is stored, so an EJPEG leaves the image as it was. The
// reader refers to the local vector, which is moved only after the reader is done.
void TJPEGImage::LoadFromStream(TStream& stream) {
    std::vector<std::uint8_t> data = stream.ReadRemaining();
    ByteStream reader(data);
    const JpegHeader header = readJpegHeader(reader);
    m_data = std::move(data);
    m_imageWidth = header.width;
    m_imageHeight = header.height;
    m_bitmap.reset();
    Changed();
}

// Writes the held file bytes as they are; the decode settings never re-encode them.
void TJPEGImage::SaveToStream(TStream& stream) {
    if (!m_data.empty()) stream.WriteBuffer(m_data.data(), static_cast<std::int64_t>(m_data.size()));
}

// Drops the cache so the next Bitmap() decodes with the new settings.
void TJPEGImage::settingsChanged() {
    m_bitmap.reset();
    Changed();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
    if (value == m_pixelFormat) return;
    m_pixelFormat = value;
    settingsChanged();
}

void TJPEGImage::SetScale(TJPEGScale value) {
    if (value == m_scale) return;
    m_scale = value;
    settingsChanged();
}

void TJPEGImage::SetGrayscale(bool value) {
    if (value == m_grayscale) return;
    m_grayscale = value;
    settingsChanged();
}

void TJPEGImage::SetPerformance(TJPEGPerformance value) {
    if (value == m_performance) return;
    m_performance = value;
    settingsChanged();
}

// An image without bytes gets an empty TBitmap, so Bitmap() always has one to return. A decode
// exception leaves the cache empty, and the next call tries again.
void TJPEGImage::DIBNeeded() const {
    if (m_bitmap) return;
    if (m_data.empty()) {
        m_bitmap = std::make_unique<TBitmap>();
        return;
    }
    JpegDecodeOptions options;
    options.scaleDenominator = scaleDenominator(m_scale);
    options.grayscale = m_grayscale;
    options.eightBit = m_pixelFormat == jf8Bit;
    options.bestSpeed = m_performance == jpBestSpeed;
    ByteStream reader(m_data);
    m_bitmap = decodeJpeg(reader, options);
}

// The reference lasts until a load, a settings change or an Assign resets the cache.
const TBitmap& TJPEGImage::Bitmap() const {
    DIBNeeded();
    return *m_bitmap;
}

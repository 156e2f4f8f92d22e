// The GIF picture: shared data, the current frame, and its trigger in the shared pool.
#include "convert/gifimage/GifImage.h"

#include <algorithm>
#include <climits>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Picture.h"

namespace {
// The unit's one timer pool, shared by every TGIFImage; it lives from the first picture
// made to the last one freed (or to the end of the program).
std::unique_ptr<TQKTimerPool>& sharedPool() {
    // Null until the first TGIFImage is made, and null again once the last trigger is removed; a
    // later picture then makes a new pool.
    static std::unique_ptr<TQKTimerPool> pool;
    return pool;
}

// The trigger's first interval; the pool raises it to its minimum.
constexpr int kInitialInterval = 10;

// Every program that holds the GIF picture can load .gif files through TPicture.
[[maybe_unused]] const bool gifFormatRegistered = (RegisterGifFormat(), true);
}  // namespace

// The namespace-scope initializer above calls this during static initialization, so ".gif" files
// reach TGIFImage through TPicture.
void RegisterGifFormat() {
    TPicture::RegisterFileFormat("GIF", "Graphics Interchange Format", GraphicClassOf<TGIFImage>);
}

// Null when no picture currently exists, so every caller checks the pointer before using it.
TQKTimerPool* TGIFImage::SharedTimerPool() { return sharedPool().get(); }

TGIFImage::TGIFImage() : m_data(std::make_shared<TGIFData>()) {
    auto& pool = sharedPool();
    if (!pool) {
        pool = std::make_unique<TQKTimerPool>();
        // Pictures animate only when asked to.
        pool->DefEnabled = false;
    }
    // The callback captures this, so the destructor must remove this trigger before the picture is
    // freed; otherwise the pool would call into a dead object.
    m_triggerHandle = pool->AddTrigger(kInitialInterval, -1, [this](TQKTimerPool*, int, int, int) { AnimateTrigger(); });
}

TGIFImage::~TGIFImage() {
    // Drops only this picture's reference: data shared through Assign stays alive for the other
    // pictures.
    m_data.reset();
    auto& pool = sharedPool();
    if (pool && m_triggerHandle != -1) {
        try {
            pool->RemoveTrigger(m_triggerHandle);
        } catch (const EListError&) {
            // The trigger is gone already; nothing is left to remove.
        }
        // Freeing the pool with its last trigger means the next constructor makes a fresh pool
        // with DefEnabled false.
        if (pool->TriggerCount() == 0) pool.reset();
    }
}

std::unique_ptr<TGraphic> TGIFImage::Clone() const {
    // Assign shares the source's TGIFData pointer, so the copy and the original parse the same
    // bytes only once.
    auto copy = std::make_unique<TGIFImage>();
    copy->Assign(this);
    return copy;
}

void TGIFImage::takeData(std::shared_ptr<TGIFData> data) {
    m_data = std::move(data);
    // The composer's screen belongs to the old data; without this Reset, Compose would carry on
    // from frames of another file.
    m_composer.Reset();
}

void TGIFImage::Reset() {
    m_frameIndex = -1;
    takeData(std::make_shared<TGIFData>());
}

// A null source clears the picture. Another TGIFImage shares its data and frame index. Assigning
// to itself only signals Changed, and any other graphic raises.
void TGIFImage::Assign(const TGraphic* source) {
    if (source == nullptr) {
        Reset();
        Changed();
        return;
    }
    if (const auto* gif = dynamic_cast<const TGIFImage*>(source)) {
        if (gif != this) {
            takeData(gif->m_data);
            m_frameIndex = gif->m_frameIndex;
        }
        Changed();
        return;
    }
    throw EInvalidGraphicOperation("Cannot assign to " + ClassName());
}

void TGIFImage::SetWidth(int value) {
    // A request can only shrink the picture. For example, with Width() 100 a value of 150 becomes
    // 100, and nothing changes when that equals the stored request.
    value = std::min(value, Width());
    if (value == m_requestedWidth) return;
    m_requestedWidth = value;
    Changed();
}

void TGIFImage::SetHeight(int value) {
    value = std::min(value, Height());
    if (value == m_requestedHeight) return;
    m_requestedHeight = value;
    Changed();
}

// Bytes that fail to parse still count as not empty.
bool TGIFImage::Empty() const { return !m_data->Stream || m_data->Stream->Size() == 0; }

void TGIFImage::Draw(TCanvas& canvas, const TRect& rect) { canvas.StretchDraw(rect, FrameBitmap()); }

void TGIFImage::LoadData(std::int64_t count, TStream& stream) {
    Reset();
    if (count < 0) count = 0;
    auto bytes = std::make_unique<TMemoryStream>();
    bytes->SetSize(count);
    if (count > 0) stream.ReadBuffer(bytes->Memory(), count);
    m_data->Stream = std::move(bytes);
    // This parses the data and takes frame 0's delay. With no frames, count - 1 is -1, which
    // equals the index that Reset set, so it returns without signalling Changed.
    SetFrameIndex(0);
}

void TGIFImage::LoadFromStream(TStream& stream) { LoadData(stream.Size() - stream.Position(), stream); }

void TGIFImage::ReadData(TStream& stream) {
    std::uint8_t length[4] = {};
    stream.ReadBuffer(length, 4);
    // Little-endian length, the layout WriteData writes: bytes 10 00 00 00 give 16.
    const std::uint32_t count = std::uint32_t{length[0]} | (std::uint32_t{length[1]} << 8) |
                                (std::uint32_t{length[2]} << 16) | (std::uint32_t{length[3]} << 24);
    // A length beyond what the stream holds fails in the read, before anything is reserved.
    const std::int64_t available = stream.Size() - stream.Position();
    if (static_cast<std::int64_t>(count) > available) throw EReadError("Stream read error");
    LoadData(count, stream);
}

void TGIFImage::WriteData(TStream& stream) {
    const std::int64_t size = m_data->Stream ? m_data->Stream->Size() : 0;
    const auto count = static_cast<std::uint32_t>(size);
    const std::uint8_t length[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                    static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
    stream.WriteBuffer(length, 4);
    if (size > 0) stream.WriteBuffer(m_data->Stream->Data().data(), size);
}

void TGIFImage::SaveToStream(TStream& stream) {
    if (!m_data->Stream) throw EInvalidGraphicOperation("No GIF data");
    const std::int64_t size = m_data->Stream->Size();
    // Raw file bytes with no length prefix, unlike WriteData.
    if (size > 0) stream.WriteBuffer(m_data->Stream->Data().data(), size);
}

void TGIFImage::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
    // A clean parse with no frames gives an empty bitmap, while a failed parse goes to
    // FrameBitmap, where GetFrame raises the kept parse error for index -1.
    if (Empty() || (FrameCount() == 0 && !m_data->ParseFailed())) {
        TBitmap().SaveToClipboardFormat(format, data, palette);
        return;
    }
    FrameBitmap().SaveToClipboardFormat(format, data, palette);
}

void TGIFImage::LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) {}

int TGIFImage::FrameCount() { return m_data ? m_data->GIFFrameCount() : 0; }

void TGIFImage::SetFrameIndex(int index) {
    if (!m_data) return;
    const int count = FrameCount();
    // Clamps into range: with 5 frames, 7 becomes 4 and -2 becomes 0; with no frames, either
    // becomes -1.
    if (index >= count) index = count - 1;
    else if (index < 0) index = 0;
    if (index == m_frameIndex) return;
    m_frameIndex = index;
    if (index >= 0 && m_triggerHandle != -1 && SharedTimerPool()) {
        // A delay of 7 hundredths becomes a 70 ms interval.
        const std::int64_t interval = std::int64_t{m_data->GetFrameDelay(index)} * 10;  // hundredths to ms
        SharedTimerPool()->SetTriggerInterval(m_triggerHandle, static_cast<int>(std::min<std::int64_t>(interval, INT_MAX)));
    }
    Changed();
}

void TGIFImage::NextFrame() {
    // Wraps from the last frame back to 0. With no frames, -1 >= -1 holds, and the index stays -1.
    if (m_frameIndex >= FrameCount() - 1) SetFrameIndex(0);
    else SetFrameIndex(m_frameIndex + 1);
}

// Composed on demand. Moving forward draws only the frames after the last one composed, while
// moving backward starts over from the background.
TBitmap& TGIFImage::FrameBitmap() { return m_composer.Compose(*m_data, m_frameIndex); }

void TGIFImage::AnimateTrigger() { NextFrame(); }

void SetAnimating(TGIFImage& picture, bool on) {
    if (TQKTimerPool* pool = TGIFImage::SharedTimerPool()) pool->SetTriggerEnabled(picture.TriggerHandle(), on);
}

// The delays change on the shared data, so every picture sharing it sees them. The running trigger
// interval changes only at the next SetFrameIndex.
void SetAllDelays(TGIFImage& picture, int delay) {
    if (delay < 0) throw ERangeError("Range check error");
    const auto& data = picture.Data();
    const int count = data->GIFFrameCount();
    for (int i = 0; i < count; ++i) data->SetFrameDelay(i, delay);
}

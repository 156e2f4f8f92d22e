// Frame composition. The screen starts in the background colour, and "restore to
// background" puts that colour back: the screen is opaque, so the background colour is
// what a cleared area shows. Pixels outside the logical screen are not shown.
#include "convert/gifimage/GifComposer.h"

#include <algorithm>
#include <array>

#include "toolkit/graphics/Graphic.h"

void TGifComposer::Reset() {
    m_index = -1;
    m_saved.clear();
    m_saved.shrink_to_fit();
}

void TGifComposer::start(TGIFData& data) {
    m_screen.OnChange = nullptr;
    m_screen.SetPixelFormat(pf24bit);
    m_screen.SetSize(0, 0);
    m_screen.SetSize(data.Width, data.Height);
    m_background = data.BackgroundColor();
    for (int y = 0; y < m_screen.Height(); ++y) {
        std::uint8_t* row = m_screen.ScanLine(y);
        for (int x = 0; x < m_screen.Width(); ++x) {
            row[3 * x] = GetBValue(m_background);
            row[3 * x + 1] = GetGValue(m_background);
            row[3 * x + 2] = GetRValue(m_background);
        }
    }
    m_pendingDisposal = TGifDisposal::Unspecified;
    m_index = -1;
}

void TGifComposer::disposePending() {
    const int width = m_pendingRight - m_pendingLeft;
    if (width <= 0) return;
    for (int y = m_pendingTop; y < m_pendingBottom; ++y) {
        std::uint8_t* row = m_screen.ScanLine(y) + 3 * m_pendingLeft;
        if (m_pendingDisposal == TGifDisposal::RestoreBackground) {
            for (int x = 0; x < width; ++x) {
                row[3 * x] = GetBValue(m_background);
                row[3 * x + 1] = GetGValue(m_background);
                row[3 * x + 2] = GetRValue(m_background);
            }
        } else if (m_pendingDisposal == TGifDisposal::RestorePrevious) {
            const auto rowBytes = static_cast<std::size_t>(3 * width);
            std::copy_n(m_saved.begin() + static_cast<std::ptrdiff_t>(rowBytes * (y - m_pendingTop)), rowBytes, row);
        }
    }
    m_pendingDisposal = TGifDisposal::Unspecified;
}

void TGifComposer::drawFrame(const TGIFFrame& frame) {
    const TBitmap& image = frame.Bitmap();
    // The part of the image that lies on the screen.
    const int left = std::min(frame.Left, m_screen.Width());
    const int top = std::min(frame.Top, m_screen.Height());
    const int right = std::min(frame.Left + image.Width(), m_screen.Width());
    const int bottom = std::min(frame.Top + image.Height(), m_screen.Height());

    m_pendingDisposal = frame.Disposal;
    m_pendingLeft = left;
    m_pendingTop = top;
    m_pendingRight = std::max(left, right);
    m_pendingBottom = std::max(top, bottom);
    if (right <= left || bottom <= top) return;

    if (frame.Disposal == TGifDisposal::RestorePrevious) {
        const auto rowBytes = static_cast<std::size_t>(3 * (right - left));
        m_saved.resize(rowBytes * static_cast<std::size_t>(bottom - top));
        for (int y = top; y < bottom; ++y)
            std::copy_n(m_screen.ScanLine(y) + 3 * left, rowBytes,
                        m_saved.begin() + static_cast<std::ptrdiff_t>(rowBytes * (y - top)));
    }

    // Colours by index; an index beyond the colour table shows black.
    std::array<std::uint8_t, 256 * 3> colours{};
    const auto& palette = image.Palette();
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
        colours[3 * i] = palette[i].rgbBlue;
        colours[3 * i + 1] = palette[i].rgbGreen;
        colours[3 * i + 2] = palette[i].rgbRed;
    }
    const int transparent = frame.TransparentIndex;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* source = image.ScanLine(y - frame.Top) + (left - frame.Left);
        std::uint8_t* target = m_screen.ScanLine(y) + 3 * left;
        for (int x = 0; x < right - left; ++x) {
            const int index = source[x];
            if (index == transparent) continue;
            std::copy_n(&colours[static_cast<std::size_t>(3 * index)], 3, target + 3 * x);
        }
    }
}

TBitmap& TGifComposer::Compose(TGIFData& data, int index) {
    TGIFFrame& wanted = data.GetFrame(index);  // raises for a frame that does not exist
    (void)wanted;
    if (m_index < 0 || index < m_index) start(data);
    m_screen.OnChange = nullptr;
    for (int next = m_index + 1; next <= index; ++next) {
        const TGIFFrame& frame = data.GetFrame(next);
        if (frame.HasImage) {
            disposePending();
            drawFrame(frame);
        }
        m_index = next;
    }
    // The screen belongs to the picture: callers draw from it and never into it.
    m_screen.OnChange = [](TGraphic*) { throw EInvalidGraphicOperation("Cannot modify TGIFFrame bitmap"); };
    return m_screen;
}

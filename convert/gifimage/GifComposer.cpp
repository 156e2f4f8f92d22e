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

namespace {

// The part of a rectangle that lies on a screen of width x height; empty when none does.
TRect onScreen(const TRect& r, int width, int height) {
    const TRect cut = Rect(std::clamp(r.Left, 0, width), std::clamp(r.Top, 0, height), std::clamp(r.Right, 0, width),
                           std::clamp(r.Bottom, 0, height));
    return cut.Right > cut.Left && cut.Bottom > cut.Top ? cut : Rect(0, 0, 0, 0);
}

bool isEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect unite(const TRect& a, const TRect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom));
}

}  // namespace

void TGifComposer::drawFrame(TGIFData& data, const TGIFFrame& frame) {
    const TBitmap& image = frame.Bitmap();
    const int screenWidth = m_screen.Width(), screenHeight = m_screen.Height();
    // The part of the image that lies on the screen, and with it the text grids: what the
    // frame covers is what its disposal clears or restores.
    const TRect imageArea = onScreen(Rect(frame.Left, frame.Top, frame.Left + image.Width(), frame.Top + image.Height()),
                                     screenWidth, screenHeight);
    TRect area = imageArea;
    for (const TGifPlainText& text : frame.PlainTexts) area = unite(area, onScreen(text.grid, screenWidth, screenHeight));

    m_pendingDisposal = frame.Disposal;
    m_pendingLeft = area.Left;
    m_pendingTop = area.Top;
    m_pendingRight = area.Right;
    m_pendingBottom = area.Bottom;
    if (isEmpty(area)) return;

    if (frame.Disposal == TGifDisposal::RestorePrevious) {
        const auto rowBytes = static_cast<std::size_t>(3 * (area.Right - area.Left));
        m_saved.resize(rowBytes * static_cast<std::size_t>(area.Bottom - area.Top));
        for (int y = area.Top; y < area.Bottom; ++y)
            std::copy_n(m_screen.ScanLine(y) + 3 * area.Left, rowBytes,
                        m_saved.begin() + static_cast<std::ptrdiff_t>(rowBytes * (y - area.Top)));
    }
    if (!isEmpty(imageArea)) drawImage(frame, imageArea);
    for (const TGifPlainText& text : frame.PlainTexts)
        if (data.TextFonts) DrawPlainText(m_screen, 0, 0, text, *data.TextFonts);
}

void TGifComposer::drawImage(const TGIFFrame& frame, const TRect& area) {
    const TBitmap& image = frame.Bitmap();
    const int left = area.Left, top = area.Top, right = area.Right, bottom = area.Bottom;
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
            drawFrame(data, frame);
        }
        m_index = next;
    }
    // The screen belongs to the picture: callers draw from it and never into it.
    m_screen.OnChange = [](TGraphic*) { throw EInvalidGraphicOperation("Cannot modify TGIFFrame bitmap"); };
    return m_screen;
}

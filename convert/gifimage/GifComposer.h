// Composes the frames of a GIF file on its logical screen as a viewer shows them: each
// image at its own position, its transparent colour letting what lies below show, and
// the previous image's area disposed of as its graphic control asks (GIF89a section 23).
// Animation moves forward one frame at a time, so the composer keeps the screen of the
// last frame it made and goes on from there.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/gifimage/GifData.h"
#include "toolkit/graphics/Bitmap.h"

class TGifComposer {
public:
    // The logical screen showing frame index (24 bits a pixel). Raises what the data
    // raises for a frame that does not exist.
    TBitmap& Compose(TGIFData& data, int index);
    // Forgets the screen (a picture that takes other data).
    void Reset();

private:
    void start(TGIFData& data);
    void disposePending();
    void drawFrame(TGIFData& data, const TGIFFrame& frame);
    // The image's pixels within area, its part of the screen.
    void drawImage(const TGIFFrame& frame, const TRect& area);

    TBitmap m_screen;
    int m_index = -1;
    TColor m_background = clBlack;
    // The last image drawn, whose disposal is due before the next image.
    TGifDisposal m_pendingDisposal = TGifDisposal::Unspecified;
    int m_pendingLeft = 0, m_pendingTop = 0, m_pendingRight = 0, m_pendingBottom = 0;
    // The screen's rows under the last image before it was drawn, for "restore previous".
    std::vector<std::uint8_t> m_saved;
};

// TGIFImage: a read-only, animated GIF picture for the picture framework. It keeps the
// file's bytes unparsed until a frame or the frame count is first needed, shares bytes
// and frames with every copy through one TGIFData, draws the current frame stretched into
// the target rectangle, and steps through the frames on a trigger of the timer pool that
// all GIF pictures of the program share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "convert/gifimage/GifComposer.h"
#include "convert/gifimage/GifData.h"
#include "convert/gifimage/TimerPool.h"
#include "toolkit/graphics/Graphic.h"

// A value outside the range its receiver takes.
class ERangeError : public Exception { using Exception::Exception; };

class TGIFImage : public TGraphic {
public:
    TGIFImage();
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;
    ~TGIFImage() override;

    std::string ClassName() const override { return "TGIFImage"; }
    // A new picture sharing this one's data and frame.
    std::unique_ptr<TGraphic> Clone() const override;
    // nullptr empties; another TGIFImage is shared; any other graphic raises
    // EInvalidGraphicOperation "Cannot assign to TGIFImage".
    void Assign(const TGraphic* source) override;

    // The logical screen's size (0 without data).
    int Width() const override { return m_data ? m_data->Width : 0; }
    int Height() const override { return m_data ? m_data->Height : 0; }
    // Remembered (limited to the logical screen) and reported as a change; nothing else.
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool Empty() const override;

    // The current frame as shown on the logical screen, stretched into rect.
    void Draw(TCanvas& canvas, const TRect& rect) override;

    // Keeps the rest of the stream and parses it; a stream that does not parse still
    // loads (no frames; the parse error comes out of the first FrameBitmap).
    void LoadFromStream(TStream& stream) override;
    // The loaded bytes unchanged; EInvalidGraphicOperation "No GIF data" without them.
    void SaveToStream(TStream& stream) override;
    // The form-resource layout: a 4-byte length, then that many bytes.
    void ReadData(TStream& stream);
    void WriteData(TStream& stream);
    // What the current frame's bitmap hands over: CF_BITMAP and a copy of the frame as shown.
    // A picture without an image to show (no bytes, or a file that holds no image) hands
    // over what an empty bitmap does; a file that did not parse raises the parse error, as
    // drawing it does.
    void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) override;
    // The picture is read-only: nothing is taken, and the caller keeps its handles.
    void LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) override;

    int FrameCount();
    int FrameIndex() const { return m_frameIndex; }
    void SetFrameIndex(int index);
    void NextFrame();
    // The current frame composed on the logical screen. Read-only.
    TBitmap& FrameBitmap();

    int TriggerHandle() const { return m_triggerHandle; }
    const std::shared_ptr<TGIFData>& Data() const { return m_data; }
    int RequestedWidth() const { return m_requestedWidth; }
    int RequestedHeight() const { return m_requestedHeight; }

    // The pool all GIF pictures share; null while no TGIFImage exists.
    static TQKTimerPool* SharedTimerPool();

private:
    void Reset();
    void LoadData(std::int64_t count, TStream& stream);
    void AnimateTrigger();
    void takeData(std::shared_ptr<TGIFData> data);

    std::shared_ptr<TGIFData> m_data;
    int m_frameIndex = 0;
    int m_requestedWidth = 0;
    int m_requestedHeight = 0;
    int m_triggerHandle = -1;
    TGifComposer m_composer;
};

// Used by the picture box: switches a picture's animation on or off, and gives every
// frame the same delay (hundredths of a second; a negative one raises ERangeError).
void SetAnimating(TGIFImage& picture, bool on);
void SetAllDelays(TGIFImage& picture, int delay);

// Registers the class with TPicture for the extension "GIF" under the description
// "Graphics Interchange Format". Runs by itself when the program starts; calling it again
// changes nothing.
void RegisterGifFormat();

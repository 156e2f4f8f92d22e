// The parsed form of a GIF file: TGIFData holds the file's bytes, shared by every
// picture made from them, and parses them into frames once, when a frame or the frame
// count is first needed. TGIFFrame is one image of the file with its delay and the
// graphic control that says how it is placed on the logical screen.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "convert/gifimage/GifBlocks.h"
#include "convert/gifimage/GifPlainText.h"
#include "convert/gifimage/ObjectLists.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/FontEngine.h"
#include "toolkit/graphics/Streams.h"

class TGIFData;

// The most bytes the frames of one file may hold together: a small hostile file cannot
// make the parse reserve more than this.
inline constexpr std::uint64_t kMaxGifFrameBytes = std::uint64_t{1} << 30;

// What a frame's graphic control asks to be done with its area before the next image is
// drawn (GIF89a section 23).
enum class TGifDisposal { Unspecified = 0, Keep = 1, RestoreBackground = 2, RestorePrevious = 3 };

class TGIFFrame {
public:
    explicit TGIFFrame(TGIFData& data);
    TGIFFrame(const TGIFFrame&) = delete;
    TGIFFrame& operator=(const TGIFFrame&) = delete;

    // Reads one frame from the data's stream, which stands just after the byte that
    // started it. The frame's bitmap is read-only afterwards.
    void ParseFrame();

    // The frame's own image: 8 bits a pixel, palette from its colour table, the size of
    // its image descriptor; empty for a frame without an image.
    TBitmap& Bitmap() { return m_bitmap; }
    const TBitmap& Bitmap() const { return m_bitmap; }
    // Hundredths of a second; 0 without a graphic control extension.
    int Delay = 0;

    // Where the image lies on the logical screen and how it is composed there.
    int Left = 0;
    int Top = 0;
    bool HasImage = false;
    TGifDisposal Disposal = TGifDisposal::Unspecified;
    int TransparentIndex = -1;  // -1: no transparent colour
    // The plain texts drawn with this image. Their grids lie on the logical screen, not in
    // the image: the bitmap holds the part inside the image, and the screen shows them
    // whole, over the image, wherever the grid lies.
    std::vector<TGifPlainText> PlainTexts;

private:
    // Reads the image; returns a copy of its colour table (its own or the global one).
    std::optional<TColorTable> readImage();
    void freeze();

    TGIFData& m_data;
    TBitmap m_bitmap;
};

class TGIFData {
public:
    TGIFData() = default;
    TGIFData(const TGIFData&) = delete;
    TGIFData& operator=(const TGIFData&) = delete;

    // The whole file as loaded; null for a picture that holds none.
    std::unique_ptr<TMemoryStream> Stream;
    // The parsed frames in file order; null until the first parse.
    std::unique_ptr<TQKOwnedObjectList<TGIFFrame>> Frames;
    std::unique_ptr<TColorTable> GlobalColorTable;
    // The fonts of the plain-text extensions, made at the first one.
    std::unique_ptr<FontEngine> TextFonts;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t Packed = 0;
    std::uint8_t BackgroundIndex = 0;
    std::uint8_t AspectByte = 0;

    // Parses the stream once. A failure keeps the frames read before it and is kept, to be
    // raised again when a frame past them is asked for; nothing is parsed a second time.
    void ParseData();
    // The number of frames parsed; never raises (a stream that does not parse has 0).
    int GIFFrameCount();
    // True once a parse has failed; its error comes out of the frames it never reached.
    bool ParseFailed() const { return m_parseError != nullptr; }
    // Raises EInvalidGraphicOperation "Invalid frame number %d (0..%d)" for an index at or
    // above the frame count.
    void CheckFrameIndex(int index);
    int GetFrameDelay(int index);
    void SetFrameDelay(int index, int value);
    TGIFFrame& GetFrame(int index);
    TBitmap& GetFrameBitmap(int index) { return GetFrame(index).Bitmap(); }

    // The colour the logical screen starts with and that "restore to background" puts back.
    TColor BackgroundColor() const;

    // Frame pixel bytes taken so far during the parse, and the most one file may take.
    std::uint64_t FramePixelBytes = 0;
    std::uint64_t FrameByteLimit = kMaxGifFrameBytes;

private:
    void parse();
    std::exception_ptr m_parseError;
};

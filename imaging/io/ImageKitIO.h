// TImageKitIO: the loading component. It picks a format reader by the file name's
// extension alone, runs it, hands the resolution to the view, widens 1-bit pictures and
// replaces the attached view's working bitmap with the result. A picture that cannot be
// decoded leaves as EInvalidGraphic whose text names the format; a failed load leaves the
// previous picture in place.
#pragma once

#include <string>

#include "imaging/view/ImageKitView.h"
#include "toolkit/graphics/Bitmap.h"

// The texts callers see for a picture that cannot be read (other programs and the tests
// rely on them).
inline constexpr const char* kUnrecognizedJpeg = "unrecognized JPEG";
inline constexpr const char* kUnrecognizedTiff = "unrecognized TIFF";
inline constexpr const char* kUnrecognizedPcx = "unrecognized PCX";
inline constexpr const char* kUnrecognizedGif = "unrecognized GIF";
inline constexpr const char* kUnrecognizedMetafile = "unrecognized WMF or EMF";
inline constexpr const char* kUnrecognizedBmp = "unrecognized BMP";

class TImageKitIO final : public TViewFreeListener {
public:
    TImageKitIO() = default;
    ~TImageKitIO();
    TImageKitIO(const TImageKitIO&) = delete;
    TImageKitIO& operator=(const TImageKitIO&) = delete;

    TImageKitView* AttachedImageKit() const { return m_view; }
    // A view also becomes the owner of the bitmap loads go to; nil keeps that bitmap.
    void SetAttachedImageKit(TImageKitView* view);
    // The view goes away: the view and its bitmap are dropped, so later loads do nothing.
    void Notification(TImageKitView* component, TOperation operation) override;

    // The attached view's background, or the component's own while none is attached.
    TColor Background() const;
    void SetBackground(TColor value);
    // Stored only: LZW TIFF files are always decoded.
    bool UseLZW() const { return m_useLZW; }
    void SetUseLZW(bool value) { m_useLZW = value; }

    void LoadFromFile(const std::string& FileName);
    // Loads page Page (0 = first) of a TIFF file; returns the file's page count.
    int LoadTiffFile(const std::string& FileName, int Page);
    void LoadJpegFile(const std::string& FileName);
    // A 1-bit bitmap keeps the two colours its file names (white, black or any other).
    void LoadBmpFile(const std::string& FileName);
    // After a load: the view's Update and ImageChange, or the bitmap's Modified flag.
    void ImageChanged();

private:
    void loadPcxFile(const std::string& fileName);
    void loadGifFile(const std::string& fileName);
    void loadMetafile(const std::string& fileName);
    // Takes a reader's result into the working bitmap: 1-bit pictures widened, others
    // assigned and brought to 24 bits.
    void takePicture(TBitmap&& picture);

    TBitmap* m_bitmap = nullptr;              // the working bitmap of m_bitmapOwner, not owned
    TImageKitView* m_bitmapOwner = nullptr;
    TImageKitView* m_view = nullptr;
    TColor m_background = 0;
    bool m_useLZW = false;
};

// The extension as the dispatch sees it: from the last point of the file name on (the
// point included), lower-cased; empty when the name has no point.
std::string loadingExtension(const std::string& fileName);

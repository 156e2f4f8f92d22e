// TImageKitIO: dispatch by extension, the format paths and the exception texts.
#include "imaging/io/ImageKitIO.h"

#include <memory>
#include <utility>

#include "imaging/formats/GifFilter.h"
#include "imaging/formats/PcxFilter.h"
#include "imaging/formats/TiffFilter.h"
#include "imaging/jpeg/JpegFilter.h"
#include "imaging/processing/ExpandMonoBitmap.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/graphics/Streams.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

// Runs one format path; any exception at all becomes the format's own text, so the caller
// never sees a reader's message.
template <typename Path>
void asFormatFailure(const char* text, Path&& path) {
    try {
        path();
    } catch (...) {
        throw EInvalidGraphic(text);
    }
}

// The GIF record's blue, green, red bytes as a colour value (red in the low byte).
TColor colourOf(const std::uint8_t (&bgr)[3]) {
    return RGB(bgr[2], bgr[1], bgr[0]);
}

}  // namespace

std::string loadingExtension(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    const auto point = fileName.find_last_of('.');
    if (point == std::string::npos || (slash != std::string::npos && point < slash)) return {};
    return LowerCase(fileName.substr(point));
}

TImageKitIO::~TImageKitIO() {
    if (m_bitmapOwner) m_bitmapOwner->RemoveFreeNotification(*this);
}

void TImageKitIO::SetAttachedImageKit(TImageKitView* view) {
    m_view = view;
    if (!view) return;
    if (m_bitmapOwner && m_bitmapOwner != view) m_bitmapOwner->RemoveFreeNotification(*this);
    m_bitmapOwner = view;
    m_bitmap = &view->Bitmap();
    view->FreeNotification(*this);
}

void TImageKitIO::Notification(TImageKitView* component, TOperation operation) {
    if (operation != opRemove || component == nullptr) return;
    if (component == m_view) m_view = nullptr;
    // The bitmap dies with the view that owns it, even when that view was detached.
    if (component == m_bitmapOwner) {
        m_bitmapOwner = nullptr;
        m_bitmap = nullptr;
    }
}

TColor TImageKitIO::Background() const {
    return m_view ? m_view->Background() : m_background;
}

void TImageKitIO::SetBackground(TColor value) {
    if (m_view) m_view->SetBackground(value);
    else m_background = value;
}

void TImageKitIO::ImageChanged() {
    if (m_view) {
        m_view->Update();
        m_view->ImageChange();
    } else if (m_bitmap) {
        m_bitmap->SetModified(true);
    }
}

// The readers' pictures are made only to be handed over: the view takes their pixels
// rather than a copy of a picture that is freed at once.
void TImageKitIO::takePicture(TBitmap&& picture) {
    if (picture.PixelFormat() == pf1bit) {
        ExpandMonoBitmap(picture, *m_bitmap);
    } else {
        m_bitmap->Assign(std::move(picture));
        m_bitmap->SetPixelFormat(pf24bit);
    }
}

void TImageKitIO::LoadFromFile(const std::string& FileName) {
    if (!m_bitmap) return;
    m_bitmap->SetPixelFormat(pf24bit);
    const std::string ext = loadingExtension(FileName);
    if (ext == ".jpg" || ext == ".jpeg") {
        LoadJpegFile(FileName);
    } else if (ext == ".tif" || ext == ".tiff") {
        asFormatFailure(kUnrecognizedTiff, [&] { LoadTiffFile(FileName, 0); });
    } else if (ext == ".pcx") {
        asFormatFailure(kUnrecognizedPcx, [&] { loadPcxFile(FileName); });
    } else if (ext == ".gif") {
        asFormatFailure(kUnrecognizedGif, [&] { loadGifFile(FileName); });
    } else if (ext == ".wmf" || ext == ".emf") {
        asFormatFailure(kUnrecognizedMetafile, [&] { loadMetafile(FileName); });
    } else {
        LoadBmpFile(FileName);
    }
}

void TImageKitIO::LoadJpegFile(const std::string& FileName) {
    if (!m_bitmap) return;
    m_bitmap->SetPixelFormat(pf24bit);
    // A file that cannot be opened passes as the stream's own exception.
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    std::unique_ptr<TBitmap> picture;
    int xDpi = 0, yDpi = 0;
    try {
        picture = ReadJpegStream(stream, xDpi, yDpi);
    } catch (const EInvalidGraphic&) {
        throw EInvalidGraphic(kUnrecognizedJpeg);
    }
    if (!picture) throw EInvalidGraphic(kUnrecognizedJpeg);
    if (m_view) m_view->SetDpi(xDpi, yDpi);
    m_bitmap->Assign(std::move(*picture));
    m_bitmap->SetPixelFormat(pf24bit);
    ImageChanged();
}

int TImageKitIO::LoadTiffFile(const std::string& FileName, int Page) {
    if (!m_bitmap) return 0;
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    int pageCount = 0, xDpi = 0, yDpi = 0;
    std::unique_ptr<TBitmap> picture = ReadTiffStream(stream, Page, pageCount, xDpi, yDpi);
    // A file without the page asked for gives no picture: that is a failed load, not an
    // empty one.
    if (!picture) throw EInvalidGraphic(kUnrecognizedTiff);
    if (m_view) m_view->SetDpi(xDpi, yDpi);
    takePicture(std::move(*picture));
    ImageChanged();
    return pageCount;
}

void TImageKitIO::loadPcxFile(const std::string& fileName) {
    int xDpi = 0, yDpi = 0;
    std::unique_ptr<TBitmap> picture = ReadPcxFile(fileName, xDpi, yDpi);
    if (!picture) throw EInvalidGraphic(kUnrecognizedPcx);
    if (m_view) m_view->SetDpi(xDpi, yDpi);
    m_bitmap->Assign(std::move(*picture));
    m_bitmap->SetPixelFormat(pf24bit);
    ImageChanged();
}

void TImageKitIO::loadGifFile(const std::string& fileName) {
    int imageCount = 0;
    // A file without a global colour table leaves the screen's colour as these records
    // start: black.
    TGifScreenInfo screen;
    TGifFrameInfo frame;
    std::unique_ptr<TBitmap> picture = ReadGifFile(fileName, 0, imageCount, screen, frame);
    SetBackground(frame.transparent ? colourOf(frame.transparentColour) : colourOf(screen.background));
    // A file without any image assigns nothing, which empties the picture.
    if (picture) m_bitmap->Assign(std::move(*picture));
    else m_bitmap->Assign(static_cast<const TGraphic*>(nullptr));
    m_bitmap->SetPixelFormat(pf24bit);
    ImageChanged();
}

void TImageKitIO::loadMetafile(const std::string& fileName) {
    TMetafile metafile;
    metafile.LoadFromFile(fileName);
    // One pixel less each way than the metafile reports, as the component always did.
    const int width = metafile.Width() - 1;
    const int height = metafile.Height() - 1;
    if (width < 0 || height < 0) throw EInvalidGraphic(kUnrecognizedMetafile);
    m_bitmap->SetSize(width, height);
    // A drawing is made on paper: where the file draws nothing (most drawings have no
    // page background of their own), it shows white, as a viewer or a printer shows it,
    // never the black of new pixels or the previous picture's corner.
    TCanvas& canvas = m_bitmap->Canvas();
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect{0, 0, width, height});
    canvas.Draw(0, 0, metafile);
    ImageChanged();
}

void TImageKitIO::LoadBmpFile(const std::string& FileName) {
    if (!m_bitmap) return;
    TBitmap picture;
    try {
        picture.LoadFromFile(FileName);
    } catch (const EInvalidGraphic&) {
        throw EInvalidGraphic(kUnrecognizedBmp);
    }
    // A 1-bit bitmap file says which colour each bit value stands for, and many (scanners,
    // some editors) store white first: a set bit read as white would invert them. Its two
    // colours are kept; black-then-white gives the plain widening's bytes.
    const auto& palette = picture.Palette();
    if (picture.PixelFormat() == pf1bit && palette.size() >= 2)
        ExpandMonoBitmap(picture, *m_bitmap, palette[0], palette[1]);
    else
        takePicture(std::move(picture));
    ImageChanged();
}

// TAdvImage: the picture box. A paint box that owns a picture, loads it from a file by
// its extension, hands its JPEG options to a JPEG picture and its animation options to
// a GIF picture, paints it at its own size or shrunk to fit, and saves it as a Windows
// bitmap. The converter uses it for plain JPEG sources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "convert/picturebox/PaintBox.h"
#include "toolkit/graphics/JpegImage.h"
#include "toolkit/graphics/Picture.h"

// A file that exists but whose size cannot be taken.
class EInOutError : public Exception { using Exception::Exception; };

enum TImageType { itGif, itJpeg, itBmp, itUnknown };

class TAdvImage : public TPaintBox {
public:
    TAdvImage();
    ~TAdvImage() override;

    // Size in bytes of the file last given to LoadFromFile (0 when it did not exist).
    std::int64_t FileSize() const { return m_fileSize; }
    TImageType ImageType() const;
    TPicture& Picture() { return *m_picture; }
    const TRect& DrawRect() const { return m_drawRect; }

    void LoadFromFile(const std::string& fileName);
    // The picture as a Windows bitmap: 8 bits with a palette for a JPEG decoded at
    // jf8Bit, 24 bits at jf24Bit. Decoding and writing errors reach the caller.
    void SaveAsBitmap(const std::string& fileName);
    void Clear();
    void Paint() override;

    const std::string& ImageName() const { return m_imageName; }
    void SetImageName(const std::string& value);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value) { storeAndInvalidate(m_bevelWidth, value); }
    bool GIFAnimate() const { return m_gifAnimate; }
    void SetGIFAnimate(bool value);
    bool ShowFrame3D() const { return m_showFrame3D; }
    void SetShowFrame3D(bool value) { storeAndInvalidate(m_showFrame3D, value); }
    bool StretchRatio() const { return m_stretchRatio; }
    void SetStretchRatio(bool value) { storeAndInvalidate(m_stretchRatio, value); }
    bool CenterView() const { return m_centerView; }
    void SetCenterView(bool value) { storeAndInvalidate(m_centerView, value); }
    bool ShowEmptyLabel() const { return m_showEmptyLabel; }
    void SetShowEmptyLabel(bool value) { storeAndInvalidate(m_showEmptyLabel, value); }
    TJPEGPixelFormat JPEGPixelFormat() const { return m_jpegPixelFormat; }
    void SetJPEGPixelFormat(TJPEGPixelFormat value) { storeAndInvalidate(m_jpegPixelFormat, value); }
    TJPEGScale JPEGScale() const { return m_jpegScale; }
    void SetJPEGScale(TJPEGScale value) { storeAndInvalidate(m_jpegScale, value); }
    bool JPEGGrayscale() const { return m_jpegGrayscale; }
    void SetJPEGGrayscale(bool value) { storeAndInvalidate(m_jpegGrayscale, value); }
    TJPEGPerformance JPEGPerformance() const { return m_jpegPerformance; }
    void SetJPEGPerformance(TJPEGPerformance value) { storeAndInvalidate(m_jpegPerformance, value); }
    bool JPEGSmoothing() const { return m_jpegSmoothing; }
    void SetJPEGSmoothing(bool value) { storeAndInvalidate(m_jpegSmoothing, value); }
    bool JPEGProgressiveEncoding() const { return m_jpegProgressiveEncoding; }
    void SetJPEGProgressiveEncoding(bool value) { storeAndInvalidate(m_jpegProgressiveEncoding, value); }
    // Stored as given, without a range check (1..100 by its type, 0 from the form).
    std::uint8_t JPEGCompressionQuality() const { return m_jpegCompressionQuality; }
    void SetJPEGCompressionQuality(std::uint8_t value) { m_jpegCompressionQuality = value; }
    bool JPEGProgressiveDisplay() const { return m_jpegProgressiveDisplay; }
    void SetJPEGProgressiveDisplay(bool value) { m_jpegProgressiveDisplay = value; }
    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    TColor CheckColor() const { return m_checkColor; }
    void SetCheckColor(TColor value) { storeAndInvalidate(m_checkColor, value); }
    int GifAnimateSpeed() const { return m_gifAnimateSpeed; }
    // A negative speed with a GIF picture loaded raises ERangeError before it is stored.
    void SetGifAnimateSpeed(int value);
    const std::string& EmptyLabel() const { return m_emptyLabel; }
    void SetEmptyLabel(const std::string& value) { storeAndInvalidate(m_emptyLabel, value); }

private:
    template <typename T>
    void storeAndInvalidate(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Invalidate();
    }
    void PictureChanged();
    void DrawCaption();
    void frame3D(TRect rect);

    std::int64_t m_fileSize = 0;
    bool m_gifAnimate = false;
    bool m_stretchRatio = false;
    bool m_centerView = false;
    bool m_checked = false;
    bool m_showEmptyLabel = false;
    TJPEGPixelFormat m_jpegPixelFormat = jf24Bit;
    TJPEGScale m_jpegScale = jsFullSize;
    bool m_jpegGrayscale = false;
    TJPEGPerformance m_jpegPerformance = jpBestQuality;
    bool m_jpegProgressiveDisplay = false;
    bool m_jpegSmoothing = false;
    bool m_jpegProgressiveEncoding = false;
    std::uint8_t m_jpegCompressionQuality = 0;
    bool m_showFrame3D = false;
    std::string m_caption;
    std::unique_ptr<TPicture> m_picture;
    std::string m_imageName;
    TColor m_checkColor = 255;
    int m_gifAnimateSpeed = 10;
    std::string m_emptyLabel = "Empty";
    int m_bevelWidth = 1;
    TRect m_drawRect;
};

// The size of a file without opening it for writing: read-only files measure too.
// 0 when the file does not exist; EInOutError when it exists but cannot be measured.
std::int64_t MeasureFileSize(const std::string& fileName);

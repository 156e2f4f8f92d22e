// TJPEGImage: the class library's JPEG picture. It keeps the file's bytes and decodes
// them with libjpeg when the picture is first drawn or assigned, at the scale, colour
// depth, grey option and speed set beforehand; changing one of them drops the decoded
// bitmap, so the next use decodes again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Graphic.h"
#include "toolkit/graphics/JpegDecoder.h"

enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

class TJPEGImage : public TGraphic {
public:
    TJPEGImage() = default;
    // Copies share nothing: each holds the file's bytes and its own decoded bitmap.
    TJPEGImage(const TJPEGImage& other);
    TJPEGImage& operator=(const TJPEGImage&) = delete;
    ~TJPEGImage() override;

    std::string ClassName() const override { return "TJPEGImage"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }

    // nullptr empties; another TJPEGImage is copied with its settings; anything else
    // raises EConvertError.
    void Assign(const TGraphic* source) override;
    // A TBitmap destination receives the decoded picture (8 bits with the quantised
    // palette for jf8Bit, else 24 bits).
    bool AssignTo(TGraphic& dest) const override;

    // The decoded size at the current scale (libjpeg's output size), 0 x 0 when empty.
    int Width() const override;
    int Height() const override;
    // A JPEG picture's size comes from its data: raises EInvalidGraphicOperation.
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Empty() const override { return m_data.empty(); }

    void Draw(TCanvas& canvas, const TRect& rect) override;
    // Takes every byte from the stream's position to its end and reads the header; a
    // stream that is not a JPEG raises EJPEG here, bad image data only when decoding.
    void LoadFromStream(TStream& stream) override;
    // Writes the bytes as loaded.
    void SaveToStream(TStream& stream) override;

    TJPEGPixelFormat PixelFormat() const { return m_pixelFormat; }
    void SetPixelFormat(TJPEGPixelFormat value);
    TJPEGScale Scale() const { return m_scale; }
    void SetScale(TJPEGScale value);
    bool Grayscale() const { return m_grayscale; }
    void SetGrayscale(bool value);
    TJPEGPerformance Performance() const { return m_performance; }
    void SetPerformance(TJPEGPerformance value);
    // Stored only: the whole picture is decoded in one step and then signalled once.
    bool ProgressiveDisplay() const { return m_progressiveDisplay; }
    void SetProgressiveDisplay(bool value) { m_progressiveDisplay = value; }

    // Decodes now when no decoded bitmap is held (errors raise EJPEG).
    void DIBNeeded() const;
    // The decoded picture (decoding first when needed).
    const TBitmap& Bitmap() const;

private:
    void settingsChanged();

    std::vector<std::uint8_t> m_data;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    TJPEGPixelFormat m_pixelFormat = jf24Bit;
    TJPEGScale m_scale = jsFullSize;
    bool m_grayscale = false;
    TJPEGPerformance m_performance = jpBestQuality;
    bool m_progressiveDisplay = false;
    // The decoding cache: filled by const users (drawing, AssignTo).
    mutable std::unique_ptr<TBitmap> m_bitmap;
};

// The picture box: loading with the JPEG and GIF options, painting, saving as a bitmap.
#include "convert/picturebox/AdvImage.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "convert/picturebox/PictureGeometry.h"
#include "convert/gifimage/GifImage.h"

namespace {

// Carries a TAdvImage from a file to the screen. LoadFromFile lets TPicture choose the graphic,
// pushes the stored JPEG options into a JPEG graphic and the animation flag and delay into a GIF
// one, records the file size and paints. Paint lays the picture out in the area the bevel and
// caption leave free. DrawCaption fills the surround in the check colour or the box colour and
// writes the caption. The picture's OnChange hook repaints for animated GIFs and progressively
// displayed JPEGs, and the destructor unhooks it before the picture is freed.
TGIFImage* gifOf(TPicture& picture) { return dynamic_cast<TGIFImage*>(picture.Graphic()); }

// A band of the surround; one that the picture covers (it overhangs the box) is empty.
void fillBand(TCanvas& canvas, const TRect& band) {
    // A band with no width or no height is skipped rather than filled.
    if (band.Right > band.Left && band.Bottom > band.Top) canvas.FillRect(band);
}

bool fileExists(const std::string& fileName) {
    struct stat info {};
    // A directory or an empty name counts as no file.
    return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

std::int64_t MeasureFileSize(const std::string& fileName) {
    struct stat info {};
    if (fileName.empty() || ::stat(fileName.c_str(), &info) != 0) {
        // A missing file or path, or an empty name, measures 0; any other stat failure becomes
        // EInOutError with errno's text.
        if (errno == ENOENT || errno == ENOTDIR || fileName.empty()) return 0;
        throw EInOutError("I/O error " + std::to_string(errno) + ": " + std::strerror(errno));
    }
    return static_cast<std::int64_t>(info.st_size);
}

TAdvImage::TAdvImage() : m_picture(std::make_unique<TPicture>()) {
    // The lambda captures this, which is why the destructor clears the hook before freeing the
    // picture.
    m_picture->OnChange = [this](TPicture*) { PictureChanged(); };
    m_drawRect = ClientRect();
}

TAdvImage::~TAdvImage() {
    // The picture goes first, so its change event can no longer reach this box.
    m_picture->OnChange = nullptr;
    m_picture.reset();
}

TImageType TAdvImage::ImageType() const {
    const TGraphic* graphic = m_picture->Graphic();
    if (graphic == nullptr) return itUnknown;
    if (dynamic_cast<const TGIFImage*>(graphic) != nullptr) return itGif;
    if (dynamic_cast<const TJPEGImage*>(graphic) != nullptr) return itJpeg;
    if (dynamic_cast<const TBitmap*>(graphic) != nullptr) return itBmp;
    return itUnknown;
}

void TAdvImage::LoadFromFile(const std::string& fileName) {
    if (fileExists(fileName)) {
        try {
            m_picture->LoadFromFile(fileName);
        } catch (const EInvalidGraphic&) {
            m_picture->SetGraphic(nullptr);
        }
        if (auto* jpeg = dynamic_cast<TJPEGImage*>(m_picture->Graphic())) {
            // The JPEG options are applied on each load, so changing them later takes effect only
            // at the next LoadFromFile.
            jpeg->SetPixelFormat(m_jpegPixelFormat);
            jpeg->SetScale(m_jpegScale);
            jpeg->SetGrayscale(m_jpegGrayscale);
            jpeg->SetPerformance(m_jpegPerformance);
            jpeg->SetProgressiveDisplay(m_jpegProgressiveDisplay);
        }
        if (TGIFImage* gif = gifOf(*m_picture)) {
            SetAnimating(*gif, m_gifAnimate);
            SetAllDelays(*gif, m_gifAnimateSpeed);
        }
    } else {
        m_picture->SetGraphic(nullptr);
    }
    // The size is measured even when the file was missing, so FileSize drops to 0.
    m_fileSize = MeasureFileSize(fileName);
    Paint();
}

void TAdvImage::SaveAsBitmap(const std::string& fileName) {
    TBitmap bitmap;
    bitmap.Assign(m_picture->Graphic());
    bitmap.SaveToFile(fileName);
}

void TAdvImage::Clear() {
    m_picture->SetGraphic(nullptr);
    m_drawRect = {0, 0, 0, 0};
    m_imageName.clear();
    DrawCaption();
}

void TAdvImage::PictureChanged() {
    // A picture with no width or height never repaints. Otherwise, only an animating GIF or a JPEG
    // with progressive display repaints on each change.
    if (m_picture->Width() <= 0 || m_picture->Height() <= 0) return;
    const TImageType type = ImageType();
    if ((type == itGif && m_gifAnimate) || (type == itJpeg && m_jpegProgressiveDisplay)) Paint();
}

void TAdvImage::SetImageName(const std::string& value) {
    if (value == m_imageName) return;
    m_imageName = value;
    if (!value.empty() && fileExists(value)) LoadFromFile(value);
    else Clear();
}

void TAdvImage::SetGIFAnimate(bool value) {
    if (value == m_gifAnimate) return;
    // A GIF that is already loaded is switched now; later loads apply m_gifAnimate.
    if (TGIFImage* gif = gifOf(*m_picture)) SetAnimating(*gif, value);
    m_gifAnimate = value;
}

void TAdvImage::SetGifAnimateSpeed(int value) {
    if (value == m_gifAnimateSpeed) return;
    // Raises ERangeError for a negative delay, before the value is stored.
    if (TGIFImage* gif = gifOf(*m_picture)) SetAllDelays(*gif, value);
    m_gifAnimateSpeed = value;
}

void TAdvImage::SetCaption(const std::string& value) {
    if (value == m_caption) return;
    if (!m_caption.empty() && !value.empty()) DrawCaption();
    else Invalidate();
    m_caption = value;
}

void TAdvImage::SetChecked(bool value) {
    if (value == m_checked) return;
    m_checked = value;
    DrawCaption();
}

void TAdvImage::frame3D(TRect rect) {
    TCanvas& canvas = Canvas();
    const TBrush saved = canvas.Brush;
    // Each pass draws a one-pixel ring, with highlight on top and left and shadow on right and
    // bottom, then shrinks the rectangle by one on every side. With a bevel of 2 on 40 by 30, the
    // rings are 0,0..40,30 and 1,1..39,29. The loop stops early once the rectangle is empty.
    for (int i = 0; i < m_bevelWidth && rect.Width() > 0 && rect.Height() > 0; ++i) {
        canvas.Brush = {clBtnHighlight, bsSolid};
        canvas.FillRect({rect.Left, rect.Top, rect.Right - 1, rect.Top + 1});
        canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1});
        canvas.Brush = {clBtnShadow, bsSolid};
        canvas.FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
        canvas.FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
    canvas.Brush = saved;
}

void TAdvImage::Paint() {
    if (Designing() && !m_showFrame3D) TPaintBox::Paint();
    m_drawRect = ClientRect();
    TRect freeArea = ClientRect();
    if (m_showFrame3D) {
        frame3D(m_drawRect);
        freeArea = {m_bevelWidth, m_bevelWidth, Width() - m_bevelWidth, Height() - m_bevelWidth};
    }
    if (!m_caption.empty()) freeArea.Bottom -= TextHeight(m_caption);

    TGraphic* graphic = m_picture->Graphic();
    // A picture with no width, or no graphic, falls through to the empty label.
    if (m_picture->Width() != 0 && graphic != nullptr) {
        TRect target = m_stretchRatio
                           ? FitRect(freeArea.Width(), freeArea.Height(), m_picture->Width(), m_picture->Height())
                           : TRect{0, 0, m_picture->Width(), m_picture->Height()};
        if (m_showFrame3D)
            target = {target.Left + m_bevelWidth, target.Top + m_bevelWidth, target.Right + m_bevelWidth,
                      target.Bottom + m_bevelWidth};
        m_drawRect = target;
        if (m_centerView) m_drawRect = CenterRect(freeArea, m_drawRect);
        if (m_stretchRatio) Canvas().StretchDraw(m_drawRect, *graphic);
        else Canvas().Draw(m_drawRect.Left, m_drawRect.Top, *graphic);
        DrawCaption();
    } else if (m_showEmptyLabel) {
        // Centred in the whole box, not in the free area.
        TextOut((Width() - TextWidth(m_emptyLabel)) / 2, (Height() - TextHeight(m_emptyLabel)) / 2, m_emptyLabel);
    }
}

void TAdvImage::DrawCaption() {
    TCanvas& canvas = Canvas();
    canvas.Brush = {m_checked ? m_checkColor : Color(), bsSolid};
    const int b = m_showFrame3D ? m_bevelWidth : 0;
    const TRect& d = m_drawRect;
    // The four bands form a pinwheel around m_drawRect that fills the inside of the bevel without
    // overlap. For b = 0 and 0,0,24,16 in a 40 by 30 box, the top and left bands are empty, the
    // right band is 24,0,40,16 and the bottom band is 0,16,40,30.
    if (m_picture->Width() > 0) {
        fillBand(canvas, {b, b, d.Right, d.Top});
        fillBand(canvas, {d.Right, b, Width() - b, d.Bottom});
        fillBand(canvas, {d.Left, d.Bottom, Width() - b, Height() - b});
        fillBand(canvas, {b, d.Top, d.Left, Height() - b});
    } else {
        fillBand(canvas, {b, b, Width() - b, Height() - b});
    }

    std::string text = m_caption;
    const int room = Width() - 2 * b;
    if (TextWidth(text) > room) {
        text.clear();
        int taken = 0;
        // A caption that is too wide is rebuilt one character at a time until its width reaches
        // the room or 255 characters are taken.
        for (std::size_t i = 0; i < m_caption.size() && taken < 255; ++taken) {
            if (TextWidth(text) >= room) break;
            // One whole UTF-8 character at a time.
            std::size_t next = i + 1;
            while (next < m_caption.size() && (static_cast<unsigned char>(m_caption[next]) & 0xC0) == 0x80) ++next;
            // Continuation bytes (10xxxxxx) stay with their lead byte, so the two bytes of é are
            // copied together.
            text.append(m_caption, i, next - i);
            i = next;
        }
    }
    // Centred across the box and set one bevel width above the bottom edge.
    if (!m_caption.empty()) TextOut((Width() - TextWidth(text)) / 2, Height() - TextHeight(text) - m_bevelWidth, text);
}

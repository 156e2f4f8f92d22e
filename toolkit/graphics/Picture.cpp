// TPicture and the process-wide file-format table. The table starts with the formats
// of the class library itself (Windows bitmaps, JPEG files, metafiles).
#include "toolkit/graphics/Picture.h"

#include <algorithm>
#include <vector>

#include "toolkit/graphics/JpegImage.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

// One row per extension; several rows may name the same class and the same extension.
struct FileFormat {
    std::string extension;  // lower case, without the point
    std::string description;
    TGraphicClass graphicClass;
};

// The class library's one format table; the program has one thread, so nothing locks it.
std::vector<FileFormat>& fileFormats() {
    // Built on the first call and changed in place by registrations afterwards.
    static std::vector<FileFormat> formats = {
        {"bmp", "Bitmaps", GraphicClassOf<TBitmap>},
        {"jpg", "JPEG Image File", GraphicClassOf<TJPEGImage>},
        {"jpeg", "JPEG Image File", GraphicClassOf<TJPEGImage>},
        {"wmf", "Metafiles", GraphicClassOf<TMetafile>},
        {"emf", "Enhanced Metafiles", GraphicClassOf<TMetafile>},
    };
    return formats;
}

}  // namespace

// Returns the extension with its dot, or empty when the last dot lies in a directory part:
// "a/b.WMF" gives ".WMF", "dir.v1/readme" gives nothing.
std::string ExtractFileExt(const std::string& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return fileName.substr(dot);
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicClass graphicClass) {
    // The insertion at the front makes FileFormatClass, which takes the first match, find this row
    // before any older one.
    if (graphicClass == nullptr) return;
    auto& formats = fileFormats();
    // Newest first: a later registration of the same extension wins.
    formats.insert(formats.begin(), {LowerCase(extension), description, graphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass) {
    auto& formats = fileFormats();
    // Removes every row of the class, the built-in ones included.
    std::erase_if(formats, [&](const FileFormat& f) { return f.graphicClass == graphicClass; });
}

TGraphicClass TPicture::FileFormatClass(const std::string& extension) {
    const std::string wanted = LowerCase(extension);
    for (const FileFormat& f : fileFormats())
        if (f.extension == wanted) return f.graphicClass;
    return nullptr;
}

TPicture::~TPicture() {
    // The graphic may outlive no listener: drop its link back here before it goes.
    if (m_graphic) m_graphic->OnChange = nullptr;
}

void TPicture::take(std::unique_ptr<TGraphic> graphic) {
    // The old graphic is detached before the unique pointer replacement destroys it, and the new
    // one reports its changes through this picture.
    if (m_graphic) m_graphic->OnChange = nullptr;
    m_graphic = std::move(graphic);
    if (m_graphic) m_graphic->OnChange = [this](TGraphic*) { changed(); };
    changed();
}

void TPicture::changed() {
    if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(const TGraphic* graphic) {
    // Assigning the graphic already held does nothing, so it is never cloned onto itself; null
    // clears the picture.
    if (graphic == m_graphic.get() && graphic != nullptr) return;
    take(graphic ? graphic->Clone() : nullptr);
}

TBitmap& TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(m_graphic.get())) return *bitmap;
    // Any graphic that is not a bitmap is replaced by an empty one, and its content is lost.
    take(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*m_graphic);
}

int TPicture::Width() const { return m_graphic ? m_graphic->Width() : 0; }
int TPicture::Height() const { return m_graphic ? m_graphic->Height() : 0; }

void TPicture::Assign(const TPicture* source) {
    if (source == this) return;
    SetGraphic(source ? source->Graphic() : nullptr);
}

void TPicture::LoadFromFile(const std::string& fileName) {
    std::string extension = ExtractFileExt(fileName);
    // A name without an extension looks up the empty string, which no built-in row matches.
    if (!extension.empty()) extension.erase(0, 1);
    const TGraphicClass graphicClass = FileFormatClass(extension);
    if (graphicClass == nullptr)
        throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
    std::unique_ptr<TGraphic> graphic = graphicClass();
    // Loading happens before take, so a load that throws leaves the current graphic in place.
    graphic->LoadFromFile(fileName);
    take(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) {
    // An empty picture writes no file.
    if (m_graphic) m_graphic->SaveToFile(fileName);
}

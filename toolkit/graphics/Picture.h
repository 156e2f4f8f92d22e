// TPicture: the class library's picture container. It holds at most one TGraphic and
// loads files through a process-wide table that maps file extensions to graphic
// classes; other units add their own classes to it (RegisterFileFormat).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Graphic.h"

// A graphic class as the registration table knows it: the function that makes a new,
// empty instance. GraphicClassOf<T> gives each class one such function, so the same
// class always compares equal (UnregisterGraphicClass).
using TGraphicClass = std::unique_ptr<TGraphic> (*)();

template <class T>
std::unique_ptr<TGraphic> newGraphicOf() {
    return std::make_unique<T>();
}
template <class T>
inline constexpr TGraphicClass GraphicClassOf = &newGraphicOf<T>;

class TPicture {
public:
    TPicture() = default;
    // The graphic's change event points back at this picture, so it stays in place.
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    ~TPicture();

    // The held graphic, or nullptr when the picture is empty.
    TGraphic* Graphic() const { return m_graphic.get(); }
    // Stores a copy of graphic (nullptr empties the picture) and signals a change.
    void SetGraphic(const TGraphic* graphic);
    // The held graphic as a bitmap; when the picture holds something else or nothing,
    // it is first replaced by a new, empty TBitmap.
    TBitmap& Bitmap();

    // The graphic's size; 0 x 0 without one.
    int Width() const;
    int Height() const;

    // Takes a copy of source's graphic (nullptr or an empty picture empties this one).
    void Assign(const TPicture* source);
    void Assign(const TGraphic* source) { SetGraphic(source); }

    // Chooses the graphic class by the file's extension (letter case ignored) among the
    // registered formats and loads the file into a new graphic of that class, which then
    // replaces the held one. An extension no format claims raises EInvalidGraphic
    // "Unknown picture file extension (.<ext>)"; a failed load leaves the picture as it was.
    void LoadFromFile(const std::string& fileName);
    // Saves the held graphic in its own format (nothing without a graphic).
    void SaveToFile(const std::string& fileName);

    // Called after every change of the picture or of the graphic it holds.
    std::function<void(TPicture*)> OnChange;

    // extension without the point ("GIF"), matched without regard to letter case; a later
    // registration of an extension takes precedence over an earlier one.
    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   TGraphicClass graphicClass);
    // Removes every extension registered for the class.
    static void UnregisterGraphicClass(TGraphicClass graphicClass);
    // The class registered for the extension (without the point), or nullptr.
    static TGraphicClass FileFormatClass(const std::string& extension);

private:
    void take(std::unique_ptr<TGraphic> graphic);
    void changed();

    std::unique_ptr<TGraphic> m_graphic;
};

// The text from the last point of the file name on, point included; empty when the
// name (after its last folder separator) has no point.
std::string ExtractFileExt(const std::string& fileName);

// TGraphic: the abstract picture of the class library (size, drawing on a canvas,
// streaming, change notification). TBitmap, TJPEGImage, TMetafile and the picture
// box's GIF class derive from it; TPicture holds one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/system/DibHandles.h"
#include "toolkit/graphics/GraphicsTypes.h"
#include "toolkit/sysutils/Exceptions.h"

class TCanvas;
class TStream;
class TBitmap;

// An operation a graphic class does not support ("Cannot assign to %s", ...).
class EInvalidGraphicOperation : public Exception { using Exception::Exception; };

class TGraphic {
public:
    TGraphic() = default;
    // Copies carry the picture, never the listeners of the original.
    TGraphic(const TGraphic& other) : m_modified(other.m_modified), m_transparent(other.m_transparent) {}
    TGraphic& operator=(const TGraphic& other) {
        m_modified = other.m_modified;
        m_transparent = other.m_transparent;
        return *this;
    }
    virtual ~TGraphic() = default;

    virtual std::string ClassName() const = 0;
    // A new graphic of the same class holding the same picture (TPicture's Assign).
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Takes source's picture. nullptr empties; a class that cannot take the source raises
    // EConvertError "Cannot assign a <source> to a <this>".
    virtual void Assign(const TGraphic* source);
    // Puts this picture into dest when this class knows how; false otherwise.
    virtual bool AssignTo(TGraphic& dest) const { return false; }

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual bool Empty() const = 0;

    // Draws the picture stretched into rect. Used by TCanvas::Draw and StretchDraw.
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;

    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

    // The picture in a form a clipboard takes: its format number, a handle to a copy of the
    // picture and a palette handle (0 for none), all owned by the caller from then on.
    // Nothing is put on the desktop's clipboard. A class without such a form hands out the
    // format 0 and no handles.
    virtual void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette);
    // Takes a picture from a clipboard's form; the caller keeps its handles. A class that
    // reads no such form changes nothing.
    virtual void LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette);

    virtual bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool value);
    bool Modified() const { return m_modified; }
    // Setting True signals a change to the listeners (OnChange).
    void SetModified(bool value);

    std::function<void(TGraphic*)> OnChange;

protected:
    // Marks the picture modified and calls OnChange.
    virtual void Changed();

private:
    bool m_modified = false;
    bool m_transparent = false;
};

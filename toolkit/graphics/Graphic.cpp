// TGraphic's shared behaviour: file loading and saving through streams, the change
// notification, the default assignment refusal and the defaults of the clipboard forms.
#include "toolkit/graphics/Graphic.h"

#include "toolkit/graphics/Streams.h"

void TGraphic::Assign(const TGraphic* source) {
    if (source != nullptr && source->AssignTo(*this)) return;
    const std::string from = source ? source->ClassName() : "nil";
    throw EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

void TGraphic::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
    format = 0;
    data = 0;
    palette = 0;
}

void TGraphic::LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) {}

void TGraphic::SetTransparent(bool value) {
    if (value == m_transparent) return;
    m_transparent = value;
    Changed();
}

void TGraphic::SetModified(bool value) {
    if (value) Changed();
    else m_modified = false;
}

void TGraphic::Changed() {
    m_modified = true;
    if (OnChange) OnChange(this);
}

// TImageKit: construction and ownership of the two components, and the colour depth that
// always stays at 24 bits.
#include "imaging/view/ImageKit.h"

TImageKit::TImageKit() : m_proc(std::make_unique<TImageKitProc>()), m_io(std::make_unique<TImageKitIO>()) {
    m_proc->SetAttachedImageKit(this);
    m_proc->SetAutoUndo(true);
    m_io->SetAttachedImageKit(this);
    m_io->SetUseLZW(false);
}

TImageKit::~TImageKit() {
    // The components go first, while the view they are attached to still exists.
    m_proc.reset();
    m_io.reset();
}

void TImageKit::SetNColors(TNColors) {
    Bitmap().SetPixelFormat(pf24bit);
    m_nColors = nc24bit;
}

// TImageKitProc: attachment to the view, undo copy, work rectangle and the operations.
// Each operation does nothing without a bitmap; otherwise it makes the undo copy when
// AutoUndo is set, works at 24 bits per pixel and ends with ImageChanged.
#include "imaging/processing/ImageKitProc.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/processing/Convolution.h"
#include "imaging/processing/HalftoneStretch.h"
#include "imaging/processing/IntRoutines.h"
#include "imaging/processing/PixelOperations.h"
#include "imaging/processing/ResampleFiltered.h"

TImageKitProc::TImageKitProc() {
    m_undo.SetPixelFormat(pf24bit);
}

TImageKitProc::~TImageKitProc() {
    if (m_bitmapOwner) m_bitmapOwner->RemoveFreeNotification(*this);
}

void TImageKitProc::SetAttachedImageKit(ImageKitViewLink* view) {
    m_view = view;
    if (!view) return;  // the bitmap of the last view stays in use, as that view lives on
    if (m_bitmapOwner && m_bitmapOwner != view) m_bitmapOwner->RemoveFreeNotification(*this);
    m_bitmapOwner = view;
    m_bitmap = &view->Bitmap();
    view->FreeNotification(*this);
}

void TImageKitProc::Notification(ImageKitViewLink* component, TOperation operation) {
    if (operation != opRemove || component == nullptr) return;
    if (component == m_view) m_view = nullptr;
    // The bitmap belongs to that view and dies with it.
    if (component == m_bitmapOwner) {
        m_bitmapOwner = nullptr;
        m_bitmap = nullptr;
    }
}

void TImageKitProc::ClearUndo() {
    m_undo.SetSize(1, 1);
}

void TImageKitProc::SaveUndo() {
    if (!m_bitmap) return;
    ClearUndo();
    if (m_bitmap->Width() > 0 && m_bitmap->Height() > 0) {
        TBitmap copy(*m_bitmap);
        copy.SetPixelFormat(pf24bit);
        m_undo = std::move(copy);
    }
}

bool TImageKitProc::GetWorkRect(int& x1, int& y1, int& x2, int& y2) const {
    if (!m_view) {
        x1 = m_x1; y1 = m_y1; x2 = m_x2; y2 = m_y2;
    } else if (m_view->SelectionPresent()) {
        x1 = m_view->SelX1(); y1 = m_view->SelY1(); x2 = m_view->SelX2(); y2 = m_view->SelY2();
    } else {
        x1 = -1;
    }
    if (x1 >= 0) return true;
    x1 = 0;
    y1 = 0;
    x2 = m_bitmap ? m_bitmap->Width() - 1 : -1;
    y2 = m_bitmap ? m_bitmap->Height() - 1 : -1;
    return false;
}

WorkRect TImageKitProc::clippedWorkRect() const {
    WorkRect r;
    GetWorkRect(r.x1, r.y1, r.x2, r.y2);
    const int w = m_bitmap->Width();
    const int h = m_bitmap->Height();
    r.x1 = IntMax(r.x1, 0);
    r.y1 = IntMax(r.y1, 0);
    r.x2 = IntMin(r.x2, w - 1);
    r.y2 = IntMin(r.y2, h - 1);
    return r;
}

void TImageKitProc::ImageChanged() {
    if (m_view) {
        m_view->Update();
        m_view->ImageChange();
    } else if (m_bitmap) {
        // Without a view the bitmap's own change signal tells its listeners; the filter,
        // grey scale and flips rewrite its rows in place, which signals nothing by itself.
        m_bitmap->SetModified(true);
    }
}

std::function<void(int)> TImageKitProc::rowProgress(int firstRow, int lastRow) {
    if (!m_onProgress) return {};
    const double factor = 100.0 / ((lastRow - firstRow) + 0.5);
    return [this, factor, firstRow](int y) {
        m_onProgress(*this, static_cast<int>(std::trunc((y - firstRow + 1) * factor)));
    };
}

void TImageKitProc::ApplyFilter(TFilterMatrix Matrix) {
    if (!m_bitmap) return;
    if (m_autoUndo) SaveUndo();
    m_bitmap->SetPixelFormat(pf24bit);
    const WorkRect rect = clippedWorkRect();
    if (!rect.empty()) {
        TBitmap scratch;
        scratch.SetSize(m_bitmap->Width(), m_bitmap->Height());
        convolve3x3(*m_bitmap, scratch, rect, Matrix, rowProgress(rect.y1, rect.y2));
        const std::size_t offset = 3 * static_cast<std::size_t>(rect.x1);
        const std::size_t bytes = 3 * static_cast<std::size_t>(rect.x2 - rect.x1 + 1);
        for (int y = rect.y1; y <= rect.y2; ++y) std::memcpy(m_bitmap->ScanLine(y) + offset, scratch.ScanLine(y) + offset, bytes);
    }
    ImageChanged();
}

void TImageKitProc::ConvertToGray() {
    if (!m_bitmap) return;
    if (m_autoUndo) SaveUndo();
    m_bitmap->SetPixelFormat(pf24bit);
    const WorkRect rect = clippedWorkRect();
    greyRows(*m_bitmap, rect, rowProgress(rect.y1, rect.y2));
    ImageChanged();
}

void TImageKitProc::Flip(TFlipDirection Direction) {
    if (!m_bitmap) return;
    if (m_autoUndo) SaveUndo();
    m_bitmap->SetPixelFormat(pf24bit);
    flipPicture(*m_bitmap, Direction);
    ImageChanged();
}

void TImageKitProc::Resample(int Width, int Height, TResampleFilter Filter) {
    if (!m_bitmap) return;
    if (m_autoUndo) SaveUndo();
    if (Width < 0 && Height < 0) return;
    if (!isKnownResampleFilter(Filter)) throw EInvalidGraphic("Unknown resample filter");
    const std::int64_t pw = m_bitmap->Width();
    const std::int64_t ph = m_bitmap->Height();
    if (pw == 0 || ph == 0) throw EInvalidGraphic("Cannot resample an empty picture");
    // The missing side keeps the aspect ratio; the product is taken in 64 bits so a
    // large picture cannot wrap it.
    std::int64_t w = Width;
    std::int64_t h = Height;
    if (w < 0) w = pw * h / ph;
    else if (h < 0) h = ph * w / pw;
    if (w == 0 || h == 0) throw EInvalidGraphic("Cannot resample to an empty picture");
    if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max())
        throw EOutOfResources("picture too large");

    TBitmap resized;
    resized.SetPixelFormat(m_bitmap->PixelFormat());
    resized.SetSize(static_cast<int>(w), static_cast<int>(h));
    if (Filter != rfNone) {
        ResampleFiltered(*m_bitmap, resized, Filter);
    } else {
        m_bitmap->SetPixelFormat(pf24bit);
        resized.SetPixelFormat(pf24bit);
        halftoneStretch(*m_bitmap, resized);
    }
    m_bitmap->Assign(resized);
    ImageChanged();
}

void TImageKitProc::ResampleFiltered(TBitmap& Source, TBitmap& Target, TResampleFilter Filter) {
    std::function<void(int)> progress;
    if (m_onProgress) progress = [this](int per) { m_onProgress(*this, per); };
    resampleFiltered(Source, Target, Filter, progress);
}

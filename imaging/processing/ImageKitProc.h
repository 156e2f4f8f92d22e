// TImageKitProc: the non-visual component that changes the working bitmap of the view it
// is attached to: 3x3 filter, grey scale, flips and resampling, each after an optional
// undo copy and followed by a refresh of the view.
#pragma once

#include <functional>

#include "imaging/processing/ImageKitViewLink.h"
#include "imaging/processing/ProcessingTypes.h"
#include "imaging/processing/WorkRect.h"
#include "toolkit/graphics/Bitmap.h"

class TImageKitProc;

// Progress in percent; Sender is the processing component.
using TProgressEvent = std::function<void(TImageKitProc& Sender, int per)>;

class TImageKitProc {
public:
    TImageKitProc();
    ~TImageKitProc();
    TImageKitProc(const TImageKitProc&) = delete;
    TImageKitProc& operator=(const TImageKitProc&) = delete;

    bool AutoUndo() const { return m_autoUndo; }
    void SetAutoUndo(bool value) { m_autoUndo = value; }
    const TProgressEvent& OnProgress() const { return m_onProgress; }
    void SetOnProgress(TProgressEvent handler) { m_onProgress = std::move(handler); }

    ImageKitViewLink* AttachedImageKit() const { return m_view; }
    // Takes the view's bitmap as the one this component works on, and asks to be told
    // when the view goes away.
    void SetAttachedImageKit(ImageKitViewLink* view);
    // opRemove for the attached view (or the view whose bitmap is held) drops both.
    void Notification(ImageKitViewLink* component, TOperation operation);

    // The picture as it was before the last operation (24 bits; 1 x 1 when it was empty).
    const TBitmap& UndoBitmap() const { return m_undo; }
    void ClearUndo();
    void SaveUndo();
    // The rectangle the filter and grey scale work on; False when it is the whole picture.
    bool GetWorkRect(int& x1, int& y1, int& x2, int& y2) const;
    void ImageChanged();

    void ApplyFilter(TFilterMatrix Matrix);
    void ConvertToGray();
    void Flip(TFlipDirection Direction);
    // Replaces the picture by a W x H copy; a negative side keeps the aspect ratio, both
    // negative changes nothing. Raises EInvalidGraphic for an unknown filter code or an
    // empty source or result.
    void Resample(int Width, int Height, TResampleFilter Filter);
    // Resamples Source into Target (whose size is set) with one of the six kernels.
    void ResampleFiltered(TBitmap& Source, TBitmap& Target, TResampleFilter Filter);

private:
    // The work rectangle cut to the picture, so no selection can reach outside it.
    WorkRect clippedWorkRect() const;
    std::function<void(int)> rowProgress(int firstRow, int lastRow);

    bool m_autoUndo = true;
    TBitmap m_undo;
    TBitmap* m_bitmap = nullptr;            // the attached view's working bitmap, not owned
    ImageKitViewLink* m_bitmapOwner = nullptr;  // the view that owns m_bitmap
    ImageKitViewLink* m_view = nullptr;
    int m_x1 = -1, m_y1 = -1, m_x2 = -1, m_y2 = -1;
    TProgressEvent m_onProgress;
};

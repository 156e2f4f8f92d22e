// What the processing component needs of the view it is attached to: the working bitmap,
// the refresh and change notice, the selection, and a notice when the view goes away.
// The view control implements this; the processing component holds it without owning it.
#pragma once

#include "toolkit/graphics/Bitmap.h"

class TImageKitProc;

enum TOperation { opInsert, opRemove };

class ImageKitViewLink {
public:
    virtual ~ImageKitViewLink() = default;

    // The working bitmap: the same object for the view's whole life.
    virtual TBitmap& Bitmap() = 0;
    virtual void Update() = 0;
    virtual void ImageChange() = 0;

    virtual bool SelectionPresent() const = 0;
    // The selection corners in picture pixels.
    virtual int SelX1() const = 0;
    virtual int SelY1() const = 0;
    virtual int SelX2() const = 0;
    virtual int SelY2() const = 0;

    // The view calls proc.Notification(this, opRemove) before it is destroyed, for every
    // component that asked; RemoveFreeNotification withdraws the request.
    virtual void FreeNotification(TImageKitProc& proc) = 0;
    virtual void RemoveFreeNotification(TImageKitProc& proc) = 0;
};

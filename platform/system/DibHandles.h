// Pictures handed over by handle: a copy of a device-independent bitmap entered in the
// process's handle table, as a bitmap hands its picture to whoever puts it on a clipboard.
// The receiver owns the handle and gives it back with CloseHandle, which frees the copy
// once no reader holds it any more.
#pragma once

#include <memory>

#include "platform/dib/Dib.h"
#include "platform/system/Handles.h"

// The clipboard format of a bitmap handle.
inline constexpr UINT CF_BITMAP = 2;

// A palette object's handle; 0 names none. The layer keeps no palette objects: an indexed
// picture carries its colour table in its bitmap, and the screen is never palette-based.
using HPALETTE = HANDLE;

namespace parlune::platform {

// Enters the picture and returns its new handle.
HANDLE openDibHandle(Dib picture);
// The picture behind an open bitmap handle; nullptr for a handle that is not open or that
// names another kind of object.
std::shared_ptr<const Dib> dibOfHandle(HANDLE handle);

}  // namespace parlune::platform

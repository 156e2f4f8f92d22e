// The configuration program's own pictures, compiled in: the images of the tool bar and
// the lists, the monitor that frames the preview, and the window icon.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "toolkit/controls/ImageList.h"

// Fills images with the program's images, in the order the tool bar and the lists use.
void LoadProgramImages(TImageList& images);
// The monitor drawing around the preview (140 x 132; the preview sits at 13, 13).
QIcon PreviewFrame();
QIcon ProgramIcon();

// Where the preview lies within the frame.
inline constexpr int kPreviewFrameWidth = 140;
inline constexpr int kPreviewFrameHeight = 132;
inline constexpr int kPreviewLeft = 13;
inline constexpr int kPreviewTop = 13;

// The preview: a catalogue picture drawn into an image control as the desktop would show
// it, with its size in the status bar. BMP files are drawn directly, JPEG files decoded
// here, everything else (and grey BMPs) converted first into a temporary BMP file.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/DisplayMethod.h"

class TImage;
class TStatusBar;

// The temporary BMP of a preview conversion, in the Windows folder.
inline constexpr char kPreviewTempName[] = "ParluneTemp.bmp";

// The path of the picture last drawn into the main window's preview; callers clear it to
// make the next ShowPicture draw again.
extern std::string PreviewedFileName;

// Draws file into image with the placement of displayMethod (grey when it has the grey
// scale bit) and writes "Size : <w>x<h>" into panel 1 of statusBar, or "Size : NA" with
// the image hidden when the picture cannot be read; the log then says why, once for a
// file previewed again and again (the converter tells of the pictures it was given). A
// preview that needs the converter
// while a conversion is already waiting is drawn once that conversion is over (only the
// newest such preview is kept), never inside it.
void RenderPreview(TDisplayMethod displayMethod, const std::string& file, TImage& image, TStatusBar& statusBar);

// Shows picture number picture of group in the main window: the placement and effect
// buttons, the status panels and, when the file differs from the last one previewed and
// previews are on, the preview. Picture 0 stands for the selected picture; with none (or
// a number outside the group) only the picture count and the buttons are updated.
void ShowPicture(std::int32_t picture, std::int32_t group);

// GIF reader: one image of a GIF87a or GIF89a file into a new 24-bit bitmap.
#pragma once

#include <memory>
#include <string>

#include "imaging/formats/GifRecords.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Streams.h"

// Returns nullptr when the file holds fewer than wantedImage + 1 images; imageCount is
// the number of images met. Raises EInvalidGraphic "unrecognized GIF" on a bad file.
std::unique_ptr<TBitmap> ReadGifStream(TStream& stream, int wantedImage, int& imageCount,
                                       TGifScreenInfo& screen, TGifFrameInfo& frame);
// Opens the file, reads it with ReadGifStream and closes it in every case.
std::unique_ptr<TBitmap> ReadGifFile(const std::string& fileName, int wantedImage, int& imageCount,
                                     TGifScreenInfo& screen, TGifFrameInfo& frame);

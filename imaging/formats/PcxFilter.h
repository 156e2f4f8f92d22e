// PCX reader: a PCX picture into a new 24-bit bitmap, with its resolution.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Streams.h"

// Raises EInvalidGraphic "unrecognized PCX" on a bad file.
std::unique_ptr<TBitmap> ReadPcxStream(TStream& stream, int& xDpi, int& yDpi, std::int64_t streamSize);
// Opens the file, reads it with ReadPcxStream and closes it in every case.
std::unique_ptr<TBitmap> ReadPcxFile(const std::string& fileName, int& xDpi, int& yDpi);

// Drawing a GIF plain-text extension into its frame's bitmap, as the picture has always
// drawn it: the canvas font's height is the character cell height, the colours come
// from the frame's colour table, the background is opaque, and the first line of text
// goes into the text grid, clipped to it, from the grid's top-left corner.
#pragma once

#include "convert/gifimage/GifBlocks.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/FontEngine.h"

// table is the frame's colour table (its own or the global one), or null; an index
// outside it raises EListError before anything is drawn.
void DrawPlainText(TBitmap& bitmap, const TPlainTextExtension& text, const TColorTable* table, FontEngine& fonts);

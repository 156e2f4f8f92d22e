// A GIF plain-text extension, drawn as the picture has always drawn it: the canvas font's
// height is the character cell height, the colours come from the frame's colour table,
// the background is opaque, and the first line of text goes into the text grid, clipped
// to it, from the grid's top-left corner. The grid is placed on the logical screen
// (GIF89a section 25), so text lands at the same place whatever image follows it.
#pragma once

#include <optional>
#include <string>

#include "convert/gifimage/GifBlocks.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/FontEngine.h"

struct TGifPlainText {
    TRect grid;  // on the logical screen, right and bottom excluded
    int cellHeight = 0;
    // Without a colour table the canvas keeps its own colours: black on its white brush.
    TColor foreground = clBlack;
    TColor background = clWhite;
    std::u32string line;
};

// The extension made ready to draw. table is the frame's colour table (its own or the
// global one), or null; an index outside it raises EListError. Nothing to draw (no line
// of text) gives nothing, once the colours have been taken.
std::optional<TGifPlainText> PreparePlainText(const TPlainTextExtension& text, const TColorTable* table);

// Draws onto a bitmap whose top-left pixel lies at (originLeft, originTop) on the logical
// screen: a frame's image at its own place, or the whole screen at (0, 0). The part of
// the grid outside the bitmap is not drawn.
void DrawPlainText(TBitmap& bitmap, int originLeft, int originTop, const TGifPlainText& text, FontEngine& fonts);

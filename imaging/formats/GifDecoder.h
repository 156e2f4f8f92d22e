// DecodeGifImage: the variable-length-code LZW of GIF89a (section 22 and appendix F) for
// one image's data, from its minimum-code-size byte, into a buffer of palette indices.
//
// Fatal (EInvalidGraphic "unrecognized GIF"): a minimum code size above 11. Tolerated:
// data that ends early (its end code, or the end of the file: between two sub-blocks or
// inside one, whose bytes there are taken as the data's last) or names a code not yet in
// the table ends the image; the rest of its row has index 0 and the rows not reached are
// not handed out.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "toolkit/graphics/ByteReader.h"

// Reads from in (at the minimum-code-size byte) and leaves it after the image's data
// sub-blocks, or at the end of the data when they break off. Each row of indices goes to
// rowDone with its place in the picture as soon as it is decoded (interlaced rows in the
// order of their passes). The decoder keeps the image's indices, one byte a pixel, as
// each string is copied from where it was written before.
using GifRowSink = std::function<void(int y, std::span<const std::uint8_t> indices)>;
void DecodeGifImage(ByteReader& in, int height, int width, bool interlaced, const GifRowSink& rowDone);

// Moves in past a run of data sub-blocks up to and including the zero-length one; returns
// false when the data ends first.
bool SkipGifSubBlocks(ByteReader& in);

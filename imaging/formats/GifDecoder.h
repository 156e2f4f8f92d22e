// DecodeGifImage: the variable-length-code LZW of GIF89a (section 22 and appendix F) for
// one image's data, from its minimum-code-size byte, into a buffer of palette indices.
//
// Fatal (EInvalidGraphic "unrecognized GIF"): a data sub-block shorter than its stated
// size, a minimum code size above 11. Tolerated: data that ends early or names a code
// not yet in the table ends the image; the pixels not reached keep index 0.
#pragma once

#include <cstdint>
#include <span>

#include "toolkit/graphics/ByteReader.h"

// Reads from in (at the minimum-code-size byte) and leaves it after the image's data
// sub-blocks, or at the end of the data when they break off.
void DecodeGifImage(ByteReader& in, int height, int width, std::span<std::uint8_t> indices, bool interlaced);

// Moves in past a run of data sub-blocks up to and including the zero-length one; returns
// false when the data ends first.
bool SkipGifSubBlocks(ByteReader& in);

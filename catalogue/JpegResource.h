// The configuration program's own JPEG pictures (the about box's background, 2, and logo,
// 3), compiled into the program, and loading one into an image control's picture.
#pragma once

#include <cstdint>
#include <span>

class TPicture;

// The bytes of the JPEG resource with the numeric identifier id; empty when the program
// has no such resource.
std::span<const std::uint8_t> FindJpegResource(int id);

// Reads resource id as an 8-bit JPEG picture (fastest decoding) and makes it the picture
// of the image control whose picture is given (which takes a copy). An identifier the
// program lacks raises Exception "Resource <id> not found"; a resource that is not a JPEG
// raises the JPEG image's error. The picture is unchanged after a failure.
void LoadJpegResource(int id, TPicture& imagePicture);

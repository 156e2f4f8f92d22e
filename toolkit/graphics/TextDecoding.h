// Metafile strings to Unicode: 8-bit text in a font's character set (ANSI as
// Windows-1252, the other Windows code pages through iconv, anything unknown as
// Latin-1) and UTF-16LE text with its surrogate pairs checked; strings of glyph numbers
// as they are stored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Bytes in the character set of a font description; a character that does not decode
// becomes U+FFFD.
std::u32string DecodeCharsetText(std::span<const std::uint8_t> bytes, int charset);
// UTF-16 little-endian code units; an unpaired surrogate becomes U+FFFD.
std::u32string DecodeUtf16le(std::span<const std::uint8_t> bytes);
// Glyph numbers: 16-bit little-endian values, or bytes when not wide, each as it is.
std::u32string DecodeGlyphIndexes(std::span<const std::uint8_t> bytes, bool wide);
// Unicode text as UTF-8 (face names for the font matching).
std::string EncodeUtf8(std::u32string_view text);

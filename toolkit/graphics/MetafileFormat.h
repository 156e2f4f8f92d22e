// Reading the two metafile formats' structure: the Windows metafile (an optional
// 22-byte placeable header, the 18-byte header, then records sized in 16-bit words) and
// the enhanced metafile (the EMR_HEADER record, then records sized in bytes). Every
// record length is checked against what remains; anything malformed raises
// EInvalidGraphic. The players (MetafilePlayer.h) draw from the result.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct MetafileRecord {
    std::uint32_t type = 0;  // WMF: the function number; EMF: the record type
    std::span<const std::uint8_t> params;  // the bytes after the record's own header
};

struct MetafileLayout {
    bool enhanced = false;
    bool placeable = false;
    // Windows metafile: the placeable header's bounding box (logical units) and units
    // per inch, and the header's object table size.
    int bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int inch = 0;
    int objectCount = 0;
    // Enhanced metafile: bounds (device pixels, inclusive), frame (0.01 mm, inclusive),
    // handle table size, and the reference device in pixels and millimetres.
    std::int32_t bounds[4] = {};
    std::int32_t frame[4] = {};
    std::uint32_t handles = 0;
    std::int32_t devicePixels[2] = {};
    std::int32_t deviceMillimetres[2] = {};
    // Up to the end-of-file record (excluded) or the end of the data.
    std::vector<MetafileRecord> records;
    // The picture's size in screen pixels at 96 per inch.
    int width = 0;
    int height = 0;
};

// The largest side a metafile may claim; larger ones are refused as damaged.
inline constexpr int kMaxMetafileSide = 1 << 15;

MetafileLayout parseMetafile(std::span<const std::uint8_t> data);

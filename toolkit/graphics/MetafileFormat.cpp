// Metafile structure: headers and the record chain. Fatal: a header that is too short
// or of the wrong kind, a record whose length is below its own header, not a multiple
// of its unit, or beyond the data, and a claimed size above kMaxMetafileSide. Tolerated:
// data after the end-of-file record, and a chain that ends with the data but without
// an end-of-file record (some writers leave it out); a record whose parameters are too
// short for its kind is skipped when the picture is drawn.
#include "toolkit/graphics/MetafileFormat.h"

#include <cmath>
#include <cstdlib>

#include "toolkit/graphics/ByteReader.h"
#include "toolkit/sysutils/Exceptions.h"

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint16_t kWmfHeaderWords = 9;
constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::size_t kEmfHeaderMinimum = 88;  // up to and including szlMillimeters
constexpr std::uint16_t kMetaSetWindowExt = 0x020C;
constexpr double kScreenDpi = 96;

[[noreturn]] void invalid() { throw EInvalidGraphic("Invalid metafile"); }

int side(double value) {
    const double v = std::abs(value);
    if (!(v <= kMaxMetafileSide)) invalid();
    return static_cast<int>(std::lround(v));
}

void parseWmfRecords(ByteReader& r, MetafileLayout& out) {
    while (r.remaining() >= 6) {
        const std::uint64_t bytes = std::uint64_t{r.u32le()} * 2;
        const std::uint16_t function = r.u16le();
        if (function == 0) return;  // META_EOF
        if (bytes < 6 || bytes - 6 > r.remaining()) invalid();
        out.records.push_back({function, r.bytes(bytes - 6)});
    }
}

MetafileLayout parseWmf(std::span<const std::uint8_t> data) {
    MetafileLayout out;
    ByteReader r(data);
    if (data.size() >= 22 && r.u32le() == kPlaceableKey) {
        out.placeable = true;
        r.u16le();  // handle, 0 in files
        out.bboxLeft = r.i16le();
        out.bboxTop = r.i16le();
        out.bboxRight = r.i16le();
        out.bboxBottom = r.i16le();
        out.inch = r.u16le();
        r.u32le();  // reserved
        r.u16le();  // checksum: not enforced, writers get it wrong and it guards nothing
        if (out.inch == 0) invalid();
    } else {
        r.seek(0);
    }
    if (r.remaining() < 18) invalid();
    const std::uint16_t type = r.u16le();
    const std::uint16_t headerWords = r.u16le();
    r.u16le();  // version
    r.u32le();  // size in words: the records' own lengths are what we trust
    out.objectCount = r.u16le();
    r.u32le();  // largest record
    r.u16le();  // members, unused
    if ((type != 1 && type != 2) || headerWords != kWmfHeaderWords) invalid();
    parseWmfRecords(r, out);

    if (out.placeable) {
        out.width = side((out.bboxRight - out.bboxLeft) * kScreenDpi / out.inch);
        out.height = side((out.bboxBottom - out.bboxTop) * kScreenDpi / out.inch);
    } else {
        // Without the placeable header only the window extent tells the picture's size.
        for (const MetafileRecord& rec : out.records) {
            if (rec.type != kMetaSetWindowExt || rec.params.size() < 4) continue;
            ByteReader p(rec.params);
            const int y = p.i16le();
            const int x = p.i16le();
            out.width = side(x);
            out.height = side(y);
            break;
        }
    }
    return out;
}

MetafileLayout parseEmf(std::span<const std::uint8_t> data) {
    MetafileLayout out;
    out.enhanced = true;
    ByteReader r(data);
    if (r.u32le() != kEmrHeader) invalid();
    const std::uint32_t headerSize = r.u32le();
    if (headerSize < kEmfHeaderMinimum || headerSize > data.size() || headerSize % 4 != 0) invalid();
    for (auto& v : out.bounds) v = r.i32le();
    for (auto& v : out.frame) v = r.i32le();
    if (r.u32le() != kEmfSignature) invalid();
    r.u32le();  // version
    r.u32le();  // bytes: the records' own lengths are what we trust
    r.u32le();  // record count, likewise
    out.handles = r.u16le();
    r.u16le();  // reserved
    r.u32le();  // description length
    r.u32le();  // description offset
    r.u32le();  // palette entries
    out.devicePixels[0] = r.i32le();
    out.devicePixels[1] = r.i32le();
    out.deviceMillimetres[0] = r.i32le();
    out.deviceMillimetres[1] = r.i32le();
    r.seek(headerSize);
    while (r.remaining() >= 8) {
        const std::uint32_t type = r.u32le();
        const std::uint32_t size = r.u32le();
        if (size < 8 || size % 4 != 0 || size - 8 > r.remaining()) invalid();
        if (type == kEmrEof) break;
        out.records.push_back({type, r.bytes(size - 8)});
    }
    // The frame is in hundredths of a millimetre, both edges included.
    out.width = side((static_cast<double>(out.frame[2]) - out.frame[0]) * kScreenDpi / 2540);
    out.height = side((static_cast<double>(out.frame[3]) - out.frame[1]) * kScreenDpi / 2540);
    return out;
}

}  // namespace

MetafileLayout parseMetafile(std::span<const std::uint8_t> data) {
    try {
        // An enhanced metafile starts with its header record, type 1, and carries " EMF"
        // at offset 40; everything else is taken for a Windows metafile.
        if (data.size() >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0 &&
            ByteReader(data).at(40, 4)[0] == 0x20 && data[41] == 'E' && data[42] == 'M' && data[43] == 'F')
            return parseEmf(data);
        return parseWmf(data);
    } catch (const EReadError&) {
        invalid();
    }
}

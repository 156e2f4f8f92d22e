// The TIFF header, the directory chain and typed tag access.
#include "imaging/formats/TiffTags.h"

#include <cstring>
#include <unordered_set>

#include "toolkit/graphics/ByteReader.h"
#include "toolkit/sysutils/Exceptions.h"

namespace tiff {
namespace {

// Bytes per value of each field type (TIFF 6.0 section 2); 0 for unknown types.
std::uint32_t typeSize(std::uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
        case 3: case 8: return 2;                  // SHORT, SSHORT
        case 4: case 9: case 11: return 4;         // LONG, SLONG, FLOAT
        case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
        default: return 0;
    }
}

// Only the six integer types can be decoded by element, so for ASCII, RATIONAL, FLOAT or DOUBLE
// tags value returns its fallback and values returns zeros.
bool integerType(std::uint16_t type) { return type == 1 || type == 3 || type == 4 || type == 6 || type == 8 || type == 9; }

// The II order takes the first byte as least significant and the MM order as most significant:
// bytes 01 02 give 0x0201 or 0x0102.
std::uint16_t get16(const std::uint8_t* p, bool big) {
    return big ? static_cast<std::uint16_t>((p[0] << 8) | p[1]) : static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t get32(const std::uint8_t* p, bool big) {
    return big ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
               : std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

}  // namespace

const Entry* Directory::find(std::uint16_t tag) const {
    // With duplicate tags the first entry wins.
    for (const Entry& e : m_entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

// Values that fit in four bytes are stored in the entry itself (TIFF 6.0 section 2,
// "Value/Offset"); larger ones at the offset the entry holds.
std::span<const std::uint8_t> Directory::valueBytes(const Entry& e, std::uint64_t size) const {
    if (size <= 4) return {e.value, static_cast<std::size_t>(size)};
    return ByteReader(m_file).at(get32(e.value, m_big), size);
}

std::uint32_t Directory::element(const Entry& e, std::uint32_t index, std::span<const std::uint8_t> bytes) const {
    // Callers size bytes as count times the type size, so an index below count stays inside: a
    // SHORT at index 3 starts at byte 6.
    const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(index) * typeSize(e.type);
    switch (e.type) {
        case 1: return p[0];
        // Signed types are sign-extended and then returned unsigned, so an SBYTE of -1 reads as
        // 0xFFFFFFFF and fails any small upper bound the caller checks.
        case 6: return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(p[0])));
        case 3: return get16(p, m_big);
        case 8: return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(get16(p, m_big))));
        case 4: case 9: return get32(p, m_big);
        default: return 0;
    }
}

std::uint32_t Directory::value(std::uint16_t tag, std::uint32_t fallback) const {
    const Entry* e = find(tag);
    // A count of zero counts as missing.
    if (!e || !integerType(e->type) || e->count == 0) return fallback;
    const std::uint32_t size = typeSize(e->type);
    // Sizing by the whole count decides whether the values sit in the entry or at an offset, as
    // the file stores them, even though only the first is decoded.
    const auto bytes = valueBytes(*e, std::uint64_t{e->count} * size);
    return element(*e, 0, bytes);
}

std::vector<std::uint32_t> Directory::values(std::uint16_t tag) const {
    const Entry* e = find(tag);
    if (!e || e->count == 0) return {};
    // A bogus count cannot force a large allocation here, and the caller still sees entries: a
    // FLOAT StripOffsets of count 3 gives three offsets of 0.
    if (!integerType(e->type)) return std::vector<std::uint32_t>(std::min<std::uint32_t>(e->count, 1u << 16), 0);
    const std::uint64_t size = std::uint64_t{e->count} * typeSize(e->type);
    const auto bytes = valueBytes(*e, size);  // checked against the file before anything is allocated
    std::vector<std::uint32_t> out(e->count);
    for (std::uint32_t i = 0; i < e->count; ++i) out[i] = element(*e, i, bytes);
    return out;
}

double Directory::rational(std::uint16_t tag) const {
    const Entry* e = find(tag);
    if (!e || e->count == 0) return 0.0;
    // Resolutions stored as integers are taken as whole numbers.
    if (e->type != 5 && e->type != 10) return integerType(e->type) ? static_cast<double>(value(tag, 0)) : 0.0;
    // Eight bytes never fit in the entry, so the first rational is always read at its offset.
    const auto bytes = valueBytes(*e, 8);
    const auto numerator = static_cast<std::int32_t>(get32(bytes.data(), m_big));
    auto denominator = static_cast<std::int32_t>(get32(bytes.data() + 4, m_big));
    // RATIONAL halves are unsigned, so 0x80000000/1 gives 2147483648 rather than a negative value.
    if (e->type == 5) {
        const double n = static_cast<std::uint32_t>(numerator);
        const double d = static_cast<std::uint32_t>(denominator);
        return n / (d == 0 ? 1.0 : d);
    }
    if (denominator == 0) denominator = 1;
    return static_cast<double>(numerator) / static_cast<double>(denominator);
}

Chain readChain(std::span<const std::uint8_t> file, int wantedPage) {
    ByteReader in(file);
    // The header holds the byte order, the version and the offset of the first directory.
    if (file.size() < 8) throw EInvalidGraphic("unrecognized TIFF");
    const auto order = in.bytes(2);
    Chain chain;
    if (order[0] == 'I' && order[1] == 'I') chain.bigEndian = false;
    else if (order[0] == 'M' && order[1] == 'M') chain.bigEndian = true;
    else throw EInvalidGraphic("unrecognized TIFF");
    const bool big = chain.bigEndian;
    in.skip(2);  // the version (42) is not tested
    std::uint32_t offset = big ? in.u32be() : in.u32le();

    std::unordered_set<std::uint32_t> visited;
    try {
        // A link back to an offset already walked ends the loop, so each directory is counted
        // once.
        while (offset != 0 && visited.insert(offset).second) {
            in.seek(offset);
            const std::uint16_t count = big ? in.u16be() : in.u16le();
            // Each entry is 12 bytes (tag, type, count, four value bytes), and the link to the
            // next directory follows them.
            const auto raw = in.bytes(std::uint64_t{count} * 12);
            const std::uint32_t next = big ? in.u32be() : in.u32le();
            // Pages are numbered from 0. Other directories are only counted, so pageCount covers
            // the whole chain.
            if (chain.pageCount == wantedPage) {
                std::vector<Entry> entries(count);
                for (std::size_t i = 0; i < count; ++i) {
                    const std::uint8_t* p = raw.data() + i * 12;
                    entries[i].tag = get16(p, big);
                    entries[i].type = get16(p + 2, big);
                    entries[i].count = get32(p + 4, big);
                    std::memcpy(entries[i].value, p + 8, 4);
                }
                // The Directory keeps only a span of file, so those bytes must outlive the Chain.
                chain.wanted.emplace(file, big, std::move(entries));
            }
            ++chain.pageCount;
            offset = next;
        }
    } catch (const EReadError&) {
        // A directory or link outside the file ends the chain; the pages before it stand.
    }
    // wanted stays empty when wantedPage is negative or not below pageCount.
    return chain;
}

}  // namespace tiff

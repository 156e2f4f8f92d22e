// The directory side of the TIFF reader: the header, the chain of image file directories
// (IFDs) and the tag values of the chosen one (TIFF 6.0 sections 2 and 8).
//
// Every offset and count comes from the file and is checked against its size before use;
// a directory chain that returns to a directory already walked ends there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tiff {

struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint8_t value[4] = {0, 0, 0, 0};  // as stored: a value of up to four bytes, else an offset
};

// The chosen directory of a file, with typed access to its tags.
class Directory {
public:
    Directory(std::span<const std::uint8_t> file, bool bigEndian, std::vector<Entry> entries)
        : m_file(file), m_big(bigEndian), m_entries(std::move(entries)) {}

    bool has(std::uint16_t tag) const { return find(tag) != nullptr; }
    // The first value of an integer tag, or fallback when the tag is missing or not an integer.
    std::uint32_t value(std::uint16_t tag, std::uint32_t fallback) const;
    // Every value of an integer tag (none when missing). Raises EReadError when the values
    // lie outside the file.
    std::vector<std::uint32_t> values(std::uint16_t tag) const;
    // Numerator / denominator of a RATIONAL tag (a denominator of 0 taken as 1); 0 when missing.
    double rational(std::uint16_t tag) const;

private:
    const Entry* find(std::uint16_t tag) const;
    std::uint32_t element(const Entry& e, std::uint32_t index, std::span<const std::uint8_t> bytes) const;
    std::span<const std::uint8_t> valueBytes(const Entry& e, std::uint64_t size) const;

    std::span<const std::uint8_t> m_file;
    bool m_big;
    std::vector<Entry> m_entries;
};

struct Chain {
    bool bigEndian = false;
    int pageCount = 0;
    std::optional<Directory> wanted;
};

// Reads the header (raising EInvalidGraphic "unrecognized TIFF" for a byte order other than
// "II" or "MM") and walks the directory chain, keeping the wanted page's entries.
Chain readChain(std::span<const std::uint8_t> file, int wantedPage);

}  // namespace tiff

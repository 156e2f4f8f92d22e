// Reading the blocks of a GIF stream. An extension's first sub-block holds its fixed
// fields; bytes of it beyond those fields are skipped, and an extension whose first
// sub-block is already the terminator ends there.
#include "convert/gifimage/GifBlocks.h"

#include <algorithm>

#include "convert/gifimage/ObjectLists.h"

// CreatePalette takes its default size from here, so with 0 its 16-colour branch is never taken
// unless a caller passes a size.
int displayPaletteSize() { return 0; }  // Parlune draws on true-colour displays only

std::uint8_t readByte(TStream& stream) {
    std::uint8_t value = 0;
    stream.ReadBuffer(&value, 1);
    return value;
}

std::uint16_t readWord(TStream& stream) {
    std::uint8_t bytes[2] = {};
    stream.ReadBuffer(bytes, 2);
    // Words are little-endian: the bytes 0x34 then 0x12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The length byte ranges from 0 to 255. A length of 0 gives an empty vector, which marks the
// terminator, and nothing more is read.
std::vector<std::uint8_t> readSubBlock(TStream& stream) {
    const std::uint8_t length = readByte(stream);
    std::vector<std::uint8_t> bytes(length);
    if (length > 0) stream.ReadBuffer(bytes.data(), length);
    return bytes;
}

// The loop also consumes the empty terminator, so the stream is left just past the extension.
void skipSubBlocks(TStream& stream) {
    while (!readSubBlock(stream).empty()) {
    }
}

namespace {
// Reads the first sub-block into fields (missing bytes stay 0); true when it was not
// the terminator, so more sub-blocks follow.
bool readFixedFields(TStream& stream, std::uint8_t* fields, std::size_t size) {
    // With a 4-byte field area, a first sub-block of 6 bytes drops its last 2 bytes, and one of 2
    // bytes leaves fields 2 and 3 at 0.
    const std::vector<std::uint8_t> block = readSubBlock(stream);
    std::copy_n(block.begin(), std::min(block.size(), size), fields);
    return !block.empty();
}

// Reads up to count bytes; fewer only where the stream ends.
std::size_t readUpTo(TStream& stream, std::uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // Read may return fewer bytes than asked, so the loop asks again for the rest. A result of
        // 0 or less means the stream is at its end.
        const std::int64_t got = stream.Read(buffer + done, static_cast<std::int64_t>(count - done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Each sub-block becomes one string holding its bytes unchanged, up to the terminator.
std::vector<std::string> readTextLines(TStream& stream) {
    std::vector<std::string> lines;
    for (auto block = readSubBlock(stream); !block.empty(); block = readSubBlock(stream))
        lines.emplace_back(block.begin(), block.end());
    return lines;
}
}  // namespace

TColorTable::TColorTable(int byteSize, TStream& stream) {
    // A size of 0 or less reads nothing and leaves the table empty, with Count() equal to 0.
    if (byteSize <= 0) return;
    m_bytes.resize(static_cast<std::size_t>(byteSize));
    stream.ReadBuffer(m_bytes.data(), byteSize);
    // For example, 768 bytes give 256 colours. Bytes beyond a multiple of 3 are read but belong to
    // no colour.
    m_count = byteSize / 3;
}

std::array<std::uint8_t, 3> TColorTable::GetColor(int index) const {
    if (index < 0 || index >= m_count)
        throw EListError("Index " + std::to_string(index) + " out of range [0.." + std::to_string(m_count - 1) + "]");
    const auto at = static_cast<std::size_t>(index) * 3;
    return {m_bytes[at], m_bytes[at + 1], m_bytes[at + 2]};
}

TColor TColorTable::GetColorValue(int index) const {
    const auto rgb = GetColor(index);
    return RGB(rgb[0], rgb[1], rgb[2]);
}

std::vector<TRGBQuad> TColorTable::CreatePalette(int paletteSize) const {
    std::vector<TRGBQuad> palette;
    if (m_count == 0) return palette;
    // At most 256 entries are made, however large the table.
    const int entries = std::min(m_count, 256);
    if (m_count == 16 && paletteSize >= 16) {
        // The display's static colours: its first eight and its last eight entries.
        static constexpr std::uint8_t kStatic[16][3] = {
            {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
            {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        // Each row goes into the entry in reverse order, the same way as the file colours in the
        // loop below.
        for (const auto& c : kStatic) palette.push_back({c[2], c[1], c[0], 0});
        return palette;
    }
    for (int i = 0; i < entries; ++i) {
        const auto rgb = GetColor(i);
        palette.push_back({rgb[2], rgb[1], rgb[0], 0});
    }
    return palette;
}

TImageDescriptor::TImageDescriptor(TStream& stream, const TColorTable* globalTable) : m_globalTable(globalTable) {
    // The fields are read in file order, each as a little-endian word, followed by the packed
    // byte.
    Left = readWord(stream);
    Top = readWord(stream);
    Width = readWord(stream);
    Height = readWord(stream);
    Packed = readByte(stream);
    // The low three bits give the table size, e.g. 7 gives 3 × (2 << 7) = 768 bytes. Without bit 7
    // no table bytes are read.
    if (Packed & 0x80) m_localTable = std::make_unique<TColorTable>(colorTableBytes(Packed), stream);
}

TRasterData::TRasterData(TStream& stream) {
    // Each read takes what the stream still holds, so its end ends the data.
    std::uint8_t byte = 0;
    // An empty stream leaves MinimumCodeSize unset and Bytes empty.
    if (readUpTo(stream, &byte, 1) == 0) return;
    MinimumCodeSize = byte;
    // The loop stops on a zero length byte (the terminator) or at the stream's end, whichever
    // comes first.
    while (readUpTo(stream, &byte, 1) == 1 && byte != 0) {
        const std::size_t at = Bytes.size();
        Bytes.resize(at + byte);
        const std::size_t got = readUpTo(stream, Bytes.data() + at, byte);
        // A sub-block cut short keeps the bytes that arrived and drops the rest of its length.
        if (got < byte) {
            Bytes.resize(at + got);
            return;
        }
    }
}

TPlainTextExtension::TPlainTextExtension(TStream& stream) {
    std::uint8_t f[12] = {};
    // If the first sub-block is already the terminator, the extension ends there and no text lines
    // are read.
    const bool more = readFixedFields(stream, f, sizeof f);
    // Each grid field is a little-endian pair from the fixed bytes; missing bytes leave it 0.
    GridLeft = static_cast<std::uint16_t>(f[0] | (f[1] << 8));
    GridTop = static_cast<std::uint16_t>(f[2] | (f[3] << 8));
    GridWidth = static_cast<std::uint16_t>(f[4] | (f[5] << 8));
    GridHeight = static_cast<std::uint16_t>(f[6] | (f[7] << 8));
    CellWidth = f[8];
    CellHeight = f[9];
    ForegroundIndex = f[10];
    BackgroundIndex = f[11];
    if (more) Lines = readTextLines(stream);
}

TGraphicControlExtension::TGraphicControlExtension(TStream& stream) {
    std::uint8_t f[4] = {};
    // Any sub-blocks after the fixed four bytes are skipped together with the terminator, so the
    // stream ends up past the extension.
    const bool more = readFixedFields(stream, f, sizeof f);
    Packed = f[0];
    Delay = static_cast<std::uint16_t>(f[1] | (f[2] << 8));
    TransparentIndex = f[3];
    if (more) skipSubBlocks(stream);
}

// A comment has no fixed fields, so every sub-block up to the terminator is one line.
TCommentExtension::TCommentExtension(TStream& stream) { Lines = readTextLines(stream); }

TApplicationExtension::TApplicationExtension(TStream& stream) {
    // A terminator in place of the header leaves Header all zeros and Data empty, with nothing
    // more read.
    if (!readFixedFields(stream, Header.data(), Header.size())) return;
    for (auto block = readSubBlock(stream); !block.empty(); block = readSubBlock(stream))
        Data.insert(Data.end(), block.begin(), block.end());
}

// TDecoder: the variable-length-code LZW decoder of GIF raster data (GIF89a appendix F),
// in fixed tables: a 4096-entry dictionary and a 4096-byte pixel stack set up once per
// frame, nothing allocated per code. Rows go to a sink in the order the image stores them
// (interlaced images in their four passes).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "toolkit/sysutils/Exceptions.h"

// A code stream that cannot be LZW ("Invalid stream format").
class EStreamError : public Exception { using Exception::Exception; };

class TDecoder {
public:
    // Receives one decoded row: indexes for x = 0 .. count - 1 of row y (count is the
    // width, or less for a last row that the data did not fill).
    class RowSink {
    public:
        virtual void Row(int y, const std::uint8_t* indexes, int count) = 0;

    protected:
        ~RowSink() = default;
    };

    // minimumCodeSize must lie in 2..9, else EInvalidGraphicOperation
    // "Invalid LZW Code Size: %d". The raster bytes must outlive the decoder.
    TDecoder(int minimumCodeSize, std::span<const std::uint8_t> raster);

    // Decodes a width x height image. Decoding ends at the end code, at the end of the
    // raster bytes, or as soon as every row has been filled; what follows is not read.
    void Decode(int width, int height, bool interlaced, RowSink& sink);

private:
    // The next code, or -1 when the raster bytes run out before it is complete.
    int readCode();
    void nextRow();

    std::span<const std::uint8_t> m_raster;
    std::size_t m_position = 0;
    std::uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;

    int m_minimumCodeSize;
    int m_codeSize;
    int m_clearCode;
    int m_endCode;

    // Where the next pixel goes.
    int m_width = 0;
    int m_height = 0;
    bool m_interlaced = false;
    int m_x = 0;
    int m_row = 0;
    int m_pass = 0;
    bool m_full = false;
    RowSink* m_sink = nullptr;

    std::array<std::uint16_t, 4096> m_prefix{};
    std::array<std::uint8_t, 4096> m_suffix{};
    std::array<std::uint8_t, 4096> m_stack{};
    std::array<std::uint8_t, 65536> m_rowBuffer{};
};

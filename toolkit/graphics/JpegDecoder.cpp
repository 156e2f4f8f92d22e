// libjpeg decompression behind a C++ interface. libjpeg reports errors through a
// callback that must not return; unwinding a C++ exception through libjpeg's C frames is
// not allowed, so the callback longjmps back into the small step functions below, which
// hold no object with a destructor, and the exception is thrown after the jump.
// Stream exceptions raised while libjpeg asks for data are parked the same way.
#include "toolkit/graphics/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>

// jpeglib.h expects <stdio.h> first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// The size of libjpeg's own file data source buffer, kept for the same read pattern.
constexpr std::size_t kInputBufferSize = 4096;
// libjpeg's working memory is capped so a hostile header cannot make it allocate
// without bound (it then fails with its own message instead).
constexpr long kMaxLibraryMemory = 512L * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

struct StreamSource {
    jpeg_source_mgr pub;
    TStream* stream;
    bool startOfFile;
    JOCTET buffer[kInputBufferSize];
};

struct Session {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    StreamSource source{};
    bool created = false;
    // A stream exception caught inside a libjpeg callback, rethrown after the jump.
    std::exception_ptr streamFailure;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

Session* sessionOf(j_common_ptr cinfo) { return static_cast<Session*>(cinfo->client_data); }

extern "C" {

void errorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
// Warnings and trace messages are dropped silently.
void emitMessage(j_common_ptr, int) {}
void outputMessage(j_common_ptr) {}
void formatMessage(j_common_ptr, char* buffer) { buffer[0] = '\0'; }
void resetErrorManager(j_common_ptr cinfo) {
    cinfo->err->num_warnings = 0;
    cinfo->err->msg_code = 0;
}

void initSource(j_decompress_ptr cinfo) {
    reinterpret_cast<StreamSource*>(cinfo->src)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    std::int64_t got = 0;
    bool failed = false;
    try {
        got = src->stream->Read(src->buffer, static_cast<std::int64_t>(kInputBufferSize));
    } catch (...) {
        sessionOf(reinterpret_cast<j_common_ptr>(cinfo))->streamFailure = std::current_exception();
        failed = true;
    }
    // The jump happens outside the handler, so the caught exception is already released.
    if (failed) ERREXIT(cinfo, JERR_FILE_READ);
    if (got <= 0 || got > static_cast<std::int64_t>(kInputBufferSize)) {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A stream that ends early gets a fake end-of-image marker, as libjpeg's own
        // file source does.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<std::size_t>(got);
    src->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
    auto* src = cinfo->src;
    if (count <= 0) return;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        fillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void termSource(j_decompress_ptr) {}

}  // extern "C"

// ---- Step functions: setjmp, libjpeg calls, nothing with a destructor. ----

bool createDecompressor(Session& s, TStream* stream) {
    std::memset(&s.err.pub, 0, sizeof s.err.pub);
    s.err.pub.error_exit = errorExit;
    s.err.pub.emit_message = emitMessage;
    s.err.pub.output_message = outputMessage;
    s.err.pub.format_message = formatMessage;
    s.err.pub.reset_error_mgr = resetErrorManager;
    s.cinfo.err = &s.err.pub;
    if (setjmp(s.err.jump)) return false;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.client_data = &s;
    s.cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
    s.source.stream = stream;
    s.source.pub.init_source = initSource;
    s.source.pub.fill_input_buffer = fillInputBuffer;
    s.source.pub.skip_input_data = skipInputData;
    s.source.pub.resync_to_restart = jpeg_resync_to_restart;
    s.source.pub.term_source = termSource;
    s.source.pub.bytes_in_buffer = 0;
    s.source.pub.next_input_byte = nullptr;
    s.cinfo.src = &s.source.pub;
    return true;
}

bool readHeaderStep(Session& s) {
    if (setjmp(s.err.jump)) return false;
    jpeg_read_header(&s.cinfo, TRUE);
    return true;
}

bool startStep(Session& s) {
    if (setjmp(s.err.jump)) return false;
    jpeg_start_decompress(&s.cinfo);
    return true;
}

// Where decoded rows go: plain pointers and counts, filled before the row loop.
struct RowTarget {
    std::uint8_t* bits;        // the bitmap's buffer (bottom row first)
    std::size_t rowBytes;      // bytes per bitmap row
    int height;
    int width;
    int components;            // libjpeg's output components (1, 3 or 4)
    bool widenGrey;            // write one grey sample as three bytes
    bool cmyk;
    bool invertedCmyk;         // Adobe's CMYK files store the inks inverted
    bool greyFromCmyk;         // a CMYK file asked for in grey
    bool greyBytes;            // grey results take one byte (8-bit output), else three
    JSAMPLE* line;             // one output line of libjpeg
};

void storeRow(const RowTarget& t, int y) noexcept {
    std::uint8_t* out = t.bits + static_cast<std::size_t>(t.height - 1 - y) * t.rowBytes;
    const JSAMPLE* in = t.line;
    const std::size_t w = static_cast<std::size_t>(t.width);
    if (t.cmyk) {
        for (std::size_t x = 0; x < w; ++x, in += 4) {
            unsigned c = in[0], m = in[1], ye = in[2], k = in[3];
            if (!t.invertedCmyk) {
                c = 255 - c; m = 255 - m; ye = 255 - ye; k = 255 - k;
            }
            const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (ye * k + 127) / 255;
            if (t.greyFromCmyk) {
                // libjpeg's own luminance weights (0.299, 0.587, 0.114 in 16-bit fixed point).
                const auto v = static_cast<std::uint8_t>((r * 19595 + g * 38470 + b * 7471 + 32768) >> 16);
                if (t.greyBytes) {
                    out[x] = v;
                } else {
                    out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = v;
                }
            } else {
                out[3 * x] = static_cast<std::uint8_t>(b);
                out[3 * x + 1] = static_cast<std::uint8_t>(g);
                out[3 * x + 2] = static_cast<std::uint8_t>(r);
            }
        }
    } else if (t.widenGrey) {
        for (std::size_t x = 0; x < w; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
    } else {
        std::memcpy(out, in, w * static_cast<std::size_t>(t.components));
    }
}

bool readRowsStep(Session& s, const RowTarget& target) {
    if (setjmp(s.err.jump)) return false;
    JSAMPROW row = target.line;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int y = static_cast<int>(s.cinfo.output_scanline);
        // Our source never suspends, so no line means libjpeg has nothing more to give.
        if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1) break;
        storeRow(target, y);
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

[[noreturn]] void raiseFailure(Session& s) {
    if (s.streamFailure) std::rethrow_exception(s.streamFailure);
    const int code = s.err.pub.msg_code;
    throw EJPEG(code, "JPEG error #" + std::to_string(code));
}

void openAndReadHeader(Session& s, TStream& stream) {
    if (!createDecompressor(s, &stream)) raiseFailure(s);
    if (!readHeaderStep(s)) raiseFailure(s);
}

JpegHeader headerOf(const jpeg_decompress_struct& cinfo) {
    JpegHeader h;
    h.width = static_cast<int>(cinfo.image_width);
    h.height = static_cast<int>(cinfo.image_height);
    h.densityUnit = cinfo.density_unit;
    h.xDensity = cinfo.X_density;
    h.yDensity = cinfo.Y_density;
    return h;
}

}  // namespace

int jpegMessageCodeNoSoi() { return JERR_NO_SOI; }
int jpegMessageCodeInputEmpty() { return JERR_INPUT_EMPTY; }
int jpegMessageCodeImageTooBig() { return JERR_IMAGE_TOO_BIG; }

JpegHeader readJpegHeader(TStream& stream) {
    Session s;
    openAndReadHeader(s, stream);
    return headerOf(s.cinfo);
}

std::unique_ptr<TBitmap> decodeJpeg(TStream& stream, const JpegDecodeOptions& options, JpegHeader* header) {
    Session s;
    openAndReadHeader(s, stream);
    if (header) *header = headerOf(s.cinfo);

    const std::uint64_t pixels = std::uint64_t{s.cinfo.image_width} * s.cinfo.image_height;
    if (pixels > kMaxBitmapPixels) throw EJPEG(JERR_IMAGE_TOO_BIG, "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));

    jpeg_decompress_struct& c = s.cinfo;
    const bool cmykInput = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    const bool greyOutput = options.grayscale || c.jpeg_color_space == JCS_GRAYSCALE;
    bool quantise = false;
    int expectedComponents = 3;
    if (cmykInput) {
        // libjpeg converts neither CMYK nor YCCK to colour or grey; we take the inks.
        c.out_color_space = JCS_CMYK;
        expectedComponents = 4;
    } else if (greyOutput) {
        c.out_color_space = JCS_GRAYSCALE;
        expectedComponents = 1;
    } else if (options.eightBit) {
        // The quantisers work on plain RGB; the palette is then red, green, blue.
        c.out_color_space = JCS_RGB;
        quantise = true;
        expectedComponents = 1;  // one palette index a pixel
    } else {
        c.out_color_space = JCS_EXT_BGR;
    }
    c.scale_num = 1;
    c.scale_denom = static_cast<unsigned>(options.scaleDenominator);
    if (options.bestSpeed) {
        c.dct_method = JDCT_IFAST;
        c.do_fancy_upsampling = FALSE;
        c.two_pass_quantize = FALSE;
        c.dither_mode = JDITHER_ORDERED;
    }
    if (quantise) {
        c.quantize_colors = TRUE;
        c.desired_number_of_colors = 256;
    }
    if (!startStep(s)) raiseFailure(s);
    // Rows are laid out for this many samples a pixel; anything else is refused rather
    // than written past a row.
    if (c.output_components != expectedComponents)
        throw EJPEG(JERR_CONVERSION_NOTIMPL, "JPEG error #" + std::to_string(JERR_CONVERSION_NOTIMPL));

    auto bitmap = std::make_unique<TBitmap>();
    const bool eightBitOut = options.eightBit && (greyOutput || quantise);
    bitmap->SetPixelFormat(eightBitOut ? pf8bit : pf24bit);
    if (eightBitOut) {
        std::vector<TRGBQuad> palette;
        if (quantise) {
            for (int i = 0; i < c.actual_number_of_colors; ++i) {
                TRGBQuad q;
                q.rgbRed = c.colormap[0][i];
                q.rgbGreen = c.colormap[1][i];
                q.rgbBlue = c.colormap[2][i];
                palette.push_back(q);
            }
        } else {
            for (int i = 0; i < 256; ++i) {
                const auto v = static_cast<std::uint8_t>(i);
                palette.push_back({v, v, v, 0});
            }
        }
        bitmap->SetPalette(std::move(palette));
    }
    bitmap->SetSize(static_cast<int>(c.output_width), static_cast<int>(c.output_height));

    std::vector<JSAMPLE> line(static_cast<std::size_t>(c.output_width) * static_cast<std::size_t>(c.output_components));
    RowTarget target{};
    target.bits = bitmap->Bits();
    target.rowBytes = bitmap->RowBytes();
    target.height = bitmap->Height();
    target.width = bitmap->Width();
    target.components = c.output_components;
    target.widenGrey = greyOutput && !cmykInput && !eightBitOut;
    target.cmyk = cmykInput;
    target.invertedCmyk = c.saw_Adobe_marker != 0;
    target.greyFromCmyk = cmykInput && greyOutput;
    target.greyBytes = eightBitOut;
    target.line = line.data();
    if (target.width > 0 && target.height > 0 && !readRowsStep(s, target)) raiseFailure(s);

    if (options.eightBit && !eightBitOut) bitmap->SetPixelFormat(pf8bit);
    return bitmap;
}

// Picture builders, digest and the recording view of the processing tests.
#include "imaging/processing/tests/TestPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace parlune::test {

// Rows are filled top to bottom from the vector in row-major order (index y * width + x), copying
// three bytes per pixel. at() throws std::out_of_range if the vector holds fewer than width *
// height entries; extra entries are ignored.
TBitmap makePicture(int width, int height, const std::vector<Bgr>& pixelsTopDown) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(picture.ScanLine(y) + 3 * x, pixelsTopDown.at(static_cast<std::size_t>(y * width + x)).data(), 3);
    return picture;
}

TBitmap uniformPicture(int width, int height, Bgr colour) {
    return makePicture(width, height, std::vector<Bgr>(static_cast<std::size_t>(width) * height, colour));
}

TBitmap patternPicture(int width, int height, std::uint32_t seed) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(width, height);
    // The seed is scrambled once, then the state takes one linear congruential step per pixel in
    // row-major order. The same seed and size therefore always give the same picture.
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top byte of the state modulo 9 gives 0..8, so the noise lies in -4..4 and is
            // added to every channel, including the disc and stripes.
            const int noise = static_cast<int>((state >> 24) % 9) - 4;
            const int dx = x - width / 2, dy = y - height / 3;
            // The disc is centred at (width/2, height/3) with a squared radius of width²/16, so
            // its radius is about a quarter of the width.
            const bool disc = dx * dx + dy * dy < (width * width) / 16;
            // Columns alternate in groups of three, and only in the bottom third. The stripe test
            // runs after the disc, so stripes win where they overlap.
            const bool stripe = ((x / 3) % 2) == 0 && y > (2 * height) / 3;
            // max(..., 1) keeps a one-pixel dimension from dividing by zero. For width 8, x = 7
            // gives b = 7 * 255 / 7 = 255, and x = 0 gives 0.
            int b = (x * 255) / std::max(width - 1, 1);
            int g = (y * 255) / std::max(height - 1, 1);
            // Red runs diagonally from 64 at the top-left to 64 + 127 = 191 at the bottom-right.
            int r = ((x + y) * 127) / std::max(width + height - 2, 1) + 64;
            if (disc) { b = 250; g = 20; r = 200; }
            if (stripe) { b = 0; g = 0; r = 0; }
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(b + noise, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(g + noise, 0, 255));
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(r + noise, 0, 255));
        }
    }
    return picture;
}

Bgr pixelAt(const TBitmap& picture, int x, int y) {
    // Assumes three bytes per pixel, as in every picture built here. The bytes come back in stored
    // order: blue, green, red.
    const std::uint8_t* p = picture.ScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

std::uint64_t pictureDigest(const TBitmap& picture) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    // The four low bytes of width and height are mixed alternately, least significant first.
    // Pictures with the same pixel bytes but a different shape therefore get different digests.
    for (int shift = 0; shift < 32; shift += 8) {
        mix(static_cast<std::uint8_t>(picture.Width() >> shift));
        mix(static_cast<std::uint8_t>(picture.Height() >> shift));
    }
    // Counts only the pixel bytes of a row. A 24-bit picture 5 wide gives 15 bytes, so padding
    // bytes never affect the digest.
    const int bytes = picture.Width() * picture.BitsPerPixel() / 8;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int k = 0; k < bytes; ++k) mix(row[k]);
    }
    return h;
}

std::string hex(std::uint64_t value) {
    char text[24];
    // Always 16 lowercase hex digits, zero-padded. The 24-byte buffer leaves room for the
    // terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool samePixels(const TBitmap& a, const TBitmap& b) {
    // Size and pixel format are compared first, so the per-row memcmp below always reads the same
    // number of bytes from both pictures.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
    const std::size_t bytes = static_cast<std::size_t>(a.Width()) * a.BitsPerPixel() / 8;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0) return false;
    return true;
}

RecordingView::~RecordingView() {
    // Iterates a copy, so a listener that unregisters itself from inside Notification does not
    // change the vector being walked.
    const auto toTell = listeners;
    for (TImageKitProc* proc : toTell) proc->Notification(this, opRemove);
}

void RecordingView::FreeNotification(TImageKitProc& proc) {
    // Duplicates are ignored, so each processor is notified at most once.
    if (std::find(listeners.begin(), listeners.end(), &proc) == listeners.end()) listeners.push_back(&proc);
}

void RecordingView::RemoveFreeNotification(TImageKitProc& proc) {
    // Removing a processor that was never registered leaves the list unchanged.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &proc), listeners.end());
}

}  // namespace parlune::test

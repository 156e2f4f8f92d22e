// Reading the wallpaper back from an X server: the pixmap named by _XROOTPMAP_ID and the
// root window itself, as 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/WallpaperLayout.h"

namespace parlune::test {

class RootPixels {
public:
    // Connects to the display (nothing when it cannot).
    static std::unique_ptr<RootPixels> open(const std::string& display);
    ~RootPixels();
    RootPixels(const RootPixels&) = delete;
    RootPixels& operator=(const RootPixels&) = delete;

    int width() const;
    int height() const;
    // The pixmap id a root property names (0 when absent or not one pixmap).
    unsigned long propertyPixmap(const char* property) const;
    // Whether the server still knows the pixmap.
    bool pixmapExists(unsigned long pixmap) const;
    // The whole drawable's pixels.
    std::optional<parlune::platform::ScreenPixels> pixmapPixels(unsigned long pixmap) const;
    std::optional<parlune::platform::ScreenPixels> rootPixels() const;

private:
    struct Impl;
    explicit RootPixels(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The display the X tests use (PARLUNE_TEST_DISPLAY), or empty when they are to be skipped.
std::string testDisplay();

}  // namespace parlune::test

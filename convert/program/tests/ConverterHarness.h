// Running the real converter from a test: the request written into this test's own
// registry, the program started with a fixed screen size, a window of the test that
// receives the completion command, and the output bitmap read back.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "convert/program/FormWindow.h"
#include "toolkit/graphics/Bitmap.h"

namespace convert_test {

using Values = std::map<std::string, std::string>;

// Writes text values into a section of the settings tree (created when missing).
void writeSection(const std::string& section, const Values& values);
void deleteValue(const std::string& section, const std::string& name);
// The text of "Complete" in "Data", or nothing when absent.
std::optional<std::string> readComplete();

// The program's environment: this test's root, no X display, a 1024 x 768 screen.
class Converter {
public:
    Converter();
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Starts the program; false when it could not be started.
    bool start();
    // Exit code, or nothing when it did not end in time (it is then killed).
    std::optional<int> wait(std::chrono::seconds limit = std::chrono::seconds(120));
    bool running();
    // start + wait.
    std::optional<int> run();

private:
    int m_pid = -1;
    bool m_reaped = false;
};

// A hidden window of the test that the converter can post to.
class Receiver {
public:
    Receiver();
    HWND Handle() const { return m_window.Handle(); }
    // Commands 40 that arrived for this window so far (without waiting).
    int takeApplyCommands();

private:
    FormWindow m_window;
};

// A width x height 24-bit picture with a fixed pattern (every pixel different enough
// that a filter or a mirror shows).
TBitmap pattern(int width, int height);
void saveBitmap(const TBitmap& bitmap, const std::filesystem::path& path);
std::optional<TBitmap> loadBitmap(const std::filesystem::path& path);
// Copies testdata/convert/<fixture> to folder/name.
std::filesystem::path copyFixture(const std::string& fixture, const std::filesystem::path& folder,
                                  const std::string& name);
bool samePixels(const TBitmap& a, const TBitmap& b);

}  // namespace convert_test

// Points the configuration program's folder at a test folder holding a stand-in
// converter (built beside the test program), or at one without any converter.
#pragma once

#include <filesystem>

#include "catalogue/ProgramFolder.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::test {

// stand-in: the name of a program in the test program's own folder.
inline void useConverter(const char* standIn) {
    const std::filesystem::path folder = freshFolder("program");
    std::filesystem::copy_file(parlune::platform::runningProgramFolder() / standIn,
                               folder / parlune::names::kConverterProgram);
    ProgramFolder = folder.string() + "/";
}

inline void useFakeConverter() { useConverter("wallpaper_fake_converter"); }

inline void useMissingConverter() { ProgramFolder = freshFolder("no-program").string() + "/"; }

}  // namespace parlune::test

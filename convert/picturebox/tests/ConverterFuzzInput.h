// One input of the converter's fuzz target: a five-byte header that picks the file's
// extension, the effects and the sizes, then the file itself (ConverterFuzzInput.cpp says
// how). Shared by the libFuzzer entry and the test that replays the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace parlune::fuzz {

enum class ConverterRoad { TooShort, PictureBox, ImageComponent };

struct ConverterOutcome {
    ConverterRoad road = ConverterRoad::TooShort;
    bool written = false;  // a bitmap file came out
};

// Converts the input as the converter would and says which road it took; every failure
// of the picture's own is swallowed, as the converter swallows it.
ConverterOutcome convertFuzzInput(const std::uint8_t* data, std::size_t size);

}  // namespace parlune::fuzz

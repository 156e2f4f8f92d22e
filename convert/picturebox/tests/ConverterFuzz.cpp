// Fuzz target of the converter: each input is a picture file with a short header that
// picks its extension, and so the converter's road and reader (ConverterFuzzInput.h).
#include "convert/picturebox/tests/ConverterFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    parlune::fuzz::convertFuzzInput(data, size);
    return 0;
}

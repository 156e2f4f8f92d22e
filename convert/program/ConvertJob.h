// One conversion request as the converter reads it: the two filter matrices from
// "Properties", the job from "Data", and the values derived from them (source suffix,
// filter). The settings program and the player write these values; their names and
// encodings are shared with them (catalogue/ConvertRequest.h).
#pragma once

#include <cstdint>
#include <string>

#include "imaging/processing/ProcessingTypes.h"

class TRegistry;

// The effect bits of "EffectType" (the same values as a picture's display-method bits).
enum TEffectType : std::int32_t {
    etResize = 0x01,
    etSharpen = 0x08,
    etSoften = 0x10,
    etGreyScale = 0x20,
};

// The matrices the settings program stores when nothing was saved yet: used when the
// tree holds no matrix at all, so a first conversion never filters with zeros.
TFilterMatrix defaultSharpenMatrix();
TFilterMatrix defaultSoftenMatrix();

struct TConvertJob {
    TFilterMatrix Sharpen = defaultSharpenMatrix();
    TFilterMatrix Soften = defaultSoftenMatrix();
    std::int32_t Effects = 0;
    std::string FromFileName;
    std::string ToFileName;
    int NewWidth = 0;   // read and ignored: the target is always the primary screen
    int NewHeight = 0;
    TResampleFilter Filter = rfTriangle;
    std::uint32_t CompletionWindow = 0;
    bool KeepAspect = false;
    std::string ConvertTo8Bit;   // upper-cased
    std::string Suffix;          // last three characters of the source, upper-cased

    bool has(TEffectType effect) const { return (Effects & effect) != 0; }
    // Plain JPEG without effects goes through the picture box at its own size.
    bool usesPictureBox() const { return Suffix == "JPG" && Effects == 0; }
    bool eightBitJpeg() const { return ConvertTo8Bit == "TRUE"; }
};

// Reads the whole request in the settings program's order. Raises EConvertError for a
// divisor that is missing or not an integer, and ERegistryException for a value that
// is not text: the caller fails the conversion and still signals completion.
TConvertJob ReadConvertJob(TRegistry& registry);

// The window named by "BitmapObjectHandle", read on its own so that the completion
// message still finds its receiver when the rest of the request cannot be read.
std::uint32_t ReadCompletionWindow(TRegistry& registry);

// The last three characters upper-cased; the whole text when shorter.
std::string SourceSuffix(const std::string& path);

// Codes 0..6 name themselves; anything else is a plain stretch.
TResampleFilter FilterFromCode(int code);

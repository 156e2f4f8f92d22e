// The conversion request: the single job slot in the settings section "Data" through
// which a picture is handed to the converter, and the configuration program's side of it.
#pragma once

#include <chrono>
#include <string>

#include "catalogue/SettingsNames.h"

// Names of the request's values (section "Data"); registry names ignore letter case.
namespace ConvertRequest {
inline constexpr const char* kSection = parlune::names::kData;
inline constexpr const char* kComplete = "Complete";
inline constexpr const char* kFromFileName = "FromFileName";
inline constexpr const char* kToFileName = "ToFileName";
inline constexpr const char* kEffectType = "EffectType";
inline constexpr const char* kNewWidth = "NewWidth";
inline constexpr const char* kNewHeight = "NewHeight";
inline constexpr const char* kFilterType = "FilterType";
inline constexpr const char* kBitMapObjectHandle = "BitMapObjectHandle";
inline constexpr const char* kMaintainAspectRatio = "MaintainAspectRatio";
}  // namespace ConvertRequest

// What both programs that ask for conversions log about a converter that does not answer:
// one that ended without answering (how it ended, in the process layer's words, and the
// picture), and once, one that has been at it for kConverterSlowAfter (the picture).
// Nothing stops a slow converter: a very large picture may take that long.
inline constexpr char kConverterEndedLog[] = "The converter {} without answering: \"{}\" was not converted";
inline constexpr char kConverterSlowLog[] = "The converter has not answered after {} s; it is still converting \"{}\"";
inline constexpr std::chrono::seconds kConverterSlowAfter {20};

// Writes the request, starts the converter and waits, processing the application's
// messages, until it answers. filter 1 means "the filter chosen in the settings".
// Returns true when the converter answered; false when the request was refused (another
// wait is running), the converter could not be started, or it ended without answering.
bool RunConvert(int effectType, const std::string& source, const std::string& destination, int width,
                int height, int filter, bool keepAspect);

// Whether a RunConvert of this program is waiting for its answer (a second one would be
// refused).
bool ConversionPending();

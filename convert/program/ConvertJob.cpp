// Reading the conversion request from the settings tree.
#include "convert/program/ConvertJob.h"

#include "catalogue/ConvertRequest.h"
#include "catalogue/SettingsNames.h"
#include "toolkit/registry/TRegistry.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

// For a section such as "Data" this gives "\" + the settings root + "\Data", so every section is
// named in full from the root key rather than from whatever key the registry object last opened.
std::string sectionKey(const char* section) {
    return std::string("\\") + parlune::names::kSettingsRoot + "\\" + section;
}

// The request's values live only in their own section: when it is missing, reads find
// nothing rather than whatever key was open before.
bool openSection(TRegistry& registry, const char* section) {
    // Opened with create set to false, so reading a request never makes a section that the
    // settings program did not write.
    if (registry.OpenKey(sectionKey(section), false)) return true;
    registry.CloseKey();
    return false;
}

// The fallback covers a missing section and text that is not an integer: FilterType "abc" gives
// rfTriangle, just as a missing Data section does.
int readNumber(TRegistry& registry, bool open, const std::string& name, int fallback) {
    if (!open) return fallback;
    return StrToIntDef(registry.ReadString(name), fallback);
}

std::string readText(TRegistry& registry, bool open, const std::string& name) {
    return open ? registry.ReadString(name) : std::string();
}

// Window handles are positive; a negative number names no window.
std::uint32_t windowFromNumber(int number) { return number > 0 ? static_cast<std::uint32_t>(number) : 0; }

}  // namespace

// The tenth entry is the divisor. The sharpen weights sum to 5 − 4 = 1, so the divisor is 1; the
// nine soften weights sum to 9, so dividing by 9 gives a plain average.
TFilterMatrix defaultSharpenMatrix() { return TFilterMatrix{{0, -1, 0, -1, 5, -1, 0, -1, 0, 1}}; }
TFilterMatrix defaultSoftenMatrix() { return TFilterMatrix{{1, 1, 1, 1, 1, 1, 1, 1, 1, 9}}; }

// "photo.jpg" gives "JPG" and "ab" gives "AB"; "photo.jpeg" gives "PEG", so such a file never
// takes the picture-box path.
std::string SourceSuffix(const std::string& path) {
    return UpperCase(path.size() <= 3 ? path : path.substr(path.size() - 3));
}

TResampleFilter FilterFromCode(int code) {
    return isKnownResampleFilter(code) ? static_cast<TResampleFilter>(code) : rfNone;
}

TConvertJob ReadConvertJob(TRegistry& registry) {
    namespace R = ConvertRequest;
    namespace N = parlune::names;
    TConvertJob job;

    const bool properties = openSection(registry, N::kProperties);
    const auto sharpen = [](int k) { return N::kSharpenFilterPrefix + IntToStr(k); };
    const auto soften = [](int k) { return N::kSoftenFilterPrefix + IntToStr(k); };
    // The stored matrices replace the defaults only when both first entries exist, so a tree that
    // has only one matrix keeps both defaults.
    if (properties && registry.ValueExists(sharpen(1)) && registry.ValueExists(soften(1))) {
        for (int k = 1; k <= 9; ++k) {
            job.Sharpen.Values[k - 1] = StrToIntDef(registry.ReadString(sharpen(k)), 0);
            job.Soften.Values[k - 1] = StrToIntDef(registry.ReadString(soften(k)), 0);
        }
        // Unlike the nine weights, which fall back to 0, the divisor goes through StrToInt, so a
        // missing or non-numeric divisor raises and fails the whole request.
        job.Sharpen.Values[9] = StrToInt(registry.ReadString(sharpen(10)));
        job.Soften.Values[9] = StrToInt(registry.ReadString(soften(10)));
    }

    const bool data = openSection(registry, R::kSection);
    job.Effects = readNumber(registry, data, R::kEffectType, 0);
    job.FromFileName = readText(registry, data, R::kFromFileName);
    job.ToFileName = readText(registry, data, R::kToFileName);
    job.NewWidth = readNumber(registry, data, R::kNewWidth, 0);
    job.NewHeight = readNumber(registry, data, R::kNewHeight, 0);
    job.Filter = FilterFromCode(readNumber(registry, data, R::kFilterType, rfTriangle));
    // A handle of zero or below becomes 0, and the completion post to 0 is dropped.
    job.CompletionWindow = windowFromNumber(readNumber(registry, data, R::kBitMapObjectHandle, 0));
    // Only exactly 1 turns this on; 2 or "yes" leave it off.
    job.KeepAspect = readNumber(registry, data, R::kMaintainAspectRatio, 0) == 1;

    // The Data section is the open key now, so Properties must be opened again before
    // ConvertTo8Bit can be read.
    const bool again = openSection(registry, N::kProperties);
    job.ConvertTo8Bit = UpperCase(readText(registry, again, N::kConvertTo8Bit));
    job.Suffix = SourceSuffix(job.FromFileName);
    return job;
}

// A failure while reading gives 0, so the answer is still written even though no window can be
// told.
std::uint32_t ReadCompletionWindow(TRegistry& registry) {
    try {
        const bool data = openSection(registry, ConvertRequest::kSection);
        return windowFromNumber(readNumber(registry, data, ConvertRequest::kBitMapObjectHandle, 0));
    } catch (const std::exception&) {
        return 0;
    }
}

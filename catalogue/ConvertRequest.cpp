// RunConvert: the configuration program's side of the conversion request. The request is
// written into the single slot "Data", the converter is started from the program folder,
// and the program keeps serving its messages until "Complete" is no longer exactly
// "False". The wait also ends when the converter could not be started or has ended
// without answering, so it never lasts for ever; and a second request from a handler
// that runs inside the wait is refused, so it cannot overwrite the pending one.
#include "catalogue/ConvertRequest.h"

#include <chrono>
#include <poll.h>

#include "catalogue/ProgramFolder.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsStore.h"
#include "platform/log/Log.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/system/ProgramNames.h"
#include "platform/system/Processes.h"
#include "toolkit/app/Application.h"
#include "toolkit/sysutils/Exceptions.h"

namespace {

// True while a RunConvert waits; the program has one thread, so a plain flag will do.
bool waiting = false;

class WaitingFlag {
public:
    WaitingFlag() { waiting = true; }
    ~WaitingFlag() { waiting = false; }
    WaitingFlag(const WaitingFlag&) = delete;
    WaitingFlag& operator=(const WaitingFlag&) = delete;
};

// Closes both handles of the started converter.
class ConverterHandles {
public:
    explicit ConverterHandles(const PROCESS_INFORMATION& info) : m_info(info) {}
    ~ConverterHandles() {
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
    }
    ConverterHandles(const ConverterHandles&) = delete;
    ConverterHandles& operator=(const ConverterHandles&) = delete;
    bool ended() const { return WaitForSingleObject(m_info.hProcess, 0) == WAIT_OBJECT_0; }
    DWORD exitCode() const {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_info.hProcess, &code);
        return code;
    }
    int endDescriptor() const { return parlune::platform::processEndDescriptor(m_info.hProcess); }

private:
    PROCESS_INFORMATION m_info;
};

bool answered() {
    return GetSetting(ConvertRequest::kComplete, ConvertRequest::kSection) != "False";
}

// The answer arrives in the registry, which sends no notice; between two reads the
// program sleeps until a message arrives, the converter ends or a short time has passed,
// so the wait neither burns a processor nor delays the user interface.
void pauseForMessages(int converterEnd) {
    constexpr int kReadIntervalMs = 10;
    pollfd watched[3] = {{parlune::platform::messageSocketDescriptor(), POLLIN, 0},
                         {parlune::platform::wakeDescriptor(), POLLIN, 0},
                         {converterEnd, POLLIN, 0}};
    ::poll(watched, 3, kReadIntervalMs);
}

// One commit for the whole request: no reader of the slot (the converter, or the player
// writing its own request) ever sees half of it. A refused write raises, as each one
// alone would.
void writeRequest(int effectType, const std::string& source, const std::string& destination, int width, int height,
                  int filterType, bool keepAspect) {
    const char* section = ConvertRequest::kSection;
    RegistryBatch batch;
    SaveSetting(ConvertRequest::kComplete, section, "False");
    SaveSetting(ConvertRequest::kFromFileName, section, source);
    SaveSetting(ConvertRequest::kToFileName, section, destination);
    SaveSetting(ConvertRequest::kEffectType, section, std::to_string(effectType));
    SaveSetting(ConvertRequest::kNewWidth, section, std::to_string(width));
    SaveSetting(ConvertRequest::kNewHeight, section, std::to_string(height));
    SaveSetting(ConvertRequest::kFilterType, section, std::to_string(filterType));
    SaveSetting(ConvertRequest::kBitMapObjectHandle, section, "0");
    SaveSetting(ConvertRequest::kMaintainAspectRatio, section, keepAspect ? "1" : "0");
    if (batch.commit() != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for 'Data'");
}

}  // namespace

bool RunConvert(int effectType, const std::string& source, const std::string& destination, int width, int height,
                int filter, bool keepAspect) {
    if (waiting)
        return false;
    WaitingFlag flag;

    writeRequest(effectType, source, destination, width, height, filter == 1 ? Settings.ResampleFilterType : filter,
                 keepAspect);

    const std::string converter = ProgramFolder + parlune::names::kConverterProgram;
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    if (!CreateProcess(converter.c_str(), nullptr, nullptr, nullptr, FALSE, HIGH_PRIORITY_CLASS, nullptr, nullptr,
                       &startup, &info)) {
        parlune::log::error("Cannot start the converter \"{}\": {}", converter,
                            parlune::platform::startFailureReason(GetLastError()));
        return false;
    }
    ConverterHandles handles(info);

    const auto slowAt = std::chrono::steady_clock::now() + kConverterSlowAfter;
    bool toldSlow = false;
    while (true) {
        if (answered())
            return true;
        // The converter may have answered just before it ended: read once more.
        if (handles.ended()) {
            if (answered())
                return true;
            // Killed, crashed, or ended some other way without a word: the user must learn
            // why the picture did not change.
            parlune::log::error(kConverterEndedLog, parlune::platform::describeExitCode(handles.exitCode()), source);
            return false;
        }
        if (!toldSlow && std::chrono::steady_clock::now() >= slowAt) {
            toldSlow = true;
            parlune::log::warn(kConverterSlowLog, kConverterSlowAfter.count(), source);
        }
        Application->ProcessMessages();
        pauseForMessages(handles.endDescriptor());
    }
}

bool ConversionPending() {
    return waiting;
}

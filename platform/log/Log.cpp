// The log: one spdlog logger per process, named after the program, with a sink for
// standard error and one for the shared file of the data root.
#include "platform/log/Log.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "platform/log/SharedLogFile.h"
#include "platform/root/DataRoot.h"

namespace parlune::log {
namespace {

inline constexpr char kFileName[] = "parlune.log";
// A message longer than this is cut: a line is for reading, not for dumping data.
inline constexpr std::size_t kMessageLimit = 4000;

// The file follows the data root as it is now, as every layer over the root does.
class SharedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    SharedFileSink() : m_file(kFileLimit) {}

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t line;
        formatter_->format(message, line);
        try {
            m_file.append(filePath(), std::string_view(line.data(), line.size()));
        } catch (const std::exception&) {
            // No data root to write into: standard error has the line.
        }
    }
    void flush_() override {}

private:
    SharedLogFile m_file;
};

spdlog::logger& logger() {
    // Never destroyed: exit handlers and the destructors of other objects still log.
    static spdlog::logger* const instance = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        console->set_pattern("%n: %l: %v");
        auto file = std::make_shared<SharedFileSink>();
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e %n[%P] %l: %v");
        auto* made = new spdlog::logger(program_invocation_short_name, {console, file});
        made->set_level(spdlog::level::info);
        made->flush_on(spdlog::level::info);
        return made;
    }();
    return *instance;
}

spdlog::level::level_enum levelOf(Level level) {
    switch (level) {
        case Level::info: return spdlog::level::info;
        case Level::warning: return spdlog::level::warn;
        case Level::error: return spdlog::level::err;
    }
    return spdlog::level::err;
}

// One event, one line: line breaks and other control characters become spaces.
std::string oneLine(std::string_view message) {
    std::string line(message.substr(0, kMessageLimit));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (message.size() > kMessageLimit) line += "...";
    return line;
}

}  // namespace

std::filesystem::path filePath() { return parlune::platform::dataRoot() / kFileName; }

void logCurrentException(std::string_view entry) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& failure) {
            error("{} failed: {}", entry, failure.what());
        } catch (...) {
            error("{} failed with an unknown exception", entry);
        }
    } catch (...) {
        // Not even the line could be made (no memory): nothing more can be done.
    }
}

namespace {

ErrorReporter& installedReporter() {
    static ErrorReporter reporter;
    return reporter;
}

}  // namespace

void setErrorReporter(ErrorReporter reporter) { installedReporter() = std::move(reporter); }

void reportCurrentException(std::string_view entry) noexcept {
    logCurrentException(entry);
    if (!installedReporter()) return;
    try {
        installedReporter()(std::current_exception());
    } catch (...) {
        logCurrentException("Telling the user of an error");
    }
}

void write(Level level, std::string_view message) {
    try {
        logger().log(levelOf(level), "{}", oneLine(message));
    } catch (...) {
        // Logging never takes the program down with it.
    }
}

}  // namespace parlune::log

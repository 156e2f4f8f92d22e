// One worker thread with a one-place queue. The worker owns a GLib main context of its
// own, so what GIO schedules for the backends (settings change notices, bus replies)
// runs on it, never on the program's loop.
#include "platform/desktop/DesktopWorker.h"

#include <gio/gio.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/DesktopLog.h"
#include "platform/desktop/HandOverFile.h"

namespace parlune::platform {
namespace {

// How long a program that ends waits for the desktop to take its last wallpaper.
constexpr std::chrono::seconds kExitWait{3};

class Worker {
public:
    std::uint64_t submit(DesktopJob job) {
        std::lock_guard guard(m_lock);
        if (!m_started) start();
        m_pending = std::move(job);
        m_pendingNumber = ++m_submitted;
        m_wake.notify_all();
        return m_pendingNumber;
    }

    bool waitFor(std::uint64_t number, std::chrono::milliseconds timeout) {
        std::unique_lock guard(m_lock);
        return m_done.wait_for(guard, timeout, [&] { return m_finished >= number; });
    }

    std::optional<DesktopOutcome> waitAll(std::chrono::milliseconds timeout) {
        std::unique_lock guard(m_lock);
        const std::uint64_t wanted = m_submitted;
        if (!m_done.wait_for(guard, timeout, [&] { return m_finished >= wanted; })) return std::nullopt;
        return m_last;
    }

    bool newerWaiting() {
        std::lock_guard guard(m_lock);
        return m_pending.has_value();
    }

private:
    void start() {
        // The worker lives as long as the program; a program that ends waits a little for
        // the desktop to take its last wallpaper, then leaves the thread to the end.
        std::thread([this] { run(); }).detach();
        m_started = true;
        std::atexit([] { waitForDesktop(kExitWait); });
    }

    void run() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        while (true) {
            DesktopJob job;
            std::uint64_t number = 0;
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [&] { return m_pending.has_value(); });
                job = std::move(*m_pending);
                number = m_pendingNumber;
                m_pending.reset();
            }
            DesktopOutcome outcome = apply(job);
            while (g_main_context_iteration(context, FALSE)) {
            }
            std::lock_guard guard(m_lock);
            m_last = std::move(outcome);
            m_finished = number;
            m_done.notify_all();
        }
    }

    DesktopOutcome apply(const DesktopJob& job) {
        DesktopOutcome outcome;
        outcome.desktop = job.desktop;
        const char* name = desktopName(job.desktop);
        DesktopWallpaper wallpaper{{}, job.placement};
        std::optional<std::filesystem::path> handed;
        if (!job.file.empty()) {
            std::string error;
            handed = makeHandOverFile(job.file, error);
            if (!handed) outcome.failure = error;
            else wallpaper.file = handed->string();
        }
        if (!outcome.failure) outcome.failure = setDesktopWallpaper(job.desktop, wallpaper);
        if (!outcome.failure) {
            if (handed) {
                removeEarlierHandOverFiles(*handed);
                outcome.handedFile = handed->string();
            }
            return outcome;
        }
        if (handed) {
            std::error_code ignored;
            std::filesystem::remove(*handed, ignored);
        }
        // A newer wallpaper is already waiting: drawing this one would only flash.
        if (newerWaiting()) {
            logDesktopProblem(std::string(name) + " desktop did not take the wallpaper: " + *outcome.failure);
            return outcome;
        }
        outcome.rootWindow = paintRootWindow(job.picture ? *job.picture : Dib{}, job.placement, job.background);
        std::string line = std::string(name) + " desktop did not take the wallpaper (" + *outcome.failure + "); ";
        switch (*outcome.rootWindow) {
        case RootPaint::Shown: line += "drawn on the X root window instead"; break;
        case RootPaint::Failed: line += "drawing it on the X root window failed too"; break;
        case RootPaint::NoDisplay: line += "no X display to draw it on either: the wallpaper is not shown"; break;
        }
        logDesktopProblem(line);
        return outcome;
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_started = false;
    std::optional<DesktopJob> m_pending;
    std::uint64_t m_pendingNumber = 0;
    std::uint64_t m_submitted = 0;
    std::uint64_t m_finished = 0;
    std::optional<DesktopOutcome> m_last;
};

// Never destroyed: the detached thread uses it until the process ends.
Worker& worker() {
    static Worker* instance = new Worker;
    return *instance;
}

}  // namespace

std::uint64_t handToDesktop(DesktopJob job, std::chrono::milliseconds grace) {
    const std::uint64_t number = worker().submit(std::move(job));
    worker().waitFor(number, grace);
    return number;
}

std::optional<DesktopOutcome> waitForDesktop(std::chrono::milliseconds timeout) {
    return worker().waitAll(timeout);
}

}  // namespace parlune::platform

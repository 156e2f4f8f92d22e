// TTimer: the class library's timer component. It ticks on the program's message loop
// (between other messages, also inside ProcessMessages) every Interval milliseconds while
// Enabled, Interval above 0 and OnTimer assigned all hold.
#pragma once

#include <cstdint>
#include <functional>

class TTimer;
using TTimerEvent = std::function<void(TTimer* sender)>;

class TTimer {
public:
    TTimer() = default;
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    unsigned Interval() const { return m_interval; }
    // A new interval starts the count again.
    void SetInterval(unsigned milliseconds);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    const TTimerEvent& OnTimer() const { return m_onTimer; }
    void SetOnTimer(TTimerEvent handler);

private:
    // Starts or stops the underlying timer to match the three properties.
    void update();

    unsigned m_interval = 1000;
    bool m_enabled = true;
    TTimerEvent m_onTimer;
    std::uintptr_t m_id = 0;
};

// TTimer over a callback timer of the program's loop.
#include "toolkit/app/Timer.h"

#include "platform/windows/Windows.h"

TTimer::~TTimer() {
    if (m_id != 0)
        parlune::platform::stopCallbackTimer(m_id);
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    update();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void TTimer::SetOnTimer(TTimerEvent handler) {
    m_onTimer = std::move(handler);
    update();
}

void TTimer::update() {
    if (m_id != 0) {
        parlune::platform::stopCallbackTimer(m_id);
        m_id = 0;
    }
    if (!m_enabled || m_interval == 0 || !m_onTimer)
        return;
    // The handler may change or free this timer: it runs from a copy, and nothing of the
    // timer is touched after it returns.
    m_id = parlune::platform::startCallbackTimer(m_interval, [this] {
        TTimerEvent handler = m_onTimer;
        handler(this);
    });
}

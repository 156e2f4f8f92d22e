// The shared timer pool. Tick differences are taken modulo 2^32, so the millisecond
// counter wrapping (every 49.7 days) neither overflows nor stalls a trigger.
#include "convert/gifimage/TimerPool.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "convert/gifimage/EventGuard.h"

using parlune::gifimage::runGuarded;

namespace {
// How early a trigger may fire: timers on the loop arrive late rather than early, so a
// trigger that is within this many milliseconds of its interval fires on this tick
// instead of waiting a whole further timer interval.
constexpr int kFiringSlack = 23;

// Milliseconds between two tick counts, the later one first, modulo 2^32.
std::uint32_t ticksBetween(std::uint32_t later, std::uint32_t earlier) { return later - earlier; }
int asInteger(std::uint32_t ticks) { return static_cast<int>(static_cast<std::int32_t>(ticks)); }
}  // namespace

std::uint32_t TQKTimerPool::GetTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

TTrigger::TTrigger(TQKTimerPool& pool, int handle, std::uint32_t now)
    : m_pool(pool), m_handle(handle), m_lastTick(now), m_startTick(now) {}

void TTrigger::SetEnabled(bool value) {
    if (value == m_enabled) return;
    bool allow = true;
    if (OnEnabling) {
        TQKEnablingEvent event = OnEnabling;
        runGuarded([&] { event(&m_pool, m_handle, value, allow); });
    }
    if (allow) m_enabled = value;
}

void TTrigger::SetCount(int count) {
    if (count == m_count) return;
    if (count == 0) {
        SetEnabled(false);
        m_count = -1;
        return;
    }
    m_count = count;
}

namespace {
TQKTimerPool::TickSource& defaultTickSource() {
    static TQKTimerPool::TickSource source;
    return source;
}
}  // namespace

void TQKTimerPool::SetDefaultTickSource(TickSource ticks) { defaultTickSource() = std::move(ticks); }

TQKTimerPool::TQKTimerPool(TickSource ticks) : m_ticks(std::move(ticks)) {
    if (!m_ticks) m_ticks = defaultTickSource() ? defaultTickSource() : TickSource(&GetTickCount);
}

TQKTimerPool::~TQKTimerPool() {
    *m_alive = false;
    stopTimer();
    m_triggers.clear();
}

TTrigger* TQKTimerPool::find(int handle) {
    if (handle < 0) return nullptr;
    for (auto& trigger : m_triggers)
        if (!trigger->m_removed && trigger->m_handle == handle) return trigger.get();
    return nullptr;
}

TTrigger& TQKTimerPool::TriggerByHandle(int handle) {
    if (TTrigger* trigger = find(handle)) return *trigger;
    throw EListError("Invalid trigger handle " + std::to_string(handle));
}

int TQKTimerPool::FindFreeHandle() {
    for (int handle = 0;; ++handle)
        if (find(handle) == nullptr) return handle;
}

int TQKTimerPool::AddTrigger(int interval, int count, TQKTriggerEvent event) {
    const int handle = FindFreeHandle();
    m_triggers.push_back(std::unique_ptr<TTrigger>(new TTrigger(*this, handle, m_ticks())));
    TTrigger& trigger = *m_triggers.back();
    try {
        trigger.SetEnabled(DefEnabled);
        trigger.SetInterval(interval);
        trigger.SetCount(count);
    } catch (...) {
        m_triggers.pop_back();
        throw;
    }
    trigger.OnTrigger = std::move(event);
    updateTimer();
    return handle;
}

void TQKTimerPool::RemoveTrigger(int handle) {
    TTrigger& trigger = TriggerByHandle(handle);
    // Out of the pool first, so the release event sees the pool without it.
    trigger.m_removed = true;
    m_hasRemoved = true;
    if (trigger.OnRelease) {
        TQKReleaseEvent event = trigger.OnRelease;
        const int elapsed = asInteger(ticksBetween(m_ticks(), trigger.m_startTick));
        const std::shared_ptr<bool> alive = m_alive;
        runGuarded([&] { event(this, handle, elapsed); });
        if (!*alive) return;
    }
    // During a tick the trigger object stays until the tick is over: the tick may still be
    // inside its event.
    if (m_tickDepth == 0) purgeRemoved();
    updateTimer();
}

void TQKTimerPool::purgeRemoved() {
    if (!m_hasRemoved) return;
    m_hasRemoved = false;
    std::erase_if(m_triggers, [](const std::unique_ptr<TTrigger>& t) { return t->m_removed; });
}

void TQKTimerPool::SetTriggerEnabled(int handle, bool value) {
    TriggerByHandle(handle).SetEnabled(value);
    updateTimer();
}

void TQKTimerPool::SetTriggerInterval(int handle, int milliseconds) {
    TriggerByHandle(handle).SetInterval(milliseconds);
    updateTimer();
}

int TQKTimerPool::TriggerCount() const {
    return static_cast<int>(std::count_if(m_triggers.begin(), m_triggers.end(),
                                          [](const std::unique_ptr<TTrigger>& t) { return !t->m_removed; }));
}

int TQKTimerPool::EnabledTriggerCount() const {
    return static_cast<int>(std::count_if(m_triggers.begin(), m_triggers.end(), [](const std::unique_ptr<TTrigger>& t) {
        return !t->m_removed && t->m_enabled;
    }));
}

TTrigger* TQKTimerPool::ForEachTrigger(const TriggerCallback& callback, void* data) {
    // By index: the callback may add triggers (they are visited too) or remove them.
    for (std::size_t i = 0; i < m_triggers.size(); ++i) {
        TTrigger* trigger = m_triggers[i].get();
        if (!trigger->m_removed && !callback(*trigger, data)) return trigger;
    }
    return nullptr;
}

TTrigger* TQKTimerPool::ForEachEnabledTrigger(const TriggerCallback& callback, void* data) {
    for (std::size_t i = 0; i < m_triggers.size(); ++i) {
        TTrigger* trigger = m_triggers[i].get();
        if (!trigger->m_removed && trigger->m_enabled && !callback(*trigger, data)) return trigger;
    }
    return nullptr;
}

void TQKTimerPool::stopTimer() { m_timer.reset(); }

void TQKTimerPool::updateTimer() {
    int smallest = INT_MAX;
    for (const auto& trigger : m_triggers)
        if (!trigger->m_removed && trigger->m_enabled) smallest = std::min(smallest, trigger->m_interval);
    if (smallest == INT_MAX) {
        stopTimer();
        return;
    }
    smallest = std::max(smallest, TTrigger::MinInterval);
    if (m_timer && static_cast<int>(m_timer->Interval()) == smallest) return;
    stopTimer();
    auto timer = std::make_unique<TTimer>();
    timer->SetInterval(static_cast<unsigned>(smallest));
    timer->SetOnTimer([this](TTimer*) { TimerTick(); });
    m_timer = std::move(timer);
}

void TQKTimerPool::fire(TTrigger& trigger, std::uint32_t now) {
    if (trigger.OnTrigger) {
        // A copy: the event may replace the trigger's own event while it runs.
        TQKTriggerEvent event = trigger.OnTrigger;
        const int sinceLast = asInteger(ticksBetween(now, trigger.m_lastTick));
        const int sinceStart = asInteger(ticksBetween(now, trigger.m_startTick));
        const std::shared_ptr<bool> alive = m_alive;
        runGuarded([&] { event(this, trigger.m_handle, sinceLast, sinceStart); });
        // The event may have freed the pool (and the trigger with it) or removed the trigger.
        if (!*alive || trigger.m_removed) return;
    }
    trigger.m_lastTick = now;
    if (trigger.m_count > 0 && --trigger.m_count == 0) {
        trigger.SetEnabled(false);
        trigger.m_count = -1;
    }
}

void TQKTimerPool::TimerTick() {
    const std::uint32_t now = m_ticks();
    const std::shared_ptr<bool> alive = m_alive;
    // Ends the tick however it is left, unless an event freed the pool.
    struct TickScope {
        TQKTimerPool& pool;
        const std::shared_ptr<bool>& alive;
        ~TickScope() {
            if (*alive && --pool.m_tickDepth == 0) pool.purgeRemoved();
        }
    };
    ++m_tickDepth;
    const TickScope scope{*this, alive};
    // Only the triggers that exist as the tick starts take part; the events may add,
    // remove, enable or disable any trigger, their own included.
    const std::size_t present = m_triggers.size();
    for (std::size_t i = 0; i < present && i < m_triggers.size(); ++i) {
        TTrigger& trigger = *m_triggers[i];
        if (trigger.m_removed || !trigger.m_enabled) continue;
        const std::int64_t due = std::int64_t{trigger.m_interval} - kFiringSlack;
        if (std::int64_t{ticksBetween(now, trigger.m_lastTick)} < due) continue;
        fire(trigger, now);
        if (!*alive) return;
    }
    if (OnAllTriggers) {
        TQKTriggerEvent event = OnAllTriggers;
        runGuarded([&] { event(this, -1, 0, 0); });
    }
}

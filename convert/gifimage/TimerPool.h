// TQKTimerPool: many clients share one timer. Each client owns a TTrigger in the pool,
// known by a small integer handle, with its own interval, an optional number of firings
// and an event; the pool runs one timer on the program's message loop at the smallest
// enabled interval (never below 55 ms) and fires every trigger whose interval has nearly
// run out. The GIF pictures of a program step their animations on one shared pool.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "convert/gifimage/ObjectLists.h"
#include "toolkit/app/Timer.h"

class TQKTimerPool;

// Sender (the pool), Handle, IntervalTicks (ms since the trigger last fired) and
// ElapsedTicks (ms since it was created). The pool's own after-tick event gets -1, 0, 0.
using TQKTriggerEvent = std::function<void(TQKTimerPool* sender, int handle, int intervalTicks, int elapsedTicks)>;
using TQKReleaseEvent = std::function<void(TQKTimerPool* sender, int handle, int elapsedTicks)>;
using TQKEnablingEvent = std::function<void(TQKTimerPool* sender, int handle, bool value, bool& allow)>;

class TTrigger {
public:
    // The shortest interval a trigger or the pool's timer takes, in milliseconds.
    static constexpr int MinInterval = 55;

    TTrigger(const TTrigger&) = delete;
    TTrigger& operator=(const TTrigger&) = delete;

    bool Enabled() const { return m_enabled; }
    // Stored when it differs and OnEnabling (if any) allows it. The pool's timer is not
    // updated here; the pool's SetTriggerEnabled does that.
    void SetEnabled(bool value);
    int Handle() const { return m_handle; }
    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds) { m_interval = milliseconds < MinInterval ? MinInterval : milliseconds; }
    // Firings left; -1 for unlimited. Setting 0 disables the trigger and stores -1.
    int Count() const { return m_count; }
    void SetCount(int count);

    TQKTriggerEvent OnTrigger;
    TQKReleaseEvent OnRelease;
    TQKEnablingEvent OnEnabling;

private:
    friend class TQKTimerPool;
    TTrigger(TQKTimerPool& pool, int handle, std::uint32_t now);

    TQKTimerPool& m_pool;
    bool m_enabled = false;
    int m_handle;
    int m_interval = MinInterval;
    // Starts unlimited, so that a count of 0 given to AddTrigger is a change and disables
    // the trigger as it does later.
    int m_count = -1;
    std::uint32_t m_lastTick;
    std::uint32_t m_startTick;
    // Removed while the pool was ticking: no longer part of the pool, freed after the tick.
    bool m_removed = false;
};

class TQKTimerPool {
public:
    // Milliseconds since start-up, wrapping at 2^32 (the platform's tick count).
    using TickSource = std::function<std::uint32_t()>;
    static std::uint32_t GetTickCount();

    // The tick source is the default one (the platform's) unless a test passes its own.
    explicit TQKTimerPool(TickSource ticks = {});
    // What pools made without a tick source of their own read: a test seam, so pools made
    // inside other classes run on a clock the test moves. An empty source restores the
    // platform's.
    static void SetDefaultTickSource(TickSource ticks);
    TQKTimerPool(const TQKTimerPool&) = delete;
    TQKTimerPool& operator=(const TQKTimerPool&) = delete;
    // Frees every trigger without OnRelease events, and the timer.
    virtual ~TQKTimerPool();

    // Whether a new trigger starts enabled.
    bool DefEnabled = true;
    // Called after every tick with (pool, -1, 0, 0).
    TQKTriggerEvent OnAllTriggers;

    int AddTrigger(int interval, int count, TQKTriggerEvent event);
    int AddTrigger(int interval, TQKTriggerEvent event) { return AddTrigger(interval, -1, std::move(event)); }
    void RemoveTrigger(int handle);
    void SetTriggerEnabled(int handle, bool value);
    void SetTriggerInterval(int handle, int milliseconds);
    // Raises EListError "Invalid trigger handle %d" for a handle that names no trigger.
    TTrigger& TriggerByHandle(int handle);
    virtual int FindFreeHandle();
    int TriggerCount() const;
    int EnabledTriggerCount() const;
    // Calls back for every (enabled) trigger in creation order until the callback returns
    // false; returns that trigger, else nullptr.
    using TriggerCallback = std::function<bool(TTrigger& trigger, void* data)>;
    TTrigger* ForEachTrigger(const TriggerCallback& callback, void* data);
    TTrigger* ForEachEnabledTrigger(const TriggerCallback& callback, void* data);

    // One tick: fires every enabled trigger that is due. The timer calls it; tests too.
    virtual void TimerTick();

    // The running timer's interval, or 0 while no timer runs.
    int TimerInterval() const { return m_timer ? static_cast<int>(m_timer->Interval()) : 0; }
    std::uint32_t Now() const { return m_ticks(); }

private:
    friend class TTrigger;
    TTrigger* find(int handle);
    void updateTimer();
    void stopTimer();
    void fire(TTrigger& trigger, std::uint32_t now);
    void purgeRemoved();

    TickSource m_ticks;
    std::vector<std::unique_ptr<TTrigger>> m_triggers;  // creation order
    // Exists exactly while the last update found an enabled trigger.
    std::unique_ptr<TTimer> m_timer;
    int m_tickDepth = 0;
    bool m_hasRemoved = false;
    // Cleared by the destructor: a tick whose event freed the pool stops at once.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The timer pool's rules, driven by a clock the test sets: one timer at the smallest
// enabled interval, which triggers fire on a tick, handles, counts, the counter wrapping,
// and events that change the pool while it ticks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/app/Application.h"
#include "convert/gifimage/TimerPool.h"
#include "platform/windows/Windows.h"

namespace {

// Exercises TQKTimerPool with a fixture whose pools read clock.now as their millisecond count, so
// each test moves time by editing now and calls TimerTick by hand instead of waiting. recorder
// builds events that push each firing onto fired, with its handle and two elapsed times. SetUp
// routes any exception the pool shows through Application into shown. Only the last test uses the
// default constructor and a real message loop.
struct Clock {
    std::uint32_t now = 1000;
};

// The three integers a trigger event receives, kept so tests can check firing order and timing.
struct Fired {
    int handle;
    int sinceLast;
    int sinceStart;
};

class TimerPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->OnShowException = [this](const std::exception& e) { shown.push_back(e.what()); };
    }
    // Application is shared, so the handler that captures this fixture is removed before the
    // fixture goes away.
    void TearDown() override { Application->OnShowException = nullptr; }

    std::unique_ptr<TQKTimerPool> makePool() {
        // The lambda captures the fixture, so a pool must not outlive the test that made it.
        return std::make_unique<TQKTimerPool>([this] { return clock.now; });
    }
    TQKTriggerEvent recorder() {
        return [this](TQKTimerPool*, int handle, int sinceLast, int sinceStart) {
            fired.push_back({handle, sinceLast, sinceStart});
        };
    }
    std::vector<int> firedHandles() const {
        std::vector<int> out;
        for (const auto& f : fired) out.push_back(f.handle);
        return out;
    }

    Clock clock;
    std::vector<Fired> fired;
    std::vector<std::string> shown;
};

TEST_F(TimerPoolTest, OneTimerRunsAtTheSmallestEnabledInterval) {
    auto pool = makePool();
    const int fast = pool->AddTrigger(100, recorder());
    const int slow = pool->AddTrigger(500, recorder());
    // Only enabled triggers count: 100 while both are on, 500 with the fast one off, and 0 when
    // none is enabled, although two triggers still exist.
    EXPECT_EQ(pool->TimerInterval(), 100);
    pool->SetTriggerEnabled(fast, false);
    EXPECT_EQ(pool->TimerInterval(), 500);
    pool->SetTriggerEnabled(slow, false);
    EXPECT_EQ(pool->TimerInterval(), 0);
    EXPECT_EQ(pool->EnabledTriggerCount(), 0);
    EXPECT_EQ(pool->TriggerCount(), 2);
    pool->SetTriggerInterval(slow, 300);
    pool->SetTriggerEnabled(slow, true);
    EXPECT_EQ(pool->TimerInterval(), 300);
    pool->RemoveTrigger(slow);
    EXPECT_EQ(pool->TimerInterval(), 0);
}

TEST_F(TimerPoolTest, IntervalsBelowTheMinimumBecomeFiftyFiveMilliseconds) {
    auto pool = makePool();
    const int handle = pool->AddTrigger(10, recorder());
    // 10 and -4 both fall below the minimum, so the stored interval is 55, not the value given.
    EXPECT_EQ(pool->TriggerByHandle(handle).Interval(), 55);
    EXPECT_EQ(pool->TimerInterval(), 55);
    pool->SetTriggerInterval(handle, -4);
    EXPECT_EQ(pool->TriggerByHandle(handle).Interval(), 55);
}

TEST_F(TimerPoolTest, WithDefEnabledOffNewTriggersStartDisabledAndNoTimerRuns) {
    auto pool = makePool();
    // DefEnabled is read when a trigger is added, so it must be set before AddTrigger.
    pool->DefEnabled = false;
    const int handle = pool->AddTrigger(100, recorder());
    EXPECT_FALSE(pool->TriggerByHandle(handle).Enabled());
    EXPECT_EQ(pool->TimerInterval(), 0);
    clock.now += 1000;
    pool->TimerTick();
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerPoolTest, HandlesAreTheSmallestFreeNumberAndAreReused) {
    auto pool = makePool();
    EXPECT_EQ(pool->AddTrigger(100, recorder()), 0);
    EXPECT_EQ(pool->AddTrigger(100, recorder()), 1);
    EXPECT_EQ(pool->AddTrigger(100, recorder()), 2);
    pool->RemoveTrigger(1);
    // After 1 is removed, the smallest free number is 1, not the next unused 3.
    EXPECT_EQ(pool->FindFreeHandle(), 1);
    EXPECT_EQ(pool->AddTrigger(100, recorder()), 1);
    EXPECT_EQ(pool->AddTrigger(100, recorder()), 3);
}

TEST_F(TimerPoolTest, AHandleThatNamesNoTriggerRaises) {
    auto pool = makePool();
    pool->AddTrigger(100, recorder());
    for (int handle : {7, -1, 1}) {
        try {
            pool->SetTriggerEnabled(handle, true);
            FAIL() << handle;
        } catch (const EListError& error) {
            EXPECT_EQ(std::string(error.what()), "Invalid trigger handle " + std::to_string(handle));
        }
    }
    EXPECT_THROW(pool->RemoveTrigger(7), EListError);
    EXPECT_THROW(pool->SetTriggerInterval(7, 100), EListError);
}

TEST_F(TimerPoolTest, ATriggerWithACountFiresThatOftenThenIsDisabledAndUnlimited) {
    auto pool = makePool();
    // A count of 2 over four due ticks gives two firings. After that the trigger is disabled and
    // its count is reset to -1.
    const int handle = pool->AddTrigger(100, 2, recorder());
    for (int i = 0; i < 4; ++i) {
        clock.now += 100;
        pool->TimerTick();
    }
    EXPECT_EQ(firedHandles(), (std::vector<int>{handle, handle}));
    EXPECT_FALSE(pool->TriggerByHandle(handle).Enabled());
    EXPECT_EQ(pool->TriggerByHandle(handle).Count(), -1);
    // Enabled again, it fires without end.
    pool->SetTriggerEnabled(handle, true);
    for (int i = 0; i < 3; ++i) {
        clock.now += 100;
        pool->TimerTick();
    }
    // Two firings before, plus three now that the count is -1, makes five.
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(TimerPoolTest, ACountOfZeroDisablesTheTriggerAndStoresUnlimited) {
    auto pool = makePool();
    const int handle = pool->AddTrigger(100, 0, recorder());
    EXPECT_FALSE(pool->TriggerByHandle(handle).Enabled());
    EXPECT_EQ(pool->TriggerByHandle(handle).Count(), -1);
}

TEST_F(TimerPoolTest, ATriggerFiresOnceItsIntervalLessTwentyThreeMillisecondsHasPassed) {
    struct Case {
        std::uint32_t after;
        bool fires;
    };
    // With a 100 ms interval and 23 ms of slack, a trigger is due at 77 ms: 76 is one short, and
    // 77 is the first value that fires.
    for (const Case c : {Case{70, false}, Case{76, false}, Case{77, true}, Case{80, true}, Case{250, true}}) {
        auto pool = makePool();
        fired.clear();
        const std::uint32_t start = clock.now;
        pool->AddTrigger(100, recorder());
        clock.now = start + c.after;
        pool->TimerTick();
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.after;
        if (c.fires) {
            // On the first firing, the time since the last firing and the time since creation both
            // equal c.after.
            EXPECT_EQ(fired[0].sinceLast, static_cast<int>(c.after));
            EXPECT_EQ(fired[0].sinceStart, static_cast<int>(c.after));
        }
    }
}

TEST_F(TimerPoolTest, TheIntervalCountsFromTheLastFiringAndTheElapsedTimeFromCreation) {
    auto pool = makePool();
    pool->AddTrigger(100, recorder());
    clock.now += 120;
    pool->TimerTick();
    clock.now += 90;
    pool->TimerTick();
    ASSERT_EQ(fired.size(), 2u);
    // The second tick comes 90 ms after the first firing, which is past 77, so it fires. The time
    // since creation is 120 + 90 = 210.
    EXPECT_EQ(fired[1].sinceLast, 90);
    EXPECT_EQ(fired[1].sinceStart, 210);
}

TEST_F(TimerPoolTest, TheMillisecondCounterWrappingNeitherOverflowsNorStallsATrigger) {
    // Across the signed boundary and across the unsigned one.
    for (std::uint32_t start : {0x7FFFFFF0u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        auto pool = makePool();
        fired.clear();
        shown.clear();
        clock.now = start;
        pool->AddTrigger(100, recorder());
        clock.now = start + 60;  // wraps
        pool->TimerTick();
        EXPECT_TRUE(fired.empty()) << start;
        clock.now = start + 96;
        pool->TimerTick();
        ASSERT_EQ(fired.size(), 1u) << start;
        EXPECT_EQ(fired[0].sinceLast, 96);
        EXPECT_EQ(fired[0].sinceStart, 96);
        clock.now = start + 200;
        // 104 ms after the firing at 96 the trigger is due again, so a wrap does not stall it.
        pool->TimerTick();
        EXPECT_EQ(fired.size(), 2u) << start;
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(TimerPoolTest, EveryTickEndsWithTheAllTriggersEvent) {
    auto pool = makePool();
    std::vector<Fired> all;
    pool->OnAllTriggers = [&](TQKTimerPool* sender, int handle, int a, int b) {
        EXPECT_EQ(sender, pool.get());
        all.push_back({handle, a, b});
    };
    pool->AddTrigger(100, recorder());
    pool->TimerTick();  // nothing due
    clock.now += 100;
    pool->TimerTick();
    ASSERT_EQ(all.size(), 2u);
    // The closing event passes -1 as the handle and zero times. It runs even on the first tick,
    // when no trigger was due.
    EXPECT_EQ(all[1].handle, -1);
    EXPECT_EQ(all[1].sinceLast, 0);
    EXPECT_EQ(all[1].sinceStart, 0);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerPoolTest, TriggersFireInCreationOrderWithTheTickCountTakenOnce) {
    auto pool = makePool();
    int reads = 0;
    pool = std::make_unique<TQKTimerPool>([&] {
        ++reads;
        return clock.now;
    });
    for (int i = 0; i < 3; ++i) pool->AddTrigger(100, recorder());
    // Removing 0 and adding again reuses handle 0, but firing follows creation order, so it fires
    // last: 1, 2, 0.
    pool->RemoveTrigger(0);
    pool->AddTrigger(100, recorder());  // handle 0 again, created last
    clock.now += 100;
    reads = 0;
    pool->TimerTick();
    // However many triggers fire, a tick reads the clock once.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(firedHandles(), (std::vector<int>{1, 2, 0}));
}

TEST_F(TimerPoolTest, EventsMayRemoveAndAddTriggersTheirOwnIncludedDuringATick) {
    auto pool = makePool();
    std::vector<int> order;
    int added = -1;
    // 0 removes itself, 1 removes 3 before its turn, 2 adds a trigger (which does not
    // fire in this tick), 4 disables 1 and slows 2 down.
    pool->AddTrigger(100, [&](TQKTimerPool* p, int h, int, int) {
        order.push_back(h);
        p->RemoveTrigger(h);
    });
    pool->AddTrigger(100, [&](TQKTimerPool* p, int h, int, int) {
        order.push_back(h);
        p->RemoveTrigger(3);
    });
    pool->AddTrigger(100, [&](TQKTimerPool* p, int h, int, int) {
        order.push_back(h);
        added = p->AddTrigger(100, [&](TQKTimerPool*, int h2, int, int) { order.push_back(h2); });
    });
    pool->AddTrigger(100, [&](TQKTimerPool*, int h, int, int) { order.push_back(h); });
    pool->AddTrigger(100, [&](TQKTimerPool* p, int h, int, int) {
        order.push_back(h);
        p->SetTriggerEnabled(1, false);
        p->SetTriggerInterval(2, 400);
    });
    clock.now += 100;
    pool->TimerTick();
    // 3 never fires because 1 removed it first, and the trigger that 2 added waits for the next
    // tick; 4 still runs after 3's slot is gone.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(added, 0);  // the handle that 0 gave up
    // Left are 1, 2, 4 and the new 0. The timer stays at 100 because 4 and the new trigger run at
    // 100, 1 is off and 2 is at 400.
    EXPECT_EQ(pool->TriggerCount(), 4);
    EXPECT_THROW(pool->TriggerByHandle(3), EListError);
    EXPECT_EQ(pool->TimerInterval(), 100);

    order.clear();
    clock.now += 100;
    pool->TimerTick();
    // 1 is disabled and 2 waits for its 400 ms; the trigger added last fires now.
    EXPECT_EQ(order, (std::vector<int>{4, 0}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(TimerPoolTest, AnEventThatRemovesAllTriggersAndFreesThePoolEndsTheTickCleanly) {
    auto pool = makePool();
    int calls = 0;
    pool->AddTrigger(100, [&](TQKTimerPool*, int, int, int) {
        ++calls;
        pool.reset();
    });
    pool->AddTrigger(100, [&](TQKTimerPool*, int, int, int) { ++calls; });
    pool->OnAllTriggers = [&](TQKTimerPool*, int, int, int) { ++calls; };
    clock.now += 100;
    TQKTimerPool* raw = pool.get();
    // The call goes through a raw pointer because the event resets pool. The tick must stop once
    // its pool is gone, so neither the second trigger nor OnAllTriggers runs.
    raw->TimerTick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pool, nullptr);
}

TEST_F(TimerPoolTest, EventErrorsAreShownAndAbortsDroppedAndTheTickGoesOn) {
    auto pool = makePool();
    pool->AddTrigger(100, [](TQKTimerPool*, int, int, int) { throw Exception("first failed"); });
    pool->AddTrigger(100, [](TQKTimerPool*, int, int, int) { throw EAbort("silent"); });
    pool->AddTrigger(100, recorder());
    clock.now += 100;
    pool->TimerTick();
    // The Exception goes to OnShowException, the EAbort is swallowed without being shown, and the
    // third trigger still fires.
    EXPECT_EQ(shown, (std::vector<std::string>{"first failed"}));
    EXPECT_EQ(firedHandles(), (std::vector<int>{2}));
    // Their last firing was recorded all the same.
    clock.now += 50;
    // 50 ms later nothing is due (50 < 77), so no trigger throws again: the failed ones were
    // counted as fired.
    pool->TimerTick();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TimerPoolTest, ReleaseEventsComeFromRemovalOnlyNotFromThePoolsDestruction) {
    auto pool = makePool();
    std::vector<std::pair<int, int>> released;
    auto onRelease = [&](TQKTimerPool*, int handle, int elapsed) { released.push_back({handle, elapsed}); };
    const int a = pool->AddTrigger(100, recorder());
    const int b = pool->AddTrigger(100, recorder());
    pool->TriggerByHandle(a).OnRelease = onRelease;
    pool->TriggerByHandle(b).OnRelease = onRelease;
    clock.now += 30;
    pool->RemoveTrigger(a);
    // Removal reports the handle and the 30 ms since creation; resetting the pool below sends no
    // release for b.
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{a, 30}}));
    pool.reset();
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(TimerPoolTest, TheEnablingEventMayRefuseAChange) {
    auto pool = makePool();
    const int handle = pool->AddTrigger(100, recorder());
    std::vector<bool> asked;
    pool->TriggerByHandle(handle).OnEnabling = [&](TQKTimerPool*, int, bool value, bool& allow) {
        asked.push_back(value);
        allow = false;
    };
    // The handler refuses, so the trigger stays enabled and the timer keeps its 100 ms.
    pool->SetTriggerEnabled(handle, false);
    EXPECT_TRUE(pool->TriggerByHandle(handle).Enabled());
    EXPECT_EQ(pool->TimerInterval(), 100);
    // Setting the value the trigger already has skips the handler, so only the request for false
    // was asked.
    pool->SetTriggerEnabled(handle, true);  // unchanged: not asked
    EXPECT_EQ(asked, (std::vector<bool>{false}));
}

TEST_F(TimerPoolTest, ForEachStopsAtTheFirstTriggerTheCallbackRefuses) {
    auto pool = makePool();
    for (int i = 0; i < 4; ++i) pool->AddTrigger(100 * (i + 1), recorder());
    pool->SetTriggerEnabled(1, false);
    std::vector<int> visited;
    // ForEachTrigger visits disabled triggers too and returns the first one for which the callback
    // returns false.
    TTrigger* stopped = pool->ForEachTrigger(
        [&](TTrigger& t, void*) {
            visited.push_back(t.Handle());
            return t.Handle() != 2;
        },
        nullptr);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->Handle(), 2);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
    visited.clear();
    // ForEachEnabledTrigger skips the disabled 1 and returns nullptr when no callback refuses.
    EXPECT_EQ(pool->ForEachEnabledTrigger(
                  [&](TTrigger& t, void*) {
                      visited.push_back(t.Handle());
                      return true;
                  },
                  nullptr),
              nullptr);
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 3}));
}

TEST_F(TimerPoolTest, ThePoolsTimerTicksOnTheProgramsMessageLoop) {
    // The default constructor uses the platform's tick count, so this test waits on real time and
    // pumps messages to run the pool's timer.
    TQKTimerPool pool;  // the platform's tick count
    int ticks = 0;
    pool.AddTrigger(60, [&](TQKTimerPool*, int, int sinceLast, int) {
        // The 23 ms slack means a 60 ms trigger may fire after as little as 37 ms.
        EXPECT_GE(sinceLast, 60 - 23);
        ++ticks;
    });
    ASSERT_EQ(pool.TimerInterval(), 60);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ticks < 2 && std::chrono::steady_clock::now() < deadline) {
        parlune::platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(ticks, 2);
}

}  // namespace

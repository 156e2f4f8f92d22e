// The timer component on the program's loop: when it ticks, and handlers that change or
// free their own timer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "toolkit/app/Application.h"
#include "toolkit/app/Timer.h"

namespace {

using namespace std::chrono_literals;

// Processes messages for about the time given.
void runFor(std::chrono::milliseconds span) {
    // Ticks reach a handler only while messages are processed, so this polls ProcessMessages with
    // short sleeps until the span is over.
    auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(2ms);
    }
}

TEST(Timer, TicksOnlyWithAllThreePropertiesSet) {
    int ticks = 0;
    TTimer timer;
    // Enabled is true by default and the interval is set, but without a handler update() starts no
    // timer.
    timer.SetInterval(20);
    runFor(100ms);  // no handler yet
    EXPECT_EQ(ticks, 0);

    timer.SetOnTimer([&](TTimer* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    runFor(200ms);
    // At 20 ms, 200 ms allows about ten ticks; only two are demanded, leaving room for a slow
    // machine.
    EXPECT_GE(ticks, 2);

    timer.SetEnabled(false);
    int atStop = ticks;
    runFor(100ms);
    EXPECT_EQ(ticks, atStop);

    timer.SetEnabled(true);
    // Enabled again, but an interval of 0 makes update() return before starting anything.
    timer.SetInterval(0);
    runFor(100ms);
    EXPECT_EQ(ticks, atStop);
}

TEST(Timer, CreatedDisabledDoesNotTick) {
    int ticks = 0;
    TTimer timer;
    // Disabled first, so the later interval and handler never start a timer, though the interval
    // is still stored.
    timer.SetEnabled(false);
    timer.SetInterval(10);
    timer.SetOnTimer([&](TTimer*) { ++ticks; });
    runFor(100ms);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(timer.Interval(), 10u);
}

TEST(Timer, HandlerMayFreeItsOwnTimer) {
    auto timer = std::make_unique<TTimer>();
    int ticks = 0;
    timer->SetInterval(10);
    timer->SetOnTimer([&](TTimer*) {
        ++ticks;
        // Resetting the pointer destroys the timer inside its own handler. The destructor stops
        // the callback timer, and update()'s lambda touches nothing of the timer after the handler
        // returns.
        timer.reset();
    });
    runFor(150ms);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
}

TEST(Timer, HandlerMayDisableItselfAndChangeItsInterval) {
    TTimer timer;
    int ticks = 0;
    timer.SetInterval(10);
    timer.SetOnTimer([&](TTimer* self) {
        ++ticks;
        // SetInterval stops the running callback timer and starts one at 5000 ms, so no second
        // tick comes within 200 ms.
        self->SetInterval(5000);  // the next tick is far away
    });
    runFor(200ms);
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, FreedTimerNeverTicksAgain) {
    int ticks = 0;
    {
        // The timer leaves its scope before any message is processed, and its destructor stops the
        // callback timer first.
        TTimer timer;
        timer.SetInterval(10);
        timer.SetOnTimer([&](TTimer*) { ++ticks; });
    }
    runFor(100ms);
    EXPECT_EQ(ticks, 0);
}

}  // namespace

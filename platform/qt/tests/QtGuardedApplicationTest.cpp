// The programs' QApplication: an exception that a slot or timer lets out is logged, and
// the loop carries on with the events after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "QtTestApplication.h"
#include "platform/qt/EventGuard.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(QtGuardedApplication, AnExceptionFromASlotIsLoggedAndTheLoopGoesOn) {
    qtTestApplication();
    int after = 0;
    QTimer::singleShot(0, [] { throw std::runtime_error("a slot's fault"); });
    QTimer::singleShot(5, [&] { ++after; });
    QTimer repeating;
    int ticks = 0;
    QObject::connect(&repeating, &QTimer::timeout, [&] {
        if (++ticks == 3) QCoreApplication::exit(5);
        throw std::logic_error("a timer's fault");
    });
    repeating.start(10);
    EXPECT_EQ(QCoreApplication::exec(), 5);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ticks, 3);
    const auto slot = parlune::test::logLinesWith("a slot's fault");
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_NE(slot[0].find("error: A Qt event handler failed: a slot's fault"), std::string::npos) << slot[0];
    EXPECT_EQ(parlune::test::logLinesWith("a timer's fault").size(), 3u);
}

// A program's reporter hears of every error from the loop, after the log: from the
// application's own net and from a wrapped handler alike; a reporter that fails is logged.
TEST(QtGuardedApplication, AProgramsReporterHearsOfEveryErrorAfterTheLog) {
    qtTestApplication();
    std::vector<std::string> reported;
    parlune::log::setErrorReporter([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
            // Logged before the reporter runs.
            EXPECT_EQ(parlune::test::logLinesWith(e.what()).size(), 1u) << e.what();
        } catch (int) {
            throw std::runtime_error("the reporter's own fault");
        }
    });
    int item = 0;
    auto handler = parlune::platform::guardedHandler([&](int number) {
        item = number;
        throw std::runtime_error("a wrapped handler's fault");
    });
    auto noArguments = parlune::platform::guardedHandler([] { throw 7; });
    QTimer::singleShot(0, [] { throw std::runtime_error("an unwrapped slot's fault"); });
    QTimer::singleShot(1, [&] { handler(42); });
    QTimer::singleShot(2, [&] { noArguments(true); });   // a signal's argument it does not take
    QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    parlune::log::setErrorReporter(nullptr);

    EXPECT_EQ(reported, (std::vector<std::string>{"an unwrapped slot's fault", "a wrapped handler's fault"}));
    EXPECT_EQ(item, 42);
    const auto wrapped = parlune::test::logLinesWith("a wrapped handler's fault");
    ASSERT_EQ(wrapped.size(), 1u);
    EXPECT_NE(wrapped[0].find("An event handler failed"), std::string::npos) << wrapped[0];
    EXPECT_EQ(parlune::test::logLinesWith("An event handler failed with an unknown exception").size(), 1u);
    EXPECT_EQ(parlune::test::logLinesWith("Telling the user of an error failed: the reporter's own fault").size(), 1u);

    // Without a reporter the log alone tells.
    QTimer::singleShot(0, [] { throw std::runtime_error("after the reporter"); });
    QTimer::singleShot(10, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(parlune::test::logLinesWith("after the reporter").size(), 1u);
}

}  // namespace

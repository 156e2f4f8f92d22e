// The programs' QApplication: an exception that a slot or timer lets out is logged, and
// the loop carries on with the events after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

#include "QtTestApplication.h"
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

}  // namespace

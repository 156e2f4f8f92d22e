// The conversion request against a stand-in converter placed as parlune-convert in a
// test program folder: the values written, the wait and how it ends, messages served
// during it, and a second request from inside the wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <vector>

#include "catalogue/ConvertRequest.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/Settings.h"
#include "platform/system/Folders.h"
#include "platform/windows/Windows.h"
#include "tests/support/TestEnvironment.h"
#include "SettingsFixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each test gets a fresh program folder holding the fake_converter built beside the test program,
// copied under the name parlune-convert, and ProgramFolder points at it with a trailing '/'.
class ConvertRequestTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The resample filter setting is saved here because one test changes it and TearDown puts
        // it back.
        m_savedFilter = Settings.ResampleFilterType;
        fs::path folder = parlune::test::freshFolder("program");
        fs::copy_file(parlune::platform::runningProgramFolder() / "fake_converter", folder / "parlune-convert");
        ProgramFolder = folder.string() + "/";
    }
    // Clearing PARLUNE_FAKE_CONVERTER and ProgramFolder keeps one test's converter instructions
    // and folder from reaching the next test.
    void TearDown() override {
        Settings.ResampleFilterType = m_savedFilter;
        unsetenv("PARLUNE_FAKE_CONVERTER");
        ProgramFolder.clear();
        SettingsTest::TearDown();
    }

    // The converter reads its behaviour from this variable, as an action name followed by
    // colon-separated values, for example "answer:0:True".
    static void converterDoes(const std::string& part) { setenv("PARLUNE_FAKE_CONVERTER", part.c_str(), 1); }

    // A value missing from the "Data" section reads as "<absent>", so a removed value can be told
    // apart from an empty one.
    static std::string data(const std::string& name) { return rawRead("Data", name).value_or("<absent>"); }

private:
    int m_savedFilter = 1;
};

// The effect is written as the sum given (1 + 8 gives "9"), true for the aspect ratio is written
// as "1", the handle is "0", and "Complete" holds the "True" the converter wrote.
TEST_F(ConvertRequestTest, WritesTheRequestAndReturnsOnTheAnswer) {
    converterDoes("answer:0:True");
    EXPECT_TRUE(RunConvert(1 + 8, "/pictures/a b.jpg", "/out/Parlune.bmp", 1280, 1024, 0, true));
    EXPECT_EQ(data("Complete"), "True");
    EXPECT_EQ(data("FromFileName"), "/pictures/a b.jpg");
    EXPECT_EQ(data("ToFileName"), "/out/Parlune.bmp");
    EXPECT_EQ(data("EffectType"), "9");
    EXPECT_EQ(data("NewWidth"), "1280");
    EXPECT_EQ(data("NewHeight"), "1024");
    EXPECT_EQ(data("FilterType"), "0");
    EXPECT_EQ(data("BitMapObjectHandle"), "0");
    EXPECT_EQ(data("MaintainAspectRatio"), "1");
}

// Filter 1 means "use the chosen filter" and is replaced by Settings.ResampleFilterType, here 5;
// every other value, including 0, 6 and -2, is written unchanged.
TEST_F(ConvertRequestTest, FilterOneIsTheChosenFilterOthersAreWrittenAsGiven) {
    Settings.ResampleFilterType = 5;
    converterDoes("answer:0:True");
    struct Case {
        int filter;
        const char* written;
    };
    const Case cases[] = {{1, "5"}, {0, "0"}, {3, "3"}, {6, "6"}, {-2, "-2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        ASSERT_TRUE(RunConvert(32, "/p.gif", "/t.bmp", 0, 0, c.filter, false));
        EXPECT_EQ(data("FilterType"), c.written);
        EXPECT_EQ(data("MaintainAspectRatio"), "0");
    }
}

// A "True" left in "Complete" must not end the wait, because the request writes "False" over it
// before starting the converter (see the missing-converter case).
TEST_F(ConvertRequestTest, AnAnswerLeftFromAnEarlierRequestIsNotTaken) {
    rawWrite("Data", "Complete", "True");
    converterDoes("answer:300:True");
    EXPECT_TRUE(RunConvert(0, "/p.pcx", "/t.bmp", 0, 0, 0, false));
    // Only the converter of this request notes that it answered.
    EXPECT_EQ(data("Answered"), "yes");
}

// Only the exact text "False" keeps the wait going, so "TRUE", "true", "FALSE", an empty value and
// a removed value all end it.
TEST_F(ConvertRequestTest, AnyTextButExactlyFalseEndsTheWait) {
    struct Case {
        const char* part;
        const char* complete;
    };
    const Case cases[] = {{"answer:50:TRUE", "TRUE"},
                          {"answer:50:true", "true"},
                          {"answer:50:", ""},
                          {"answer:50:FALSE", "FALSE"},
                          {"remove:50", "<absent>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Resetting "Answered" to "no" before each case means a "yes" afterwards proves this
        // case's converter got as far as answering.
        rawWrite("Data", "Answered", "no");
        converterDoes(c.part);
        EXPECT_TRUE(RunConvert(0, "/p.tif", "/t.bmp", 0, 0, 0, false));
        EXPECT_EQ(data("Answered"), "yes");
        EXPECT_EQ(data("Complete"), c.complete);
    }
}

// Without a converter file, RunConvert returns false at once, without waiting.
TEST_F(ConvertRequestTest, MissingConverterEndsTheWaitAtOnce) {
    const std::string missing = (fs::path(ProgramFolder) / "parlune-convert").string();
    fs::remove(missing);
    converterDoes("answer:0:True");
    EXPECT_FALSE(RunConvert(0, "/p.tif", "/t.bmp", 0, 0, 0, false));
    // The request was written all the same; nothing answered it.
    EXPECT_EQ(data("Complete"), "False");
    EXPECT_EQ(data("FromFileName"), "/p.tif");
    // No message for the user; the log says which program is missing.
    EXPECT_EQ(parlune::test::logLinesWith("error: Cannot start the converter \"" + missing + "\": there is no such file")
                  .size(),
              1u);

    // A program folder holding no converter at all gives the same result.
    ProgramFolder = parlune::test::freshFolder("empty").string() + "/";
    EXPECT_FALSE(RunConvert(0, "/p.tif", "/t.bmp", 0, 0, 0, false));
}

// Whether the converter exits at once or after a pause, exiting without answering ends the wait
// with false and leaves the "False" the request wrote.
TEST_F(ConvertRequestTest, ConverterThatEndsWithoutAnsweringEndsTheWait) {
    for (const char* part : {"silent:0", "silent:200"}) {
        SCOPED_TRACE(part);
        converterDoes(part);
        EXPECT_FALSE(RunConvert(0, "/p.tif", "/t.bmp", 0, 0, 0, false));
        EXPECT_EQ(data("Complete"), "False");
    }
}

// A converter killed, crashed or ending without answering leaves a line that says how it
// ended and which picture it was converting.
TEST_F(ConvertRequestTest, AConverterEndingWithoutAnsweringIsLoggedWithHowItEnded) {
    // Each case pairs how the converter ends with the log text expected: a normal exit gives its
    // status, and a signal gives its number followed by the signal's name in parentheses.
    const struct {
        const char* part;
        const char* source;
        const char* ended;
    } cases[] = {
        {"silent:0", "/pictures/silent.jpg", "ended with status 0"},
        {"exit:0:3", "/pictures/status 3.jpg", "ended with status 3"},
        {"signal:50:9", "/pictures/killed.jpg", "ended by signal 9 (Killed)"},
        {"signal:0:15", "/pictures/terminated.jpg", "ended by signal 15 (Terminated)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        converterDoes(c.part);
        EXPECT_FALSE(RunConvert(0, c.source, "/t.bmp", 0, 0, 0, false));
        // Exactly one log line must name both how the converter ended and the quoted source
        // picture.
        EXPECT_EQ(parlune::test::logLinesWith(std::string("error: The converter ") + c.ended +
                                              " without answering: \"" + c.source + "\" was not converted")
                      .size(),
                  1u);
    }
    // One that answers leaves no such line, whatever its status.
    converterDoes("answer:0:True");
    // An answered request must add no "was not converted" line for its picture.
    EXPECT_TRUE(RunConvert(0, "/pictures/answered.jpg", "/t.bmp", 0, 0, 0, false));
    EXPECT_TRUE(parlune::test::logLinesWith("\"/pictures/answered.jpg\" was not converted").empty());
}

TEST_F(ConvertRequestTest, ConverterThatCannotRunEndsTheWait) {
    // Present but not a program.
    fs::path converter = fs::path(ProgramFolder) / "parlune-convert";
    fs::remove(converter);
    // The text file has execute permission but no interpreter line, so it exists and is executable
    // yet cannot be started; this must fail like a missing converter and be logged once with its
    // path.
    std::ofstream(converter) << "no program\n";
    fs::permissions(converter, fs::perms::owner_all);
    EXPECT_FALSE(RunConvert(0, "/p.tif", "/t.bmp", 0, 0, 0, false));
    EXPECT_EQ(parlune::test::logLinesWith("Cannot start the converter \"" + converter.string() + "\"").size(), 1u);
}

// Messages that arrive during the wait reach their windows; a handler that asks for a
// second conversion inside the wait is refused at once and leaves the request alone.
std::vector<WPARAM> delivered;
// Filled by waitingWindowProc during the wait and cleared at the start of the test that uses them.
std::vector<bool> nestedResults;

// On a key-down, the handler records the wParam and tries a second RunConvert while the first is
// still waiting; that nested result is what the test checks.
LRESULT waitingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        delivered.push_back(wParam);
        nestedResults.push_back(RunConvert(0, "/nested.gif", "/nested.bmp", 0, 0, 0, false));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ConvertRequestTest, MessagesAreServedDuringTheWaitAndANestedRequestIsRefused) {
    delivered.clear();
    nestedResults.clear();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = waitingWindowProc;
    windowClass.lpszClassName = "ConvertWaitTest";
    RegisterClass(&windowClass);
    HWND window = CreateWindow("ConvertWaitTest", "Waiting", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);

    // The window handle is passed to the converter inside its instructions so that it can post a
    // message to this window before answering.
    converterDoes("post:300:" + std::to_string(window) + ":True");
    EXPECT_TRUE(RunConvert(0, "/first.gif", "/first.bmp", 0, 0, 0, false));
    // Exactly one key-down must have been delivered, which shows the wait serves messages.
    EXPECT_EQ(delivered, (std::vector<WPARAM>{77}));
    // The nested request inside that message must have been refused.
    EXPECT_EQ(nestedResults, (std::vector<bool>{false}));
    // The "Data" values still describe the first request, so the refused nested request wrote
    // nothing.
    EXPECT_EQ(data("FromFileName"), "/first.gif");

    // Once the wait is over, a new request is taken again.
    converterDoes("answer:0:True");
    // Once the first wait has ended, a new request is accepted again.
    EXPECT_TRUE(RunConvert(0, "/second.gif", "/second.bmp", 0, 0, 0, false));
    DestroyWindow(window);
}

// CPU time is user time plus system time for the whole process, taken from getrusage before and
// after the call.
TEST_F(ConvertRequestTest, TheWaitDoesNotKeepAProcessorBusy) {
    converterDoes("answer:600:True");
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    auto start = Clock::now();
    ASSERT_TRUE(RunConvert(0, "/p.tif", "/t.bmp", 0, 0, 0, false));
    auto wall = std::chrono::duration<double>(Clock::now() - start).count();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                 seconds(before.ru_stime);
    // The wall time of at least half a second shows the wait really lasted while the converter
    // delayed its answer.
    EXPECT_GE(wall, 0.5);
    // Using less than half of that wall time in CPU shows the wait blocks or sleeps rather than
    // polling in a busy loop.
    EXPECT_LT(cpu, wall / 2) << "cpu " << cpu << " s over " << wall << " s";
}

}  // namespace

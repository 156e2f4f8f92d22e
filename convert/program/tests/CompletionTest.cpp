// The completion signal: the command to the named window, then "Complete" = "True".
#include <gtest/gtest.h>

#include "catalogue/SettingsNames.h"
#include "convert/program/Completion.h"
#include "convert/program/FormWindow.h"
#include "platform/windows/Windows.h"
#include "convert/program/tests/EmptySettings.h"
#include "toolkit/registry/TRegistry.h"

namespace {

// Reads Complete without creating Data, and tells a missing section ("<no key>") apart from a
// missing value ("<absent>").
std::string complete() {
    TRegistry registry;
    if (!registry.OpenKey(std::string("\\") + parlune::names::kSettingsRoot + "\\Data", false)) return "<no key>";
    return registry.ValueExists("Complete") ? registry.ReadString("Complete") : "<absent>";
}

// Each test in this fixture runs while a convert_test::EmptySettings member is alive.
class Completion : public ::testing::Test {
    convert_test::EmptySettings settings;
};

TEST_F(Completion, PostsCommand40ToTheNamedWindowAndAnswersTrue) {
    FormWindow receiver("CompletionTestReceiver", "receiver", 0, 0, 10, 10);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(std::string("\\") + parlune::names::kSettingsRoot + "\\Data", true));
    // Preset to "False", so reading "True" afterwards shows that SignalCompletion overwrote the
    // value.
    registry.WriteString("Complete", "False");
    SignalCompletion(registry, receiver.Handle());
    EXPECT_EQ(complete(), "True");
    MSG message;
    // With a null window filter, PeekMessage takes any message in this thread's queue, and the
    // receiver window was made on this thread.
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, receiver.Handle());
    EXPECT_EQ(message.message, WM_KEYDOWN);
    // 40 is parlune::names::pcApplyPicture, sent as the key code.
    EXPECT_EQ(message.wParam, 40u);
    EXPECT_EQ(message.lParam, 0);
}

// No Data section is written first, yet "True" appears, because SignalCompletion opens the section
// with create set to true; window 0 leaves the queue empty.
TEST_F(Completion, WithoutAWindowOrADataSectionTheAnswerIsStillWritten) {
    TRegistry registry;
    SignalCompletion(registry, 0);
    EXPECT_EQ(complete(), "True");
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
}

TEST(FormWindow, IsAFindableHiddenTopLevelWindowUntilDestroyed) {
    HWND handle = 0;
    {
        FormWindow window("TForm1", "Parlune Image Manipulator", 413, 211, 265, 77);
        handle = window.Handle();
        EXPECT_EQ(FindWindow(nullptr, "Parlune Image Manipulator"), handle);
        EXPECT_EQ(FindWindow("TForm1", nullptr), handle);
        // The second RegisterClass call fails with the error meaning the class is already
        // registered, and FormWindow accepts that error.
        FormWindow second("TForm1", "Parlune Image Manipulator", 0, 0, 1, 1);  // the class is reused
        EXPECT_NE(second.Handle(), handle);
    }
    // Both windows are destroyed when they leave the block, so the title can no longer be found.
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(FindWindow(nullptr, "Parlune Image Manipulator"), 0u);
}

}  // namespace

// The version the programs are told.
#include <gtest/gtest.h>

#include "platform/system/Version.h"

namespace {

TEST(Version, AnswersAsTheConsumerLine) {
    OSVERSIONINFO info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwOSVersionInfoSize, sizeof(OSVERSIONINFO));

    // A size field that does not match sizeof(OSVERSIONINFO) makes the call fail and leave the
    // structure untouched, which platform id 77 surviving shows. A null pointer fails as well.
    OSVERSIONINFO wrongSize;
    wrongSize.dwOSVersionInfoSize = 12;
    wrongSize.dwPlatformId = 77;
    EXPECT_FALSE(GetVersionEx(&wrongSize));
    EXPECT_EQ(wrongSize.dwPlatformId, 77u);
    EXPECT_FALSE(GetVersionEx(nullptr));
}

}  // namespace

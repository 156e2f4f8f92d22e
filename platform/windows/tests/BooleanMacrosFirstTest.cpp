// The platform header after a C library that defines TRUE and FALSE as macros (libjpeg):
// this file compiling is the test; the values must still be the platform's.
#include <cstdio>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "platform/windows/Windows.h"

TEST(BooleanMacros, PlatformHeaderAfterCLibrary) {
    const BOOL yes = TRUE;
    const BOOL no = FALSE;
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
}

// The platform header before a C library that defines TRUE and FALSE as macros (libjpeg):
// this file compiling is the test; the values must still be the platform's.
#include "platform/windows/Windows.h"

#include <cstdio>

#include <jpeglib.h>

#include <gtest/gtest.h>

TEST(BooleanMacros, PlatformHeaderBeforeCLibrary) {
    const BOOL yes = TRUE;
    const BOOL no = FALSE;
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    const boolean jpegYes = TRUE;  // libjpeg's own type takes the same names
    EXPECT_TRUE(jpegYes);
}

// Picture handles: a picture entered in the handle table is read back whole until its
// handle is closed, and a handle of another kind is no picture.
#include <gtest/gtest.h>

#include <memory>

#include "platform/system/DibHandles.h"

namespace {

using parlune::platform::Dib;
using parlune::platform::DibFormat;
using parlune::platform::dibOfHandle;
using parlune::platform::openDibHandle;

Dib twoByOneIndexed() {
    Dib picture;
    picture.width = 2;
    picture.height = 1;
    picture.format = DibFormat::Indexed8;
    picture.palette = {RGBQUAD{1, 2, 3, 0}, RGBQUAD{4, 5, 6, 0}};
    picture.bits = {1, 0, 0, 0};
    return picture;
}

// Something else the table can hold.
struct OtherObject : parlune::platform::KernelObject {};

TEST(DibHandles, APictureIsReadBackWholeUntilItsHandleIsClosed) {
    const HANDLE handle = openDibHandle(twoByOneIndexed());
    ASSERT_NE(handle, 0);
    const auto picture = dibOfHandle(handle);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 1);
    EXPECT_EQ(picture->format, DibFormat::Indexed8);
    EXPECT_EQ(picture->palette, twoByOneIndexed().palette);
    EXPECT_EQ(picture->bits, twoByOneIndexed().bits);

    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ(dibOfHandle(handle), nullptr);
    EXPECT_FALSE(CloseHandle(handle));
    // A reader that took the picture before the close still holds it.
    EXPECT_EQ(picture->bits, twoByOneIndexed().bits);
}

TEST(DibHandles, EveryPictureGetsItsOwnHandle) {
    const HANDLE first = openDibHandle(twoByOneIndexed());
    const HANDLE second = openDibHandle(Dib{});
    EXPECT_NE(first, second);
    EXPECT_NE(dibOfHandle(first), dibOfHandle(second));
    EXPECT_TRUE(dibOfHandle(second)->empty());
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_NE(dibOfHandle(second), nullptr);
    EXPECT_TRUE(CloseHandle(second));
}

TEST(DibHandles, HandlesOfOtherObjectsOrNoneAreNoPicture) {
    const HANDLE other = parlune::platform::openHandle(std::make_shared<OtherObject>());
    EXPECT_EQ(dibOfHandle(other), nullptr);
    EXPECT_TRUE(CloseHandle(other));
    EXPECT_EQ(dibOfHandle(0), nullptr);
    EXPECT_EQ(dibOfHandle(INVALID_HANDLE_VALUE), nullptr);
}

}  // namespace

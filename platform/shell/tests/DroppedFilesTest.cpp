// Dropped URI lists as file managers send them: paths decoded to their bytes (blanks,
// non-ASCII letters, bytes that are no UTF-8), line ends, comments, and URIs that name
// no local file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/DroppedFiles.h"

namespace {

using parlune::platform::droppedFilePaths;
using Paths = std::vector<std::string>;

// Each case is one whole dropped list. The expected paths come back in the list's order, with
// percent escapes turned into raw bytes, so "%E4" becomes the single byte 0xE4 even where that is
// not valid UTF-8.
TEST(DroppedFiles, EveryLocalFileOfTheListInOrder) {
    struct Case {
        const char* name;
        std::string list;
        Paths paths;
    };
    // Lines may end in CR LF or in LF alone. A list that names no local file, and an empty list,
    // both give no paths rather than a failure.
    const Case cases[] = {
        {"one folder, CR LF ended", "file:///home/ann/Pictures\r\n", {"/home/ann/Pictures"}},
        {"blanks and non-ASCII letters",
         "file:///home/ann/Summer%202023/%C3%84gypten%20%26%20Nil/\r\nfile:///home/ann/%E6%97%A5%E6%9C%AC.jpg\r\n",
         {"/home/ann/Summer 2023/\xC3\x84gypten & Nil/", "/home/ann/\xE6\x97\xA5\xE6\x9C\xAC.jpg"}},
        {"a name in another encoding keeps its bytes", "file:///p/%E4rger.bmp", {"/p/\xE4rger.bmp"}},
        {"localhost, any case, and the one-slash form", "file://LocalHost/a.bmp\nFILE:/b.bmp\n", {"/a.bmp", "/b.bmp"}},
        {"comments, blank lines and surrounding blanks", "# dragged\r\n\r\n  file:///c.bmp  \r\n", {"/c.bmp"}},
        {"other hosts and schemes name no local file",
         "file://server/share/a.bmp\r\nhttp://example.org/b.jpg\r\nsmb://nas/c.bmp\r\nfile://\r\nfile:relative.bmp\r\n",
         {}},
        {"a query or fragment is cut off; escaped ones stay in the name",
         "file:///p/a.bmp?x=1\nfile:///p/b.bmp#top\nfile:///p/c%23d%3F.bmp\n",
         {"/p/a.bmp", "/p/b.bmp", "/p/c#d?.bmp"}},
        {"the root folder", "file:///", {"/"}},
        {"empty", "", {}},
    };
    // EXPECT_EQ rather than ASSERT lets every case run after a failure, and the case name streamed
    // after it tells which list gave the wrong paths.
    for (const Case& c : cases) EXPECT_EQ(droppedFilePaths(c.list), c.paths) << c.name;
}

}  // namespace

// Streams: memory and file streams read, write, seek and size; short reads and missing
// files raise the class library's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Streams.h"

// The stream starts empty, so writing five bytes leaves both size and position at 5; seeking two
// back from the end puts the position at 3, just before "lo".
TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream m;
    m.WriteBuffer("hello", 5);
    EXPECT_EQ(m.Size(), 5);
    EXPECT_EQ(m.Position(), 5);
    m.Seek(-2, soEnd);
    char two[2];
    m.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "lo");
    // At the end Read reports 0 bytes without throwing, while ReadBuffer, which needs the full
    // count, raises EReadError; a seek before the start raises the same error.
    EXPECT_EQ(m.Read(two, 2), 0);
    EXPECT_THROW(m.ReadBuffer(two, 1), EReadError);
    EXPECT_THROW(m.Seek(-1, soBeginning), EReadError);
    m.SetPosition(8);  // past the end: a write there fills the gap with zeros
    m.WriteBuffer("!", 1);
    EXPECT_EQ(m.Size(), 9);
    // Bytes 5 to 7 are the zero-filled gap between the old end and the byte written at 8.
    EXPECT_EQ(m.Data()[6], 0);
    // Shrinking to 2 bytes pulls the position, which was 9 after the write, back to the new end.
    m.SetSize(2);
    EXPECT_EQ(m.Position(), 2);
}

TEST(Streams, FileStreamCreatesOpensAndRefuses) {
    const auto path = (parlune::test::freshFolder("streams") / "a.bin").string();
    {
        // The writer lives in its own scope so the file is closed before it is opened again for
        // reading below.
        TFileStream f(path, fmCreate);
        f.WriteBuffer("abcdef", 6);
        EXPECT_EQ(f.Size(), 6);
    }
    TFileStream f(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.Size(), 6);
    f.Seek(2, soBeginning);
    char c[4];
    f.ReadBuffer(c, 4);
    EXPECT_EQ(std::string(c, 4), "cdef");
    EXPECT_THROW(f.ReadBuffer(c, 1), EReadError);
    // A stream opened only for reading refuses writes with EWriteError; a missing folder fails
    // both opening and creating, and a folder cannot be opened as a file.
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    EXPECT_THROW(TFileStream("/nonexistent-folder/x", fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream("/nonexistent-folder/x", fmCreate), EFOpenError);
    EXPECT_THROW(TFileStream(std::filesystem::path(path).parent_path().string(), fmOpenRead), EFOpenError);

    TMemoryStream m;
    m.LoadFromFile(path);
    EXPECT_EQ(m.Size(), 6);
    TMemoryStream copy;
    // A count of 0 copies the whole source, which the equality with m's data checks.
    copy.CopyFrom(m, 0);
    EXPECT_EQ(copy.Data(), m.Data());
}

TEST(Streams, ReadRemainingLargeHoldsTheRestOfTheStreamAndMovesWhole) {
    // None at all, a little, and a few megabytes.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, (std::size_t{2} << 20) + 1}) {
        SCOPED_TRACE(size);
        TMemoryStream m;
        std::vector<std::uint8_t> bytes(size + 3);
        // Because 7 is odd the pattern repeats only every 256 bytes, so reading from the wrong
        // offset would show; setting the position to 3 skips the first three bytes.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        m.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        m.SetPosition(3);
        TLargeBuffer read = m.ReadRemainingLarge();
        ASSERT_EQ(read.size(), size);
        EXPECT_TRUE(std::equal(bytes.begin() + 3, bytes.end(), read.data()));
        // A moved-from buffer must be left empty with a null pointer, and assigning over a 16-byte
        // buffer must take the moved contents and size.
        TLargeBuffer moved(std::move(read));
        EXPECT_EQ(read.size(), 0u);
        EXPECT_EQ(read.data(), nullptr);
        EXPECT_EQ(moved.size(), size);
        EXPECT_TRUE(std::equal(bytes.begin() + 3, bytes.end(), moved.data()));
        TLargeBuffer assigned(16);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.size(), size);
        if (size > 0) {
            EXPECT_EQ(assigned.data()[size - 1], bytes.back());
        }
    }
}

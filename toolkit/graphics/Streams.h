// The class library's streams: TStream (read, write, seek, size), TFileStream over a
// POSIX file descriptor and TMemoryStream over a growable buffer. Short reads through
// ReadBuffer raise EReadError; files that cannot be opened raise EFOpenError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/sysutils/Exceptions.h"

// A stream write that could not be completed (disk full, closed descriptor).
class EWriteError : public Exception { using Exception::Exception; };

// A byte buffer for whole files of tens of megabytes: its bytes are not cleared (the
// caller writes them all at once), so filling it touches each page once.
class TLargeBuffer {
public:
    TLargeBuffer() = default;
    explicit TLargeBuffer(std::size_t size);
    TLargeBuffer(TLargeBuffer&& other) noexcept;
    TLargeBuffer& operator=(TLargeBuffer&& other) noexcept;
    TLargeBuffer(const TLargeBuffer&) = delete;
    TLargeBuffer& operator=(const TLargeBuffer&) = delete;
    ~TLargeBuffer();

    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void release() noexcept;

    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Open modes of TFileStream. The share flags exist for callers that pass them; Linux has
// no mandatory file locks, so they change nothing.
inline constexpr unsigned fmOpenRead = 0x0000;
inline constexpr unsigned fmOpenWrite = 0x0001;
inline constexpr unsigned fmOpenReadWrite = 0x0002;
inline constexpr unsigned fmShareCompat = 0x0000;
inline constexpr unsigned fmShareExclusive = 0x0010;
inline constexpr unsigned fmShareDenyWrite = 0x0020;
inline constexpr unsigned fmShareDenyRead = 0x0030;
inline constexpr unsigned fmShareDenyNone = 0x0040;
inline constexpr unsigned fmCreate = 0xFFFF;

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Up to count bytes; returns how many were transferred (0 at the end).
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // Returns the new position; a position before the start raises EReadError.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t size) = 0;

    // Exactly count bytes or EReadError / EWriteError.
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
    // Copies count bytes from source (count 0: all of source from its start).
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
    // Everything from the position to the end, as one buffer.
    std::vector<std::uint8_t> ReadRemaining();
    // The same into a buffer that is not cleared first.
    TLargeBuffer ReadRemainingLarge();
};

class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, unsigned mode);
    ~TFileStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t size) override;
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
    int m_fd = -1;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(m_data.size()); }
    void SetSize(std::int64_t size) override;

    std::uint8_t* Memory() { return m_data.data(); }
    const std::vector<std::uint8_t>& Data() const { return m_data; }
    void Clear() { m_data.clear(); m_position = 0; }
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);

private:
    std::vector<std::uint8_t> m_data;
    std::int64_t m_position = 0;
};

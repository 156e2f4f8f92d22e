// TStream helpers, TFileStream on POSIX descriptors (EINTR retried, short transfers
// looped) and TMemoryStream. Positions beyond the end are allowed as in the class
// library: a read there returns 0 bytes, a memory write there grows the buffer.
#include "toolkit/graphics/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Buffers larger than this are refused; no picture file of this system comes near it.
constexpr std::int64_t kMaxMemoryStream = std::int64_t{1} << 32;
}  // namespace

std::int64_t TStream::Size() {
    // The current position is saved and restored, so asking the size does not move the stream; it
    // costs three seeks.
    const std::int64_t here = Seek(0, soCurrent);
    const std::int64_t end = Seek(0, soEnd);
    Seek(here, soBeginning);
    return end;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    // A negative count is refused outright.
    if (count < 0) throw EReadError("Stream read error");
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        const std::int64_t got = Read(out, count);
        // A Read that returns zero or less means no more data, so a partial read throws rather
        // than returning short.
        if (got <= 0) throw EReadError("Stream read error");
        out += got;
        count -= got;
    }
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count < 0) throw EWriteError("Stream write error");
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        const std::int64_t put = Write(in, count);
        // A Write of zero or less counts as failure, and the loop stops there.
        if (put <= 0) throw EWriteError("Stream write error");
        in += put;
        count -= put;
    }
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    // A count of 0 means the whole source from its start, whatever its position was.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // The chunk is at most 64 KiB. Copying an empty source makes it empty, and the loop does not
    // run.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
    std::int64_t left = count;
    while (left > 0) {
        const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size()));
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

std::vector<std::uint8_t> TStream::ReadRemaining() {
    const std::int64_t size = Size();
    const std::int64_t here = Position();
    // A position past the end gives an empty result rather than a negative size.
    const std::int64_t count = std::max<std::int64_t>(size - here, 0);
    if (count > kMaxMemoryStream) throw EOutOfResources("stream too large");
    std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
    if (count > 0) ReadBuffer(data.data(), count);
    return data;
}

TLargeBuffer TStream::ReadRemainingLarge() {
    const std::int64_t size = Size();
    const std::int64_t here = Position();
    const std::int64_t count = std::max<std::int64_t>(size - here, 0);
    if (count > kMaxMemoryStream) throw EOutOfResources("stream too large");
    TLargeBuffer data(static_cast<std::size_t>(count));
    if (count > 0) ReadBuffer(data.data(), count);
    return data;
}

// --- TLargeBuffer ----------------------------------------------------------------

TLargeBuffer::TLargeBuffer(std::size_t size) : m_size(size) {
    // A zero size makes no mapping, so release has nothing to unmap.
    if (size == 0) return;
    // An anonymous mapping comes cleared by the system, page by page as it is first
    // written, so nothing clears it a second time before the read fills it.
    m_mappingSize = size;
    void* mapping = mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping is reported like a failed operator new.
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    m_mapping = mapping;
    m_data = static_cast<std::uint8_t*>(mapping);
}

// The source is left without a mapping, so its destructor unmaps nothing.
TLargeBuffer::TLargeBuffer(TLargeBuffer&& other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr)), m_mappingSize(std::exchange(other.m_mappingSize, 0)),
      m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

TLargeBuffer& TLargeBuffer::operator=(TLargeBuffer&& other) noexcept {
    if (this != &other) {
        // The old mapping is freed before the new one is taken; the self-move guard keeps a buffer
        // from freeing its own mapping.
        release();
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingSize = std::exchange(other.m_mappingSize, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

TLargeBuffer::~TLargeBuffer() { release(); }

void TLargeBuffer::release() noexcept {
    if (m_mapping != nullptr) munmap(m_mapping, m_mappingSize);
    // All fields are reset, so a second release does nothing.
    m_mapping = nullptr;
    m_mappingSize = 0;
    m_data = nullptr;
    m_size = 0;
}

// --- TFileStream -----------------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : m_fileName(fileName) {
    int flags = O_CLOEXEC;
    // Only exactly fmCreate creates and truncates. Any other mode uses just its low two bits, so
    // share flags have no effect here.
    if (mode == fmCreate) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        switch (mode & 3) {
        case fmOpenWrite: flags |= O_WRONLY; break;
        case fmOpenReadWrite: flags |= O_RDWR; break;
        default: flags |= O_RDONLY; break;
        }
    }
    do {
        // An open interrupted by a signal is retried. The 0666 mode only matters when a file is
        // created, and the process umask still applies.
        m_fd = ::open(fileName.c_str(), flags, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        // The reason is read right away, before the throw and string building could change errno.
        const std::string reason = std::strerror(errno);
        if (mode == fmCreate) throw EFOpenError("Cannot create file \"" + fileName + "\". " + reason);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
    }
    // A folder opens read-only on Linux; as a stream it is useless, so refuse it here.
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw EFOpenError("Cannot open file \"" + fileName + "\". Is a directory");
    }
}

TFileStream::~TFileStream() {
    if (m_fd >= 0) ::close(m_fd);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    ssize_t got;
    do {
        // A single call moves at most 2^30 bytes. Callers that need the full count loop, as
        // ReadBuffer does.
        got = ::read(m_fd, buffer, static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 30)));
    } while (got < 0 && errno == EINTR);
    // An error is reported as 0 bytes, which ReadBuffer and WriteBuffer treat as failure.
    return got < 0 ? 0 : got;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    ssize_t put;
    do {
        put = ::write(m_fd, buffer, static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 30)));
    } while (put < 0 && errno == EINTR);
    return put < 0 ? 0 : put;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    // A failed seek raises a read error even on a stream opened for writing.
    if (at < 0) throw EReadError("Stream seek error");
    return at;
}

void TFileStream::SetSize(std::int64_t size) {
    // ftruncate shortens the file or extends it.
    if (size < 0 || ::ftruncate(m_fd, static_cast<off_t>(size)) != 0) throw EWriteError("Stream write error");
    // A position past the new end is moved back to it.
    if (Position() > size) Seek(size, soBeginning);
}

// --- TMemoryStream ---------------------------------------------------------------

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t size = Size();
    // A position at or past the end reads nothing.
    if (count <= 0 || m_position >= size) return 0;
    const std::int64_t n = std::min(count, size - m_position);
    std::memcpy(buffer, m_data.data() + m_position, static_cast<std::size_t>(n));
    m_position += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    // The limit test is written as a subtraction so that m_position + count cannot overflow. A
    // position already past the limit also fails here.
    if (count > kMaxMemoryStream - m_position) throw EWriteError("Stream write error");
    const std::int64_t end = m_position + count;
    // Writing past the end grows the buffer, and resize zero-fills any gap. Example: size 10,
    // position 20, five bytes give size 25 with bytes 10 to 19 zero.
    if (end > Size()) m_data.resize(static_cast<std::size_t>(end));
    std::memcpy(m_data.data() + m_position, buffer, static_cast<std::size_t>(count));
    m_position = end;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? m_position : Size();
    const std::int64_t at = base + offset;
    // Only a negative position is refused; any position past the end is kept.
    if (at < 0) throw EReadError("Stream seek error");
    m_position = at;
    return at;
}

void TMemoryStream::SetSize(std::int64_t size) {
    if (size < 0 || size > kMaxMemoryStream) throw EWriteError("Stream write error");
    m_data.resize(static_cast<std::size_t>(size));
    // A position past the new size is pulled back to it.
    m_position = std::min(m_position, size);
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // The source is read whole from its start, whatever its position; this stream then starts at
    // 0.
    stream.SetPosition(0);
    const std::int64_t size = stream.Size();
    SetSize(size);
    if (size > 0) stream.ReadBuffer(m_data.data(), size);
    m_position = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) {
    // The whole buffer is written, whatever this stream's position.
    if (!m_data.empty()) stream.WriteBuffer(m_data.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
    // fmCreate truncates an existing file before writing.
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

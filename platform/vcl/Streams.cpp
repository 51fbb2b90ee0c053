/*
 * Moves bytes between callers and either a string in memory or an open file, with both kinds of
 * stream sharing the base class's position. Reads and writes start at that position and advance it
 * by the bytes actually moved. The file stream passes the position to the system with each call,
 * so the descriptor's own offset plays no part. The position may lie beyond the end: reads then
 * give nothing, and a write fills the gap with zeros.
 */
#include "platform/vcl/Streams.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// A position past the end counts as nothing left. The second resize trims the text to what was
// really read, in case the source gave less than its size promised.
std::string TStream::ReadRest() {
    const int64_t Count = std::max<int64_t>(0, Size() - Position());
    std::string Bytes(static_cast<size_t>(Count), '\0');
    Bytes.resize(static_cast<size_t>(Read(Bytes.data(), Count)));
    return Bytes;
}

// A nonzero Count starts at Source's current position, while 0 rewinds it first. Works in blocks:
// 100000 bytes go as 65536 and then 34464. A source that ends early ends the copy, and the result
// is then below Count.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    char Buffer[65536];
    int64_t Done = 0;
    while (Done < Count) {
        const int64_t Want = std::min<int64_t>(sizeof Buffer, Count - Done);
        const int64_t Got = Source.Read(Buffer, Want);
        if (Got <= 0) {
            break;
        }
        Write(Buffer, Got);
        Done += Got;
    }
    return Done;
}

// Clamps the request to what is left: at position 8 of 10 bytes, asking for 5 gives 2. A negative
// Count gives 0.
int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
    const int64_t Available = std::max<int64_t>(0, Size() - Pos);
    const int64_t N = std::clamp<int64_t>(Count, 0, Available);
    if (N > 0) {
        std::memcpy(Buffer, Data.data() + Pos, static_cast<size_t>(N));
        Pos += N;
    }
    return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
    if (Count <= 0) {
        return 0;
    }
    // Grows only when the write passes the end; otherwise bytes are overwritten in place. With 4
    // bytes held and the position at 10, writing 2 makes the size 12 and bytes 4 to 9 zero.
    if (Pos + Count > Size()) {
        Data.resize(static_cast<size_t>(Pos + Count));
    }
    std::memcpy(Data.data() + Pos, Buffer, static_cast<size_t>(Count));
    Pos += Count;
    return Count;
}

// Growing appends zero bytes; a position left beyond the new end is pulled back to it.
void TMemoryStream::SetSize(int64_t NewSize) {
    Data.resize(static_cast<size_t>(std::max<int64_t>(0, NewSize)));
    Pos = std::min(Pos, Size());
}

void TMemoryStream::Clear() {
    Data.clear();
    Pos = 0;
}

bool TMemoryStream::LoadFromFile(const std::string& FileName) {
    // Read in full before Data is touched, so a failed load keeps the old contents and position.
    auto Bytes = ReadWholeFile(FileName);
    if (!Bytes) {
        return false;
    }
    Data = std::move(*Bytes);
    Pos = 0;
    return true;
}

bool TMemoryStream::SaveToFile(const std::string& FileName) const {
    return WriteWholeFile(FileName, Data);
}

TFileStream::TFileStream(const std::string& FileName, TMode Mode) {
    // Close-on-exec keeps the descriptor out of programs this process starts.
    int Flags = O_CLOEXEC;
    switch (Mode) {
    case TMode::OpenRead:
        Flags |= O_RDONLY;
        break;
    case TMode::Create:
        // Opened for reading as well, so that what was written can be read back through the same
        // stream.
        Flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case TMode::OpenReadWrite:
        Flags |= O_RDWR;
        break;
    }
    Fd = ::open(NativePath(FileName).c_str(), Flags, 0644);
    if (Fd < 0) {
        throw std::runtime_error("Cannot open file \"" + FileName + "\"");
    }
}

TFileStream::~TFileStream() {
    if (Fd >= 0) {
        ::close(Fd);
    }
}

// Makes one successful system call at most, so it may return less than Count before the end. End
// of file and a read error both give 0.
int64_t TFileStream::Read(void* Buffer, int64_t Count) {
    if (Count <= 0) {
        return 0;
    }
    ssize_t N;
    do {
        // A signal can interrupt the call before any byte arrives; that is retried, not taken as
        // the end.
        N = ::pread(Fd, Buffer, static_cast<size_t>(Count), Pos);
    } while (N < 0 && errno == EINTR);
    if (N <= 0) {
        return 0;
    }
    Pos += N;
    return N;
}

// Loops because the system may accept only part of a block. On an error the position advances by
// the part written, and the result is below Count.
int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
    int64_t Done = 0;
    while (Done < Count) {
        const ssize_t N = ::pwrite(Fd, static_cast<const char*>(Buffer) + Done,
                                   static_cast<size_t>(Count - Done), Pos + Done);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            break;
        }
        Done += N;
    }
    Pos += Done;
    return Done;
}

int64_t TFileStream::Size() const {
    struct stat Info {};
    return ::fstat(Fd, &Info) == 0 ? static_cast<int64_t>(Info.st_size) : 0;
}

void TFileStream::SetSize(int64_t NewSize) {
    // The position changes only if the file was really resized.
    if (::ftruncate(Fd, std::max<int64_t>(0, NewSize)) == 0) {
        Pos = std::min(Pos, Size());
    }
}

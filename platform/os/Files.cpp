/*
 * Wraps the POSIX file calls: reading whole files or lines, replacing files by rename, appending,
 * making and listing folders, and matching wildcard names. Paths are turned native first, and
 * failures come back as false, an empty optional or an empty result, not as exceptions. Replacing
 * a file goes through a temporary one whose name pattern is known to the clean-up that removes
 * leftovers, so the two must change together. The only state kept between calls is in the append
 * file, which holds a descriptor and the identity of the file behind it.
 */
#include "platform/os/Files.h"

#include "platform/os/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// write may take only part of the data or be interrupted by a signal, so the loop goes on from
// what is done until all is out or a real error comes.
bool WriteAll(int Fd, std::string_view Data) {
    size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (N < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    return true;
}

bool AllDigits(std::string_view Text) {
    return !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// Flushes the folder that holds Path, so a rename in it is on the disk.
void SyncFolderOf(const std::string& Path) {
    const size_t Slash = Path.find_last_of('/');
    // A bare name lies in the current folder, and "/name" in the root; cutting at slash 0 would
    // give an empty path.
    const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
    // Failure here is ignored: the rename has already happened, and only its durability is in
    // question.
    const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

bool StatPath(const std::string& Path, struct stat& Info) {
    return ::stat(NativePath(Path).c_str(), &Info) == 0;
}

// Matches without recursion by remembering just the last "*". On a mismatch that star takes one
// more character and matching resumes after it. "aab" against "*ab": the star first takes nothing,
// "a" fits, the second "a" fails against "b", so the star takes the first "a" and "ab" fits.
bool MatchFrom(std::string_view Name, std::string_view Mask) {
    size_t N = 0, M = 0, StarM = std::string_view::npos, StarN = 0;
    while (N < Name.size()) {
        if (M < Mask.size() && (Mask[M] == '?' || std::tolower(static_cast<unsigned char>(Mask[M])) ==
                                                      std::tolower(static_cast<unsigned char>(Name[N])))) {
            ++N, ++M;
        } else if (M < Mask.size() && Mask[M] == '*') {
            StarM = M++;
            StarN = N;
        } else if (StarM != std::string_view::npos) {
            M = StarM + 1;
            N = ++StarN;
        } else {
            return false;
        }
    }
    // The name is used up; only stars, which can stand for nothing, may remain in the mask.
    while (M < Mask.size() && Mask[M] == '*') {
        ++M;
    }
    return M == Mask.size();
}

} // namespace

bool PathExists(const std::string& Path) {
    struct stat Info {};
    // lstat looks at a link itself, so one that leads nowhere still counts; the two checks below
    // follow links.
    return ::lstat(NativePath(Path).c_str(), &Info) == 0;
}

bool FileExists(const std::string& Path) {
    struct stat Info {};
    return StatPath(Path, Info) && S_ISREG(Info.st_mode);
}

bool DirectoryExists(const std::string& Path) {
    struct stat Info {};
    return StatPath(Path, Info) && S_ISDIR(Info.st_mode);
}

std::optional<uint64_t> FileSize(const std::string& Path) {
    struct stat Info {};
    if (!StatPath(Path, Info)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(Info.st_size);
}

std::optional<std::string> ReadWholeFile(const std::string& Path) {
    const int Fd = ::open(NativePath(Path).c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) {
        return std::nullopt;
    }
    std::string Data;
    char Buffer[65536];
    for (;;) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
        // A signal interrupted the read before any data came; it is tried again, not taken for a
        // failure.
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N < 0) {
            ::close(Fd);
            // What was read so far is dropped, so a caller never takes part of a file for the
            // whole.
            return std::nullopt;
        }
        if (N == 0) {
            break;
        }
        Data.append(Buffer, static_cast<size_t>(N));
    }
    ::close(Fd);
    return Data;
}

bool ReadFileLines(const std::string& Path, size_t MaxLineBytes,
                   const std::function<void(const std::string& Line, bool TooLong)>& Each) {
    const int Fd = ::open(NativePath(Path).c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) {
        return false;
    }
    std::string Line;
    bool TooLong = false;
    // Ends one line: a CR before the LF is taken off, and the state is reset for the next line.
    // Line and TooLong live outside the read loop because a line may span several buffers.
    const auto Flush = [&] {
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        Each(Line, TooLong);
        Line.clear();
        TooLong = false;
    };
    char Buffer[65536];
    bool Read = true;
    for (;;) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            Read = N == 0;
            break;
        }
        const char* At = Buffer;
        const char* const End = Buffer + N;
        while (At < End) {
            const char* Stop = static_cast<const char*>(std::memchr(At, '\n', static_cast<size_t>(End - At)));
            const char* PieceEnd = Stop ? Stop : End;
            // Bytes beyond the limit are skipped, not stored. With a limit of 4, "abc" held and
            // "de" coming, Room is 1: the line becomes "abcd" and TooLong is set.
            const size_t Room = MaxLineBytes - std::min(MaxLineBytes, Line.size());
            const size_t Piece = static_cast<size_t>(PieceEnd - At);
            Line.append(At, std::min(Room, Piece));
            TooLong = TooLong || Piece > Room;
            if (Stop) {
                Flush();
            }
            At = Stop ? Stop + 1 : End;
        }
    }
    ::close(Fd);
    // Gives a last line without an LF; a file that ends in LF gets no extra empty line. After a
    // read error the unfinished line is not given, though Each has already had the ones before it.
    if (Read && (!Line.empty() || TooLong)) {
        Flush();
    }
    return Read;
}

bool WriteWholeFile(const std::string& Path, std::string_view Data) {
    const std::string Target = NativePath(Path);
    std::random_device Seed;
    // Being beside the target keeps both on one file system, as rename needs. The process id and
    // the random number make a clash unlikely, and O_EXCL makes one fail instead of overwriting
    // another writer's file.
    const std::string Temporary = Target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Seed());
    const int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd < 0) {
        return false;
    }
    // The data must be on the disk before the rename; otherwise a power cut could leave the new
    // name pointing at missing contents.
    const bool Written = WriteAll(Fd, Data) && ::fsync(Fd) == 0;
    // The descriptor is closed even when writing failed, and an error reported only by close also
    // keeps the old target in place.
    const bool Closed = ::close(Fd) == 0;
    if (!Written || !Closed || ::rename(Temporary.c_str(), Target.c_str()) != 0) {
        ::unlink(Temporary.c_str());
        return false;
    }
    SyncFolderOf(Target);
    return true;
}

bool IsTemporaryFileName(std::string_view Name) {
    const size_t At = Name.rfind(".tmp");
    // A name must have something before ".tmp". "save.tmp123_45" passes: the tail "123_45" splits
    // at the underscore into two runs of digits.
    if (At == std::string_view::npos || At == 0) {
        return false;
    }
    const std::string_view Tail = Name.substr(At + 4);
    const size_t Underscore = Tail.find('_');
    return Underscore != std::string_view::npos && AllDigits(Tail.substr(0, Underscore)) &&
           AllDigits(Tail.substr(Underscore + 1));
}

int32_t RemoveTemporaryFiles(const std::string& Folder) {
    std::string Native = NativePath(Folder);
    if (!Native.empty() && Native.back() != '/') {
        Native += '/';
    }
    int32_t Removed = 0;
    // ListFolder has read the whole folder before the first file goes, so removal does not disturb
    // the listing. It converts the path itself, hence Folder and not Native.
    for (const TFolderEntry& Entry : ListFolder(Folder)) {
        if (!Entry.IsFolder && IsTemporaryFileName(Entry.Name) &&
            ::unlink((Native + Entry.Name).c_str()) == 0) {
            ++Removed;
        }
    }
    return Removed;
}

std::string SetAside(const std::string& Path, const std::string& Stamp) {
    const std::string Base = NativePath(Path) + ".damaged-" + Stamp;
    for (int Try = 1; Try < 100; ++Try) {
        const std::string Target = Try == 1 ? Base : Base + "-" + std::to_string(Try);
        struct stat Info {};
        // rename would silently replace an existing file, so a taken name is passed over; lstat
        // makes a dangling link count as taken. The names tried run from the base to "-99".
        if (::lstat(Target.c_str(), &Info) == 0) {
            continue;
        }
        if (::rename(NativePath(Path).c_str(), Target.c_str()) != 0) {
            return {};
        }
        SyncFolderOf(Target);
        return Target;
    }
    return {};
}

bool AppendToFile(const std::string& Path, std::string_view Data) {
    const int Fd = ::open(NativePath(Path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (Fd < 0) {
        return false;
    }
    const bool Written = WriteAll(Fd, Data);
    // close comes first in the expression so that it also runs after a failed write.
    return ::close(Fd) == 0 && Written;
}

TAppendFile::~TAppendFile() {
    Close();
}

bool TAppendFile::Open(const std::string& Path) {
    // The earlier file is given up even if the new one cannot be opened, so after a failure the
    // object is closed.
    Close();
    const int Opened = ::open(NativePath(Path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct stat Facts {};
    if (Opened < 0 || ::fstat(Opened, &Facts) != 0) {
        if (Opened >= 0) {
            ::close(Opened);
        }
        return false;
    }
    Fd = Opened;
    // Device and inode together identify the file whatever its name becomes; IsAt compares them
    // with what the path leads to now.
    Device = static_cast<uint64_t>(Facts.st_dev);
    Inode = static_cast<uint64_t>(Facts.st_ino);
    return true;
}

void TAppendFile::Close() {
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
}

bool TAppendFile::IsAt(const std::string& Path) const {
    struct stat Facts {};
    return Fd >= 0 && ::stat(NativePath(Path).c_str(), &Facts) == 0 &&
           static_cast<uint64_t>(Facts.st_dev) == Device && static_cast<uint64_t>(Facts.st_ino) == Inode;
}

bool TAppendFile::Append(std::string_view Data) {
    return Fd >= 0 && WriteAll(Fd, Data);
}

bool DeleteFile(const std::string& Path) {
    return ::unlink(NativePath(Path).c_str()) == 0;
}

bool RemoveFolder(const std::string& Path) {
    return ::rmdir(NativePath(Path).c_str()) == 0;
}

bool RenameFile(const std::string& From, const std::string& To) {
    return ::rename(NativePath(From).c_str(), NativePath(To).c_str()) == 0;
}

bool ForceFolders(const std::string& Path) {
    std::string Native = NativePath(Path);
    // Trailing slashes would make the parent cut below return the same folder; a lone "/" is kept.
    while (Native.size() > 1 && Native.back() == '/') {
        Native.pop_back();
    }
    if (Native.empty()) {
        return false;
    }
    struct stat Info {};
    if (::stat(Native.c_str(), &Info) == 0) {
        return S_ISDIR(Info.st_mode);
    }
    const size_t Slash = Native.find_last_of('/');
    // Parents are made first, from the top down. For "/a/b/c" with only "/a" there, the calls go
    // back to "/a", which exists, then make "/a/b" and "/a/b/c".
    if (Slash != std::string::npos && Slash > 0 && !ForceFolders(Native.substr(0, Slash))) {
        return false;
    }
    // EEXIST covers another process making the folder after the check above.
    return ::mkdir(Native.c_str(), 0755) == 0 || errno == EEXIST;
}

std::vector<TFolderEntry> ListFolder(const std::string& Folder, const std::string& Mask) {
    std::vector<TFolderEntry> Entries;
    std::string Native = NativePath(Folder);
    if (!Native.empty() && Native.back() != '/') {
        Native += '/';
    }
    // A folder that cannot be opened gives the same empty list as one without matches. Entries
    // come in the order the system lists them, unsorted.
    DIR* Dir = ::opendir(Native.c_str());
    if (!Dir) {
        return Entries;
    }
    while (const dirent* Item = ::readdir(Dir)) {
        const std::string Name = Item->d_name;
        if (Name == "." || Name == ".." || !MatchesMask(Name, Mask)) {
            continue;
        }
        struct stat Info {};
        // stat follows links, so a link to a folder is listed as a folder, and one that leads
        // nowhere is left out.
        if (::stat((Native + Name).c_str(), &Info) != 0) {
            continue;
        }
        TFolderEntry Entry;
        Entry.Name = Name;
        Entry.IsFolder = S_ISDIR(Info.st_mode);
        Entry.Size = static_cast<uint64_t>(Info.st_size);
        Entry.ModifiedSeconds = Info.st_mtime;
        // Looks only at the owner's write bit, not at whether this process may write.
        Entry.ReadOnly = (Info.st_mode & S_IWUSR) == 0;
        Entry.Hidden = Name[0] == '.';
        Entries.push_back(std::move(Entry));
    }
    ::closedir(Dir);
    return Entries;
}

bool MatchesMask(std::string_view Name, std::string_view Mask) {
    if (Mask == "*.*" || Mask == "*") {
        return true;
    }
    // "name.*" also matches "name" without an extension.
    if (Mask.size() >= 2 && Mask.substr(Mask.size() - 2) == ".*" &&
        Name.find('.') == std::string_view::npos && MatchFrom(Name, Mask.substr(0, Mask.size() - 2))) {
        return true;
    }
    return MatchFrom(Name, Mask);
}

std::optional<uint64_t> FreeDiskSpace(const std::string& Path) {
    struct statvfs Info {};
    if (::statvfs(NativePath(Path).c_str(), &Info) != 0) {
        return std::nullopt;
    }
    // The block count is in units of f_frsize: 1000 free blocks of 4096 bytes give 4096000.
    // Widening first keeps the product in 64 bits.
    return static_cast<uint64_t>(Info.f_bfree) * Info.f_frsize;
}

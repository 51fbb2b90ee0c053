/*
 * Gives the uninstaller its file operations on top of POSIX calls, accepting names with either
 * separator. Names go through LocalPath just before they reach the system; the text helpers leave
 * them in the program's own form. Raw handles serve reading and writing by line, and a file can be
 * deleted at once or noted for a later restart. DeleteFileAtReboot picks by PlatformId whether the
 * note goes into the registry or into wininit.ini.
 */
#include "uninstall/qxFileUtils.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

bool IsSeparator(char C) {
    return C == '\\' || C == '/';
}

bool IsLeapYear(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

// The month is held to 1 to 12 so the table is never read outside. 1 March 2024 gives 59 + 1 + 1 =
// 61.
int DayOfYear(const TLocalDateTime& Now) {
    static const int Before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int Month = Now.Month < 1 ? 1 : (Now.Month > 12 ? 12 : Now.Month);
    return Before[Month - 1] + (Month > 2 && IsLeapYear(Now.Year) ? 1 : 0) + Now.Day;
}

// Uses lstat so that a link whose target is gone still counts as a taken name.
bool NameTaken(const std::string& Path) {
    struct stat Info {};
    return ::lstat(LocalPath(Path).c_str(), &Info) == 0;
}

// CR, LF and CR LF each end one line. Empty lines inside are kept, but a line end at the very end
// of Text adds no further empty line.
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::string Line;
    for (size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C == '\r' || C == '\n') {
            Lines.push_back(Line);
            Line.clear();
            if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
                ++I;
            }
        } else {
            Line += C;
        }
    }
    if (!Line.empty()) {
        Lines.push_back(Line);
    }
    return Lines;
}

const char PendingKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char PendingValue[] = "PendingFileRenameOperations";

// The pending operations are pairs of names, each ended by a zero, and one more zero at
// the end; a deletion is the file's name and an empty new name.
bool RecordPendingDeletion(const std::string& FullName) {
    return RegistryUpdateValue(TRegistryRoot::LocalMachine, PendingKey, PendingValue,
                               [&](std::optional<TRegistryValue>& Value) {
                                   std::string Data = Value ? Value->Data : std::string();
                                   // Takes off the zero that closes the list, so the new pair
                                   // joins the others. If that leaves a name without its own zero,
                                   // as when the list lacked its closing one, the next step puts
                                   // it back.
                                   if (!Data.empty() && Data.back() == '\0') {
                                       Data.pop_back();
                                   }
                                   if (!Data.empty() && Data.back() != '\0') {
                                       Data += '\0';
                                   }
                                   Data += "\\??\\" + FullName;
                                   // The three zeros end the file's name, stand for the empty new
                                   // name and close the list.
                                   Data += std::string(3, '\0');
                                   Value = TRegistryValue{7, Data};
                                   return true;
                               });
}

bool RecordInWininit(const std::string& FullName) {
    const std::string Ini = GetWindowsDir() + "\\wininit.ini";
    const std::string Bak = GetWindowsDir() + "\\wininit.bak";
    ForceDeleteFile(Bak);
    const std::optional<std::string> Old = ReadWholeFile(LocalPath(Ini));
    const std::string NewLine = "NUL=" + GetShortName(FullName);
    std::string Text;
    bool InRename = false;
    bool Written = false;
    for (const std::string& Raw : Old ? SplitLines(*Old) : std::vector<std::string>()) {
        const std::string Line = Trim(Raw);
        const bool Header = Line.size() >= 2 && Line.front() == '[' && Line.back() == ']';
        // The rename section ends at its first empty line or at the next section.
        if (InRename && !Written && (Line.empty() || Header)) {
            Text += NewLine + "\r\n";
            Written = true;
        }
        // InRename changes only after the test above, which must still see the section that is
        // ending. Done earlier, the [Rename] header itself would draw the new line in ahead of it.
        if (Header) {
            InRename = SameText(Line, "[Rename]");
        }
        Text += Line + "\r\n";
    }
    // Reached when [Rename] is the last section and runs to the end of the text without an empty
    // line.
    if (InRename && !Written) {
        Text += NewLine + "\r\n";
        Written = true;
    }
    if (!Written) {
        Text += "[Rename]\r\n" + NewLine + "\r\n";
    }
    // Written whole to a temporary file and renamed over the old one, so the old
    // file is never lost half-way.
    return ForceDirs(GetWindowsDir()) && WriteWholeFile(LocalPath(Ini), Text);
}

} // namespace

int FileOpenRaw(const std::string& FileName, uint32_t Access, TFileDisposition Disposition) {
    // O_CLOEXEC keeps the handle from being inherited by programs started later.
    int Flags = O_CLOEXEC;
    if ((Access & FileAccessRead) && (Access & FileAccessWrite)) {
        Flags |= O_RDWR;
    } else if (Access & FileAccessWrite) {
        Flags |= O_WRONLY;
    } else {
        Flags |= O_RDONLY;
    }
    // A missing file is created, but an existing one keeps its content, as nothing here truncates
    // it.
    if (Disposition == TFileDisposition::OpenAlways) {
        Flags |= O_CREAT;
    }
    const std::string Path = LocalPath(FileName);
    struct stat Info {};
    // POSIX lets a folder be opened for reading, so folders are turned away before the open.
    if (::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode)) {
        return InvalidFileHandle;
    }
    const int Fd = ::open(Path.c_str(), Flags, 0644);
    return Fd < 0 ? InvalidFileHandle : Fd;
}

// The handle is reset through the reference, so closing it a second time does nothing.
void FileCloseRaw(int& Handle) {
    if (Handle != InvalidFileHandle) {
        ::close(Handle);
    }
    Handle = InvalidFileHandle;
}

// A failing call counts as the end, which lets a loop that reads until the end stop on a bad
// handle.
bool FileAtEof(int Handle) {
    struct stat Info {};
    const off_t Position = ::lseek(Handle, 0, SEEK_CUR);
    return Position < 0 || ::fstat(Handle, &Info) != 0 || Position >= Info.st_size;
}

// Reads ahead in chunks and then seeks back to just behind the line end, so the handle must be
// seekable. With "ab", CR, LF, "cd" in one chunk, Used is 4 of 6 and the position moves back by 2.
// An empty result can be an empty line or the end of the file; Eol stays empty only when no line
// end was met.
std::string FileReadLine(int Handle, std::string* Eol) {
    std::string Line;
    if (Eol) {
        Eol->clear();
    }
    char Chunk[100];
    for (;;) {
        ssize_t Got;
        do {
            Got = ::read(Handle, Chunk, sizeof Chunk);
        } while (Got < 0 && errno == EINTR);
        if (Got <= 0) {
            return Line;
        }
        for (ssize_t I = 0; I < Got; ++I) {
            if (Chunk[I] != '\r' && Chunk[I] != '\n') {
                continue;
            }
            Line.append(Chunk, static_cast<size_t>(I));
            std::string End(1, Chunk[I]);
            ssize_t Used = I + 1;
            if (Chunk[I] == '\r') {
                if (Used < Got) {
                    if (Chunk[Used] == '\n') {
                        End += '\n';
                        ++Used;
                    }
                } else {
                    // The CR was the last byte of the chunk, so one more byte is read to see
                    // whether an LF belongs to it. Any other byte is given back for the next line.
                    char Next = 0;
                    if (::read(Handle, &Next, 1) == 1) {
                        if (Next == '\n') {
                            End += '\n';
                        } else {
                            ::lseek(Handle, -1, SEEK_CUR);
                        }
                    }
                }
            }
            ::lseek(Handle, Used - Got, SEEK_CUR);
            if (Eol) {
                *Eol = End;
            }
            return Line;
        }
        Line.append(Chunk, static_cast<size_t>(Got));
    }
}

bool FileWriteLine(int Handle, const std::string& Text) {
    const std::string Data = Text + "\r\n";
    size_t Done = 0;
    // A write may take only part of the data, so the rest is sent again until nothing is left.
    while (Done < Data.size()) {
        const ssize_t N = ::write(Handle, Data.data() + Done, Data.size() - Done);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    return true;
}

std::string AddBackslash(const std::string& Path) {
    // An empty path stays empty; a backslash alone would turn it into the root.
    if (Path.empty() || IsSeparator(Path.back())) {
        return Path;
    }
    return Path + "\\";
}

std::string RemoveBackslash(const std::string& Path) {
    if (!Path.empty() && IsSeparator(Path.back())) {
        return Path.substr(0, Path.size() - 1);
    }
    return Path;
}

bool DirExists(const std::string& Path) {
    return !Path.empty() && DirectoryExists(LocalPath(Path));
}

// Creates missing parents first, then the folder. For "C:\A\B" the calls go down through "C:\A" to
// "C:", where names of two characters or fewer stop the recursion and are only checked.
bool ForceDirs(const std::string& Dir) {
    if (Dir.empty()) {
        return false;
    }
    const std::string Name = RemoveBackslash(Dir);
    if (Name.size() <= 2 || DirExists(Name)) {
        return DirExists(Name);
    }
    const std::string Parent = ExtractFilePath(Name);
    if (Parent != Name && !Parent.empty()) {
        ForceDirs(Parent);
    }
    const std::string Local = LocalPath(Name);
    // The second test accepts a folder that something else created in the meantime.
    return ::mkdir(Local.c_str(), 0755) == 0 || DirectoryExists(Local);
}

std::string GetShortName(const std::string& Path) {
    return Path;
}

// Builds the name from the clock: three base-32 digits for the day within the decade and five for
// the hundredths of a second within the day. While the name is taken, the loop runs on until the
// clock yields a free one. No file is created.
std::string MakeUniqueFileName(const std::string& Folder, const std::string& Prefix, const std::string& Ext,
                               bool ShortPrefix) {
    const std::string Base = AddBackslash(Folder);
    const std::string Start = ShortPrefix ? Prefix.substr(0, 4) : Prefix;
    std::string Name;
    do {
        const TLocalDateTime Now = LocalNow();
        const int Year = Now.Year % 10;
        const uint32_t DayNumber = static_cast<uint32_t>(Year * 365 + Year / 4 + DayOfYear(Now));
        const uint32_t TimeNumber = static_cast<uint32_t>(Now.Hour * 360000 + Now.Minute * 6000 +
                                                          Now.Second * 100 + Now.Millisecond / 10);
        std::string Digits = IntToRadix(DayNumber, 3, 32) + IntToRadix(TimeNumber, 5, 32);
        if (ShortPrefix) {
            // The prefix replaces as many leading digits as it has characters, which keeps prefix
            // and digits together at eight. With "Setu" only the last four digits of the time
            // remain.
            Digits.erase(0, std::min(Start.size(), Digits.size()));
        }
        Name = Start + Digits + Ext;
    } while (NameTaken(Base + Name));
    return Name;
}

bool ForceDeleteFile(const std::string& FileName) {
    const std::string Path = LocalPath(FileName);
    struct stat Info {};
    if (::lstat(Path.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) {
        return false;
    }
    // Only regular files get the write permission, because chmod on a link would change its
    // target. The lstat above likewise makes unlink remove the link itself.
    if (S_ISREG(Info.st_mode) && (Info.st_mode & S_IWUSR) == 0) {
        ::chmod(Path.c_str(), (Info.st_mode & 07777) | S_IWUSR);
    }
    return ::unlink(Path.c_str()) == 0;
}

bool DeleteFileAtReboot(const std::string& FileName) {
    // The note is read after a restart, so it needs the full name and not one relative to the
    // present base folder.
    const std::string FullName = ExpandFileName(FileName);
    if (!FileExists(LocalPath(FullName))) {
        return false;
    }
    return PlatformId() == 2 ? RecordPendingDeletion(FullName) : RecordInWininit(FullName);
}

// Only puts the base folder in front of relative names. A drive letter with a colon or a leading
// separator counts as full, and parts such as ".." are left as they are.
std::string ExpandFileName(const std::string& FileName) {
    const bool HasDrive = FileName.size() >= 2 && FileName[1] == ':';
    if (HasDrive || (!FileName.empty() && IsSeparator(FileName[0]))) {
        return FileName;
    }
    return BaseFolder() + FileName;
}

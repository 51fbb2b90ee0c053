#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders. Every path goes through NativePath first.

bool FileExists(const std::string& Path);
bool DirectoryExists(const std::string& Path);
// Anything at all at the path: a file, a folder, a link (also one that leads nowhere).
bool PathExists(const std::string& Path);

// The size of the file in bytes, or nothing when it is not there.
std::optional<uint64_t> FileSize(const std::string& Path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& Path);

// Reads the file line by line (ended by LF or CR LF; the last may lack its end) without
// holding more than MaxLineBytes of a line: a longer line is given cut, with TooLong set.
// False when the file cannot be opened or read.
bool ReadFileLines(const std::string& Path, size_t MaxLineBytes,
                   const std::function<void(const std::string& Line, bool TooLong)>& Each);

// Writes the data to a temporary file beside the target ("<target>.tmp<pid>_<n>"),
// flushes it to disk, renames it over the target and flushes the folder, so a crash or
// a full disk never leaves half a file and a finished write survives a power cut.
bool WriteWholeFile(const std::string& Path, std::string_view Data);

// True for a name WriteWholeFile gives its temporary files.
bool IsTemporaryFileName(std::string_view Name);
// Removes the temporary files a write cut short by a crash left in the folder; only for
// a folder no other process writes into. Gives how many went.
int32_t RemoveTemporaryFiles(const std::string& Folder);

// Renames what is at Path (a file or a folder) to "<Path>.damaged-<Stamp>", with "-2",
// "-3"... added when that name is taken, and gives the new path; empty when it cannot be
// renamed.
std::string SetAside(const std::string& Path, const std::string& Stamp);

// Appends the bytes and flushes them at once; false when the file cannot be written.
bool AppendToFile(const std::string& Path, std::string_view Data);

// A file held open for appending, for a writer of many short pieces: each Append goes to
// the end of the file at once (no buffer of its own), without opening the file again.
class TAppendFile {
public:
    TAppendFile() = default;
    ~TAppendFile();
    TAppendFile(const TAppendFile&) = delete;
    TAppendFile& operator=(const TAppendFile&) = delete;

    // Opens the file (made when missing); false when it cannot be.
    bool Open(const std::string& Path);
    void Close();
    bool IsOpen() const { return Fd >= 0; }
    // Whether Path still names the open file: false once it was moved, removed or
    // replaced, or when none is open.
    bool IsAt(const std::string& Path) const;
    bool Append(std::string_view Data);

private:
    int Fd = -1;
    uint64_t Device = 0;
    uint64_t Inode = 0;
};

bool DeleteFile(const std::string& Path);
bool RemoveFolder(const std::string& Path); // an empty folder only
bool RenameFile(const std::string& From, const std::string& To);

// Creates the folder with any missing parents.
bool ForceFolders(const std::string& Path);

struct TFolderEntry {
    std::string Name;
    bool IsFolder = false;
    uint64_t Size = 0;
    int64_t ModifiedSeconds = 0; // seconds since 1970
    bool ReadOnly = false;
    bool Hidden = false; // a name that starts with "."
};

// The entries of a folder whose names match the wildcard mask ("*", "?", compared
// without regard to case, "*.*" matching every name); "." and ".." are left out.
std::vector<TFolderEntry> ListFolder(const std::string& Folder, const std::string& Mask = "*");

// Wildcard match as the original file system does it: "*" any run, "?" one character,
// case ignored; "*.*" matches names without a dot too.
bool MatchesMask(std::string_view Name, std::string_view Mask);

// Free bytes on the file system that holds Path (all of them, not only the user's share).
std::optional<uint64_t> FreeDiskSpace(const std::string& Path);

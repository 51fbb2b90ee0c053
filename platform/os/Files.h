#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders. Every path goes through NativePath first.

bool FileExists(const std::string& Path);
bool DirectoryExists(const std::string& Path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& Path);

// Writes the data to a temporary file beside the target, flushes it to disk and
// renames it over the target, so a crash or a full disk never leaves half a file.
bool WriteWholeFile(const std::string& Path, std::string_view Data);

// Appends the bytes and flushes them at once; false when the file cannot be written.
bool AppendToFile(const std::string& Path, std::string_view Data);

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

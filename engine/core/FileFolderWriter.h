#pragma once
#include <string>
#include <vector>

// Writes packed data archives, the format that TFileFolder reads: the tool that
// packs the sample data and the tests use it.

struct TPackEntry {
    std::string Name; // 8-bit text, at most 35 bytes
    std::string Bytes;
};

// The archive's bytes for the entries, in the order given. Throws
// std::runtime_error for an empty or too long name, a name given twice (compared
// without regard to ASCII case), more than 65535 entries or more data than the
// 32-bit offsets reach.
std::string BuildArchive(const std::vector<TPackEntry>& Entries);

// The files of Folder and of its sub-folders, each under its bare file name in
// the code page, ordered by that name without regard to case. Throws
// std::runtime_error for a folder that cannot be read, a name the code page
// cannot hold, or a file name found twice.
std::vector<TPackEntry> CollectFolder(const std::string& Folder);

// Packs Folder into ArchiveFileName (written whole through a temporary file).
// Throws std::runtime_error as the two functions above, or when the archive
// cannot be written.
void PackFolder(const std::string& Folder, const std::string& ArchiveFileName);

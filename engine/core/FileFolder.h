#pragma once
#include "platform/vcl/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The packed data archive: a directory of named entries followed by their bytes,
// read once at start-up; each entry is handed out by name as a memory stream.

constexpr uint16_t FolderLabelConst = 12345;
constexpr uint16_t CurrentVersion = 0;

// The eight bytes at the start of the archive (all numbers little-endian).
struct THeader {
    uint16_t FolderLabel = 0;
    uint16_t FileFolderVersion = 0;
    uint16_t FileCount = 0;
    uint16_t NotFileCount = 0;
};
constexpr int32_t HeaderSize = 8;

// One directory entry; on disk 48 bytes: the name's length, 35 bytes of name,
// the offset from the start of the data area, the size, and 4 unused bytes.
struct TOneFile {
    std::string Name;
    int32_t Offset = 0;
    int32_t Size = 0;
};
constexpr int32_t OneFileSize = 48;
constexpr int32_t MaxNameLength = 35;

using TDir = std::vector<TOneFile>;

// The bytes last read for one entry. The stream is shared: whoever keeps a copy
// of the pointer (a sound playing from memory) keeps those bytes alive, and a
// later read of the same entry then fills a new stream instead.
struct TMemFile {
    std::shared_ptr<TMemoryStream> MStream;
};
using TMemFiles = std::vector<TMemFile>;

class TFileFolder {
public:
    // Reads the header and the directory; faults are logged and the archive is used
    // as read. Never throws.
    explicit TFileFolder(const std::string& FileName);
    TFileFolder(const TFileFolder&) = delete;
    TFileFolder& operator=(const TFileFolder&) = delete;

    // The first entry whose name equals Name without regard to ASCII case, or -1.
    int IndexOf(const std::string& Name) const;
    // Reads the entry's bytes from the archive file into its stream. Throws
    // std::runtime_error "Cannot load file (wrong file name)" or "Cannot load file
    // (wrong file size)"; a file that cannot be opened throws the stream's failure.
    void LoadFile(const std::string& Name);
    // The entry's stream at position 0, read anew; nullptr for a name not in the
    // directory. The stream belongs to the archive.
    TMemoryStream* GetFile(const std::string& Name);

    const std::string& FileName() const { return FFileName; }
    int64_t DataBegin() const { return FDataBegin; }
    const THeader& Header() const { return FHeader; }
    const TDir& Dir() const { return FDir; }
    const TMemFiles& MemFiles() const { return FMemFiles; }

private:
    void ReadDirectory(TStream& F);

    std::string FFileName;
    int64_t FDataBegin = 0;
    THeader FHeader;
    TDir FDir;
    TMemFiles FMemFiles;
};

/*
 * Reads a packed archive in two stages. The constructor takes in the header and the directory,
 * logging faults and carrying on with what was read; the bytes of an entry are fetched only when
 * its name is asked for. Each fetch opens the archive file again, finds the entry through the
 * directory, checks its bounds and fills the stream in the slot of the same index. FDir and
 * FMemFiles therefore must keep equal length and order, and FDataBegin must be set before an entry
 * can be found in the file.
 */
#include "engine/core/FileFolder.h"

#include "engine/core/ZorLogEngine.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Built byte by byte, so the result does not depend on the machine's byte order: 0x39, 0x30 gives
// 0x3039 = 12345.
uint16_t ReadWord(const unsigned char* P) {
    return static_cast<uint16_t>(P[0] | (P[1] << 8));
}

int32_t ReadLong(const unsigned char* P) {
    // The bytes are widened to unsigned before shifting, since moving a high byte into bit 31 of a
    // signed int would be an overflow.
    const uint32_t U = static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) |
                       (static_cast<uint32_t>(P[2]) << 16) | (static_cast<uint32_t>(P[3]) << 24);
    return static_cast<int32_t>(U);
}

// Reads until Count bytes came or the file ends; the number of bytes read.
int64_t ReadFully(TStream& F, void* Buffer, int64_t Count) {
    int64_t Done = 0;
    while (Done < Count) {
        // One Read may deliver less than asked, so the next one goes on behind the bytes already
        // stored. Zero or a negative result ends the loop, and callers compare the total to notice
        // a short file.
        const int64_t Got = F.Read(static_cast<char*>(Buffer) + Done, Count - Done);
        if (Got <= 0) {
            break;
        }
        Done += Got;
    }
    return Done;
}

bool SameTextAscii(const std::string& A, const std::string& B) {
    // Both end iterators are given, so texts of different length compare unequal instead of being
    // read past their end.
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
        return Lower(X) == Lower(Y);
    });
}

const std::string HeaderRead = "TFileFolder.Create BlockRead(F,Header,SizeOf(THeader),NumRead)";

} // namespace

TFileFolder::TFileFolder(const std::string& FileName) : FFileName(FileName) {
    LogHint("TFileFolder.Create (" + FileName + ")");
    if (!FileExists(FileName)) {
        LogWarning("TFileFolder.Create (" + FileName + ") file not exist");
    }
    // An open that fails ends in the handler below, leaving an empty directory: IndexOf then gives
    // -1 and GetFile nullptr for each name.
    try {
        TFileStream F(FileName, TFileStream::TMode::OpenRead);
        LogHint("TFileFolder.Create (" + FileName + ") after ReSet");
        ReadDirectory(F);
    } catch (const std::exception&) {
        LogError("TFileFolder.Create (" + FileName + ")");
    }
}

void TFileFolder::ReadDirectory(TStream& F) {
    // Zeroed first, so header fields that a short file does not hold read as 0. A wholly empty
    // file gives FileCount 0 and NotFileCount 0, whose complement is 65535, and the sizing check
    // reports it.
    unsigned char Raw[HeaderSize] = {};
    const int64_t NumRead = ReadFully(F, Raw, HeaderSize);
    LogHint(HeaderRead + " SizeOf(THeader)=" + std::to_string(HeaderSize) +
            " NumRead=" + std::to_string(NumRead));
    if (NumRead < HeaderSize) {
        LogError("Cannot open FileFolder (wrong file size)");
    }
    FHeader.FolderLabel = ReadWord(Raw);
    FHeader.FileFolderVersion = ReadWord(Raw + 2);
    FHeader.FileCount = ReadWord(Raw + 4);
    FHeader.NotFileCount = ReadWord(Raw + 6);

    LogHint(HeaderRead + " Header.FolderLabel=" + std::to_string(FHeader.FolderLabel) +
            " FolderLabelConst=" + std::to_string(FolderLabelConst));
    if (FHeader.FolderLabel != FolderLabelConst) {
        LogError("Cannot open FileFolder (broked label)");
    }
    LogHint(HeaderRead + " Header.FileFolderVersion=" + std::to_string(FHeader.FileFolderVersion) +
            " CurrentVersion=" + std::to_string(CurrentVersion));
    if (FHeader.FileFolderVersion > CurrentVersion) {
        LogError("Cannot open FileFolder (wrong version)");
    }
    const uint16_t Count = FHeader.FileCount;
    // The count is stored a second time with its bits inverted: 3 goes with 0xFFFC. The cast is
    // needed because ~ works on int and would otherwise leave the upper bits set, so the two could
    // never be equal.
    const uint16_t NotNotCount = static_cast<uint16_t>(~FHeader.NotFileCount);
    LogHint(HeaderRead + " Header.FileCount=" + std::to_string(Count) +
            " not Header.NotFileCount=" + std::to_string(NotNotCount));
    if (Count != NotNotCount) {
        LogError("Cannot open FileFolder (wrong sizing)");
    }

    LogHint("TFileFolder.Create Header.FileCount=" + std::to_string(Count));
    // The count is outside input: only the entries whose bytes the file holds, wholly or in
    // part, are made, so that a small file that claims thousands of entries costs nothing.
    // The directory's full size is still what the log reports and the data area follows.
    const int64_t DirSize = static_cast<int64_t>(OneFileSize) * Count;
    const int64_t Left = std::max<int64_t>(0, F.Size() - F.Position());
    // Rounds up to count an entry that is cut off: with 100 bytes left, (100 + 47) / 48 = 3
    // entries, the third having only 4 bytes of its own.
    const int64_t Held = std::min<int64_t>(Count, (Left + OneFileSize - 1) / OneFileSize);
    FDir.assign(static_cast<size_t>(Held), TOneFile{});
    FMemFiles.resize(static_cast<size_t>(Held));
    for (TMemFile& M : FMemFiles) {
        // Every slot gets its own stream at once, because LoadFile dereferences the pointer
        // without testing it.
        M.MStream = std::make_shared<TMemoryStream>();
    }
    LogHint("TFileFolder.Create after MemFiles[i].MStream:=TMemoryStream.Create");

    // A short directory leaves the rest of the entries it holds as zero bytes: empty
    // names, offset and size 0.
    const int64_t HeldSize = static_cast<int64_t>(OneFileSize) * Held;
    std::vector<unsigned char> RawDir(static_cast<size_t>(HeldSize), 0);
    const int64_t DirRead = ReadFully(F, RawDir.data(), HeldSize);
    LogHint("TFileFolder.Create after BlockRead(F,Dir[0],SizeOf(TOneFile)*Header.FileCount,NumRead) "
            "SizeOf(TOneFile)*Header.FileCount=" +
            std::to_string(DirSize) + " NumRead=" + std::to_string(DirRead));
    if (DirRead < DirSize) {
        LogError("Cannot open Dir (wrong size)");
    }
    for (size_t I = 0; I < FDir.size(); ++I) {
        const unsigned char* P = RawDir.data() + I * OneFileSize;
        // The length byte may claim more than the field holds; the name never
        // reaches past its own field.
        const size_t Length = std::min<size_t>(P[0], MaxNameLength);
        FDir[I].Name.assign(reinterpret_cast<const char*>(P + 1), Length);
        // Within the 48 bytes the length is at 0, the name at 1 to 35, the offset at 36 and the
        // size at 40; the last four bytes are not read.
        FDir[I].Offset = ReadLong(P + 36);
        FDir[I].Size = ReadLong(P + 40);
    }

    // Uses the claimed count, not the number of entries held, as offsets are relative to the end
    // of the full directory. Three entries put the data at 3 * 48 + 8 = 152.
    FDataBegin = DirSize + HeaderSize;
    LogHint("TFileFolder.Create after DataBegin:=SizeOf(THeader)+SizeOf(TOneFile)*Header.FileCount "
            "DataBegin=" +
            std::to_string(FDataBegin));
}

int TFileFolder::IndexOf(const std::string& Name) const {
    // A linear search in directory order, so of two entries with equal names only the first can be
    // reached.
    for (size_t I = 0; I < FDir.size(); ++I) {
        if (SameTextAscii(FDir[I].Name, Name)) {
            return static_cast<int>(I);
        }
    }
    return -1;
}

void TFileFolder::LoadFile(const std::string& Name) {
    const int Index = IndexOf(Name);
    if (Index < 0) {
        throw std::runtime_error("Cannot load file (wrong file name)");
    }
    TFileStream F(FFileName, TFileStream::TMode::OpenRead);
    TMemFile& Slot = FMemFiles[static_cast<size_t>(Index)];
    // Bytes still held by someone else (a sound playing from memory) stay theirs.
    if (Slot.MStream.use_count() > 1) {
        Slot.MStream = std::make_shared<TMemoryStream>();
    }
    TMemoryStream& S = *Slot.MStream;
    // Emptied before the checks, so a load that fails leaves no bytes of an earlier read in the
    // slot.
    S.Clear();

    // The directory is outside input: the entry must lie wholly inside the file.
    const TOneFile& Entry = FDir[static_cast<size_t>(Index)];
    // FDataBegin is 64 bits wide, so neither this sum nor the one with Size below can overflow.
    // Negative values are refused separately, because a negative offset could otherwise point back
    // into the directory.
    const int64_t Start = FDataBegin + Entry.Offset;
    if (Entry.Offset < 0 || Entry.Size < 0 || Start + Entry.Size > F.Size()) {
        throw std::runtime_error("Cannot load file (wrong file size)");
    }
    S.SetSize(Entry.Size);
    F.SetPosition(Start);
    if (ReadFully(F, S.Memory(), Entry.Size) < Entry.Size) {
        S.Clear();
        throw std::runtime_error("Cannot load file (wrong file size)");
    }
}

TMemoryStream* TFileFolder::GetFile(const std::string& Name) {
    const int Index = IndexOf(Name);
    if (Index < 0) {
        return nullptr;
    }
    LoadFile(Name);
    // Fetched only after LoadFile, which may have put a new stream into the slot. The plain
    // pointer does not count as a holder: a later load of the same entry can refill the stream
    // under it, so a caller that needs the bytes longer must copy the shared pointer from
    // MemFiles.
    TMemoryStream* S = FMemFiles[static_cast<size_t>(Index)].MStream.get();
    S->SetPosition(0);
    return S;
}

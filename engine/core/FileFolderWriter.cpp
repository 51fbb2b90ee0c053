/*
 * Builds an archive in memory and writes it out in one go. PackFolder gathers the files of a
 * folder tree through CollectFolder, hands them to BuildArchive for checking and layout, and
 * writes the resulting bytes. The layout is header, directory, then data, and must match what
 * TFileFolder parses, whose size constants are used here. Failures are thrown, so an archive is
 * written only after all the checks have passed.
 */
#include "engine/core/FileFolderWriter.h"

#include "engine/core/FileFolder.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

void PutWord(std::string& Out, uint16_t V) {
    Out += static_cast<char>(V & 0xFF);
    Out += static_cast<char>(V >> 8);
}

void PutLong(std::string& Out, int32_t V) {
    // Shifting the unsigned value avoids sign extension, so negative numbers also give their plain
    // four bytes, lowest first.
    const uint32_t U = static_cast<uint32_t>(V);
    for (int Shift = 0; Shift < 32; Shift += 8) {
        Out += static_cast<char>((U >> Shift) & 0xFF);
    }
}

std::string LowerAscii(std::string S) {
    for (char& C : S) {
        if (C >= 'A' && C <= 'Z') {
            C = static_cast<char>(C - 'A' + 'a');
        }
    }
    return S;
}

// A folder nested deeper than this is taken for a loop of links.
constexpr int MaxDepth = 64;

void Collect(const std::string& Folder, int Depth, std::vector<TPackEntry>& Entries) {
    // The top folder has depth 0, so 64 levels below it are still read.
    if (Depth > MaxDepth) {
        throw std::runtime_error("Folders nested too deep at \"" + Folder + "\"");
    }
    if (!DirectoryExists(Folder)) {
        throw std::runtime_error("Cannot read folder \"" + Folder + "\"");
    }
    for (const TFolderEntry& Item : ListFolder(Folder)) {
        const std::string Path = Folder + "/" + Item.Name;
        if (Item.IsFolder) {
            Collect(Path, Depth + 1, Entries);
            continue;
        }
        TPackEntry Entry;
        Entry.Name = Utf8ToCodePage(Item.Name);
        // Converting back shows whether the code page could hold the name: a character that was
        // replaced or dropped makes the two differ.
        if (CodePageToUtf8(Entry.Name) != Item.Name) {
            throw std::runtime_error("The name of \"" + Path + "\" has characters outside the code page");
        }
        auto Bytes = ReadWholeFile(Path);
        if (!Bytes) {
            throw std::runtime_error("Cannot read file \"" + Path + "\"");
        }
        Entry.Bytes = std::move(*Bytes);
        Entries.push_back(std::move(Entry));
    }
}

} // namespace

std::string BuildArchive(const std::vector<TPackEntry>& Entries) {
    // The header stores the count in 16 bits, so 65535 entries are the limit.
    if (Entries.size() > std::numeric_limits<uint16_t>::max()) {
        throw std::runtime_error("Too many files for one archive: " + std::to_string(Entries.size()));
    }
    std::vector<std::string> Seen;
    int64_t DataSize = 0;
    for (const TPackEntry& E : Entries) {
        if (E.Name.empty() || E.Name.size() > static_cast<size_t>(MaxNameLength)) {
            throw std::runtime_error("File name \"" + E.Name + "\" must have 1 to " +
                                     std::to_string(MaxNameLength) + " characters");
        }
        Seen.push_back(LowerAscii(E.Name));
        DataSize += static_cast<int64_t>(E.Bytes.size());
        // Tested after each entry, so the total stays within 32 bits and the narrowing casts and
        // the running Offset below cannot overflow.
        if (DataSize > std::numeric_limits<int32_t>::max()) {
            throw std::runtime_error("Too much data for one archive");
        }
    }
    // Sorting brings equal names next to each other, so one pass over neighbours finds a repeated
    // name. The lower-case copies matter because TFileFolder finds names without regard to case
    // and would only reach the first of two.
    std::sort(Seen.begin(), Seen.end());
    const auto Twice = std::adjacent_find(Seen.begin(), Seen.end());
    if (Twice != Seen.end()) {
        throw std::runtime_error("File name \"" + *Twice + "\" is given twice");
    }

    const auto Count = static_cast<uint16_t>(Entries.size());
    std::string Out;
    Out.reserve(static_cast<size_t>(HeaderSize + OneFileSize * Count + DataSize));
    PutWord(Out, FolderLabelConst);
    PutWord(Out, CurrentVersion);
    PutWord(Out, Count);
    // The inverted count lets the reader detect a damaged header: 2 is followed by 0xFFFD.
    PutWord(Out, static_cast<uint16_t>(~Count));
    int32_t Offset = 0;
    for (const TPackEntry& E : Entries) {
        // The name is padded with zero bytes to its full 35, so that each entry takes 1 + 35 + 3 *
        // 4 = 48 bytes.
        std::string Name(static_cast<size_t>(MaxNameLength), '\0');
        Name.replace(0, E.Name.size(), E.Name);
        Out += static_cast<char>(E.Name.size());
        Out += Name;
        PutLong(Out, Offset);
        PutLong(Out, static_cast<int32_t>(E.Bytes.size()));
        PutLong(Out, 0);
        // Offsets count from the start of the data area: sizes 10, 5 and 7 give offsets 0, 10 and
        // 15. The loop below must append the data in this same order.
        Offset += static_cast<int32_t>(E.Bytes.size());
    }
    for (const TPackEntry& E : Entries) {
        Out += E.Bytes;
    }
    return Out;
}

std::vector<TPackEntry> CollectFolder(const std::string& Folder) {
    std::vector<TPackEntry> Entries;
    Collect(Folder, 0, Entries);
    // Sorting makes the archive independent of the order in which the folder is listed.
    std::sort(Entries.begin(), Entries.end(), [](const TPackEntry& A, const TPackEntry& B) {
        return LowerAscii(A.Name) < LowerAscii(B.Name);
    });
    return Entries;
}

void PackFolder(const std::string& Folder, const std::string& ArchiveFileName) {
    const std::string Bytes = BuildArchive(CollectFolder(Folder));
    if (!WriteWholeFile(ArchiveFileName, Bytes)) {
        throw std::runtime_error("Cannot write archive \"" + ArchiveFileName + "\"");
    }
}

/*
 * Lists one folder once and then walks through that list. FindFirstEx stores the sorted matches in
 * Rec and FindNextEx hands them out, skipping those the attribute masks reject. The state of a
 * search is kept in its Rec, so searches can be nested, and files deleted along the way do not
 * disturb the walk.
 */
#include "uninstall/qxFileFind.h"

#include "platform/os/Paths.h"
#include "uninstall/SystemLayer.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {

uint32_t AttributesOf(const TFolderEntry& Entry) {
    uint32_t Attr = Entry.IsFolder ? faDirectory : faArchive;
    if (Entry.ReadOnly) {
        Attr |= faReadOnly;
    }
    if (Entry.Hidden) {
        Attr |= faHidden;
    }
    return Attr;
}

uint32_t DosTime(int64_t Seconds) {
    const time_t Stamp = static_cast<time_t>(Seconds);
    std::tm Parts{};
    ::localtime_r(&Stamp, &Parts);
    // The year has seven bits counted from 1980, hence the limits. Seconds are halved to fit five
    // bits: 13:45:30 becomes 13 << 11 | 45 << 5 | 15.
    const int Year = std::clamp(Parts.tm_year + 1900, 1980, 2107);
    const uint32_t Date = static_cast<uint32_t>((Year - 1980) << 9 | (Parts.tm_mon + 1) << 5 | Parts.tm_mday);
    const uint32_t Time = static_cast<uint32_t>(Parts.tm_hour << 11 | Parts.tm_min << 5 | Parts.tm_sec / 2);
    return Date << 16 | Time;
}

bool NameLess(const TFolderEntry& A, const TFolderEntry& B) {
    return std::lexicographical_compare(
        A.Name.begin(), A.Name.end(), B.Name.begin(), B.Name.end(), [](char X, char Y) {
            return std::tolower(static_cast<unsigned char>(X)) < std::tolower(static_cast<unsigned char>(Y));
        });
}

} // namespace

int FindFirstEx(const std::string& Pattern, uint32_t IncludeAttr, uint32_t ExcludeAttr, TSearchRecEx& Rec) {
    Rec = TSearchRecEx();
    Rec.IncludeAttr = IncludeAttr == 0 ? faAnyFile : IncludeAttr;
    Rec.ExcludeAttr = ExcludeAttr;
    Rec.Folder = ExtractFilePath(Pattern);
    const std::string Mask = ExtractFileName(Pattern);
    const std::string Folder = Rec.Folder.empty() ? BaseFolder() : LocalPath(Rec.Folder);
    if (!DirectoryExists(Folder)) {
        return ErrorPathNotFound;
    }
    Rec.FindData = ListFolder(Folder, Mask);
    if (Rec.FindData.empty()) {
        return ErrorFileNotFound;
    }
    std::sort(Rec.FindData.begin(), Rec.FindData.end(), NameLess);
    Rec.FindHandle = true;
    const int Result = FindNextEx(Rec);
    // When names match but the masks reject them all, the caller gets ErrorNoMoreFiles, not
    // ErrorFileNotFound, and the search is already closed.
    if (Result != 0) {
        FindCloseEx(Rec);
    }
    return Result;
}

int FindNextEx(TSearchRecEx& Rec) {
    if (!Rec.FindHandle) {
        return ErrorNoMoreFiles;
    }
    while (Rec.NextEntry < Rec.FindData.size()) {
        const TFolderEntry& Entry = Rec.FindData[Rec.NextEntry++];
        const uint32_t Attr = AttributesOf(Entry);
        // One shared bit is enough to include an entry, and one is enough to exclude it. Including
        // faArchive and faHidden thus also finds hidden folders.
        if ((Attr & Rec.IncludeAttr) == 0 || (Attr & Rec.ExcludeAttr) != 0) {
            continue;
        }
        Rec.Attr = Attr;
        Rec.Name = Entry.Name;
        Rec.FullName = Rec.Folder + Entry.Name;
        Rec.Size = Entry.IsFolder ? 0 : static_cast<uint32_t>(Entry.Size);
        Rec.Time = DosTime(Entry.ModifiedSeconds);
        return 0;
    }
    return ErrorNoMoreFiles;
}

void FindCloseEx(TSearchRecEx& Rec) {
    Rec.FindHandle = false;
    Rec.FindData.clear();
    Rec.NextEntry = 0;
}

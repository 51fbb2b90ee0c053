/*
 * Reads a folder tree once into memory and then answers name lookups without regard to ASCII case,
 * file listings and the question whether the tree has changed. Folders are numbered as the walk
 * enters them, so a folder and all below it form one unbroken range of numbers, on which searches
 * and change checks rely. A second table leads from each lower-case name to the places where it
 * occurs. The index does not refresh itself: later changes on disk are only detected, by comparing
 * folder times.
 */
#include "platform/os/FolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

int64_t ModifiedNs(const struct stat& Info) {
    return static_cast<int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
}

// Only A to Z are folded, byte by byte and whatever the locale; names are stored and looked up
// through this same form.
std::string LowerAscii(std::string Text) {
    for (char& C : Text) {
        if (C >= 'A' && C <= 'Z') {
            C = static_cast<char>(C - 'A' + 'a');
        }
    }
    return Text;
}

} // namespace

TFolderIndex::TFolderIndex(const std::string& Root) : RootFolder(Root) {
    // Holds the folders on the current path of the walk, not all those seen, so a folder reached
    // by two separate links is indexed under both paths.
    std::vector<std::pair<uint64_t, uint64_t>> Ancestors;
    Read(RootFolder, Ancestors);
}

TFolderIndex::TKind TFolderIndex::KindOf(const std::string& Folder, const std::string& Name,
                                         unsigned char Type) {
    // The listing tells most kinds itself; a link is known by what it leads to, and a
    // file system that does not tell is asked.
    switch (Type) {
    case DT_REG:
        return TKind::File;
    case DT_DIR:
        return TKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return TKind::Other;
    }
    struct stat Info {};
    // The name is joined on directly, so Folder must end in "/". A link that leads nowhere becomes
    // Missing.
    if (::stat((Folder + Name).c_str(), &Info) != 0) {
        return TKind::Missing;
    }
    return S_ISDIR(Info.st_mode) ? TKind::Folder : S_ISREG(Info.st_mode) ? TKind::File : TKind::Other;
}

// Adds the folder and, in name order, everything below it. A path that is not a readable folder
// adds nothing. Path must end in "/".
void TFolderIndex::Read(const std::string& Path, std::vector<std::pair<uint64_t, uint64_t>>& Ancestors) {
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) {
        return;
    }
    // A link back to a folder above would make the walk endless.
    const std::pair<uint64_t, uint64_t> Identity{Info.st_dev, Info.st_ino};
    if (std::find(Ancestors.begin(), Ancestors.end(), Identity) != Ancestors.end()) {
        return;
    }
    const auto Id = static_cast<int32_t>(Folders.size());
    // The time was taken before the listing, so an entry added while the folder is being read
    // shows up later as a change.
    Folders.push_back(TFolder{Path, {}, 0, ModifiedNs(Info)});
    FolderIds.emplace(Path, Id);
    std::vector<TEntry> Entries;
    if (DIR* Dir = ::opendir(Path.c_str())) {
        while (const dirent* Item = ::readdir(Dir)) {
            std::string Name = Item->d_name;
            if (Name == "." || Name == "..") {
                continue;
            }
            const TKind Kind = KindOf(Path, Name, Item->d_type);
            TEntry Entry{std::move(Name), Kind};
            // All of a folder's places are added before any subfolder is read, which keeps each
            // list in ascending folder number, as Search needs.
            Places[LowerAscii(Entry.Name)].push_back({Id, static_cast<int32_t>(Entries.size())});
            Entries.push_back(std::move(Entry));
        }
        ::closedir(Dir);
    }
    std::vector<std::string> Subfolders;
    for (const TEntry& Entry : Entries) {
        if (Entry.Kind == TKind::Folder) {
            Subfolders.push_back(Entry.Name);
        }
    }
    // Folders is indexed afresh here and below because the recursion grows the vector, and a
    // reference held across it would dangle.
    Folders[Id].Entries = std::move(Entries);
    // The system lists entries in no fixed order; sorting makes the numbering, and so the search
    // result, the same for the same tree.
    std::sort(Subfolders.begin(), Subfolders.end());
    Ancestors.push_back(Identity);
    for (const std::string& Name : Subfolders) {
        Read(Path + Name + "/", Ancestors);
    }
    Ancestors.pop_back();
    // One past the last folder below this one. If folder 3 has two subfolders without children,
    // they are 4 and 5, and its end is 6.
    Folders[Id].SubtreeEnd = static_cast<int32_t>(Folders.size());
}

bool TFolderIndex::Find(const std::string& Folder, const std::string& FileName, std::string& Path) const {
    return Search(Folder, FileName, TRule::ExactNameFirst, -1, Path);
}

bool TFolderIndex::FindInNameOrder(const std::string& Folder, const std::string& FileName, int32_t MaxDepth,
                                   std::string& Path) const {
    // A MaxDepth of 0 looks in Folder alone, 1 also in its direct subfolders; a negative one sets
    // no limit.
    return Search(Folder, FileName, TRule::NameOrder, MaxDepth, Path);
}

bool TFolderIndex::Search(const std::string& Folder, const std::string& FileName, TRule Rule,
                          int32_t MaxDepth, std::string& Path) const {
    // Folder must be spelled as the index stores it, with the ending "/"; its case counts, unlike
    // that of the file name.
    const auto Start = FolderIds.find(Folder);
    const auto Found = Places.find(LowerAscii(FileName));
    if (Start == FolderIds.end() || Found == Places.end()) {
        return false;
    }
    const int32_t First = Start->second;
    const int32_t End = Folders[First].SubtreeEnd;
    const std::vector<TPlace>& List = Found->second; // by folder, each folder's in listing order
    for (size_t I = 0; I < List.size();) {
        const int32_t Id = List[I].Folder;
        const size_t GroupStart = I;
        // Gathers the run of places in one folder, since names such as "A.txt" and "a.txt" can
        // stand side by side there.
        while (I < List.size() && List[I].Folder == Id) {
            ++I;
        }
        // The list ascends by folder number, so nothing after this can lie in the subtree.
        if (Id >= End) {
            break;
        }
        if (Id < First || (MaxDepth >= 0 && DepthBelow(First, Id) > MaxDepth)) {
            continue;
        }
        if (const TEntry* Chosen = Choose(Rule, Id, List.data() + GroupStart, List.data() + I, FileName)) {
            // The first folder with a usable entry wins, and a parent is numbered before its
            // subfolders. The path carries the name as it is on disk, not as it was asked for.
            Path = Folders[Id].Path + Chosen->Name;
            return true;
        }
    }
    return false;
}

const TFolderIndex::TEntry* TFolderIndex::Choose(TRule Rule, int32_t Id, const TPlace* Begin,
                                                 const TPlace* End, const std::string& FileName) const {
    const TEntry* Chosen = nullptr;
    for (const TPlace* Place = Begin; Place != End; ++Place) {
        // The place holds an index into the folder's entries in listing order, so those must not
        // be sorted or removed after reading.
        const TEntry& Entry = Folders[Id].Entries[Place->Entry];
        if (Rule == TRule::ExactNameFirst) {
            // The exact name wins; else the first name that differs only in case.
            if (Chosen == nullptr || Entry.Name == FileName) {
                Chosen = &Entry;
            }
        } else if ((Entry.Kind == TKind::File || Entry.Kind == TKind::Other) &&
                   (Chosen == nullptr || Entry.Name < Chosen->Name)) {
            Chosen = &Entry;
        }
    }
    // The kind is checked only after the name is chosen: a folder with the exact name hides a file
    // here that differs in case, and the search moves on to the next folder.
    if (Rule == TRule::ExactNameFirst && Chosen != nullptr && Chosen->Kind != TKind::File) {
        return nullptr;
    }
    return Chosen;
}

int32_t TFolderIndex::DepthBelow(int32_t Top, int32_t Id) const {
    const auto Slashes = [this](int32_t Folder) {
        // Stored paths end in "/", so the slashes count the levels: "a/b/c/" has 3 and "a/" has 1,
        // a depth of 2.
        return std::count(Folders[Folder].Path.begin(), Folders[Folder].Path.end(), '/');
    };
    return static_cast<int32_t>(Slashes(Id) - Slashes(Top));
}

std::vector<std::string> TFolderIndex::AllFiles(const std::string& Folder) const {
    std::vector<std::string> Files;
    if (const auto Start = FolderIds.find(Folder); Start != FolderIds.end()) {
        AddFiles(Start->second, Files);
    }
    return Files;
}

bool TFolderIndex::Changed() const {
    return AnyChanged(0, static_cast<int32_t>(Folders.size()));
}

bool TFolderIndex::ChangedBelow(const std::string& Folder) const {
    const auto Start = FolderIds.find(Folder);
    // A folder the index does not know counts as changed.
    return Start == FolderIds.end() || AnyChanged(Start->second, Folders[Start->second].SubtreeEnd);
}

bool TFolderIndex::AnyChanged(int32_t First, int32_t End) const {
    for (int32_t Id = First; Id < End; ++Id) {
        const TFolder& Folder = Folders[Id];
        struct stat Info {};
        // Adding, removing or renaming an entry moves the folder's time; rewriting a file's
        // contents in place does not and goes unnoticed.
        if (::stat(Folder.Path.c_str(), &Info) != 0 || ModifiedNs(Info) != Folder.ModifiedNs) {
            return true;
        }
    }
    return false;
}

// Files and subfolders are sorted together, so a subfolder's files appear at its place among the
// names: "a.txt", then those in "b/", then "c.txt". Links that lead nowhere are left out.
void TFolderIndex::AddFiles(int32_t Folder, std::vector<std::string>& Files) const {
    std::vector<const TEntry*> Sorted;
    for (const TEntry& Entry : Folders[Folder].Entries) {
        if (Entry.Kind != TKind::Missing) {
            Sorted.push_back(&Entry);
        }
    }
    std::sort(Sorted.begin(), Sorted.end(),
              [](const TEntry* A, const TEntry* B) { return A->Name < B->Name; });
    const std::string& Path = Folders[Folder].Path;
    for (const TEntry* Entry : Sorted) {
        if (Entry->Kind != TKind::Folder) {
            // A folder entry may have no number, as when the walk stopped at a link back to a
            // folder above; it is passed over.
            Files.push_back(Path + Entry->Name);
        } else if (const auto Sub = FolderIds.find(Path + Entry->Name + "/"); Sub != FolderIds.end()) {
            AddFiles(Sub->second, Files);
        }
    }
}

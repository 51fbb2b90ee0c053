#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A folder tree read once: every entry of every folder below the root, found by name
// without walking the tree again.
//
// Find answers what a search of the tree itself answers: from a folder, the file in that
// folder first (its exact name, else the first entry whose name differs only in case), then
// each subfolder in name order, depth first. AllFiles lists the files as a walk that takes
// each folder's entries in name order (files and folders mixed) lists them.
class TFolderIndex {
public:
    // Reads the tree below Root, a folder of this system with a trailing "/". A folder
    // reached twice (through a link) is read once.
    explicit TFolderIndex(const std::string& Root);

    const std::string& Root() const { return RootFolder; }
    // True when Folder (a folder of this system with a trailing "/") is the root or a folder
    // below it that the index holds.
    bool Holds(const std::string& Folder) const { return FolderIds.contains(Folder); }

    // The path of FileName (a bare name, any case) searched from Folder, which the index
    // must hold; false when the search finds nothing.
    bool Find(const std::string& Folder, const std::string& FileName, std::string& Path) const;

    // The path of FileName searched from Folder as a walk finds it that takes each folder's
    // entries in name order: in a folder, the first name in byte order that differs from
    // FileName at most in case and is not a folder; then each subfolder in name order,
    // depth first, no deeper than MaxDepth folders below Folder.
    bool FindInNameOrder(const std::string& Folder, const std::string& FileName, int32_t MaxDepth,
                         std::string& Path) const;

    // Every entry below Folder (which the index must hold) that is not a folder, with its
    // path, in the order described above.
    std::vector<std::string> AllFiles(const std::string& Folder) const;

    // True when a folder of the tree was changed (an entry made, removed or renamed) or is
    // gone since the tree was read: one look at each folder, none at the files.
    bool Changed() const;
    // The same for Folder (which the index must hold) and the folders below it: all that a
    // search from Folder can find.
    bool ChangedBelow(const std::string& Folder) const;

private:
    enum class TKind : uint8_t { Missing, File, Folder, Other };
    struct TEntry {
        std::string Name;
        TKind Kind = TKind::Missing;
    };
    struct TFolder {
        std::string Path;            // with its trailing "/"
        std::vector<TEntry> Entries; // in the order the system lists them
        int32_t SubtreeEnd = 0;      // one past the last folder below this one
        int64_t ModifiedNs = 0;      // when an entry of the folder last changed
    };
    // Where a name occurs: the folder's number and the entry's place in it.
    struct TPlace {
        int32_t Folder = 0;
        int32_t Entry = 0;
    };

    // The kind of the entry Name of Folder from the type the folder's listing gives.
    static TKind KindOf(const std::string& Folder, const std::string& Name, unsigned char Type);
    // How a folder's entries of one name (case ignored) give the one found.
    enum class TRule : uint8_t { ExactNameFirst, NameOrder };

    bool Search(const std::string& Folder, const std::string& FileName, TRule Rule, int32_t MaxDepth,
                std::string& Path) const;
    // The entry found among a folder's places of the name; nullptr when none is.
    const TEntry* Choose(TRule Rule, int32_t Id, const TPlace* Begin, const TPlace* End,
                         const std::string& FileName) const;
    // How many folders below folder Top folder Id lies.
    int32_t DepthBelow(int32_t Top, int32_t Id) const;
    void Read(const std::string& Path, std::vector<std::pair<uint64_t, uint64_t>>& Seen);
    void AddFiles(int32_t Folder, std::vector<std::string>& Files) const;
    bool AnyChanged(int32_t First, int32_t End) const;

    std::string RootFolder;
    std::vector<TFolder> Folders; // depth first, subfolders in name order
    std::unordered_map<std::string, int32_t> FolderIds;
    std::unordered_map<std::string, std::vector<TPlace>> Places; // by lower-case name
};

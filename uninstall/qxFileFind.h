#pragma once
#include "platform/os/Files.h"

#include <cstdint>
#include <string>
#include <vector>

// File search by wildcard pattern with attribute masks.

// Attributes of a found entry. A regular file always carries faArchive; read-only is a
// file its owner may not write, hidden a name that starts with ".".
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;
constexpr uint32_t faSysFile = 0x04;
constexpr uint32_t faVolumeID = 0x08;
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;
constexpr uint32_t faAnyFile = 0x3F;

// Results of a search.
constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorNoMoreFiles = 18;

struct TSearchRecEx {
    uint32_t Time = 0; // last write as a local DOS time: time word low, date word high
    uint32_t Size = 0; // the low 32 bits of the size
    uint32_t Attr = 0;
    std::string Folder; // the pattern's folder part, with its trailing separator
    std::string Name;
    std::string FullName; // Folder + Name
    uint32_t IncludeAttr = 0;
    uint32_t ExcludeAttr = 0;
    bool FindHandle = false;            // True while the search is open
    std::vector<TFolderEntry> FindData; // the entries of the folder that match the mask
    size_t NextEntry = 0;
};

// 0 when an entry was found and Rec describes it, else the error of the search. An
// IncludeAttr of 0 means all attributes.
int FindFirstEx(const std::string& Pattern, uint32_t IncludeAttr, uint32_t ExcludeAttr, TSearchRecEx& Rec);
int FindNextEx(TSearchRecEx& Rec);
void FindCloseEx(TSearchRecEx& Rec);

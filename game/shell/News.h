#pragma once
#include "engine/core/ZorTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The news of the title window: items of elements read from the server's reply or
// from the cache folder, their pictures as surfaces and files of that folder, and the
// cache written back. Every path is built from the cache folder; the process's current
// folder is never used.

class TZorSurfaceEngine;
class TZorParser;
class TZorXMLTag;

struct TNewsElement {
    std::string Picture;
    std::string MouseOverPicture;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PictureWidth = 0;
    int32_t PictureHeight = 0;
    std::u16string Text;
    std::string Font = "AvantGarde_18";
    uint8_t Alignment = 0; // 0 taLeft, 1 taCenter, 2 taRight, 3 taJustify
    uint8_t Layout = 0;    // 0 tlTop, 1 tlCenter, 2 tlBottom
    int32_t C = 0;
    int32_t C2 = 0;
    int32_t C3 = 0;
    int32_t CP = 0;
    std::string U;
    // The picture file's bytes as they came, written back to the cache unchanged.
    std::string PictureBytes;
};

struct TNewsItem {
    int32_t I = 0;
    std::vector<TNewsElement> Elements;
};

using TNewsItems = std::vector<TNewsItem>;

// What the title window shows of the news: so many items, so many elements of all items
// together, and pictures no larger than a news label shows. A reply or a cache that
// brings more is cut to this; a larger picture is refused before it is decoded.
inline constexpr size_t kMaxNewsItems = 8;
inline constexpr size_t kMaxNewsElements = 24;
inline constexpr int32_t kMaxNewsPictureSide = 400;

// True for a picture name of the cache's own pattern: 1 to 64 letters, digits, "_", "-"
// and single dots, ending in ".png" or ".jpg" (any case). Nothing else may become a file
// of the cache folder.
bool IsSafeNewsPictureName(const std::string& Name);
// True for a name of the cache's files: an item's "new" + number + ".xml" or a picture.
bool IsNewsCacheFileName(const std::string& Name);

class TZorNews {
public:
    // Folder is the cache folder, with its trailing separator.
    TZorNews(TZorSurfaceEngine& Surfaces, std::string Folder);

    // Drops the news held and loads every "*.xml" file of the folder, in listing order.
    void LoadNEWs();
    // Item Index from the cache file FileName (a bare name in the folder).
    void LoadOneNEW(const std::string& FileName, int32_t Index);
    // Item Index from an item tag.
    void LoadOneNEWFromTag(const TZorXMLTag& Tag, int32_t Index);
    // The news from a server reply: new items from their tags, held ones ("A" 1) from the cache.
    void FromParserToNewsArray(const TZorParser& Document);
    // Writes one cache file per item and removes the cache's files that the news no
    // longer name.
    void SaveNews();

    // The numbers of the items held.
    TIntegers HeldNumbers() const;

    const std::string& Folder() const { return CacheFolder; }

    TNewsItems Items;

private:
    void ReadElement(const TZorXMLTag& Tag, TNewsElement& Element);
    // Writes the picture's bytes into the cache and makes its surface; false when the
    // bytes do not declare a picture of the name's format within the size cap.
    bool TakePicture(const std::string& Name, const std::string& Bytes);
    void RemoveUnnamedFiles() const;
    size_t ElementsHeldBesides(size_t Index) const;

    TZorSurfaceEngine& Surfaces;
    std::string CacheFolder;
};

/*
 * Keeps a list of news items, each a set of positioned pictures and texts, and mirrors it in a
 * cache folder. The list is filled either from the folder's XML files or from a parsed document,
 * whose children may carry an item in full or point to a cached file by number. Both ways end in
 * the same reading of a tag, which checks each picture, writes it to the folder and registers it
 * as a surface under its own name. Saving writes one XML file per item and then deletes the cache
 * files that the list no longer names. The list must therefore be filled before it is saved, or
 * cached items are lost.
 */
#include "game/shell/News.h"

#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/vcl/Streams.h"

#include "platform/picture/Picture.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

// The position of a name is the number an element stores, so "taCenter" is 1. ReadElement and
// SaveNews both use these tables, and reordering them changes what stored numbers mean.
const char* const kAlignmentNames[] = {"taLeft", "taCenter", "taRight", "taJustify"};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};

// A missing attribute and an empty one look the same here. Callers that must tell them apart use
// FindAttribute directly.
std::string Attribute(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* A = Tag.FindAttribute(Name);
    return A ? A->Value : std::string();
}

// "$" and at least two hexadecimal digits.
std::string ColourText(int32_t Value) {
    // The cast makes a negative value eight digits long: -1 gives "$FFFFFFFF", nine characters and
    // the terminator, which fits. 5 gives "$05".
    char Text[16];
    std::snprintf(Text, sizeof Text, "$%02X", static_cast<uint32_t>(Value));
    return Text;
}

// Changes only a to z, so code page letters above ASCII keep their bytes whatever the locale.
std::string UpperAscii(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; });
    return Text;
}

// The format a picture name's extension gives, none for another extension.
std::optional<TPictureFormat> PictureFormatOf(const std::string& Name) {
    const std::string Upper = UpperAscii(Name);
    // More than four characters means that something must stand before the extension: ".png" alone
    // has no format.
    const auto EndsWith = [&](const char* Ext) { return Upper.size() > 4 && Upper.ends_with(Ext); };
    if (EndsWith(".PNG")) {
        return TPictureFormat::PNG;
    }
    if (EndsWith(".JPG")) {
        return TPictureFormat::JPEG;
    }
    return std::nullopt;
}

std::string LoadError(const std::string& FileName, int32_t Index) {
    return "TZorGameEngine.LoadOneNEW(" + FileName + "; " + std::to_string(Index) + ")";
}

} // namespace

// The name comes from a document and is joined to the cache folder's path, so separators, colons,
// a leading dot and ".." are refused. The shortest name accepted is like "a.png", five characters.
// TakePicture relies on the format check at the end.
bool IsSafeNewsPictureName(const std::string& Name) {
    if (Name.size() < 5 || Name.size() > 64 || Name[0] == '.' || Name.find("..") != std::string::npos) {
        return false;
    }
    for (const char C : Name) {
        const bool Allowed = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
                             C == '_' || C == '-' || C == '.';
        if (!Allowed) {
            return false;
        }
    }
    return PictureFormatOf(Name).has_value();
}

// Tells which files RemoveUnnamedFiles may delete; a file it does not recognise stays in the
// folder.
bool IsNewsCacheFileName(const std::string& Name) {
    if (IsSafeNewsPictureName(Name)) {
        return true;
    }
    // Takes off "new" and the four characters of the extension: "new12.xml" has 9 characters, so 2
    // are taken from position 3, giving "12". Eleven characters hold the longest 32-bit number,
    // -2147483648.
    const std::string Number = Name.size() > 7 ? Name.substr(3, Name.size() - 7) : std::string();
    return Name.rfind("new", 0) == 0 && UpperAscii(Name.substr(Name.size() - 4)) == ".XML" &&
           !Number.empty() && Number.size() <= 11 && std::all_of(Number.begin(), Number.end(), [](char C) {
               return (C >= '0' && C <= '9') || C == '-';
           });
}

// File names are appended to the folder as it stands, so it must end with a path separator.
TZorNews::TZorNews(TZorSurfaceEngine& ASurfaces, std::string Folder)
    : Surfaces(ASurfaces), CacheFolder(std::move(Folder)) {}

// Without a cache folder the items already held stay as they are; otherwise they are replaced by
// what the folder holds.
void TZorNews::LoadNEWs() {
    if (!DirectoryExists(CacheFolder)) {
        return;
    }
    Items.clear();
    for (const TFolderEntry& Entry : ListFolder(CacheFolder, "*.xml")) {
        if (Entry.IsFolder) {
            continue;
        }
        if (Items.size() == kMaxNewsItems) {
            break; // the rest are removed when the cache is written
        }
        // The item is added first because LoadOneNEW fills the one at the index it is given.
        Items.emplace_back();
        LoadOneNEW(Entry.Name, static_cast<int32_t>(Items.size()) - 1);
    }
}

// Failures are logged and not passed on, so one unreadable file does not stop the loading of the
// others.
void TZorNews::LoadOneNEW(const std::string& FileName, int32_t Index) {
    try {
        if (!IsBareFileName(FileName)) {
            throw std::invalid_argument("not a file of the cache folder");
        }
        TZorParser Document;
        Document.LoadFromFile(CacheFolder + FileName);
        const TZorXMLTag* Element = Document.GetTag(0);
        if (!Element) {
            throw std::runtime_error("no element");
        }
        LoadOneNEWFromTag(*Element, Index);
    } catch (const std::exception&) {
        LogError(LoadError(FileName, Index));
    }
}

void TZorNews::LoadOneNEWFromTag(const TZorXMLTag& Tag, int32_t Index) {
    try {
        // Checked before the resize below, so that an index cannot grow the list beyond its limit.
        if (Index < 0 || static_cast<size_t>(Index) >= kMaxNewsItems) {
            throw std::out_of_range("item index");
        }
        if (Items.size() <= static_cast<size_t>(Index)) {
            Items.resize(static_cast<size_t>(Index) + 1);
        }
        TNewsItem& Item = Items[static_cast<size_t>(Index)];
        // Without the attribute the item keeps the number it has.
        if (const TZorParserAttribute* I = Tag.FindAttribute("I")) {
            Item.I = ValInt(I->Value);
        }
        // The element limit is shared by all items. This item's own elements are not counted, as
        // they are about to be replaced. The inner min keeps the unsigned subtraction from
        // wrapping: with a limit of 10 and 12 held, the room is 10 - 10 = 0.
        const size_t Room = kMaxNewsElements - std::min(kMaxNewsElements, ElementsHeldBesides(Index));
        const size_t Count = std::min(Tag.Tags.size(), Room);
        if (Count < Tag.Tags.size()) {
            LogWarning("TZorGameEngine.LoadOneNEWFromTag - " + std::to_string(Tag.Tags.size() - Count) +
                       " elements beyond what the title shows are left out");
        }
        // Starts from fresh elements, since ReadElement leaves some fields untouched when an
        // attribute is missing or unknown.
        Item.Elements.assign(Count, TNewsElement());
        for (size_t K = 0; K < Count; ++K) {
            ReadElement(*Tag.Tags[K], Item.Elements[K]);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadOneNEWFromTag(T2:TZorXMLTag; i:integer)");
    }
}

// A picture comes in one of three ways: with bytes, which TakePicture must accept; by name alone,
// which uses a surface already registered; or with a refused name, which is dropped while the rest
// of the element is still read.
void TZorNews::ReadElement(const TZorXMLTag& Tag, TNewsElement& E) {
    E.Picture = Attribute(Tag, "N");
    const bool SafeName = IsSafeNewsPictureName(E.Picture);
    if (!SafeName && !E.Picture.empty()) {
        LogWarning("TZorGameEngine.LoadOneNEWFromTag - picture name refused: " + E.Picture);
    }
    bool Taken = SafeName;
    if (SafeName && !Tag.Value.empty()) {
        TMemoryStream Bytes;
        Tag.SaveValueToStream(&Bytes);
        Taken = TakePicture(E.Picture, Bytes.Bytes());
        if (Taken) {
            E.PictureBytes = Bytes.Bytes();
        }
    }
    // A name without bytes may have no surface yet. The name is then kept, but the size is not
    // set.
    const bool HasPicture = Taken && Surfaces.GetSurfaceIndex(E.Picture) >= 0;
    if (HasPicture) {
        TPoint Size;
        Surfaces.GetSurfaceSize(E.Picture, Size);
        E.PictureWidth = Size.X;
        E.PictureHeight = Size.Y;
    }
    if (!Taken) {
        E.Picture.clear();
    }
    E.Text = CodePageToWide(Attribute(Tag, "T"));
    const TPoint Position = StrToPoint(Attribute(Tag, "P"));
    E.X = Position.X;
    E.Y = Position.Y;
    const TPoint Size = StrToPoint(Attribute(Tag, "S"));
    E.Width = Size.X;
    E.Height = Size.Y;
    E.Font = "AvantGarde_18";
    if (const TZorParserAttribute* F = Tag.FindAttribute("F")) {
        E.Font = F->Value;
    }
    const std::string A = Attribute(Tag, "A");
    // An unknown name matches nothing and leaves the default in place.
    for (uint8_t K = 0; K < 4; ++K) {
        if (A == kAlignmentNames[K]) {
            E.Alignment = K;
        }
    }
    const std::string L = Attribute(Tag, "L");
    for (uint8_t K = 0; K < 3; ++K) {
        if (L == kLayoutNames[K]) {
            E.Layout = K;
        }
    }
    E.C = ValInt(Attribute(Tag, "C"));
    E.C2 = ValInt(Attribute(Tag, "C2"));
    E.C3 = ValInt(Attribute(Tag, "C3"));
    E.CP = ValInt(Attribute(Tag, "CP"));
    E.MouseOverPicture = E.Picture;
    // Without a C3 or CP above zero the mouse-over picture is the picture itself, and no second
    // surface is made.
    if (HasPicture && (E.C3 > 0 || E.CP > 0)) {
        E.MouseOverPicture = "MouseOver" + E.Picture;
        // Elements sharing a picture share one copy; TakePicture deletes it when new bytes arrive,
        // so that it is drawn again.
        if (Surfaces.GetSurfaceIndex(E.MouseOverPicture) < 0) {
            Surfaces.CreateSurface(E.MouseOverPicture, E.PictureWidth, E.PictureHeight, "", 0, true, 0);
            Surfaces.DrawFlat(E.Picture, E.MouseOverPicture, 0, 0);
            // The clamp comes before the narrowing to a byte: 300 becomes 255, where a bare cast
            // would give 44.
            Surfaces.Draw(E.Picture, E.MouseOverPicture, 0, 0, 255, static_cast<uint32_t>(E.C3),
                          static_cast<uint8_t>(std::clamp(E.CP, 0, 255)));
        }
    }
    E.U = Attribute(Tag, "U");
}

// The size is read from the bytes before anything is written or registered, so a refused picture
// leaves the file and surfaces of that name unchanged. The name must have passed
// IsSafeNewsPictureName, as its format is used unchecked.
bool TZorNews::TakePicture(const std::string& Name, const std::string& Bytes) {
    const std::span<const uint8_t> Data(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    int32_t Width = 0;
    int32_t Height = 0;
    if (!ReadPictureSize(Data, *PictureFormatOf(Name), Width, Height) || Width > kMaxNewsPictureSide ||
        Height > kMaxNewsPictureSide) {
        LogWarning("TZorGameEngine.LoadOneNEWFromTag - picture refused: " + Name +
                   " is not a picture of at most " + std::to_string(kMaxNewsPictureSide) + " pixels a side");
        return false;
    }
    // New bytes replace the picture and its mouse-over copy under the same name.
    const std::string Path = CacheFolder + Name;
    if (!ForceFolders(CacheFolder) || !WriteWholeFile(Path, Bytes)) {
        LogWarning("TZorGameEngine.LoadOneNEWFromTag - cannot write " + Path);
    }
    Surfaces.DeleteSurface(Name);
    Surfaces.DeleteSurface("MouseOver" + Name);
    // The surface is read from the file, so the write has to come first.
    Surfaces.CreateSurfaceFromFile(Name, Path);
    return true;
}

// While FromParserToNewsArray fills its new list, later items are still empty, so earlier ones
// take the shared room first.
size_t TZorNews::ElementsHeldBesides(size_t Index) const {
    size_t Count = 0;
    for (size_t K = 0; K < Items.size(); ++K) {
        Count += K == Index ? 0 : Items[K].Elements.size();
    }
    return Count;
}

// A document without an element leaves the list as it was.
void TZorNews::FromParserToNewsArray(const TZorParser& Document) {
    try {
        ForceFolders(CacheFolder);
        const TZorXMLTag* Element = Document.GetTag(0);
        if (!Element) {
            return;
        }
        const size_t Count = std::min(Element->Tags.size(), kMaxNewsItems);
        if (Count < Element->Tags.size()) {
            LogWarning("TZorGameEngine.FromParserToNewsArray - " +
                       std::to_string(Element->Tags.size() - Count) +
                       " items beyond what the title shows are left out");
        }
        // The list gets its full length at once, so each child fills the item at its own position.
        Items.assign(Count, TNewsItem());
        for (size_t K = 0; K < Count; ++K) {
            const TZorXMLTag& Child = *Element->Tags[K];
            const int32_t Index = static_cast<int32_t>(K);
            const TZorParserAttribute* Held = Child.FindAttribute("A");
            if (!Held || Held->Value != "1") {
                LoadOneNEWFromTag(Child, Index);
            } else if (const TZorParserAttribute* I = Child.FindAttribute("I")) {
                LoadOneNEW("new" + std::to_string(ValInt(I->Value)) + ".xml", Index);
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FromParserToNewsArray(Parser)");
    }
}

// An empty list clears the cache of recognised files. Otherwise removal comes last, and an
// exception while writing skips it, so old files are kept.
void TZorNews::SaveNews() {
    if (Items.empty()) {
        RemoveUnnamedFiles();
        return;
    }
    try {
        ForceFolders(CacheFolder);
        for (const TNewsItem& Item : Items) {
            TZorParser Document;
            Document.AddTag("N", "");
            TZorXMLTag& N = *Document.LastTag();
            N.AddAttribute("I", std::to_string(Item.I));
            for (const TNewsElement& E : Item.Elements) {
                N.AddTag("P", "");
                TZorXMLTag& P = *N.LastTag();
                P.AddAttribute("N", E.Picture);
                P.AddAttribute("P", std::to_string(E.X) + "," + std::to_string(E.Y));
                P.AddAttribute("S", std::to_string(E.Width) + "," + std::to_string(E.Height));
                P.AddAttribute("T", WideToCodePage(E.Text));
                P.AddAttribute("F", E.Font);
                // The min keeps the index inside the name table, whatever number the element
                // holds.
                P.AddAttribute("A", kAlignmentNames[std::min<uint8_t>(E.Alignment, 3)]);
                P.AddAttribute("L", kLayoutNames[std::min<uint8_t>(E.Layout, 2)]);
                P.AddAttribute("C", ColourText(E.C));
                P.AddAttribute("C2", ColourText(E.C2));
                P.AddAttribute("C3", ColourText(E.C3));
                P.AddAttribute("CP", std::to_string(E.CP));
                P.AddAttribute("U", E.U);
                if (E.Picture.empty() || Surfaces.GetSurfaceIndex(E.Picture) < 0) {
                    continue;
                }
                // The bytes as they came; encoding the decoded picture again would lose
                // quality at every start.
                TMemoryStream Data(E.PictureBytes);
                // No bytes are held when the element named a picture registered earlier, so the
                // surface itself is encoded.
                if (E.PictureBytes.empty()) {
                    const std::string Upper = UpperAscii(E.Picture);
                    if (Upper.find(".PNG") != std::string::npos) {
                        Surfaces.SaveSurfaceAsPNGToStream(E.Picture, Data);
                    } else if (Upper.find(".JPG") != std::string::npos) {
                        Surfaces.SaveSurfaceAsJPGToStream(E.Picture, Data);
                    }
                }
                // The picture becomes the tag's value, which ReadElement takes out again with
                // SaveValueToStream.
                P.LoadValueFromStream(&Data);
            }
            Document.SaveToFile(CacheFolder + "new" + std::to_string(Item.I) + ".xml");
        }
        RemoveUnnamedFiles();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.SaveNews (" + CacheFolder + ")");
    }
}

void TZorNews::RemoveUnnamedFiles() const {
    if (!DirectoryExists(CacheFolder)) {
        return;
    }
    // Gathers the item files and the pictures their elements use; a picture shared by several
    // elements is kept while one of them names it.
    std::set<std::string> Named;
    for (const TNewsItem& Item : Items) {
        Named.insert("new" + std::to_string(Item.I) + ".xml");
        for (const TNewsElement& E : Item.Elements) {
            Named.insert(E.Picture);
        }
    }
    for (const TFolderEntry& Entry : ListFolder(CacheFolder, "*")) {
        if (!Entry.IsFolder && IsNewsCacheFileName(Entry.Name) && Named.count(Entry.Name) == 0 &&
            !DeleteFile(CacheFolder + Entry.Name)) {
            LogWarning("TZorGameEngine.SaveNews - cannot remove " + CacheFolder + Entry.Name);
        }
    }
}

TIntegers TZorNews::HeldNumbers() const {
    TIntegers Numbers;
    for (const TNewsItem& Item : Items) {
        Numbers.push_back(Item.I);
    }
    return Numbers;
}

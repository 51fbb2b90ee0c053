#include "game/shell/News.h"

#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/vcl/Streams.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

const char* const kAlignmentNames[] = {"taLeft", "taCenter", "taRight", "taJustify"};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};

std::string Attribute(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* A = Tag.FindAttribute(Name);
    return A ? A->Value : std::string();
}

// "$" and at least two hexadecimal digits.
std::string ColourText(int32_t Value) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "$%02X", static_cast<uint32_t>(Value));
    return Text;
}

std::string UpperAscii(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; });
    return Text;
}

std::string LoadError(const std::string& FileName, int32_t Index) {
    return "TZorGameEngine.LoadOneNEW(" + FileName + "; " + std::to_string(Index) + ")";
}

} // namespace

bool IsSafeNewsPictureName(const std::string& Name) {
    return IsBareFileName(Name) && Name.find("..") == std::string::npos &&
           Name.find('\0') == std::string::npos;
}

TZorNews::TZorNews(TZorSurfaceEngine& ASurfaces, std::string Folder)
    : Surfaces(ASurfaces), CacheFolder(std::move(Folder)) {}

void TZorNews::LoadNEWs() {
    if (!DirectoryExists(CacheFolder)) {
        return;
    }
    Items.clear();
    for (const TFolderEntry& Entry : ListFolder(CacheFolder, "*.xml")) {
        if (Entry.IsFolder) {
            continue;
        }
        Items.emplace_back();
        LoadOneNEW(Entry.Name, static_cast<int32_t>(Items.size()) - 1);
    }
}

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
        if (Index < 0) {
            throw std::out_of_range("item index");
        }
        if (Items.size() <= static_cast<size_t>(Index)) {
            Items.resize(static_cast<size_t>(Index) + 1);
        }
        TNewsItem& Item = Items[static_cast<size_t>(Index)];
        if (const TZorParserAttribute* I = Tag.FindAttribute("I")) {
            Item.I = ValInt(I->Value);
        }
        Item.Elements.assign(Tag.Tags.size(), TNewsElement());
        for (size_t K = 0; K < Tag.Tags.size(); ++K) {
            ReadElement(*Tag.Tags[K], Item.Elements[K]);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadOneNEWFromTag(T2:TZorXMLTag; i:integer)");
    }
}

void TZorNews::ReadElement(const TZorXMLTag& Tag, TNewsElement& E) {
    E.Picture = Attribute(Tag, "N");
    const bool SafeName = IsSafeNewsPictureName(E.Picture);
    if (!SafeName && !E.Picture.empty()) {
        LogWarning("TZorGameEngine.LoadOneNEWFromTag - picture name refused: " + E.Picture);
    }
    if (SafeName && !Tag.Value.empty()) {
        // New bytes replace the picture and its mouse-over copy under the same name.
        TMemoryStream Bytes;
        Tag.SaveValueToStream(&Bytes);
        const std::string Path = CacheFolder + E.Picture;
        if (!ForceFolders(CacheFolder) || !WriteWholeFile(Path, Bytes.Bytes())) {
            LogWarning("TZorGameEngine.LoadOneNEWFromTag - cannot write " + Path);
        }
        Surfaces.DeleteSurface(E.Picture);
        Surfaces.DeleteSurface("MouseOver" + E.Picture);
        Surfaces.CreateSurfaceFromFile(E.Picture, Path);
    }
    const bool HasPicture = SafeName && Surfaces.GetSurfaceIndex(E.Picture) >= 0;
    if (HasPicture) {
        TPoint Size;
        Surfaces.GetSurfaceSize(E.Picture, Size);
        E.PictureWidth = Size.X;
        E.PictureHeight = Size.Y;
    }
    if (!SafeName) {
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
    if (HasPicture && (E.C3 > 0 || E.CP > 0)) {
        E.MouseOverPicture = "MouseOver" + E.Picture;
        if (Surfaces.GetSurfaceIndex(E.MouseOverPicture) < 0) {
            Surfaces.CreateSurface(E.MouseOverPicture, E.PictureWidth, E.PictureHeight, "", 0, true, 0);
            Surfaces.DrawFlat(E.Picture, E.MouseOverPicture, 0, 0);
            Surfaces.Draw(E.Picture, E.MouseOverPicture, 0, 0, 255, static_cast<uint32_t>(E.C3),
                          static_cast<uint8_t>(std::clamp(E.CP, 0, 255)));
        }
    }
    E.U = Attribute(Tag, "U");
}

void TZorNews::FromParserToNewsArray(const TZorParser& Document) {
    try {
        ForceFolders(CacheFolder);
        const TZorXMLTag* Element = Document.GetTag(0);
        if (!Element) {
            return;
        }
        Items.assign(Element->Tags.size(), TNewsItem());
        for (size_t K = 0; K < Element->Tags.size(); ++K) {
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

void TZorNews::SaveNews() {
    if (Items.empty()) {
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
                const std::string Upper = UpperAscii(E.Picture);
                TMemoryStream Data;
                if (Upper.find(".PNG") != std::string::npos) {
                    Surfaces.SaveSurfaceAsPNGToStream(E.Picture, Data);
                } else if (Upper.find(".JPG") != std::string::npos) {
                    Surfaces.SaveSurfaceAsJPGToStream(E.Picture, Data);
                }
                P.LoadValueFromStream(&Data);
            }
            Document.SaveToFile(CacheFolder + "new" + std::to_string(Item.I) + ".xml");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.SaveNews (" + CacheFolder + ")");
    }
}

TIntegers TZorNews::HeldNumbers() const {
    TIntegers Numbers;
    for (const TNewsItem& Item : Items) {
        Numbers.push_back(Item.I);
    }
    return Numbers;
}

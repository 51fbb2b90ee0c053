/*
 * Chooses and scores the outfit of the VIP being dressed. LoadVipKostums turns the names in the
 * file into positions in Kostums and its parts' Pictures, so Kostums must be loaded first.
 * FillVipKostums picks a set, fills the selectors in SelectKostums and stores the wished item of
 * each in VipWish; StepVipSelector moves a selector, and ChangeSelectVip counts the matches into
 * VipMood and updates the labels. CreateModelSurf draws the order card from the same wish.
 * Selector numbers are shared by all of them: 0 is the hat, 2 the top, 3 the bottom, 4 the shoes,
 * and 1 holds no parts.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/campaign/VipOrderCard.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "game/simulation/SceneValues.h"
#include "platform/os/Random.h"

#include <algorithm>

// The VIP outfits: the sets read from VipKostums.xml, the choice of a set for the VIP
// being dressed, its selectors and wish, the figure of labels with its mood, and the
// order card composed from the wished parts.

using namespace LevelServices;

namespace {

bool Contains(const TIntegers& List, int32_t Value) {
    return std::find(List.begin(), List.end(), Value) != List.end();
}

// The item that selector Number shows at Index, or nullptr when there is none.
const TSelectKostumItem* ItemAt(const std::vector<TSelectKostum>& Selectors, int32_t Number, int32_t Index) {
    // Both numbers are checked, so the -1 of a missing wish and the -2 of selector 1 simply give
    // nullptr. The pointer leads into the selector's own list and is good only until
    // FillVipKostums rebuilds it.
    if (Number < 0 || static_cast<size_t>(Number) >= Selectors.size()) {
        return nullptr;
    }
    const std::vector<TSelectKostumItem>& Items = Selectors[static_cast<size_t>(Number)].Items;
    return Index >= 0 && static_cast<size_t>(Index) < Items.size() ? &Items[static_cast<size_t>(Index)]
                                                                   : nullptr;
}

// All three mouse states get the same picture, so the label does not change under the pointer.
void SetPicture(const std::string& Label, const std::string& Picture) {
    SetProp(Label, "Picture", Picture);
    SetProp(Label, "MouseOverPicture", Picture);
    SetProp(Label, "MouseDownPicture", Picture);
}

} // namespace

void TGame::LoadVipKostums(const std::string& FileName) {
    const std::string Folder =
        ZorGameEngine ? ZorGameEngine->ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\" : std::string();
    LoadVipKostums(FileName, Folder);
}

void TGame::LoadVipKostums(const std::string& FileName, const std::string& Folder) {
    // Cleared before the file is opened, so a failed load leaves no sets, not the old ones.
    VipSets.clear();
    TZorParser Document;
    if (!OpenDataDocument(Document, FileName, Folder, "TGame.LoadVipKostums (")) {
        return;
    }
    // Declared outside the try block because the handler logs the position and cuts the list
    // there.
    size_t I = 0;
    try {
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root) {
            return;
        }
        VipSets.assign(Root->Tags.size(), TVipSet{});
        for (; I < Root->Tags.size(); ++I) {
            const TZorXMLTag& Item = *Root->Tags[I];
            TVipSet& Set = VipSets[I];
            const std::string Index = std::to_string(I);
            // The lists are positional: an unknown entry keeps its place and serves nothing.
            if (const std::string* IDs = AttributeText(Item, "IDs")) {
                for (const std::string& ID : ReadNameList(*IDs)) {
                    const int32_t Kostum = FindKostumsTypeByName(ID);
                    if (Kostum < 0) {
                        LogError("i= " + Index + "  " + ID);
                    }
                    Set.IDs.push_back(Kostum);
                }
            }
            if (const std::string* Names = AttributeText(Item, "NumKustums")) {
                const std::vector<std::string> List = ReadNameList(*Names);
                for (size_t K = 0; K < List.size(); ++K) {
                    int32_t Found = -1;
                    // Name K belongs to costume K of the same set, so IDs must be read before
                    // NumKustums. A name beyond the end of IDs gets -1.
                    const int32_t Kostum = K < Set.IDs.size() ? Set.IDs[K] : -1;
                    if (Kostum >= 0 && static_cast<size_t>(Kostum) < Kostums.size()) {
                        for (const TKostumPart& Part : Kostums[static_cast<size_t>(Kostum)].Parts) {
                            const auto It = std::find(Part.Pictures.begin(), Part.Pictures.end(), List[K]);
                            if (It != Part.Pictures.end()) {
                                // The result is the position inside the part that holds the
                                // picture: the third picture gives 2. Which part it was is not
                                // kept; FillVipKostums supplies the part number itself.
                                Found = static_cast<int32_t>(It - Part.Pictures.begin());
                                break;
                            }
                        }
                    }
                    if (Found < 0) {
                        LogError("i= " + Index + "  " + List[K]);
                    }
                    Set.NumKustums.push_back(Found);
                }
            }
            if (const std::string* Pers = AttributeText(Item, "Pers")) {
                for (const std::string& ID : ReadNameList(*Pers)) {
                    const int32_t Type = FindPersTypeByName(ID);
                    // Unknown persons are dropped, unlike unknown costumes, because this list is
                    // only searched for a value and its positions carry no meaning.
                    if (Type >= 0) {
                        Set.Pers.push_back(Type);
                    }
                }
            }
            // The default of 1 to 7 is put in before the attribute is read, so a set that names no
            // shops serves all seven.
            Set.Shops = ReadIntegerList("1 2 3 4 5 6 7");
            ReadAttribute(Item, "Shops", Set.Shops);
            Set.Levels = ReadIntegerList("1 2 3 4 5 6 7");
            ReadAttribute(Item, "Levels", Set.Levels);
        }
    } catch (const std::exception&) {
        LogError("TGame.LoadVipKostums (" + FileName + ", " + Folder + ")" + " i=" + std::to_string(I));
        // Drops the half-read set and the blank ones after it: a failure at I = 3 keeps sets 0, 1
        // and 2. The min covers a failure before the list was sized.
        VipSets.resize(std::min(VipSets.size(), I));
    }
}

bool TGame::VipIsMan(int32_t PersType) const {
    // The search respects case, so "Women" does not match "Men". A type out of range counts as a
    // woman.
    return PersType >= 0 && static_cast<size_t>(PersType) < PersTypes.size() &&
           PersTypes[static_cast<size_t>(PersType)].Picture.find("Men") != std::string::npos;
}

bool TGame::VipSelectorMatches(int32_t Number) const {
    // Selector 1 never counts as a match, and 4 is the last one that carries a wish.
    if (Number == 1 || Number < 0 || Number > 4) {
        return false;
    }
    if (static_cast<size_t>(Number) >= SelectKostums.size()) {
        return false;
    }
    const int32_t Wish = VipWish[static_cast<size_t>(Number)];
    // The wish must also point to an existing item, so an empty selector cannot match by having
    // the same meaningless number on both sides.
    return ItemAt(SelectKostums, Number, Wish) != nullptr &&
           SelectKostums[static_cast<size_t>(Number)].Current == Wish;
}

void TGame::FillVipKostums(bool CreateModel) {
    try {
        for (TSelectKostum& Selector : SelectKostums) {
            Selector.Items.clear();
        }
        SelectKostums.clear();
        if (Level.VipTypes.empty()) {
            return;
        }
        const int32_t T = Level.VipTypes.front();
        const int32_t E = Player.CurrentEpisod;
        const bool Man = VipIsMan(T);
        // Men and women each have their own key for the last set used, so serving one does not
        // move the other's turn.
        const std::string Key = Man ? "LastKustum_M" : "LastKustum_W";
        const int32_t Last = PlayerKey(Key);

        // A set must list both the person type and the current episode, which stands for the shop
        // number here.
        const auto Serves = [&](const TVipSet& Set) {
            return Contains(Set.Pers, T) && Contains(Set.Shops, E);
        };
        int32_t Chosen = -1;
        const int32_t Count = static_cast<int32_t>(VipSets.size());
        // The sets are taken in turn, starting after the last one used. With five sets, Last = 3
        // and only 1 and 3 serving, this pass tries 4 in vain and the next finds 1; the time after
        // that, 3 is chosen. The max keeps the start from going below zero.
        for (int32_t I = std::max(0, Last + 1); I < Count && Chosen < 0; ++I) {
            if (Serves(VipSets[static_cast<size_t>(I)])) {
                Chosen = I;
            }
        }
        // The second pass starts again from the beginning and includes the last set, so a VIP with
        // a single serving set gets it every time.
        for (int32_t I = 0; I < Count && Chosen < 0; ++I) {
            if (Serves(VipSets[static_cast<size_t>(I)])) {
                Chosen = I;
            }
        }
        if (Chosen < 0) {
            // With no set the selectors stay empty and no wish is left, so nothing can match; the
            // silhouette and the card are not touched.
            LogError("TGame.FillVipKostums. Not found VipKostum");
            VipWish.fill(-1);
            VipSetIndex = -1;
            return;
        }
        SetPlayerKey(Key, Chosen);
        // Fill below writes only the selectors whose costume qualifies; the others must not keep
        // the wish of an earlier VIP.
        VipWish.fill(-1);
        VipSetIndex = Chosen;
        const TVipSet& Set = VipSets[static_cast<size_t>(Chosen)];

        // A list shorter than expected reads as -1, which the checks below treat as no costume or
        // no wish.
        const auto Entry = [&](size_t K) { return K < Set.IDs.size() ? Set.IDs[K] : -1; };
        const auto WishOf = [&](size_t K) { return K < Set.NumKustums.size() ? Set.NumKustums[K] : -1; };
        // The catalogue entry K of the set when it has the type and serves this VIP here.
        const auto Qualified = [&](size_t K, int32_t Type) -> const TKostum* {
            const int32_t Index = Entry(K);
            if (Index < 0 || static_cast<size_t>(Index) >= Kostums.size()) {
                return nullptr;
            }
            const TKostum& Kostum = Kostums[static_cast<size_t>(Index)];
            return Kostum.Type == Type && Contains(Kostum.PersIndices, T) && Contains(Kostum.Shops, E)
                       ? &Kostum
                       : nullptr;
        };
        // Loads selector Number with the pictures of one part of the set's entry K. The selector
        // must exist already, so every call comes after a resize.
        const auto Fill = [&](size_t Number, size_t K, size_t PartIndex) {
            const int32_t Index = Entry(K);
            // The wish is stored before the costume is checked, so it may be set while the
            // selector has no items; VipSelectorMatches looks for the item for this reason.
            VipWish[Number] = WishOf(K);
            if (Index < 0 || static_cast<size_t>(Index) >= Kostums.size()) {
                return;
            }
            const TKostum& Kostum = Kostums[static_cast<size_t>(Index)];
            if (PartIndex >= Kostum.Parts.size()) {
                return;
            }
            const TKostumPart& Part = Kostum.Parts[PartIndex];
            std::vector<TSelectKostumItem>& Items = SelectKostums[Number].Items;
            for (size_t P = 0; P < Part.Pictures.size(); ++P) {
                TSelectKostumItem Item;
                Item.Picture = Part.Pictures[P];
                // Size and position lists may be shorter than the pictures; the missing ones
                // become zero points.
                Item.Size = P < Part.Sizes.size() ? Part.Sizes[P] : TPoint{};
                Item.Pos = P < Part.Pos.size() ? Part.Pos[P] : TPoint{};
                Item.KostumIndex = Index;
                Item.PictureIndex = static_cast<int32_t>(P);
                Items.push_back(Item);
            }
        };
        if (Qualified(0, 10)) {
            SelectKostums.resize(1);
            Fill(0, 0, 0);
        }
        // Entry 1 of the set decides for entry 2 as well: when it qualifies, its part 0 fills the
        // bottom and part 1 of entry 2 the top. Selector 1 comes into being only as the gap
        // between.
        if (Qualified(1, 13)) {
            SelectKostums.resize(std::max<size_t>(SelectKostums.size(), 4));
            Fill(3, 1, 0);
            Fill(2, 2, 1);
        }
        if (Qualified(3, 11)) {
            // Five selectors are needed to reach number 4, even when the earlier costumes did not
            // qualify; those selectors are then empty.
            SelectKostums.resize(5);
            Fill(4, 3, 0);
        }

        // The player never starts on a wished part.
        for (size_t N = 0; N < SelectKostums.size(); ++N) {
            TSelectKostum& Selector = SelectKostums[N];
            Selector.Current = 0;
            const int32_t Size = static_cast<int32_t>(Selector.Items.size());
            // The test for more than one item keeps the loop from running for ever, since a lone
            // wished item could never be redrawn; such a selector starts on that item. With four
            // items and a wish of 0 the start is drawn until it is not 0; with a wish of 2 it
            // stays at 0.
            if (Size > 1) {
                while (Selector.Current == VipWish[N]) {
                    Selector.Current = RandomInt(Size);
                }
            }
        }
        VipWish[1] = -1;
        if (SelectKostums.size() > 1) {
            // A number below zero names no item, so selector 1 stays without a part.
            SelectKostums[1].Current = -2;
        }

        // The silhouette's place is its base position plus the VIP screen's shift. ChangeSelectVip
        // adds only the shift, to the item and face positions.
        const TPoint Pos = Man ? TPoint{SiluetMPos.X + SiluetMPosVip.X, SiluetMPos.Y + SiluetMPosVip.Y}
                               : TPoint{SiluetWPos.X + SiluetWPosVip.X, SiluetWPos.Y + SiluetWPosVip.Y};
        // Only the silhouette label is set here; the part labels and the face wait for
        // ChangeSelectVip.
        SetPicture("WVip_LSiluet", Man ? SiluetM : SiluetW);
        SetProp("WVip_LSiluet", "Left", std::to_string(Pos.X));
        SetProp("WVip_LSiluet", "Top", std::to_string(Pos.Y));

        if (CreateModel) {
            CreateModelSurf(true);
        }
    } catch (const std::exception&) {
        LogError("TGame.FillVipKostums");
    }
}

void TGame::ChangeSelectVip() {
    try {
        if (Level.VipTypes.empty()) {
            return;
        }
        const int32_t T = Level.VipTypes.front();
        const bool Man = VipIsMan(T);
        const TPoint O = Man ? SiluetMPosVip : SiluetWPosVip;

        // The mood is counted from zero each time, 25 for each of the four matching selectors, so
        // it never drifts as the player steps back and forth.
        VipMood = 0;
        for (int32_t Number : {0, 3, 2, 4}) {
            if (VipSelectorMatches(Number)) {
                VipMood += 25;
            }
        }
        // A mood of 0 or 25 shows face 3, 50 or 75 shows face 1, and a full 100 shows face 2.
        int32_t Face = 1;
        if (VipMood < 50) {
            Face = 3;
        }
        if (VipMood >= 100) {
            Face = 2;
        }
        if (T >= 0 && static_cast<size_t>(T) < PersTypes.size()) {
            const TEmotion& Emotion = PersTypes[static_cast<size_t>(T)].Emotions[Face];
            SetPicture("WVip_LEmotion", Emotion.Picture);
            SetProp("WVip_LEmotion", "Left", std::to_string(Emotion.Pos.X + O.X));
            SetProp("WVip_LEmotion", "Top", std::to_string(Emotion.Pos.Y + O.Y));
        }

        // For a woman the bottom is drawn by the shoes' label and the shoes by the bottom's.
        const std::pair<const char*, int32_t> Parts[] = {
            {"WVip_LHat", 0}, {"WVip_LTop", 2}, {"WVip_LBottom", Man ? 3 : 4}, {"WVip_LShoes", Man ? 4 : 3}};
        std::vector<std::string> Shown{"WVip_LSiluet"};
        for (const auto& [Label, Number] : Parts) {
            const int32_t Current = static_cast<size_t>(Number) < SelectKostums.size()
                                        ? SelectKostums[static_cast<size_t>(Number)].Current
                                        : -1;
            const TSelectKostumItem* Item = ItemAt(SelectKostums, Number, Current);
            // A part without an item loses its picture and is hidden, so nothing of an earlier
            // outfit stays on the figure.
            if (!Item) {
                SetPicture(Label, "");
                SetVisible(Label, false);
                continue;
            }
            SetProp(Label, "Picture", Item->Picture);
            SetProp(Label, "MouseOverPicture", Item->Picture);
            SetProp(Label, "Left", std::to_string(Item->Pos.X + O.X));
            SetProp(Label, "Top", std::to_string(Item->Pos.Y + O.Y));
            // Items of one selector may differ in size, so the label is resized with every change.
            SetProp(Label, "Width", std::to_string(Item->Size.X));
            SetProp(Label, "Height", std::to_string(Item->Size.Y));
        }
        for (const char* Label :
             {"WVip_LSiluet", "WVip_LShoes", "WVip_LBottom", "WVip_LTop", "WVip_LEmotion", "WVip_LHat"}) {
            // Labels outside Parts, the silhouette and the face, are always shown; a part's label
            // is shown only when its selector points to an item.
            bool Show = true;
            for (const auto& [PartLabel, Number] : Parts) {
                if (std::string(PartLabel) == Label) {
                    const int32_t Current = static_cast<size_t>(Number) < SelectKostums.size()
                                                ? SelectKostums[static_cast<size_t>(Number)].Current
                                                : -1;
                    Show = ItemAt(SelectKostums, Number, Current) != nullptr;
                }
            }
            if (Show) {
                SetVisible(Label, true);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.ChangeSelectVip");
    }
}

void TGame::StepVipSelector(int32_t Number, int32_t Step) {
    // Once VipDoneTime is set the outfit is final and steps are ignored, as is a selector that
    // does not exist.
    if (VipDoneTime > 0 || Number < 0 || SelectKostums.size() < static_cast<size_t>(Number) + 1) {
        return;
    }
    TSelectKostum& Selector = SelectKostums[static_cast<size_t>(Number)];
    const int32_t Size = static_cast<int32_t>(Selector.Items.size());
    if (Size == 0) {
        // An empty selector has nothing to step to. Selector 1 goes from -2 to 0, which still
        // names no item.
        if (Number == 1) {
            Selector.Current = 0;
        }
    } else {
        // The clamp brings an odd Current into range first. The remainder is taken twice because
        // in C++ it keeps the sign: from 0 with Step -1 and four items, -1 becomes 3; from 3 with
        // Step 1 it wraps to 0.
        const int32_t From = std::clamp(Selector.Current, 0, Size - 1);
        Selector.Current = ((From + Step) % Size + Size) % Size;
    }
    ChangeSelectVip();
}

void TGame::CreateModelSurf(bool CreateBump) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        // Without a VIP the type is -1, which gives the woman's silhouette and no face.
        const int32_t T = Level.VipTypes.empty() ? -1 : Level.VipTypes.front();
        const bool Man = VipIsMan(T);
        const std::string& Siluet = Man ? SiluetM : SiluetW;
        const TPoint SiluetPos = Man ? SiluetMPos : SiluetWPos;
        // The figure is composed at double size and centred on the card by its silhouette;
        // without a silhouette picture it keeps the usual shift of 70 to the left.
        TPoint O{-70, 0};
        if (const TPoint Size = LoadPicture(Siluet); Size.X > 0) {
            // The double surface is twice the card's width, so its middle is at
            // VipOrderCardSize.X. A silhouette 200 wide then starts 100 to the left of it, and the
            // same shift moves every part along.
            O.X = VipOrderCardSize.X - (SiluetPos.X + Size.X / 2);
        }
        DeleteSurfaceIfAny("ModelSurf");
        DeleteSurfaceIfAny("ModelSurf_temp");
        Engine->CreateSurface("ModelSurf", VipOrderCardSize.X, VipOrderCardSize.Y, "", 0, true, 255);
        Engine->CreateSurface("ModelSurf_temp", 2 * VipOrderCardSize.X, 2 * VipOrderCardSize.Y, "", 0, true,
                              255);

        // The card starts as the piece of the screen behind it, drawn at double size.
        LoadPicture("VipScreen.jpg");
        if (Engine->GetSurfaceIndex("VipScreen.jpg") >= 0) {
            // The piece is cut where the card lies on the screen and has exactly the card's size,
            // so the finished card blends with what surrounds it.
            const TRect Behind{VipOrderCardPos.X, VipOrderCardPos.Y, VipOrderCardPos.X + VipOrderCardSize.X,
                               VipOrderCardPos.Y + VipOrderCardSize.Y};
            Engine->Draw("VipScreen.jpg", "ModelSurf", 0, 0, 255, 0, 0, &Behind);
        }
        Engine->RotoZoomSurface("ModelSurf", "ModelSurf_temp", 0, 2, true, true);

        // Every picture of the figure goes through here with the same shift, and one that is not
        // loaded is left out without stopping the rest.
        const auto Put = [&](const std::string& Picture, TPoint Pos) {
            if (!Picture.empty() && Engine->GetSurfaceIndex(Picture) >= 0) {
                Engine->Draw(Picture, "ModelSurf_temp", Pos.X + O.X, Pos.Y + O.Y, 255);
            }
        };
        Put(Siluet, SiluetPos);
        if (T >= 0 && static_cast<size_t>(T) < PersTypes.size()) {
            // The card shows the face that ChangeSelectVip gives for a full mood.
            const TEmotion& Happy = PersTypes[static_cast<size_t>(T)].Emotions[2];
            Put(Happy.Picture, Happy.Pos);
        }
        // Later parts cover earlier ones. The top goes last for both; a woman's shoes cover the
        // bottom, while a man's bottom covers the shoes. Selector 1 is left out.
        const int32_t Order[2][4] = {{0, 3, 4, 2}, {0, 4, 3, 2}}; // woman, man
        for (int32_t Number : Order[Man ? 1 : 0]) {
            // Uses the wish, not the selector's Current, so the card shows what the VIP asks for
            // and does not change as the player steps.
            if (const TSelectKostumItem* Item =
                    ItemAt(SelectKostums, Number, VipWish[static_cast<size_t>(Number)])) {
                Put(Item->Picture, Item->Pos);
            }
        }
        // Halving brings the figure to the card's size and undoes the doubling of the background.
        Engine->RotoZoomSurface("ModelSurf_temp", "ModelSurf", 0, 0.5, true, false);

        // The two fade pictures become the card's transparency at its top and bottom.
        LoadPicture("AlphaFadeBottom.png");
        LoadPicture("AlphaFadeTop.png");
        // The swap exchanges colour and transparency so that the fades can be drawn as ordinary
        // pictures; the second swap puts them back. The two calls must stay a pair, with both
        // fades between them.
        Engine->SwapAlphaChannel("ModelSurf");
        if (Engine->GetSurfaceIndex("AlphaFadeTop.png") >= 0) {
            Engine->DrawFlat("AlphaFadeTop.png", "ModelSurf", 0, 0);
        }
        if (Engine->GetSurfaceIndex("AlphaFadeBottom.png") >= 0) {
            Engine->DrawFlat("AlphaFadeBottom.png", "ModelSurf", 0, 230);
        }
        Engine->SwapAlphaChannel("ModelSurf");

        if (CreateBump) {
            // BasicBump is loaded afresh because the conversion below works in place, and a second
            // pass would start from a normal map instead of the picture. Without CreateBump the
            // earlier one stays in use.
            DeleteSurfaceIfAny("BasicBump");
            if (ZorGameEngine) {
                ZorGameEngine->LoadSurfFromFileOrFileFolder("VIPBump.png", "BasicBump");
            }
            if (Engine->GetSurfaceIndex("BasicBump") >= 0) {
                Engine->ConvertSurfaceToNormalMap("BasicBump");
            }
        }
        // Comes last, since it copies the finished card and BasicBump.
        MakeVipLightSurfaces();
    } catch (const std::exception&) {
        LogError("TGame.CreateModelSurf");
    }
}

void TGame::MakeVipLightSurfaces() {
    TZorSurfaceEngine* Engine = Surfaces();
    if (!Engine) {
        return;
    }
    // The order matters, since later copies are made from earlier ones: the card goes to
    // BasicLight, then Light, then Buffer. Another order would copy surfaces of the previous card.
    const std::pair<const char*, const char*> Copies[] = {
        {"BasicLight", "ModelSurf"}, {"Bump", "BasicBump"}, {"Light", "BasicLight"}, {"Buffer", "Light"}};
    for (const auto& [Name, Source] : Copies) {
        // The old copy goes even when its source is missing, so a missing ModelSurf removes
        // BasicLight, Light and Buffer in turn, while Bump depends on BasicBump alone.
        DeleteSurfaceIfAny(Name);
        if (Engine->GetSurfaceIndex(Source) >= 0) {
            Engine->CreateSurfaceAsCopy(Name, Source);
        }
    }
}

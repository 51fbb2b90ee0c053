/*
 * Opens a choice for a customer in a zone, rates what is shown, and books the result once it is
 * confirmed. ShowSelectIn fills SelectKostums from the first fitting catalogue entry, has
 * GeneratePersSelect draw the wish from those offers, then calls ChangeSelectKostums, which draws
 * the window and stores the rating in ChoiceRating. ConfirmChoice and ConfirmFootwear read that
 * shared state back, so they need an opened choice; setting SelectPers to -1 ends it. The time
 * between opening and confirming is added to the customer's TimeStart, so choosing costs no
 * patience. Demo mode has its own customers, zones and selection indices, and nothing is booked in
 * it.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXBase.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <stdexcept>

// The choice windows of a level: the outfit window of a fitting room and the magazine
// page of hats, glasses, gloves and jewellery. A customer carries a secret wish, one of
// the offers; the window rates what it shows against it, and its OK button books the
// choice, the customer's reaction and the service.

using namespace LevelServices;

namespace {

// What a kind of zone opens: the window, the catalogue type, the window's picture for a
// woman and a man, the base point of every position in the window and the skills that
// raise the chance of opening on the wish.
struct TSelectKind {
    const char* Window; // "" for none
    int32_t Type;
    const char* PictureW;
    const char* PictureM;
    TPoint Base;
    int32_t Skill; // the plain skill; the pro skill follows it; -1 none
};

// The type 0 of the default case makes ShowSelectIn skip the catalogue search. An empty window
// name makes the later steps skip their window controls, while offers, wish and rating are still
// worked out.
TSelectKind SelectKind(tZoneTypes Type) {
    switch (Type) {
    case ztKabinka:
        return {"WSelectOutfits", 1, "MagazineOutfitWoman.png", "MagazineOutfitMan.png", {90, 6}, 0};
    case ztHats:
        return {"WSelectHat", 2, "MagazineHatWoman.png", "MagazineHatMan.png", {110, 90}, 2};
    case ztGlass:
        return {"WSelectHat", 5, "MagazineGlassWoman.png", "MagazineGlassMan.png", {105, 70}, 4};
    case ztGlove:
        return {"WSelectHat", 6, "MagazineGlovesWoman.png", "MagazineGlovesMan.png", {120, 100}, 4};
    case ztBiju:
        return {"WSelectHat", 8, "MagazineBejuWoman.png", "MagazineBrelokMan.png", {120, 100}, 4};
    case ztFootWears:
        return {"", 3, "WindowSelect.png", "WindowSelect.png", {}, -1};
    case ztBags:
        return {"", 7, "WindowSelect.png", "WindowSelect.png", {}, -1};
    default:
        return {"", 0, "WindowSelect.png", "WindowSelect.png", {}, -1};
    }
}

// The search is case-sensitive, so a picture name with "Women" does not match "Men" and counts as
// a woman.
bool IsMan(const tPerson& Person) {
    return Person.Picture.find("Men") != std::string::npos;
}

// The same picture goes into the normal, hover and pressed states, so the control does not change
// its look under the mouse.
void ShowPicture(const std::string& Control, const std::string& Picture, int32_t Left, int32_t Top) {
    for (const char* Property : {"Picture", "MouseOverPicture", "MouseDownPicture"}) {
        SetProp(Control, Property, Picture);
    }
    SetProp(Control, "Left", std::to_string(Left));
    SetProp(Control, "Top", std::to_string(Top));
}

// Gives the function "FPath" of the template (and of its untouched copy, from which the
// window's effect is rebuilt each time it runs) the path script.
void SetTemplatePath(const std::string& Template, const std::string& Script) {
    // An unknown or empty template name, or no surface engine, gives index -1 and leaves the
    // effects as they are.
    TZorSurfaceEngine* Engine = Surfaces();
    const int32_t Index = Engine && !Template.empty() ? Engine->GetEffectIndex(Template) : -1;
    if (Index < 0) {
        return;
    }
    const auto Edit = [&](TZorParticleEffect* Effect) {
        const int32_t Function = Effect ? Effect->GetFunctionIndex("FPath") : -1;
        // A missing function or one of another class casts to null, and the effect then keeps its
        // old path.
        auto* Path =
            Function >= 0 ? dynamic_cast<TZorPiecewiseFunc*>(Effect->GetFunction(Function)) : nullptr;
        if (Path) {
            Path->Clear();
            Path->SetScript(Script);
        }
    };
    Edit(Engine->FindEffect(Template));
    // The index found by name is reused for the list of originals, which may be shorter, so its
    // size is checked first.
    if (static_cast<size_t>(Index) < Engine->OriginalEffects.size()) {
        Edit(Engine->OriginalEffects[static_cast<size_t>(Index)].get());
    }
}

// Without an interface engine the result is empty, which SetTemplatePath takes as "nothing to
// change".
std::string WindowProperty(const std::string& Window, const std::string& Property) {
    TZorInterfaceEngine* Engine = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
    return Engine ? Engine->GetObjectValue(Window, Property).AsString() : std::string();
}

// A catalogue entry fits a window when it has the type, serves the customer's type in
// the shop and every one of its parts has pictures to offer.
bool EntryFits(const TKostum& Kostum, int32_t Type, int32_t PersType, int32_t Shop) {
    if (Kostum.Type != Type || !IntegerInArray(PersType, Kostum.PersIndices) ||
        !IntegerInArray(Shop, Kostum.Shops) || Kostum.PartCount <= 0 ||
        Kostum.Parts.size() < static_cast<size_t>(Kostum.PartCount)) {
        return false;
    }
    for (int32_t J = 0; J < Kostum.PartCount; ++J) {
        if (Kostum.Parts[static_cast<size_t>(J)].Pictures.empty()) {
            return false;
        }
    }
    return true;
}

// Sizes and Pos may be shorter than Pictures; an offer beyond their end gets a default TPoint.
// KostumIndex and PictureIndex lead back to the catalogue and are what the choice records store.
TSelectKostumItem Offer(const TKostum& Kostum, int32_t Entry, int32_t Part, int32_t Picture) {
    const TKostumPart& Source = Kostum.Parts[static_cast<size_t>(Part)];
    const size_t I = static_cast<size_t>(Picture);
    TSelectKostumItem Item;
    Item.Picture = Source.Pictures[I];
    Item.Size = I < Source.Sizes.size() ? Source.Sizes[I] : TPoint{};
    Item.Pos = I < Source.Pos.size() ? Source.Pos[I] : TPoint{};
    Item.KostumIndex = Entry;
    Item.PictureIndex = Picture;
    return Item;
}

// Code stored in the choice records: 10 gives 2, 5 gives 1, 3 gives 0 and a rating of 0 gives 3,
// so the codes do not rise with the rating.
int32_t RatingCode(int32_t Rating) {
    switch (Rating) {
    case 10:
        return 2;
    case 5:
        return 1;
    case 3:
        return 0;
    default:
        return 3;
    }
}

// Column of Player.SelectStat, counted from 1 with the best rating first; it is a different
// numbering from RatingCode, and the two must not be swapped.
int32_t RatingColumn(int32_t Rating) {
    switch (Rating) {
    case 10:
        return 1;
    case 5:
        return 2;
    case 3:
        return 3;
    default:
        return 4;
    }
}

} // namespace

// True while the selection indices of the current mode point at an existing customer and zone.
// ConfirmChoice and ConfirmFootwear index Persons and Zones unchecked after this test.
bool TGame::ChoiceOpen() const {
    const int32_t Pers = IsDemo() ? SelectPersDemo : SelectPers;
    const int32_t Zone = IsDemo() ? SelectZoneDemo : SelectZone;
    const tPersonArr& PersonList = IsDemo() ? PersDemo : Persons;
    const tZonesArr& ZoneList = IsDemo() ? ZonesDemo : Zones;
    return Pers >= 0 && static_cast<size_t>(Pers) < PersonList.size() && Zone >= 0 &&
           static_cast<size_t>(Zone) < ZoneList.size();
}

void TGame::ShowSelect(int32_t PersIndex, int32_t ZoneIndex) {
    if (IsDemo()) {
        ShowSelectIn(PersDemo, ZonesDemo, PersIndex, ZoneIndex);
    } else {
        ShowSelectIn(Persons, Zones, PersIndex, ZoneIndex);
    }
}

// ChangeSelectKostums finds the customer and zone through SelectPers and SelectZone (or their demo
// twins), not through these arguments, so those members must already name the same pair when this
// is called.
void TGame::ShowSelectIn(tPersonArr& PersonList, tZonesArr& ZoneList, int32_t PersIndex, int32_t ZoneIndex) {
    try {
        if (PersIndex < 0 || static_cast<size_t>(PersIndex) >= PersonList.size() || ZoneIndex < 0 ||
            static_cast<size_t>(ZoneIndex) >= ZoneList.size()) {
            // Caught at the end of this method: the error is logged, and neither the window nor
            // State is touched.
            throw std::out_of_range("no such customer or zone");
        }
        tPerson& Person = PersonList[static_cast<size_t>(PersIndex)];
        const TZones& Zone = ZoneList[static_cast<size_t>(ZoneIndex)];
        const TSelectKind Kind = SelectKind(Zone.Type);
        const int32_t Episode = Player.CurrentEpisod;

        // 1, 2.
        SelectOpenStart = FrameTime();
        SetVisible("WSelectOutfits_LDialog1", false);
        const std::string WindowPicture = IsMan(Person) ? Kind.PictureM : Kind.PictureW;
        SetProp("WSelectHat", "Picture", WindowPicture);
        SetProp("WSelectOutfits", "Picture", WindowPicture);

        // 3.
        SelectKostums.clear();
        int32_t Entry = -1;
        // The first fitting entry wins, so the order of Kostums decides between several. Entry
        // stays -1 when none fits, and SelectKostums then stays empty.
        for (size_t K = 0; K < Kostums.size() && Kind.Type > 0; ++K) {
            if (EntryFits(Kostums[K], Kind.Type, Person.PersType, Episode)) {
                Entry = static_cast<int32_t>(K);
                break;
            }
        }

        // 4, 5.
        if (Entry >= 0) {
            const TKostum& Kostum = Kostums[static_cast<size_t>(Entry)];
            const int32_t PartCount = Kostum.PartCount;
            SelectKostums.assign(static_cast<size_t>(PartCount), TSelectKostum{});
            // A fitting room offers six random outfits. Item O of each part belongs to outfit O,
            // so the parts' lists must stay the same length and in step.
            if (Kind.Type == 1) {
                TIntegers Used;
                TIntegers Indices(static_cast<size_t>(PartCount));
                for (int32_t O = 0; O < 6; ++O) {
                    int32_t Code = 0;
                    const auto Draw = [&] {
                        Code = 0;
                        for (int32_t J = 0; J < PartCount; ++J) {
                            const int32_t Count =
                                static_cast<int32_t>(Kostum.Parts[static_cast<size_t>(J)].Pictures.size());
                            Indices[static_cast<size_t>(J)] = RandomInt(Count);
                            // Joins the drawn picture indices as decimal digits to recognise a
                            // repeated outfit: pictures 2 and 5 give (0 * 10 + 2) * 10 + 5 = 25.
                            // With indices from 0 to 9, each combination has its own code.
                            Code = Code * 10 + Indices[static_cast<size_t>(J)];
                        }
                    };
                    Draw();
                    // The retries are capped because there may be fewer than six combinations: two
                    // parts with two pictures each make only four, so repeats have to be accepted
                    // in the end.
                    for (int32_t Again = 0; Again < 101 && IntegerInArray(Code, Used); ++Again) {
                        Draw();
                    }
                    Used.push_back(Code);
                    for (int32_t J = 0; J < PartCount; ++J) {
                        SelectKostums[static_cast<size_t>(J)].Items.push_back(
                            Offer(Kostum, Entry, J, Indices[static_cast<size_t>(J)]));
                    }
                }
            } else {
                // The other kinds offer each picture of the entry in catalogue order, so here an
                // item's position equals its picture index.
                for (int32_t J = 0; J < PartCount; ++J) {
                    const size_t Count = Kostum.Parts[static_cast<size_t>(J)].Pictures.size();
                    for (size_t I = 0; I < Count; ++I) {
                        SelectKostums[static_cast<size_t>(J)].Items.push_back(
                            Offer(Kostum, Entry, J, static_cast<int32_t>(I)));
                    }
                }
            }
            // Must come after the lists are filled, since the wish is drawn from the number of
            // offers in part 0, and before the opening offer is chosen against it.
            GeneratePersSelect(Person, Entry);

            // Percentage chance of opening on the wish: with both skills at 1 it is 20 + 30 = 50.
            // Kinds without a skill get 0 and take the branch that steers away from the wish.
            const int32_t Chance = Kind.Skill < 0 ? 0 : 20 * Skill(Kind.Skill) + 30 * Skill(Kind.Skill + 1);
            const auto WishEntry = [&](size_t J) { return J < Person.Wish.size() ? Person.Wish[J] : 0; };
            if (Chance > 0) {
                const bool OnWish = RandomInt(100) < Chance;
                for (size_t J = 0; J < SelectKostums.size(); ++J) {
                    // A failed roll opens on offer 0, which may itself be the wish. At chance 50
                    // with six offers, the window therefore opens on the wish in about 50 + 50 / 6
                    // = 58 percent of cases.
                    SelectKostums[J].Current = OnWish ? WishEntry(J) : 0;
                }
            } else {
                // Without skills the opening offer is redrawn until it differs from the wish. When
                // there is a single offer it is the wish each time, so the limit of 101 draws is
                // what ends the loop.
                for (int32_t Draws = 1;; ++Draws) {
                    const int32_t First = RandomInt(static_cast<int32_t>(SelectKostums[0].Items.size()));
                    bool AllOnWish = true;
                    for (size_t J = 0; J < SelectKostums.size(); ++J) {
                        // One number drawn from part 0 is used for the whole set. It can lie past
                        // the end of a shorter part, which is why ChangeSelectKostums checks the
                        // range before drawing.
                        SelectKostums[J].Current = First;
                        AllOnWish = AllOnWish && First == WishEntry(J);
                    }
                    if (!AllOnWish || Draws >= 101) {
                        break;
                    }
                }
            }
        }

        // 6.
        ChoiceRating = 0;
        ChangeSelectKostums(PersonList, ZoneList);

        // 7. The window flies out of the zone to its place, and back into it on closing.
        const std::string Window = Kind.Window;
        if (!Window.empty()) {
            if (Zone.Type == ztKabinka) {
                SetVisible("WSelectOutfits_LPictureKostum3", true);
            }
            // Offset from the window's place to the zone's centre. A zone at (500, 200) of size
            // (100, 80) gives 500 + 50 - 400 = 150 and 200 + 40 - 300 = -60, so the window flies
            // from (150, -60) to (0, 0).
            const std::string X0 = std::to_string(Zone.PosPicture.X + Zone.Size.X / 2 - 400);
            const std::string Y0 = std::to_string(Zone.PosPicture.Y + Zone.Size.Y / 2 - 300);
            SetTemplatePath(WindowProperty(Window, "OpeningEffectName"),
                            " Path  (" + X0 + "," + Y0 + ") -- \"0.3\" (0,0); Ending Stop (0,0);");
            SetTemplatePath(WindowProperty(Window, "ClosingEffectName"), " Path  (0,0) -- \"0.3\" (" + X0 +
                                                                             "," + Y0 + "); Ending Stop (" +
                                                                             X0 + "," + Y0 + ");");
            // Shown after both paths are set, so that the opening effect runs with this zone's
            // path. Kinds without a window skip this block but still enter the Select state.
            ShowWindow(Window);
        }

        // 8.
        State = TGameState::Select;
    } catch (const std::exception&) {
        LogError("TGame.ShowSelect");
    }
}

// One number is drawn and repeated for each part. In a fitting room that makes the wish one of the
// complete outfits on offer, not a mix of several.
void TGame::GeneratePersSelect(tPerson& Person, int32_t Entry) {
    try {
        // An Entry outside the catalogue, including -1 turned into a huge size_t, throws here; the
        // error is logged and the old wish stays.
        const TKostum& Kostum = Kostums.at(static_cast<size_t>(Entry));
        const int32_t Offers =
            SelectKostums.empty() ? 0 : static_cast<int32_t>(SelectKostums[0].Items.size());
        const int32_t Wish = RandomInt(Offers);
        Person.Wish.assign(static_cast<size_t>(std::max(Kostum.PartCount, 0)), Wish);
    } catch (const std::exception&) {
        LogError("TGame.GeneratePersSelect");
    }
}

// Picks the lists by the same mode test that the other overload uses for its indices, so lists and
// indices belong together.
void TGame::ChangeSelectKostums() {
    if (IsDemo()) {
        ChangeSelectKostums(PersDemo, ZonesDemo);
    } else {
        ChangeSelectKostums(Persons, Zones);
    }
}

// Redraws the window and rates the current offers anew. A miss is rated by a random draw, so two
// calls with the same offers can differ; ConfirmChoice therefore books the stored ChoiceRating,
// which matches the coins last shown.
void TGame::ChangeSelectKostums(tPersonArr& PersonList, tZonesArr& ZoneList) {
    try {
        const int32_t PersIndex = IsDemo() ? SelectPersDemo : SelectPers;
        const int32_t ZoneIndex = IsDemo() ? SelectZoneDemo : SelectZone;
        // With nothing selected the index is -1, at() throws, and the call ends with a log entry.
        tPerson& Person = PersonList.at(static_cast<size_t>(PersIndex));
        const TZones& Zone = ZoneList.at(static_cast<size_t>(ZoneIndex));
        const TSelectKind Kind = SelectKind(Zone.Type);
        const std::string Window = Kind.Window;
        const TPoint B = Kind.Base;
        const bool Man = IsMan(Person);

        // 1, 2. The silhouette: the whole figure in a fitting room, a hand for gloves and jewellery.
        if (Zone.Type == ztKabinka) {
            ShowPicture("WSelectOutfits_LPictureKostum3", Man ? SiluetM : SiluetW,
                        (Man ? SiluetMPos.X : SiluetWPos.X) + B.X, (Man ? SiluetMPos.Y : SiluetWPos.Y) + B.Y);
        } else {
            // Hidden first because hats and glasses share this window with gloves and jewellery
            // but have no hand to show.
            SetVisible("WSelectHat_LPictureKostum3", false);
            if (Zone.Type == ztGlove || Zone.Type == ztBiju) {
                const bool Gloves = Zone.Type == ztGlove;
                SiluetHandM = Gloves ? "HandG_M.png" : "Hand_M.png";
                SiluetHandW = Gloves ? "HandG_W.png" : "Hand_W.png";
                // Jewellery moves the hand 193 to the right, and a man's glove hand is raised by
                // 7. For a man's gloves, with base (120, 100), the top is SiluetHandMPos.Y + 100 -
                // 7.
                const int32_t D = Gloves ? 0 : 193;
                const int32_t G = Gloves ? 7 : 0;
                SetVisible("WSelectHat_LPictureKostum3", true);
                if (Man) {
                    ShowPicture("WSelectHat_LPictureKostum3", SiluetHandM, D + SiluetHandMPos.X + B.X,
                                SiluetHandMPos.Y + B.Y - G);
                } else {
                    ShowPicture("WSelectHat_LPictureKostum3", SiluetHandW, D + SiluetHandWPos.X + B.X,
                                SiluetHandWPos.Y + B.Y);
                }
            }
        }

        // 3, 4. The parts' offers shown now, and how many of them are the wish.
        if (!Window.empty()) {
            // Clears both part pictures first, so a part without a valid offer does not keep the
            // picture of an earlier one.
            for (const char* Part : {"1", "2"}) {
                for (const char* Property : {"Picture", "MouseOverPicture", "MouseDownPicture"}) {
                    SetProp(Window + "_LPictureKostum" + Part, Property, "");
                }
            }
        }
        size_t Matches = 0;
        for (size_t J = 0; J < SelectKostums.size(); ++J) {
            const TSelectKostum& Part = SelectKostums[J];
            if (Part.Current >= 0 && static_cast<size_t>(Part.Current) < Part.Items.size() &&
                !Window.empty()) {
                const TSelectKostumItem& Item = Part.Items[static_cast<size_t>(Part.Current)];
                const std::string Control = Window + "_LPictureKostum" + std::to_string(J + 1);
                ShowPicture(Control, Item.Picture, Item.Pos.X + B.X, Item.Pos.Y + B.Y);
                SetProp(Control, "Width", std::to_string(Item.Size.X));
                SetProp(Control, "Height", std::to_string(Item.Size.Y));
            }
            // Counted outside the drawing block, so kinds without a window are rated too.
            if (J < Person.Wish.size() && Part.Current == Person.Wish[J]) {
                ++Matches;
            }
        }

        // 5. The wish rates 10, a partial match 5, and an offer that matches nothing 5, 3 or 0.
        int32_t Rating = 5;
        // With the wish {4, 4}, showing {4, 4} gives two matches and 10, and {4, 1} gives one
        // match and 5. Showing {0, 0} gives none, and the draw then leaves 5 or lowers it to 3 or
        // 0. A one-part item can only match fully or not at all.
        if (Matches == Person.Wish.size()) {
            Rating = 10;
        }
        if (Matches == 0) {
            const int32_t Outcome = RandomInt(3);
            if (Outcome == 0) {
                Rating = 3;
            } else if (Outcome == 1) {
                Rating = 0;
            }
        }
        ChoiceRating = Rating;

        // 6. Coins.
        if (!Window.empty()) {
            // TFBaks1 is lit for any rating; a rating of 0 adds no second coin control to it.
            SetVisible(Window + "_TFBaks1", true);
            if (Rating == 5) {
                SetVisible(Window + "_TFBaks3", true);
            } else if (Rating == 10) {
                SetVisible(Window + "_TFBaks4", true);
            } else if (Rating == 3) {
                SetVisible(Window + "_TFBaks2", true);
            }
        }

        // 7. The face.
        const TPersonType* Type =
            Person.PersType >= 0 && static_cast<size_t>(Person.PersType) < PersTypes.size()
                ? &PersTypes[static_cast<size_t>(Person.PersType)]
                : nullptr;
        // A face number outside 1 to 3 hides the control. At, when given, replaces the face's own
        // position; gloves and jewellery use it to place the face beside the hand picture.
        const auto ShowFace = [&](const std::string& Control, const TIndexedArray<TEmotion, 1, 3>& Faces,
                                  int32_t Number, const TPoint* At) {
            if (!TIndexedArray<TEmotion, 1, 3>::InRange(Number)) {
                SetVisible(Control, false);
                return;
            }
            const TEmotion& Face = Faces[Number];
            const TPoint Pos = At ? *At : Face.Pos;
            SetVisible(Control, true);
            ShowPicture(Control, Face.Picture, Pos.X + B.X, Pos.Y + B.Y);
        };
        if (Type && Zone.Type == ztKabinka) {
            ShowFace("WSelectOutfits_LPictureEmotion", Type->Emotions, Type->NumE, nullptr);
        } else if (Type && Zone.Type == ztHats) {
            ShowFace("WSelectHat_LPictureEmotionBig", Type->EmotionsBig, Type->NumEBig, nullptr);
        } else if (Type && Zone.Type == ztGlass) {
            ShowFace("WSelectHat_LPictureEmotionBig", Type->EmotionsBig_O, Type->NumEBig, nullptr);
        } else if (Type && (Zone.Type == ztGlove || Zone.Type == ztBiju)) {
            ShowFace("WSelectHat_LPictureEmotionBig", Type->EmotionsBig, Type->NumEBig,
                     &Type->PosEmotionsHand);
        } else {
            // Reached for other kinds of zone and also when PersType has no entry in PersTypes.
            SetVisible("WSelectOutfits_LPictureEmotion", false);
            SetVisible("WSelectHat_LPictureEmotionBig", false);
        }
    } catch (const std::exception&) {
        LogError("TGame.ChangeSelectKostums");
    }
}

// Books the current choice. The order matters: the reaction shifts TimeStart, and the patience
// test after it decides whether the customer is served.
void TGame::ConfirmChoice(bool HatWindow) {
    if (IsDemo() || !ChoiceOpen()) {
        return;
    }
    const std::string Window = HatWindow ? "WSelectHat" : "WSelectOutfits";
    tPerson& Person = Persons[static_cast<size_t>(SelectPers)];
    const TZones& Zone = Zones[static_cast<size_t>(SelectZone)];
    // Read once, so the record's name, the effect names and the time sums in this call agree on
    // one moment.
    const int64_t Now = FrameTime();

    // 2. The tutorial.
    if (!HatWindow && HintStep == 5) {
        ShowHints(4, 0, 0, -1, -1);
        HintStep = 6;
    }
    if (HatWindow && HintStep == 8) {
        HintStep = 9;
    }

    // 3.
    if (TopWindow() == Window && ZorGameEngine && ZorGameEngine->InterfaceEngine) {
        // HideTopModal closes whatever window is on top, hence the test that it is this one.
        ZorGameEngine->InterfaceEngine->HideTopModal();
    }
    State = TGameState::GamePlay;

    // 4. The record of the choice.
    const auto Shown = [&](size_t Part) {
        // Returns a copy of the offer shown for a part. A missing part or a Current out of range
        // gives KostumIndex -1, so a one-part outfit is still recorded, with -1 for its second
        // part.
        if (Part < SelectKostums.size()) {
            const TSelectKostum& Kostum = SelectKostums[Part];
            if (Kostum.Current >= 0 && static_cast<size_t>(Kostum.Current) < Kostum.Items.size()) {
                return Kostum.Items[static_cast<size_t>(Kostum.Current)];
            }
        }
        TSelectKostumItem None;
        None.KostumIndex = -1;
        return None;
    };
    const int32_t Rating = ChoiceRating;
    bool OutfitRow = !HatWindow;
    const int32_t Shop = Player.CurrentEpisod;
    // The range test comes first and guards the lookup in ShopGoods, whose shops run from 1 to 7.
    const bool HatsFirst = TIndexedArray<int, 1, 7>::InRange(Shop) && ShopGoods[Shop][1] == ztHats;
    if (!HatWindow) {
        TOutfitChoice Choice;
        Choice.Kostum0 = Shown(0).KostumIndex;
        Choice.Picture0 = Shown(0).PictureIndex;
        Choice.Kostum1 = Shown(1).KostumIndex;
        Choice.Picture1 = Shown(1).PictureIndex;
        Choice.PersType = Person.PersType;
        Choice.Rating = RatingCode(Rating);
        Choice.Name = "Kostums" + std::to_string(Now);
        Choice.Vip = Person.Vip;
        // The name stored with the customer is the link back to the record in
        // Player.OutfitChoices.
        Person.OutfitChoice = Choice.Name;
        Player.OutfitChoices.push_back(Choice);
    } else if (HatsFirst && Person.WantZone == ztHats) {
        // Where hats stand at index 1 of the shop's goods, a hat the customer wanted is recorded
        // as an outfit with just the first part set, and OutfitRow moves it to statistics row 1.
        TOutfitChoice Choice;
        Choice.Kostum0 = Shown(0).KostumIndex;
        Choice.Picture0 = Shown(0).PictureIndex;
        Choice.PersType = Person.PersType;
        Choice.Rating = RatingCode(Rating);
        Choice.Vip = Person.Vip;
        Player.OutfitChoices.push_back(Choice);
        OutfitRow = true;
    } else {
        TItemChoice Choice;
        Choice.Kostum = Shown(0).KostumIndex;
        Choice.Picture = Shown(0).PictureIndex;
        Choice.PersType = Person.PersType;
        Choice.Rating = RatingCode(Rating);
        Choice.Name = "Hats" + std::to_string(Now);
        Person.HatChoice = Choice.Name;
        Player.HatChoices.push_back(Choice);
    }

    // 5, 6.
    Person.TimeStart += Now - SelectOpenStart;
    // Glasses, gloves and jewellery are also entered as ztHats, because they share the hat window.
    Person.Orders.push_back(HatWindow ? ztHats : ztKabinka);

    // 7. The customer's reaction.
    Player.SelectStat[OutfitRow ? 1 : 2][RatingColumn(Rating)] += 1;
    const TPersonType* Type = Person.PersType >= 0 && static_cast<size_t>(Person.PersType) < PersTypes.size()
                                  ? &PersTypes[static_cast<size_t>(Person.PersType)]
                                  : nullptr;
    const int32_t HeadX = Person.X;
    // One picture height above Person.Y: with Y 400 and a height of 180, the effects start at 220.
    const int32_t HeadY = Person.Y - Person.PictureSize.Y;
    const std::string Stamp = std::to_string(Now);
    const auto Factor = [&] {
        // Also updates the PatienceFactor member, not just the return value. Round 3 with a step
        // of 0.05 gives 1 / 0.85, about 1.18; the floor of 0.1 limits the factor to 10 and keeps
        // the divisor above zero.
        PatienceFactor = 1.0;
        if (UltimateMode) {
            PatienceFactor = 1.0 / std::max(1.0 - Player.UltimateRound * PersTimeProcInUltimateMode, 0.1);
        }
        return PatienceFactor;
    };
    const int32_t TypeTime = Type ? Type->AllTime : 0;
    switch (Rating) {
    case 10: {
        PlaySound("GetHeart");
        PlaySound(Type ? Type->Luck : std::string(), Now + 500);
        StartEffect("efCustomerHeart+1_" + Stamp, "Coins", "efCustomerHeart+1.xml", Now + 500, HeadX, HeadY);
        StartEffect("efBaks4_" + Stamp, "Coins", "efBaks4.xml", Now + 500, HeadX, HeadY);
        const double F = Factor();
        // A later start means more patience: a type time of 60000 with factor 1 moves it by 19800.
        // Mood is read afterwards, so the hearts are judged on the new value.
        Person.TimeStart += Round(TypeTime / F * 33 / 100);
        const int32_t PersonMood = Mood(Person);
        // Hearts come back above 59 and 100 but are lost below 33 and 66 in the default case.
        // Between those limits the flags keep their value, so a small change of mood does not flip
        // them.
        if (PersonMood > 59) {
            Person.SecondHeartLost = false;
        }
        if (PersonMood > 100) {
            Person.ThirdHeartLost = false;
        }
        break;
    }
    case 5:
        PlaySound(Type ? Type->Normal : std::string());
        StartEffect("efBaks3_" + Stamp, "Coins", "efBaks3.xml", Now + 500, HeadX, HeadY);
        break;
    case 3:
        PlaySound(Type ? Type->Normal : std::string());
        StartEffect("efBaks2_" + Stamp, "Coins", "efBaks2.xml", Now + 500, HeadX, HeadY);
        break;
    // Takes a rating of 0. The start moves back by 16 percent of the type time, 9600 for 60000 at
    // factor 1, so the customer runs out of patience sooner.
    default: {
        PlaySound(Type ? Type->Bad : std::string());
        StartEffect("efCustomerHeart-05_" + Stamp, "Coins", "efCustomerHeart-05.xml", Now + 500, HeadX,
                    HeadY);
        const double F = Factor();
        Person.TimeStart -= Round(TypeTime / F * 16 / 100);
        const int32_t PersonMood = Mood(Person);
        if (PersonMood < 33) {
            Person.SecondHeartLost = true;
        }
        if (PersonMood < 66) {
            Person.ThirdHeartLost = true;
        }
        break;
    }
    }

    // 8. Service, unless the customer's patience ran out meanwhile (a lesson that holds
    // patience still does not count as waiting).
    if (Now - Person.TimeStart - HeldWait(Person, Now) < Person.AllTime) {
        // Because the test follows the reaction, a 10 can still save a customer who was out of
        // time, and a 0 can lose one. In the latter case nothing is billed, but the record and
        // statistics stay.
        Person.Bill += Zone.Money;
        Person.WaitJen = false;
        Person.InZone = true;
        MovePers(Person, Zone.PosPers, Zone.PosPersIn, Person.ZoneID, InPoints, InLines, 1, 6, {});
    }

    // 9.
    StopEffect(Person.PictogramEffect, "Coins");
    // Cleared after the stop, which needs the name to find the effect.
    Person.PictogramEffect.clear();

    // 10. The chosen item goes onto the customer.
    if (HatWindow) {
        Person.HatPicture = SelectKostums.empty() ? 0 : SelectKostums[0].Current;
        // Stays -1 when nothing was on offer; otherwise the loop below takes the first entry of
        // the same type that serves this customer type and shop.
        Person.HatKostum = -1;
        const int32_t Entry = Shown(0).KostumIndex;
        if (Entry >= 0 && static_cast<size_t>(Entry) < Kostums.size()) {
            const int32_t ItemType = Kostums[static_cast<size_t>(Entry)].Type;
            for (size_t K = 0; K < Kostums.size(); ++K) {
                if (Kostums[K].Type == ItemType && IntegerInArray(Person.PersType, Kostums[K].PersIndices) &&
                    IntegerInArray(Shop, Kostums[K].Shops)) {
                    Person.HatKostum = static_cast<int32_t>(K);
                    break;
                }
            }
        }
    }

    // 11.
    SelectPers = -1;
    // The selection has been released by now, so the next queued action starts with no choice
    // open.
    if (!JenActionList.empty()) {
        ActionJen(JenActionList.front().ZoneIndex);
    }
}

// Footwear has no window and no rating: the confirmation counts in one fixed statistics cell,
// causes no reaction and bills without the patience test of ConfirmChoice.
void TGame::ConfirmFootwear() {
    if (IsDemo() || !ChoiceOpen()) {
        return;
    }
    tPerson& Person = Persons[static_cast<size_t>(SelectPers)];
    const TZones& Zone = Zones[static_cast<size_t>(SelectZone)];
    const int64_t Now = FrameTime();

    Player.SelectStat[3][1] += 1;
    State = TGameState::GamePlay;

    // The record: the shown offer's entry and a picture drawn at random; -1 and 0 when no
    // entry fitted.
    TItemChoice Choice;
    Choice.Kostum = -1;
    Choice.Picture = 0;
    if (!SelectKostums.empty() && !SelectKostums[0].Items.empty()) {
        const TSelectKostum& Part = SelectKostums[0];
        // The list is known not to be empty here, so the upper bound is at least 0, as std::clamp
        // requires.
        const size_t Current = static_cast<size_t>(
            std::clamp<int32_t>(Part.Current, 0, static_cast<int32_t>(Part.Items.size()) - 1));
        Choice.Kostum = Part.Items[Current].KostumIndex;
        // Footwear items are listed in picture order, so a random position in the list is a valid
        // picture index.
        Choice.Picture = RandomInt(static_cast<int32_t>(Part.Items.size()));
    }
    Choice.Name = "Foots" + std::to_string(Now);
    Person.FootChoice = Choice.Name;
    Player.FootChoices.push_back(Choice);

    Person.Orders.push_back(ztFootWears);
    Person.Bill += Zone.Money;
    Person.WaitJen = false;
    Person.InZone = true;
    MovePers(Person, Zone.PosPers, Zone.PosPersIn, Person.ZoneID, InPoints, InLines, 1, 6, {});
    // Hands back the time spent choosing: opened at 10000 and confirmed at 14000, the start moves
    // 4000 later and the waiting time is the same as at opening.
    Person.TimeStart += Now - SelectOpenStart;

    StopEffect(Person.PictogramEffect, "Coins");
    Person.PictogramEffect.clear();
    SelectPers = -1;
    if (!JenActionList.empty()) {
        ActionJen(JenActionList.front().ZoneIndex);
    }
}

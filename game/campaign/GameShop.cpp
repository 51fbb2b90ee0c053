/*
 * Builds the upgrade shop screen and its nine slots. ShowShop renews the effect lists, has
 * FillShop rebuild the picture and opens the window. FillShop paints the scene through the Zoom1
 * and Zoom2 surfaces, collects the zones on sale in ShopItems, starts their effects and ends with
 * FillShopItems, which walks Zones again to fill the slots. The two passes meet through the
 * picture name, "P_" plus the zone's picture: FillShopItems finds the ShopItems entry by it and
 * writes the slot number back, so both must form the name alike.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"

#include <algorithm>
#include <stdexcept>

// The upgrade shop on the game object: the screen with the plan of the player's own shop,
// the list of upgrades on sale, their stars and recommendation, and the nine slots.

using namespace LevelServices;

namespace {

bool Owns(const TIntegers& Upgrades, int32_t ID) {
    return std::find(Upgrades.begin(), Upgrades.end(), ID) != Upgrades.end();
}

// The slot picture: the source zoomed to fit 80 x 120 about the centre of a surface of the
// source's size.
void MakeSlotPicture(const std::string& Name, const std::string& Source) {
    TZorSurfaceEngine* Engine = Surfaces();
    if (!Engine) {
        return;
    }
    // An old surface goes before the size test, so a source without a size leaves nothing under
    // Name, not a stale picture.
    if (Engine->GetSurfaceIndex(Name) >= 0) {
        Engine->DeleteSurface(Name);
    }
    const TPoint Size = PictureSize(Source);
    if (Size.X <= 0 || Size.Y <= 0) {
        return;
    }
    Engine->CreateSurface(Name, Size.X, Size.Y, "", 0, true, 0);
    // Zoom starts at 1.0 and can only shrink, so a small picture is never enlarged. A 100 x 300
    // source gets 80 / 100 = 0.8 for its width, then min(0.8, 120 / 300) = 0.4.
    double Zoom = 1.0;
    if (Size.X > 80) {
        Zoom = 80.0 / Size.X;
    }
    if (Size.Y > 120) {
        Zoom = std::min(Zoom, 120.0 / Size.Y);
    }
    Engine->RotoZoomSurface(Source, Name, 0, Zoom, true, true);
}

// The star template of a zone type and how far above the centre it shows.
void StarOf(tZoneTypes Type, std::string& Template, int32_t& Up) {
    Template = "efStarsOnCleaning.xml";
    Up = 0;
    switch (Type) {
    case ztBegin:
        // The begin zone keeps the cleaning template and only moves its star 30 higher.
        Up = 30;
        break;
    case ztKabinka:
        Template = "efStarsOnClothes.xml";
        break;
    case ztFootWears:
    case ztBags:
        Template = "efStarsOnFoot.xml";
        Up = 10;
        break;
    case ztHats:
    case ztGlass:
    case ztGlove:
    case ztBiju:
        Template = "efStarsOnHat.xml";
        break;
    default:
        break;
    }
}

std::string Property(const std::string& Object, const std::string& Name) {
    const TZorInterfaceEngine* Engine = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
    return Engine ? Engine->GetObjectValue(Object, Name).AsString() : std::string();
}

// Builds a control name of the shop window: kind "LPrice", slot 3 and tail "Count" give
// "WShopUpgrade_LPrice3Count".
std::string Slot(const char* Kind, int32_t N, const char* Tail = "") {
    return std::string("WShopUpgrade_") + Kind + std::to_string(N) + Tail;
}

} // namespace

void TGame::LoadUpgrades(const std::string& FileName) {
    // The upgrades are the zones of the scene that are for sale; there is nothing to read.
}

TPoint TGame::ShopItemCentre(const TShopItem& Item) {
    // ZoneIndex is a position in Zones, not an ID, so an item is good only while Zones keeps its
    // order; at() throws on a position out of range.
    const TZones& Zone = Zones.at(static_cast<size_t>(Item.ZoneIndex));
    const TPoint Size = PictureSize(Item.PlanPicture);
    // Half the picture at the plan's 0.8 scale is 0.4 of its size, and 160 and -25 are where
    // FillShop puts the scene's origin. A 50 x 100 picture at (100, 200) has its centre at 80 + 20
    // + 160 = 260 and 160 + 40 - 25 = 175.
    return TPoint{Round(0.8 * Zone.PosPicture.X + 0.4 * Size.X) + 160,
                  Round(0.8 * Zone.PosPicture.Y + 0.4 * Size.Y) - 25};
}

bool TGame::ShopItemHit(const TShopItem& Item, const TPoint& Pos) {
    const TPoint C = ShopItemCentre(Item);
    const TPoint Size = PictureSize(Item.PlanPicture);
    // The hit box reaches a third of the unscaled picture to each side of the centre, edges
    // included: a 90 wide picture answers from 30 left to 30 right.
    return Pos.X >= C.X - Size.X / 3 && Pos.X <= C.X + Size.X / 3 && Pos.Y >= C.Y - Size.Y / 3 &&
           Pos.Y <= C.Y + Size.Y / 3;
}

void TGame::ShowShop() {
    try {
        // Both lists are renewed before FillShop, which starts its stars in "Coins" and its
        // recommendation in "High" and skips a star that already runs.
        RenewEffectList("High");
        RenewEffectList("Coins");
        FillShop(true);
        // FillShop catches its own exceptions, so the shop still opens after a failure there.
        State = TGameState::Shop;
        if (ZorGameEngine && ZorGameEngine->InterfaceEngine) {
            ZorGameEngine->InterfaceEngine->HideModalList();
        }
        ShowWindow("WShopUpgrade");
        if (Player.CurrentEpisod == 1 && Player.CurrentLevel == 2) {
            ShowHints(19, 0, 0, 0, 0);
            HintStep = 120;
        }
    } catch (const std::exception&) {
        LogError("TGame.ShowShop");
    }
}

void TGame::FillShop(bool WithItems) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        Engine->FillSurfaceByValue("BackGround", 0);
        // The work surfaces are made anew each time, so nothing of an earlier plan shows through
        // where a picture is missing.
        for (const char* Name : {"Zoom1", "Zoom2"}) {
            if (Engine->GetSurfaceIndex(Name) >= 0) {
                Engine->DeleteSurface(Name);
            }
            Engine->CreateSurface(Name, 800, 600, "", 0, true, 255);
            Engine->FillAlphaChannelByValue(Name, 255, nullptr);
        }
        // The reset runs for a plain repaint as well, so no hover mark outlives the picture it was
        // drawn for.
        for (TZones& Zone : Zones) {
            Zone.Dirty = false;
            Zone.Busy = false;
            Zone.ShopHover = false;
            Zone.PaketsPictures.clear();
        }
        if (SurfaceExists(BackPicture)) {
            Engine->Draw(BackPicture, "Zoom1", 0, 0, 255);
        }
        if (Player.CurrentEpisod == 4) {
            // The glass goes on after the background and before the lift, doors and pictures,
            // which therefore lie over it.
            LoadPicture("Shop4BackGlass.png");
            if (SurfaceExists("Shop4BackGlass.png")) {
                Engine->Draw("Shop4BackGlass.png", "Zoom1", 0, 74, 255);
            }
        }
        // The lift, the doors and the scene's pictures belong to the plan, not to the frame.
        DrawLift("Zoom1");
        DrawDoor("Zoom1");
        DrawPictures("Zoom1", Pictures);
        // Zooming 800 x 600 by 0.8 about the centre leaves margins of 80 and 60. Drawn at (80,
        // -85), the scene's origin lands at (160, -25), the offsets in ShopItemCentre; change
        // these numbers together.
        Engine->RotoZoomSurface("Zoom1", "Zoom2", 0, 0.8, true, true);
        Engine->Draw("Zoom2", "BackGround", 80, -85, 255);
        // The frame is drawn last so that it lies over the edges of the plan.
        LoadPicture("ShopUpgrade.png");
        if (SurfaceExists("ShopUpgrade.png")) {
            Engine->Draw("ShopUpgrade.png", "BackGround", 0, 0, 255);
        }

        // Without items only the picture and the money caption are refreshed; ShopItems, the
        // effects and the slots stay as they were.
        if (WithItems) {
            const int64_t Now = FrameTime();
            ShopItems.clear();
            for (size_t I = 0; I < Zones.size(); ++I) {
                TZones& Zone = Zones[I];
                if (!Zone.Buy || Owns(Player.Upgrades, Zone.ID)) {
                    continue;
                }
                // A zone with an empty AfterZone passes at once, since all_of is true for an empty
                // list; otherwise every zone named there must be owned.
                const bool Ready = std::all_of(Zone.AfterZone.begin(), Zone.AfterZone.end(),
                                               [this](int32_t ID) { return Owns(Player.Upgrades, ID); });
                if (!Ready) {
                    continue;
                }
                TShopItem Item;
                Item.ZoneIndex = static_cast<int32_t>(I);
                Item.Picture = "P_" + Zone.Picture;
                // A charlady starts with slot 9 and other items with 0, meaning no slot yet;
                // FillShopItems replaces the number when it places the item.
                Item.Slot = Zone.Picture.find("Charlady") != std::string::npos ? 9 : 0;
                MakeSlotPicture(Item.Picture, Zone.Picture);
                Zone.PictureShop = Item.Picture;
                Item.PlanPicture = Zone.ScaledPicture;
                ShopItems.push_back(Item);

                // The zone's position in the name gives each zone its own star, which EffectRuns
                // can find again on the next fill.
                const std::string Star = "efStarInShop" + std::to_string(I);
                // A star needs a price the player can pay, equality included. The limit of 201
                // keeps the higher charlady grades, 202 and 203, without one.
                if ((!Zone.UnVisibleIfZone.empty() || Zone.ID == 152) && Zone.ID <= 201 &&
                    Zone.Cost <= Player.CurrentCoins && !EffectRuns(Star, "Coins")) {
                    std::string Template;
                    int32_t Up = 0;
                    StarOf(Zone.Type, Template, Up);
                    const TPoint C = ShopItemCentre(Item);
                    StartEffect(Star, "Coins", Template, Now, C.X, C.Y - Up);
                }
            }
            ShopFirstItem = 0;
            // A screen rebuilt without renewing its lists keeps a single recommendation.
            StopEffect("efRecommended.xml", "High");
            bool Recommended = false;
            // Recommendation is in order of preference: the first ID found on sale gets the only
            // mark. With 5 and 8 listed and only 8 on sale, 8 gets it. The flag is needed because
            // the inner break leaves only the inner loop.
            for (int32_t ID : Recommendation) {
                for (const TShopItem& Item : ShopItems) {
                    if (Zones[static_cast<size_t>(Item.ZoneIndex)].ID == ID) {
                        const TPoint C = ShopItemCentre(Item);
                        StartEffect("efRecommended.xml", "High", "efRecommended.xml", Now, C.X, C.Y - 10);
                        Recommended = true;
                        break;
                    }
                }
                if (Recommended) {
                    break;
                }
            }
            // Must follow the filling of ShopItems, which decides which slots are bright and
            // receives the slot numbers.
            FillShopItems();
            if (ZorGameEngine) {
                ZorGameEngine->SetVisible_BArrow();
            }
        }
        SetProp("WShopUpgrade_LTotalMoneyCount", "Caption", std::to_string(Player.CurrentCoins));
    } catch (const std::exception&) {
        LogError("TGame.FillShop");
    }
}

void TGame::FillShopItems() {
    try {
        // All nine slots are emptied first, because the loop below may fill fewer and would leave
        // old upgrades in the rest.
        for (int32_t N = 1; N <= 9; ++N) {
            for (const char* Property : {"Picture", "MouseOverPicture", "MouseDownPicture"}) {
                SetProp(Slot("LUpgrade", N), Property, "");
            }
            SetProp(Slot("LPrice", N, "Count"), "Caption", "");
            SetProp(Slot("LPrice", N), "Caption", "");
            SetProp(Slot("LUpgrade", N), "SoundMouseMove", "");
            // A slot without an upgrade shows neither its card nor an empty price plate.
            SetProp(Slot("LPrice", N), "Visible", "False");
            SetProp(Slot("LCard", N), "Visible", "False");
        }
        LoadPicture("Shop_Place_In_Shop.png");

        int32_t P = 1;
        // P is the next free slot and moves on only when a zone takes it, so skipped zones leave
        // no gaps.
        for (size_t I = 0; I < Zones.size() && P <= 9; ++I) {
            TZones& Zone = Zones[I];
            if (!Zone.Buy) {
                continue;
            }
            Zone.PictureShop = "P_" + Zone.Picture;
            // Zones 151 and 152 take turns: 151 is listed until it is owned, 152 from then on.
            if ((Zone.ID == 152 && !Owns(Player.Upgrades, 151)) ||
                (Zone.ID == 151 && Owns(Player.Upgrades, 151))) {
                continue;
            }
            // The charlady's higher grades are offered through the slot of the first grade,
            // which shows the next grade to hire; they take no slot of their own.
            if ((Zone.ID == 202 || Zone.ID == 203) && ZoneByID(Zones, 201)) {
                continue;
            }
            bool Shown = false;
            // Zones with the same picture share one slot, and the first in Zones takes it. The
            // check reads back the pictures already set in the slots before P.
            for (int32_t K = 1; K < P; ++K) {
                if (Property(Slot("LUpgrade", K), "Picture") == Zone.PictureShop) {
                    Shown = true;
                }
            }
            if (Shown) {
                continue;
            }
            // The begin zone's slot shows a common picture, yet the surface keeps the zone's own
            // name, so the search in ShopItems still finds it.
            MakeSlotPicture(Zone.PictureShop, Zone.Type == ztBegin ? "Shop_Place_In_Shop.png" : Zone.Picture);

            int32_t Price = Zone.Cost;
            std::string Picture = Zone.PictureShop;
            if (Zone.ID == 201) {
                // The pairs run upwards, so the last owned grade decides: with 201 owned the slot
                // offers 202, with 202 owned it offers 203.
                for (const auto& [Owned, Next] : {std::pair{201, 202}, std::pair{202, 203}}) {
                    if (!Owns(Player.Upgrades, Owned)) {
                        continue;
                    }
                    if (const TZones* Grade = ZoneByID(Zones, Next)) {
                        Price = Grade->Cost;
                        // A grade standing later in Zones may have no PictureShop yet, so its name
                        // is formed here in the same way.
                        Picture = Grade->PictureShop.empty() ? "P_" + Grade->Picture : Grade->PictureShop;
                        MakeSlotPicture(Picture, Grade->Picture);
                    }
                }
            }
            for (const char* Property : {"Picture", "MouseOverPicture", "MouseDownPicture"}) {
                SetProp(Slot("LUpgrade", P), Property, Picture);
            }
            SetProp(Slot("LPrice", P), "Visible", "True");
            SetProp(Slot("LCard", P), "Visible", "True");
            SetProp(Slot("LPrice", P, "Count"), "Caption", std::to_string(Price));
            SetProp(Slot("LUpgrade", P), "SoundMouseMove", "OnItemInShop.ogg");
            SetProp(Slot("LPrice", P), "Enabled", Player.CurrentCoins >= Price ? "true" : "false");

            // An upgrade missing from ShopItems is owned or still waits for its AfterZone, and its
            // slot is dimmed. Picture is compared, not the zone, so the charlady's slot finds the
            // grade it offers.
            const auto Offered =
                std::find_if(ShopItems.begin(), ShopItems.end(),
                             [&Picture](const TShopItem& Item) { return Item.Picture == Picture; });
            // The first charlady's slot stays bright even while her next grade is not on sale.
            const bool Charlady =
                Zone.PictureShop == "P_Charlady_1.png" || Zone.PictureShop == "P_CharladyO_1.png";
            // Every charlady hired: her slot stays, dimmed, wherever it stands.
            const bool AllHired = (P == 9 || Zone.ID == 201) && Owns(Player.Upgrades, 203);
            if (AllHired || (Offered == ShopItems.end() && !Charlady)) {
                SetProp(Slot("LUpgrade", P), "PictureAlpha", "38");
                SetProp(Slot("LPrice", P), "PictureAlpha", "77");
                SetProp(Slot("LPrice", P, "Count"), "Caption", " ");
            } else {
                SetProp(Slot("LUpgrade", P), "PictureAlpha", "255");
                SetProp(Slot("LPrice", P), "PictureAlpha", "255");
                if (Offered != ShopItems.end()) {
                    // Ties the item on the plan to its slot, numbered from 1 to 9.
                    Offered->Slot = P;
                }
            }
            ++P;
        }
    } catch (const std::exception&) {
        LogError("TGame.FillShopItems");
    }
}

/*
 * Runs the upgrade shop of the main form: it draws the shop frame, answers presses on items and
 * turns a confirmed purchase into an owned zone. A press or a slot label ends in one shared
 * routine that stores ShopSelectedItem and opens WBuyQuestion, and the buy handler later reads
 * that index back. Game->ShopItems points into Game->Zones through ZoneIndex, while
 * Player.Upgrades holds the owned zone IDs from which the frame derives what is installed.
 * Handlers that do work catch std::exception and log their own name, so a failed step ends that
 * handler but keeps the changes already made. RegisterShopRoutines binds the handlers to their
 * names.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXBase.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <stdexcept>

// The main form's routines of the upgrade shop: the slots, the question window, paging,
// leaving for the level and the state Shop's frame, tick and presses.

namespace {

// Plain linear membership test. It serves for zone IDs in Upgrades and UnVisibleIfZone, and in the
// frame routine also for the Hidden list, which holds zone indexes instead, so the two kinds of
// number must not be mixed.
bool Owns(const TIntegers& Upgrades, int32_t ID) {
    return std::find(Upgrades.begin(), Upgrades.end(), ID) != Upgrades.end();
}

// The picture place of the buy question.
constexpr int32_t kQuestionPictureWidth = 100;
constexpr int32_t kQuestionPictureHeight = 150;

// Gives the time function "FPath" of an effect template the path script; nothing when the
// template or its function is not there.
void SetTemplatePath(TZorSurfaceEngine& Engine, const std::string& Template, const std::string& Script) {
    if (Template.empty()) {
        return;
    }
    TZorParticleEffect* Effect = Engine.FindEffect(Template);
    const int32_t Index = Effect ? Effect->GetFunctionIndex("FPath") : -1;
    // A negative index skips GetFunction, and a function of another type gives null from the cast,
    // so in both cases the template is left as it was.
    auto* Path = Index >= 0 ? dynamic_cast<TZorPiecewiseFunc*>(Effect->GetFunction(Index)) : nullptr;
    if (Path) {
        // The old script is cleared first because the same template gets a new path each time the
        // question is opened or an item is bought.
        Path->Clear();
        Path->SetScript(Script);
    }
}

// The item's picture for the buy question, as large as the question's picture place allows
// and at most twice its own size; the slot picture when the source is missing.
std::string QuestionPicture(TZorSurfaceEngine& Engine, const TZones& Zone, const TShopItem& Item) {
    // A zone of type ztBegin shows the common place picture, but the surface made below is still
    // named after Zone.Picture.
    const std::string Source = Zone.Type == ztBegin ? "Shop_Place_In_Shop.png" : Zone.Picture;
    TPoint Size;
    Engine.GetSurfaceSize(Source, Size);
    if (Size.X <= 0 || Size.Y <= 0) {
        return Item.Picture;
    }
    const std::string Name = "Q_" + Zone.Picture;
    // The name is the same each time this zone is offered, so the surface left from the last time
    // is removed before a new one is created under it.
    if (Engine.GetSurfaceIndex(Name) >= 0) {
        Engine.DeleteSurface(Name);
    }
    Engine.CreateSurface(Name, kQuestionPictureWidth, kQuestionPictureHeight, "", 0, true, 0);
    // Taking 4 off each side length leaves 96 by 146 for the picture, and the smallest factor wins
    // so that both sides fit. A 64 by 64 source gets min(2, 1.5, 2.28) = 1.5 and becomes 96 by 96;
    // a 40 by 40 source stops at the limit of 2 and becomes 80 by 80.
    const double Zoom =
        std::min({2.0, (kQuestionPictureWidth - 4.0) / Size.X, (kQuestionPictureHeight - 4.0) / Size.Y});
    Engine.RotoZoomSurface(Source, Name, 0, Zoom, true, true);
    return Name;
}

// Builds a path of one segment that then stays at its end. From (100,-50) to (0,0) the text holds
// (100,-50) -- "0.3" (0,0) followed by Ending Stop (0,0), so the target is written twice and must
// be the same in both places.
std::string PathScript(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) {
    const std::string To = "(" + std::to_string(ToX) + "," + std::to_string(ToY) + ")";
    return " Path  (" + std::to_string(FromX) + "," + std::to_string(FromY) + ") -- \"0.3\" " + To +
           "; Ending Stop " + To + ";";
}

} // namespace

// Opens the buy question for one item. With FromLabel set, Number is a slot and the item is found
// by its Slot field; otherwise Number is a place counted from 1 at ShopFirstItem, which is how
// _MouseDown_Shop passes an item it has hit.
void TZorGameEngine::WShopUpgrade_LUpgrade_MouseUp(int32_t Number, bool FromLabel) {
    try {
        const int32_t Count = static_cast<int32_t>(Game->ShopItems.size());
        int32_t Index = 0;
        if (FromLabel) {
            const std::string Label = "WShopUpgrade_LUpgrade" + std::to_string(Number);
            // The alpha is compared as text, so a slot whose picture is at anything but 255
            // ignores the click.
            if (InterfaceEngine->GetObjectValue(Label, "PictureAlpha").AsString() != "255") {
                return;
            }
            const auto Carrier =
                std::find_if(Game->ShopItems.begin(), Game->ShopItems.end(),
                             [Number](const TShopItem& Item) { return Item.Slot == Number; });
            // A slot that no item carries opens nothing: an index past the list would
            // otherwise wrap round to an unrelated item.
            if (Carrier == Game->ShopItems.end()) {
                return;
            }
            Index = static_cast<int32_t>(Carrier - Game->ShopItems.begin());
        } else {
            Index = Game->ShopFirstItem + Number - 1;
        }
        if (Index >= Count) {
            // The list is treated as a ring once it has seven items or more. With 10 items,
            // ShopFirstItem 7 and Number 5, the index is 11 and wraps to 1. A shorter list does
            // not wrap, so a number past its end opens nothing.
            if (Count < 7) {
                return;
            }
            Index -= Count;
        }
        // One subtraction handles a single turn round the ring only; a negative index or one still
        // too large is refused before it is used on the vector.
        if (Index < 0 || Index >= Count) {
            return;
        }
        // WBuyQuestion_BBuy_MouseUp buys whatever this index names, so it has to be set before the
        // question is shown.
        Game->ShopSelectedItem = Index;
        const TShopItem& Item = Game->ShopItems[static_cast<size_t>(Index)];
        const TZones& Zone = Game->Zones.at(static_cast<size_t>(Item.ZoneIndex));
        // Zones 201 to 203 are hired rather than bought. Only the caption and the button differ,
        // since the hire handler passes straight on to the buy handler.
        const bool Hire = Zone.ID >= 201 && Zone.ID <= 203;
        LevelServices::SetVisible("WBuyQuestion_LCaptionBuy", !Hire);
        LevelServices::SetVisible("WBuyQuestion_BBuy", !Hire);
        LevelServices::SetVisible("WBuyQuestion_LCaptionHire", Hire);
        LevelServices::SetVisible("WBuyQuestion_BHire", Hire);
        const std::string Picture = QuestionPicture(*SurfaceEngine, Zone, Item);
        // The label has a separate picture for each pointer state; setting all three keeps the
        // item's picture in place when the pointer moves over it or presses it.
        for (const char* Property : {"Picture", "MouseOverPicture", "MouseDownPicture"}) {
            InterfaceEngine->SetObjectProperty("WBuyQuestion_LUpgradePic", Property, Picture);
        }
        InterfaceEngine->SetObjectProperty("WBuyQuestion_LPriceCount", "Caption", std::to_string(Zone.Cost));
        // The question describes the item it offers, whether or not the pointer still rests on it.
        const std::string Description =
            !Zone.ShopCaption.empty() && InterfaceEngine->GetObjectByName(Zone.ShopCaption)
                ? LevelServices::Caption(Zone.ShopCaption)
                : LevelServices::Caption("WShopUpgrade_RLItemsDescriptions");
        InterfaceEngine->SetObjectProperty("WBuyQuestion_LUpgradeDescription", "Caption", Description);

        if (const TZorForm* Question =
                dynamic_cast<TZorForm*>(InterfaceEngine->GetObjectByName("WBuyQuestion"))) {
            // The path is given as an offset from the point (400, 300). With the pointer at (500,
            // 250) the offset is (100, -50): the opening path runs from there to (0, 0) and the
            // closing path runs back. Both depend on this click, so they are written anew before
            // the window is shown.
            const int32_t DX = MousePos.X - 400;
            const int32_t DY = MousePos.Y - 300;
            SetTemplatePath(*SurfaceEngine, Question->OpeningEffectName, PathScript(DX, DY, 0, 0));
            SetTemplatePath(*SurfaceEngine, Question->ClosingEffectName, PathScript(0, 0, DX, DY));
        }
        InterfaceEngine->ShowModal("WBuyQuestion");
        // A price equal to the coins still counts as affordable and leaves 0 after the purchase.
        const std::string Enabled = Zone.Cost <= Game->Player.CurrentCoins ? "true" : "false";
        InterfaceEngine->SetObjectProperty("WBuyQuestion_BBuy", "Enabled", Enabled);
        InterfaceEngine->SetObjectProperty("WBuyQuestion_BHire", "Enabled", Enabled);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WShopUpgrade_LUpgrade_MouseUp (" + std::to_string(Number) + ")");
    }
}

void TZorGameEngine::WShopUpgrade_LUpgrade1_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(1, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade2_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(2, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade3_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(3, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade4_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(4, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade5_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(5, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade6_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(6, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade7_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(7, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade8_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(8, true);
}
void TZorGameEngine::WShopUpgrade_LUpgrade9_MouseUp() {
    WShopUpgrade_LUpgrade_MouseUp(9, true);
}

// Carries out the purchase of ShopSelectedItem, for the buy and the hire button alike. The index
// is checked again because it was stored by an earlier event.
void TZorGameEngine::WBuyQuestion_BBuy_MouseUp() {
    try {
        const int32_t Index = Game->ShopSelectedItem;
        if (Index < 0 || static_cast<size_t>(Index) >= Game->ShopItems.size()) {
            return;
        }
        // The item is copied so that it stays usable whatever the calls below do to ShopItems,
        // whereas the zone is a reference because Installed has to be written into the list
        // itself.
        const TShopItem Item = Game->ShopItems[static_cast<size_t>(Index)];
        TZones& Zone = Game->Zones.at(static_cast<size_t>(Item.ZoneIndex));
        // The buttons are disabled when the money does not suffice; refusing here as well
        // keeps the saved money from going below zero.
        if (Zone.Cost > Game->Player.CurrentCoins) {
            return;
        }
        LevelServices::RenewEffectList("Coins");
        LevelServices::RenewEffectList("High");
        // Ownership and payment are both changed before SavePlayer, so the save does not see one
        // without the other.
        Game->Player.Upgrades.push_back(Zone.ID);
        Zone.Installed = true;
        Game->Player.CurrentCoins -= Zone.Cost;
        SavePlayer();

        const TPoint C = Game->ShopItemCentre(Item);
        // The time is part of the effect names, so effects of purchases made at different times do
        // not share a name in the "Coins" list.
        const std::string Time = std::to_string(CurrentTime);
        // The star, the sparkle and the sound share one start, 500 after the current time, so that
        // they come together and not at the moment of the click.
        const int64_t Start = CurrentTime + 500;
        LevelServices::StartEffect("WBuyQuestion_BBuy_MouseUp_" + Time, "Coins", "efShopUpgrItemStar.xml",
                                   Start, C.X, C.Y);
        LevelServices::StartEffect("efSparkle_" + Time, "Coins", "efSparkle.xml", Start, C.X, C.Y);
        LevelServices::SetEffectResource("efSparkle_" + Time, "Coins", "Picture", Item.PlanPicture);
        // The closing path set when the question opened led back to the click. It is replaced
        // before HideTopModal so that it ends at the bought item: a centre of (460, 210) gives the
        // offset (60, -90).
        if (const TZorForm* Question =
                dynamic_cast<TZorForm*>(InterfaceEngine->GetObjectByName("WBuyQuestion"))) {
            SetTemplatePath(*SurfaceEngine, Question->ClosingEffectName,
                            PathScript(0, 0, C.X - 400, C.Y - 300));
        }
        LevelServices::PlaySound("ItemInShopShow", Start);
        // The shop is refilled only after the last use of the item's centre and picture.
        Game->FillShop(true);
        InterfaceEngine->HideTopModal();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WBuyQuestion_BBuy_MouseUp");
    }
}

void TZorGameEngine::WBuyQuestion_BHire_MouseUp() {
    WBuyQuestion_BBuy_MouseUp();
}

// Leaves the closing path as it was set on opening, so it ends at the point where the pointer was
// then. Neither the coins nor the upgrades are touched.
void TZorGameEngine::WBuyQuestion_BCancel_MouseUp() {
    try {
        InterfaceEngine->HideTopModal();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WBuyQuestion_BCancel_MouseUp");
    }
}

void TZorGameEngine::WNotEnoughMoney_BOk_MouseUp() {
    try {
        InterfaceEngine->HideTopModal();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WNotEnoughMoney_BOk_MouseUp");
    }
}

void TZorGameEngine::WShopUpgrade_BArrowLeft_MouseUp() {
    try {
        // With seven items or fewer the arrows do nothing. Going left from 0 makes ShopFirstItem
        // -1, and FillShopItems is called with that value, as no wrapping is done here. The mouse
        // wheel pages through this handler too.
        if (Game->ShopItems.size() > 7) {
            --Game->ShopFirstItem;
            Game->FillShopItems();
            SetVisible_BArrow();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WShopUpgrade_BArrowLeft_MouseUp");
    }
}

void TZorGameEngine::WShopUpgrade_BArrowRight_MouseUp() {
    try {
        if (Game->ShopItems.size() > 7) {
            ++Game->ShopFirstItem;
            Game->FillShopItems();
            SetVisible_BArrow();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WShopUpgrade_BArrowRight_MouseUp");
    }
}

void TZorGameEngine::SetVisible_BArrow() {
    // The window file decides whether the arrows show.
}

// Fades from the shop to the level. The picture of the shop has to be taken from MemorySurface
// before PreStartLevel and StartLevel run.
void TZorGameEngine::WShopUpgrade_BContinue_MouseUp() {
    try {
        for (const char* Name : {"ShopUpgrade.png", "Zoom1", "Zoom2"}) {
            DeleteSurf(Name);
        }
        // Surfaces of these names may be left from an earlier change of state, so they are dropped
        // before being created again.
        DeleteSurf("ChangeState1");
        DeleteSurf("ChangeState2");
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState1", "MemorySurface");
        // The copy supplies a second surface made like BackGround; its contents do not matter, as
        // it is filled with 0 at once.
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState2", "BackGround");
        SurfaceEngine->FillSurfaceByValue("ChangeState2", 0);
        DrawChangeState("ChangeState1", "ChangeState2", 700, "ChangeState3");
        Game->FadeActive = true;
        // The clock is read after DrawChangeState returns, so time spent there does not shorten
        // the fade-in. A start of 10000 gives an end of 10700.
        Game->FadeInStart = Clock().NowMs();
        Game->FadeInEnd = Game->FadeInStart + 700;
        Game->PreStartLevel();
        Game->StartLevel();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WShopUpgrade_BContinue_MouseUp");
    }
}

void TZorGameEngine::WShopUpgrade_LTotalMoney_MouseUp() {
    try {
        // Works only while DebugMode equals the debug code from the settings. The caption is set
        // by hand because nothing else here refreshes it, and SavePlayer is not called.
        if (DebugMode != ZorSettings().DebugCode) {
            return;
        }
        Game->Player.CurrentCoins += 1000;
        InterfaceEngine->SetObjectProperty("WShopUpgrade_LTotalMoneyCount", "Caption",
                                           std::to_string(Game->Player.CurrentCoins));
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WShopUpgrade_LTotalMoney_MouseUp");
    }
}

// Builds one frame from back to front: the background, the owned zones, the faint plans of items
// on offer, the effects and last the interface. Hover is also worked out here, before the zones
// are drawn, because it decides which of them are left out.
void TZorGameEngine::_DrawMemorySurface_Shop() {
    try {
        TGame& G = *Game;
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        TIntegers Hidden;
        // Collects the indexes of zones that give way to the zone with this ID, so that a hovered
        // upgrade is not shown on top of what it would replace. An index may be added twice, which
        // is harmless as the list is only searched.
        const auto HideReplaced = [&G, &Hidden](int32_t ID) {
            for (size_t Q = 0; Q < G.Zones.size(); ++Q) {
                if (Owns(G.Zones[Q].UnVisibleIfZone, ID)) {
                    Hidden.push_back(static_cast<int32_t>(Q));
                }
            }
        };
        const std::string Top = TopWindowName();
        if (Top == "WShopUpgrade") {
            // Until an upgrade is pointed at, the panel says how to read about one.
            const char* const Prompt = "WResource_TFShop_LPrompt";
            // The prompt is put back every frame and a hovered item then overwrites it in the loop
            // below, so the text returns to the prompt without any event when the pointer leaves.
            // If several items count as hovered, the last in the list wins.
            InterfaceEngine->SetObjectProperty(
                "WShopUpgrade_RLItemsDescriptions", "Caption",
                InterfaceEngine->GetObjectByName(Prompt) ? LevelServices::Caption(Prompt) : std::string(" "));
            for (size_t J = 0; J < G.ShopItems.size(); ++J) {
                const TShopItem& Item = G.ShopItems[J];
                TZones& Zone = G.Zones.at(static_cast<size_t>(Item.ZoneIndex));
                Zone.ShopHideEffect = "efUpgradeItemHide" + std::to_string(J);
                Zone.ShopShowEffect = "efUpgradeItemShow" + std::to_string(J);
                bool Hovered = G.ShopItemHit(Item, MousePos);
                // An item counts as hovered through its plan or through its slot's picture or
                // price label. Items outside slots 1 to 9 have no labels to ask, so for them the
                // plan alone decides.
                if (Item.Slot >= 1 && Item.Slot <= 9) {
                    for (const std::string& Name : {"WShopUpgrade_LUpgrade" + std::to_string(Item.Slot),
                                                    "WShopUpgrade_LPrice" + std::to_string(Item.Slot)}) {
                        if (const auto* Label =
                                dynamic_cast<TZorLabel*>(InterfaceEngine->GetObjectByName(Name))) {
                            Hovered = Hovered || Label->MouseOver;
                        }
                    }
                }
                const TPoint C = G.ShopItemCentre(Item);
                if (Hovered) {
                    if (!Zone.ShopCaption.empty() && InterfaceEngine->GetObjectByName(Zone.ShopCaption)) {
                        InterfaceEngine->SetObjectProperty(
                            "WShopUpgrade_RLItemsDescriptions", "Caption",
                            InterfaceEngine->GetObjectValue(Zone.ShopCaption, "Caption").AsString());
                    }
                    // Checking that the effect is not yet running keeps the effect and its sound
                    // from starting again each frame while the pointer rests on the item.
                    if (!LevelServices::EffectRuns(Zone.ShopShowEffect, "Coins")) {
                        LevelServices::StartEffect(Zone.ShopShowEffect, "Coins", "efUpgradeItemShow.xml",
                                                   CurrentTime, C.X, C.Y);
                        LevelServices::SetEffectResource(Zone.ShopShowEffect, "Coins", "Picture",
                                                         Item.PlanPicture);
                        LevelServices::PlaySound("OnItemInShop");
                    }
                    Zone.ShopHover = true;
                    HideReplaced(Zone.ID);
                } else {
                    // ShopHover still holds the last frame's state here, so the hide effect starts
                    // once, on the frame in which the pointer has left.
                    if (Zone.ShopHover && !LevelServices::EffectRuns(Zone.ShopHideEffect, "Coins")) {
                        LevelServices::StartEffect(Zone.ShopHideEffect, "Coins", "efUpgradeItemHide.xml",
                                                   CurrentTime, C.X, C.Y);
                        LevelServices::SetEffectResource(Zone.ShopHideEffect, "Coins", "Picture",
                                                         Item.PlanPicture);
                    }
                    Zone.ShopHover = false;
                    if (TZorParticleEffect* Hide =
                            SurfaceEngine->GetEffectFromList(Zone.ShopHideEffect, "Coins");
                        Hide && LevelServices::EffectRuns(Zone.ShopHideEffect, "Coins")) {
                        // The two effects overlap for a moment. If hiding starts at 5000, the show
                        // effect is stopped on the first frame after 5100, and the replaced zones
                        // stay hidden until 5300, when they are drawn again.
                        const int64_t Since = CurrentTime - static_cast<int64_t>(Hide->StartTime);
                        if (Since > 100) {
                            LevelServices::StopEffect(Zone.ShopShowEffect, "Coins");
                        }
                        if (Since < 300) {
                            HideReplaced(Zone.ID);
                        }
                    }
                }
            }
        }

        // Installed is derived afresh each frame: a zone counts when its ID is owned and no owned
        // upgrade is named in its UnVisibleIfZone. If zone 10 names 11 and both are owned, only 11
        // stays installed. Zone 151 is exempt and remains installed beside its successors.
        for (TZones& Zone : G.Zones) {
            Zone.Installed = Owns(G.Player.Upgrades, Zone.ID);
            if (!Zone.UnVisibleIfZone.empty() && Zone.ID != 151) {
                for (int32_t ID : Zone.UnVisibleIfZone) {
                    if (Owns(G.Player.Upgrades, ID)) {
                        Zone.Installed = false;
                    }
                }
            }
        }

        // Going through the upgrades in the order they were added makes later purchases cover
        // earlier ones where the pictures overlap. IDs that have no zone in the list are skipped.
        for (int32_t ID : G.Player.Upgrades) {
            const int32_t Index = LevelServices::ZoneIndexByID(G.Zones, ID);
            if (Index < 0) {
                continue;
            }
            const TZones& Zone = G.Zones[static_cast<size_t>(Index)];
            const bool Always = Zone.ID == 151;
            if (!Zone.Installed || Zone.ScaledPicture.empty() || (!Always && Owns(Hidden, Index))) {
                continue;
            }
            bool Replaced = false;
            for (int32_t Other : Zone.UnVisibleIfZone) {
                Replaced = Replaced || Owns(G.Player.Upgrades, Other);
            }
            if (Replaced && !Always) {
                continue;
            }
            const TPoint Size = LevelServices::PictureSize(Zone.ScaledPicture);
            if (Size.X <= 0) {
                continue;
            }
            // The picture's centre is placed at 0.8 of where it would lie at PosPicture, then
            // moved by 160 and -25: 0.8 * (P + S / 2) - S / 2 equals 0.8 * P - 0.1 * S. Position
            // (300, 200) and size (100, 50) give 240 - 10 + 160 = 390 and 160 - 5 - 25 = 130.
            SurfaceEngine->Draw(Zone.ScaledPicture, "MemorySurface",
                                TGame::Round(0.8 * Zone.PosPicture.X - 0.1 * Size.X) + 160,
                                TGame::Round(0.8 * Zone.PosPicture.Y - 0.1 * Size.Y - 25), 255);
        }

        for (const TShopItem& Item : G.ShopItems) {
            const TZones& Zone = G.Zones.at(static_cast<size_t>(Item.ZoneIndex));
            // Plans are drawn for items whose zone can be replaced, and for zone 152 even though
            // its list may be empty. IDs above 201 are left out, while 201 itself can still pass.
            if ((Zone.UnVisibleIfZone.empty() && Zone.ID != 152) || Zone.ID > 201) {
                continue;
            }
            // The plan under the pointer is left to the show effect, which carries the same
            // picture. Under WGrannyAdvice the hover code above does not run, so the plan is drawn
            // there in any case.
            if (G.ShopItemHit(Item, MousePos) && Top != "WGrannyAdvice") {
                continue;
            }
            const TPoint Size = LevelServices::PictureSize(Item.PlanPicture);
            if (Size.X <= 0) {
                continue;
            }
            const TPoint C = G.ShopItemCentre(Item);
            // Half the size is taken off so that the plan is centred on the item, the same point
            // at which its effects start. It is drawn with 125 where owned zones use 255.
            SurfaceEngine->Draw(Item.PlanPicture, "MemorySurface", C.X - Size.X / 2, C.Y - Size.Y / 2, 125, 0,
                                255);
        }

        // Effects started by the hover code above are already in the list when it is updated here.
        // "High" is drawn after "Coins" and so lies over it.
        for (const char* List : {"Coins", "High"}) {
            UpdateList(List, CurrentTime);
            DrawList(List);
        }
        InterfaceEngine->DrawInterface();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Shop");
    }
}

// Advances only "Coins" between frames; "High" moves on in the frame routine alone.
void TZorGameEngine::_TickTimer_Shop() {
    try {
        UpdateList("Coins", CurrentTime);
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Shop");
    }
}

void TZorGameEngine::_MouseDown_Shop() {
    try {
        // The advice window is asked first. When it takes the press, nothing below may react to
        // it, and the press is marked as not meant for the interface.
        if (Game->WGrannyAdvice_BNext_MouseUp()) {
            Game->MouseDownToInterface = false;
            return;
        }
        Game->MouseDownToInterface = true;
        // While the question or another window is on top, a press must not reach the items beneath
        // it.
        if (TopWindowName() != "WShopUpgrade") {
            return;
        }
        for (size_t I = 0; I < Game->ShopItems.size(); ++I) {
            if (Game->ShopItemHit(Game->ShopItems[I], MousePos)) {
                // The offset is undone by the called routine: item 5 with ShopFirstItem 2 is
                // passed as 4, and 2 + 4 - 1 gives 5 again. The first item hit wins where plans
                // overlap.
                WShopUpgrade_LUpgrade_MouseUp(static_cast<int32_t>(I) - Game->ShopFirstItem + 1, false);
                return;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Shop");
    }
}

void TZorGameEngine::_MouseWheel_Shop() {
    try {
        if (TopWindowName() != "WShopUpgrade") {
            return;
        }
        // A delta of zero is treated like a negative one and pages left.
        if (WheelDelta > 0) {
            WShopUpgrade_BArrowRight_MouseUp();
        } else {
            WShopUpgrade_BArrowLeft_MouseUp();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseWheel_Shop");
    }
}

// Nothing to do on a move, since the frame routine compares MousePos with the items every time it
// draws.
void TZorGameEngine::_MouseMove_Shop() {}

// Binds each handler to a name spelled like the method. The shared slot routine takes arguments
// and is not in the table; the nine numbered wrappers stand in for it. The skills routines are
// added at the end, so one call fills in both groups.
void TZorGameEngine::RegisterShopRoutines(TZorHandlerTable& Table) {
    Table.Add("WShopUpgrade_LUpgrade1_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade1_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade2_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade2_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade3_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade3_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade4_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade4_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade5_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade5_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade6_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade6_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade7_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade7_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade8_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade8_MouseUp);
    Table.Add("WShopUpgrade_LUpgrade9_MouseUp", this, &TZorGameEngine::WShopUpgrade_LUpgrade9_MouseUp);
    Table.Add("WBuyQuestion_BBuy_MouseUp", this, &TZorGameEngine::WBuyQuestion_BBuy_MouseUp);
    Table.Add("WBuyQuestion_BHire_MouseUp", this, &TZorGameEngine::WBuyQuestion_BHire_MouseUp);
    Table.Add("WBuyQuestion_BCancel_MouseUp", this, &TZorGameEngine::WBuyQuestion_BCancel_MouseUp);
    Table.Add("WNotEnoughMoney_BOk_MouseUp", this, &TZorGameEngine::WNotEnoughMoney_BOk_MouseUp);
    Table.Add("WShopUpgrade_BArrowLeft_MouseUp", this, &TZorGameEngine::WShopUpgrade_BArrowLeft_MouseUp);
    Table.Add("WShopUpgrade_BArrowRight_MouseUp", this, &TZorGameEngine::WShopUpgrade_BArrowRight_MouseUp);
    Table.Add("SetVisible_BArrow", this, &TZorGameEngine::SetVisible_BArrow);
    Table.Add("WShopUpgrade_BContinue_MouseUp", this, &TZorGameEngine::WShopUpgrade_BContinue_MouseUp);
    Table.Add("WShopUpgrade_LTotalMoney_MouseUp", this, &TZorGameEngine::WShopUpgrade_LTotalMoney_MouseUp);
    Table.Add("_DrawMemorySurface_Shop", this, &TZorGameEngine::_DrawMemorySurface_Shop);
    Table.Add("_TickTimer_Shop", this, &TZorGameEngine::_TickTimer_Shop);
    Table.Add("_MouseDown_Shop", this, &TZorGameEngine::_MouseDown_Shop);
    Table.Add("_MouseWheel_Shop", this, &TZorGameEngine::_MouseWheel_Shop);
    Table.Add("_MouseMove_Shop", this, &TZorGameEngine::_MouseMove_Shop);
    RegisterSkillsRoutines(Table);
}

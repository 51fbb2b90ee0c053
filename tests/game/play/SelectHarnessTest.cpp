#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"

#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A level of the sample data with a choice window turned and confirmed, and its invoice
// counted up; frames saved under build/golden/ for a player's eye.

namespace {

// From the start through a new name and the story to Thursday of the first shop, its
// window confirmed.
void ToThursday(TGameHarness& H) {
    NewGameWithStorySkipped(H);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    H.Windows().HideModalList();
    H.Windows().ShowModal("WGame");
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 3;
    G.Player.Upgrades = G.StartZones;
    ASSERT_TRUE(G.LoadLevel(3));
    G.StartLevel();
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WBeforeLevel"; }, 100));
    H.RunFrames(30);
    ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return !G.ShopClosed && G.Persons.size() >= 2; }, 3000));
}

// A customer waits in front of a fitting room and the heroine has come to her: the outfit
// window opens.
void OpenTheOutfitWindow(TGameHarness& H) {
    TGame& G = H.GameObject();
    const int32_t Zone = LevelServices::FirstZone(G.Zones, ztKabinka);
    ASSERT_GE(Zone, 0);
    tPerson Customer;
    Customer.PersType = G.FindPersTypeByName("Girl");
    Customer.Picture = G.PersTypes[static_cast<size_t>(Customer.PersType)].Picture;
    Customer.PictureSize = G.PersTypes[static_cast<size_t>(Customer.PersType)].PictureSize;
    Customer.Graph = 1;
    Customer.AllTime = G.PersTypes[static_cast<size_t>(Customer.PersType)].AllTime;
    Customer.TimeStart = H.Form().CurrentTime;
    Customer.WantZone = ztKabinka;
    Customer.WaitJen = true;
    Customer.ZoneID = G.Zones[static_cast<size_t>(Zone)].ID;
    const TPoint Place = G.InPoints.at(static_cast<size_t>(G.Zones[static_cast<size_t>(Zone)].PosPers));
    Customer.X = Place.X;
    Customer.Y = Place.Y;
    Customer.PointIndex = G.Zones[static_cast<size_t>(Zone)].PosPers;
    G.Persons.push_back(Customer);
    G.SelectPers = static_cast<int32_t>(G.Persons.size()) - 1;
    G.SelectZone = Zone;
    G.ShowSelect(G.SelectPers, Zone);
    EXPECT_EQ(G.State, TGameState::Select);
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WSelectOutfits"; }, 50));
}

} // namespace

TEST(SelectOnTheData, TheOutfitWindowIsTurnedAndConfirmedAndTheInvoiceCountsUp) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToThursday(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();

    OpenTheOutfitWindow(H);
    if (HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    ASSERT_TRUE(H.ClickControl("WSelectOutfits_LRight1"));
    H.RunFrames(10);
    EXPECT_TRUE(H.SaveFrame("Level_Select"));
    // The heroine sent to the zone again while the window is up leaves the same customer's
    // choice pending once more; the OK makes it void, and no window opens for nobody.
    G.SelectTime = H.Form().CurrentTime;
    ASSERT_TRUE(H.ClickControl("WSelectOutfits_BOk"));
    H.RunFrames(30);
    EXPECT_EQ(G.State, TGameState::GamePlay);
    EXPECT_EQ(G.SelectTime, -1);
    EXPECT_EQ(G.Player.OutfitChoices.size(), 1u);
    EXPECT_NE(TopName(H), "WSelectOutfits");

    // The invoice opens with the shop's own window effect; where that data is not there yet
    // the plain window opening stands in for it, so the window takes its clicks.
    TZorSurfaceEngine& Surfaces = *H.Form().SurfaceEngine;
    if (Surfaces.GetEffectIndex("efOpen2.xml") < 0) {
        Surfaces.LoadEffectFromFile("efOpen2.xml", TGameHarness::ProgramFolder() +
                                                       "../GameFolder/Data/Effects/efWindowOpen.xml");
    }

    // The level is won: the invoice counts its figures up.
    G.Player.Revenue = G.Level.ExGoal + 10;
    G.Player.HappyCount = 6;
    G.Player.PleasedCount = 3;
    G.Player.SullenCount = 1;
    G.Player.GoneCount = 1;
    G.AwardAllHappy = -1;
    G.AwardAllVeryHappy = -1;
    G.AwardCombo2 = 1;
    G.CreateCompleteLevelEvent();
    EXPECT_EQ(G.State, TGameState::Complete);
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WLevelComplete"; }, 50));
    // The invoice's effects run on the list the state's tick moves on.
    for (int Frame = 0; Frame < 200; ++Frame) {
        H.RunFrames(1);
        Surfaces.UpdateEffectList("Coins", static_cast<uint32_t>(H.Form().CurrentTime));
    }
    EXPECT_EQ(H.Windows().GetObjectValue("WLevelComplete_LHappyCount", "Caption").AsString(), "6");
    EXPECT_EQ(H.Windows().GetObjectValue("WLevelComplete_LMoneyCount", "Caption").AsString(),
              std::to_string(G.Player.Revenue));
    EXPECT_TRUE(H.SaveFrame("Level_Invoice"));
    const int32_t Coins = G.Player.TotalCoins;
    const int32_t Earned = G.Player.Revenue; // the VIP round that follows starts from 0
    SendOnThePrizeAdvice(H);
    ASSERT_TRUE(H.ClickControl("WLevelComplete_BOk"));
    H.RunFrames(20);
    EXPECT_EQ(G.Player.CurrentLevel, 4);
    EXPECT_EQ(G.Player.TotalCoins, Coins + Earned);
    EXPECT_FALSE(H.LogContains("TGame.ShowSelect"));
    EXPECT_FALSE(H.LogContains("TGame.CreateCompleteLevelEvent"));
    EXPECT_FALSE(H.LogContains("WLevelComplete_BOk_MouseUp"));
}

// The outfit window's finished picture is kept from frame to frame: each frame equals the
// frame drawn afresh, and the first frame after a change in the window draws it anew.
TEST(SelectOnTheData, AKeptWindowDrawsTheFrameAsDrawnAfresh) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToThursday(H);
    if (HasFatalFailure()) {
        return;
    }
    OpenTheOutfitWindow(H);
    if (HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    TZorGameEngine& Form = H.Form();
    TKeptWindows& Kept = Form.SurfaceEngine->InterfaceMethods->Kept;
    const TZorSurface* Frame = Form.SurfaceEngine->FindSurface("MemorySurface");
    ASSERT_NE(Frame, nullptr);
    // The frame as the game draws it, then drawn again with nothing kept.
    auto Compare = [&](const std::string& Step, bool Reused) {
        const uint64_t Before = Kept.Reused;
        Form.DrawToMemorySurface(true);
        const std::vector<uint8_t> WithKept = Frame->Pixels;
        EXPECT_EQ(Kept.Reused > Before, Reused) << Step;
        Kept.Enabled = false;
        Form.DrawToMemorySurface(true);
        Kept.Enabled = true;
        EXPECT_TRUE(WithKept == Frame->Pixels) << Step;
        return WithKept;
    };
    const std::vector<uint8_t> Still = Compare("as it stands", true);
    auto* Window = dynamic_cast<TZorForm*>(H.Windows().GetObjectByName("WSelectOutfits"));
    auto* Ok = dynamic_cast<TZorInterfaceObject*>(H.Windows().GetObjectByName("WSelectOutfits_BOk"));
    ASSERT_NE(Window, nullptr);
    ASSERT_NE(Ok, nullptr);
    H.Windows().MouseMove(nullptr, {}, Ok->AbsX + Ok->Width / 2, Ok->AbsY + Ok->Height / 2);
    EXPECT_FALSE(Compare("the pointer over OK", false) == Still);
    Compare("still over OK", true);
    H.Windows().MouseMove(nullptr, {}, 5, 5);
    EXPECT_TRUE(Compare("the pointer gone", false) == Still);
    Form.WSelectOutfits_LRight1_MouseUp();
    EXPECT_FALSE(Compare("another outfit", false) == Still);
    Compare("the same outfit", true);
    for (const int32_t Step : {8, -3}) {
        Window->Left += Step;
        Window->CalcAbsolutePos();
        Compare("the window moved by " + std::to_string(Step), false);
    }
    H.RunFrames(60);
    Compare("a second later", true);

    // The pointer moving over the window: after the first frame, each frame copies back
    // only what was drawn over the window's box since the frame before (the pointer, the
    // shop's edges), and the frame still equals the frame drawn afresh.
    const uint64_t Mended = Kept.Mended;
    for (int32_t Step = 0; Step < 4; ++Step) {
        MousePos = {Window->AbsX + 40 + 23 * Step, Window->AbsY + 60 + 11 * Step};
        Form.DrawToMemorySurface(true);
    }
    EXPECT_EQ(Kept.Mended - Mended, 4u);
    Compare("the pointer moved over the window", true);
}

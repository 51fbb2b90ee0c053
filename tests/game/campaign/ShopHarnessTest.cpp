/*
 * Drives the upgrade shop in a running harness and compares its offers, windows, effects, drawn
 * pixels and saved profile with expected values. The fixture starts a new game, then OpenShop or
 * OpenShopOf sets the player's shop, upgrades and money before calling ShowShop, because the
 * offers and prices follow from them. The helpers translate between the three ways to name an
 * upgrade: its zone ID, its entry in G.ShopItems and its slot from 1 to 9. Some tests send mouse
 * events and run frames; others set MousePos or call the window handlers directly, which takes
 * effect without waiting.
 */
#include "OnTheData.h"
#include "game/HarnessSteps.h"
#include "game/ShellWindowsRig.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"

#include <algorithm>
#include <gtest/gtest.h>

// The upgrade shop on the real sample data: the first shop's upgrades in the nine slots,
// stars and the recommendation, hovering, buying and its save, the charlady's grades, and
// frames saved for a player's eye under build/golden/.

namespace {

std::string Prop(const TGameHarness& H, const std::string& Name, const std::string& Property = "Caption") {
    return H.Windows().GetObjectValue(Name, Property).AsString();
}

// The shop opened before Thursday for a player with the shop's starting zones, the
// upgrades given and the money given.
void OpenShop(TGameHarness& H, const TIntegers& Upgrades, int32_t Coins) {
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 3;
    // The list is reset to the starting zones before the extra upgrades are added, so a test that
    // reopens the shop in a loop does not carry over what an earlier round owned.
    G.Player.Upgrades = G.StartZones;
    G.Player.Upgrades.insert(G.Player.Upgrades.end(), Upgrades.begin(), Upgrades.end());
    G.Player.CurrentCoins = Coins;
    G.ShowShop();
    H.RunFrames(2);
}

// ZoneIndex is a position in G.Zones, while the player's upgrades hold IDs; comparing one with the
// other directly would mix two numberings. An index out of range throws here.
int32_t ZoneID(TGame& G, const TShopItem& Item) {
    return G.Zones.at(static_cast<size_t>(Item.ZoneIndex)).ID;
}

// Gives null when the zone is not on offer. The pointer leads into G.ShopItems, so it must not be
// kept while that list is rebuilt; tests that need an item for longer copy it.
const TShopItem* ItemOf(TGame& G, int32_t ID) {
    for (const TShopItem& Item : G.ShopItems) {
        if (ZoneID(G, Item) == ID) {
            return &Item;
        }
    }
    return nullptr;
}

std::vector<int32_t> OfferedIDs(TGame& G) {
    std::vector<int32_t> IDs;
    for (const TShopItem& Item : G.ShopItems) {
        IDs.push_back(ZoneID(G, Item));
    }
    return IDs;
}

// Builds a control's name from its parts: Slot(7, "LPrice", "Count") gives
// WShopUpgrade_LPrice7Count, and Slot(4) gives WShopUpgrade_LUpgrade4.
std::string Slot(int32_t N, const char* Kind = "LUpgrade", const char* Tail = "") {
    return "WShopUpgrade_" + std::string(Kind) + std::to_string(N) + Tail;
}

// A list that does not exist counts as the effect not running, so a false result alone does not
// prove that the list is there.
bool EffectRuns(TGameHarness& H, const std::string& Effect, const std::string& List) {
    TZorSurfaceEngine& E = *H.Form().SurfaceEngine;
    const int32_t Index = E.GetEffectListIndex(List);
    return Index >= 0 && E.GetEffectIndexInList(Effect, Index) >= 0;
}

// A missing list gives -1 and an empty one 0, so a test that expects 0 also requires the list to
// exist.
int32_t ListCount(TGameHarness& H, const std::string& List) {
    TZorSurfaceEngine& E = *H.Form().SurfaceEngine;
    const int32_t Index = E.GetEffectListIndex(List);
    return Index < 0 ? -1 : static_cast<int32_t>(E.EffectLists[static_cast<size_t>(Index)].Effects.size());
}

TInputEvent Move(TPoint At) {
    TInputEvent Event;
    Event.Kind = TInputKind::MouseMove;
    Event.X = At.X;
    Event.Y = At.Y;
    return Event;
}

} // namespace

// Each test starts past the first story: a player named Anna whose first shop is loaded.
class ShopOnTheData : public TOnTheData {
protected:
    void Begin(TGameHarness& H) override { NewGameWithStorySkipped(H); }
};

TEST_F(ShopOnTheData, TheSlotsShowTheFirstNineUpgradePicturesOfTheScene) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    OpenShop(H, {}, 1000);
    EXPECT_EQ(G.State, TGameState::Shop);
    EXPECT_EQ(TopName(H), "WShopUpgrade");
    EXPECT_EQ(Prop(H, "WShopUpgrade_LTotalMoneyCount"), "1000");
    // Ten items are on offer for nine slots. Seven of them have a slot, three share a picture with
    // another item and have none, and slots 4 and 6 show upgrades that no item offers yet.
    EXPECT_EQ(OfferedIDs(G), (std::vector<int32_t>{51, 52, 53, 8, 12, 13, 25, 151, 27, 201}));

    // One slot per picture in scene order; what cannot be bought yet is dimmed.
    struct TCase {
        int32_t Slot;
        const char* Picture;
        const char* Alpha;
        const char* Price;
        int32_t Carrier; // the zone of the item the slot opens, 0 none
    };
    const TCase Cases[] = {
        {1, "P_Shop1_SeatPlus.png", "255", "100", 51},     {2, "P_Shop1_Kabinka.png", "255", "300", 8},
        {3, "P_Shop1_BenchPlus.png", "255", "150", 12},    {4, "P_Shop1_BenchPro.png", "38", " ", 0},
        {5, "P_Shop1_HatStandPlus.png", "255", "150", 25}, {6, "P_Shop1_HatStandPro.png", "38", " ", 0},
        {7, "P_Shop1_Radio.png", "255", "120", 151},       {8, "P_Shop1_KassaPlus.png", "255", "200", 27},
        {9, "P_Charlady_1.png", "255", "150", 201},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Slot);
        EXPECT_EQ(Prop(H, Slot(C.Slot), "Picture"), C.Picture);
        EXPECT_EQ(Prop(H, Slot(C.Slot), "PictureAlpha"), C.Alpha);
        EXPECT_EQ(Prop(H, Slot(C.Slot, "LPrice", "Count")), C.Price);
        const auto Carrier = std::find_if(G.ShopItems.begin(), G.ShopItems.end(),
                                          [&C](const TShopItem& Item) { return Item.Slot == C.Slot; });
        // A slot without an item is compared as 0, which is how the table marks the two dimmed
        // ones.
        EXPECT_EQ(Carrier == G.ShopItems.end() ? 0 : ZoneID(G, *Carrier), C.Carrier);
    }
    // The seats share a picture: the second and third seat and the second bench have no
    // slot but open their question from the plan.
    for (int32_t ID : {52, 53, 13}) {
        SCOPED_TRACE(ID);
        ASSERT_NE(ItemOf(G, ID), nullptr);
        EXPECT_EQ(ItemOf(G, ID)->Slot, 0);
    }
    const TShopItem Surplus = *ItemOf(G, 13);
    const TPoint C = G.ShopItemCentre(Surplus);
    // The plan is pressed through MousePos and the mouse action, not through a slot's handler,
    // because this item has no slot to press.
    MousePos = C;
    H.Form().ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
    EXPECT_EQ(TopName(H), "WBuyQuestion");
    // Bench 12 has the same picture, so an open question is not enough: the selected entry must be
    // the bench that was pressed.
    EXPECT_EQ(ZoneID(G, G.ShopItems.at(static_cast<size_t>(G.ShopSelectedItem))), 13);
    // The question is closed so that the following presses meet the shop window again.
    H.Form().WBuyQuestion_BCancel_MouseUp();

    // A press on the plan outside every item opens nothing.
    MousePos = TPoint{790, 20};
    H.Form().ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
    EXPECT_EQ(TopName(H), "WShopUpgrade");
    // A dimmed slot opens nothing.
    H.Form().WShopUpgrade_LUpgrade4_MouseUp();
    EXPECT_EQ(TopName(H), "WShopUpgrade");
}

TEST_F(ShopOnTheData, StarsAndTheRecommendationFollowMoneyAndOffers) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    // The star's name ends in the zone's index in G.Zones, not in its ID, so the ID has to be
    // looked up first.
    const auto Star = [&G](int32_t ID) { return "efStarInShop" + std::to_string(G.GetZoneByID(ID)); };
    // Stars only on affordable items that replace installed zones (or 152), IDs up to 201.
    struct TCase {
        int32_t Coins;
        TIntegers Owned;
        std::vector<std::pair<int32_t, bool>> Stars;
    };
    // The second row splits on price: 130 coins cover 151 at 120 but not 12 at 150. Once 151 is
    // owned, 152 takes its place at 250, so it has a star with 1000 coins and none with 100.
    const TCase Cases[] = {
        {1000, {}, {{12, true}, {25, true}, {151, true}, {51, false}, {8, false}, {27, false}, {201, false}}},
        {130, {}, {{12, false}, {151, true}}},
        {1000, {151}, {{152, true}, {151, false}}},
        {100, {151}, {{152, false}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Coins);
        OpenShop(H, Case.Owned, Case.Coins);
        for (const auto& [ID, Shown] : Case.Stars) {
            SCOPED_TRACE(ID);
            EXPECT_EQ(EffectRuns(H, Star(ID), "Coins"), Shown);
        }
        // The shop is reopened in the same harness for each row, so a count of one also shows that
        // the earlier recommendation was removed.
        EXPECT_EQ(ListCount(H, "High"), 1);
    }
    // The first recommended ID on offer carries the one recommendation: 12, then 151, then 8.
    for (const auto& [Owned, Recommended] :
         {std::pair<TIntegers, int32_t>{{}, 12}, {{12}, 151}, {{12, 151}, 8}}) {
        SCOPED_TRACE(Recommended);
        // With no money at all the recommendation must still appear; unlike the stars, it does not
        // depend on what the player can pay.
        OpenShop(H, Owned, 0);
        EXPECT_EQ(ListCount(H, "High"), 1);
        const TZorParticleEffect* Badge =
            H.Form().SurfaceEngine->GetEffectFromList("efRecommended.xml", "High");
        ASSERT_NE(Badge, nullptr);
        ASSERT_NE(ItemOf(G, Recommended), nullptr);
        const TPoint At = G.ShopItemCentre(*ItemOf(G, Recommended));
        EXPECT_EQ(static_cast<int32_t>(Badge->X), At.X);
        EXPECT_EQ(static_cast<int32_t>(Badge->Y), At.Y - 10);
    }
    // All three recommended upgrades are owned now, so the list must be there and empty.
    OpenShop(H, {8, 151, 12}, 0);
    EXPECT_EQ(ListCount(H, "High"), 0);
}

TEST_F(ShopOnTheData, BuyingSavesAndTheCharladyGradesFollowEachOther) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    OpenShop(H, {}, 1000);

    // Too little money: the question opens with its buttons disabled and buys nothing.
    G.Player.CurrentCoins = 50;
    H.Form().WShopUpgrade_LUpgrade1_MouseUp();
    ASSERT_EQ(TopName(H), "WBuyQuestion");
    EXPECT_EQ(Prop(H, "WBuyQuestion_BBuy", "Enabled"), "False");
    EXPECT_EQ(Prop(H, "WBuyQuestion_LPriceCount"), "100");
    // The handler is called directly although the button is disabled, so the refusal has to come
    // from the handler's own check of the money and not from the window.
    H.Form().WBuyQuestion_BBuy_MouseUp();
    EXPECT_EQ(G.Player.CurrentCoins, 50);
    EXPECT_EQ(std::count(G.Player.Upgrades.begin(), G.Player.Upgrades.end(), 51), 0);
    H.Form().WBuyQuestion_BCancel_MouseUp();

    // 151 bought: its slot goes to 152, the money and the profile file follow.
    G.Player.CurrentCoins = 1000;
    H.Form().WShopUpgrade_LUpgrade7_MouseUp();
    EXPECT_EQ(Prop(H, "WBuyQuestion_BBuy", "Visible"), "True");
    EXPECT_EQ(Prop(H, "WBuyQuestion_BHire", "Visible"), "False");
    H.Form().WBuyQuestion_BBuy_MouseUp();
    // 1000 - 120 = 880. The new upgrade is looked for at the end of the list because a purchase is
    // appended.
    EXPECT_EQ(G.Player.CurrentCoins, 880);
    EXPECT_EQ(G.Player.Upgrades.back(), 151);
    EXPECT_EQ(Prop(H, Slot(7), "Picture"), "P_Shop1_RadioPlus.png");
    EXPECT_EQ(Prop(H, Slot(7, "LPrice", "Count")), "250");
    EXPECT_EQ(Prop(H, "WShopUpgrade_LTotalMoneyCount"), "880");
    EXPECT_EQ(TopName(H), "WShopUpgrade");
    {
        // The file is read into a separate holder, so the check sees what reached the disk and not
        // the values in memory. The template has to be set before the file is loaded, and the
        // player's state chosen before the coins are read.
        TZorPropertyHolder Saved;
        Saved.SetByTemplateFromFile(TGameHarness::ProgramFolder() +
                                    "../GameFolder/Data/Scripts/PlayersTemplate.xml");
        Saved.LoadFromFile(H.SaveFolder() + "Players.dat");
        Saved.SelectStateByName("Anna");
        EXPECT_EQ(Saved.GetInteger("CurrentCoins", -1), 880);
    }

    // The charlady: hire 201, then 202, then 203; the slot follows the grades.
    struct TStep {
        const char* Picture;
        const char* Price;
        const char* Alpha;
    };
    // A row describes the slot after a hire, so its price is that of the next grade: after 201
    // comes 250 for 202, after 202 comes 400 for 203. After 203 nothing is left, and the slot goes
    // blank in price and dim.
    const TStep Steps[] = {{"P_CharladyO_1.png", "250", "255"},
                           {"P_CharladyO_1.png", "400", "255"},
                           {"P_CharladyO_1.png", " ", "38"}};
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Price);
        H.Form().WShopUpgrade_LUpgrade9_MouseUp();
        ASSERT_EQ(TopName(H), "WBuyQuestion");
        EXPECT_EQ(Prop(H, "WBuyQuestion_BHire", "Visible"), "True");
        EXPECT_EQ(Prop(H, "WBuyQuestion_BBuy", "Visible"), "False");
        H.Form().WBuyQuestion_BHire_MouseUp();
        EXPECT_EQ(Prop(H, Slot(9), "Picture"), Step.Picture);
        EXPECT_EQ(Prop(H, Slot(9, "LPrice", "Count")), Step.Price);
        EXPECT_EQ(Prop(H, Slot(9), "PictureAlpha"), Step.Alpha);
    }
    // The three hires cost 800 together, which leaves 80 of the 880 coins.
    EXPECT_EQ(G.Player.CurrentCoins, 880 - 150 - 250 - 400);
}

TEST_F(ShopOnTheData, ASlotNoItemCarriesOpensNothing) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    OpenShop(H, {}, 1000);
    // Taking the slot from every item leaves slot 1 with a picture but nothing behind it, as if
    // the window and the offers disagreed.
    for (TShopItem& Item : G.ShopItems) {
        Item.Slot = 0;
    }
    // The marker 3 shows that the press leaves the earlier selection alone instead of storing a
    // failed search.
    G.ShopSelectedItem = 3;
    H.Form().WShopUpgrade_LUpgrade1_MouseUp();
    EXPECT_EQ(TopName(H), "WShopUpgrade");
    EXPECT_EQ(G.ShopSelectedItem, 3);
}

TEST_F(ShopOnTheData, TheMoneyLabelAddsAThousandOnlyInTheDebugMode) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    OpenShop(H, {}, 40);
    H.Form().DebugMode = 0;
    H.Form().WShopUpgrade_LTotalMoney_MouseUp();
    EXPECT_EQ(G.Player.CurrentCoins, 40);
    EXPECT_EQ(Prop(H, "WShopUpgrade_LTotalMoneyCount"), "40");
    // The same press now counts because DebugMode equals the code from the settings: 40 + 1000 =
    // 1040, in the player and on the label.
    H.Form().DebugMode = ZorSettings().DebugCode;
    H.Form().WShopUpgrade_LTotalMoney_MouseUp();
    EXPECT_EQ(G.Player.CurrentCoins, 1040);
    EXPECT_EQ(Prop(H, "WShopUpgrade_LTotalMoneyCount"), "1040");
}

TEST_F(ShopOnTheData, HoveringAnItemHidesTheZonesItReplacesUntil300msAfter) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    OpenShop(H, {}, 1000);
    // The item is copied because the purchase at the end of the test changes the offers, while its
    // centre and zone are needed before that.
    const TShopItem Bench = *ItemOf(G, 12);
    TZones& Zone = G.Zones.at(static_cast<size_t>(Bench.ZoneIndex));
    // These effects are numbered by the item's position in G.ShopItems, here taken from the
    // distance to the first element, whereas the stars use the zone's index.
    const std::string Index = std::to_string(ItemOf(G, 12) - G.ShopItems.data());
    const std::string Show = "efUpgradeItemShow" + Index;
    const std::string Hide = "efUpgradeItemHide" + Index;
    EXPECT_EQ(H.Windows().GetObjectValue(Zone.ShopCaption, "Caption").AsString().empty(), false);

    H.At(-1, Move(G.ShopItemCentre(Bench)));
    H.RunFrames(3);
    EXPECT_TRUE(Zone.ShopHover);
    EXPECT_TRUE(EffectRuns(H, Show, "Coins"));
    EXPECT_EQ(Prop(H, "WShopUpgrade_RLItemsDescriptions"), Prop(H, Zone.ShopCaption));
    const auto* Rich =
        dynamic_cast<TZorRichLabel*>(H.Windows().GetObjectByName("WShopUpgrade_RLItemsDescriptions"));
    ASSERT_NE(Rich, nullptr);
    // Having blocks shows that the caption was parsed for display and not just stored as text.
    EXPECT_FALSE(Rich->RichBlocks.empty());
    EXPECT_TRUE(H.SaveFrame("Shop"));

    H.At(-1, Move(TPoint{790, 20}));
    H.RunFrames(2);
    // The hover flag falls as soon as the mouse is away, but the show effect may go on under the
    // hide effect for a while, so its end is checked after more frames.
    EXPECT_FALSE(Zone.ShopHover);
    EXPECT_TRUE(EffectRuns(H, Hide, "Coins"));
    H.RunFrames(10); // more than 100 ms after the hide effect began
    EXPECT_FALSE(EffectRuns(H, Show, "Coins"));
    // Nothing pointed at: the panel says how to read about an upgrade.
    EXPECT_EQ(Prop(H, "WShopUpgrade_RLItemsDescriptions"), Prop(H, "WResource_TFShop_LPrompt"));

    // The question of the bench, and the frame after the purchase.
    H.Form().WShopUpgrade_LUpgrade3_MouseUp();
    H.RunFrames(20);
    EXPECT_TRUE(H.SaveFrame("ShopBuyQuestion"));
    H.Form().WBuyQuestion_BBuy_MouseUp();
    H.RunFrames(40);
    EXPECT_TRUE(H.SaveFrame("ShopBought"));
    EXPECT_FALSE(H.LogContains("Error loading file!"));
}

TEST_F(ShopOnTheData, TheZonesAnItemReplacesStayHiddenFor300msAfterItsHover) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    OpenShop(H, {}, 0); // no stars over the plan
    TZorGameEngine& F = H.Form();
    // The plan's pixels where the hat stand 14 stands; its better stand 25 replaces it.
    const TZones& Stand = G.Zones.at(static_cast<size_t>(G.GetZoneByID(14)));
    // The plan is drawn at 0.8 of the scene's scale, 160 pixels to the right and 25 up. Taking off
    // a tenth of the size centres a block of the full size on the scaled picture: 0.8p - 0.1s +
    // 0.5s = 0.8(p + 0.5s).
    const int32_t Left = TGame::Round(0.8 * Stand.PosPicture.X - 0.1 * Stand.Size.X) + 160;
    const int32_t Top = TGame::Round(0.8 * Stand.PosPicture.Y - 0.1 * Stand.Size.Y - 25);
    // Sets the clock and the mouse and draws the shop directly, so a frame can be placed at an
    // exact millisecond. The pixels are copied out because the next drawing overwrites the
    // surface.
    const auto Plan = [&](int64_t Time, TPoint Mouse) {
        F.CurrentTime = Time;
        MousePos = Mouse;
        F._DrawMemorySurface_Shop();
        const TZorSurface* M = F.SurfaceEngine->FindSurface("MemorySurface");
        std::vector<uint8_t> Block;
        // The bytes of a pixel are worked out from the buffer's size, so the row copy does not
        // depend on a fixed pixel format.
        const size_t Bytes = M->Pixels.size() / (static_cast<size_t>(M->Width) * M->Height);
        for (int32_t Y = Top; Y < Top + Stand.Size.Y; ++Y) {
            const size_t Row = (static_cast<size_t>(Y) * M->Width + Left) * Bytes;
            Block.insert(Block.end(), M->Pixels.begin() + static_cast<std::ptrdiff_t>(Row),
                         M->Pixels.begin() + static_cast<std::ptrdiff_t>(Row + Stand.Size.X * Bytes));
        }
        return Block;
    };
    // The same frame without the old stand among the upgrades: equal while it is hidden.
    const auto Hidden = [&](int64_t Time, TPoint Mouse) {
        const TIntegers Owned = G.Player.Upgrades;
        G.Player.Upgrades.erase(std::find(G.Player.Upgrades.begin(), G.Player.Upgrades.end(), 14));
        const std::vector<uint8_t> Without = Plan(Time, Mouse);
        G.Player.Upgrades = Owned;
        return Plan(Time, Mouse) == Without;
    };
    const TPoint Away{300, 60};
    const TPoint Over = G.ShopItemCentre(*ItemOf(G, 25));
    const int64_t T = F.CurrentTime + 1000;
    // The calls must keep this order, because the hover seen by one drawing decides what later
    // ones hide. The waiting time is counted from T + 40: T + 320 is 280 ms on, still inside the
    // 300, and T + 360 is 320 ms on.
    EXPECT_FALSE(Hidden(T, Away));
    EXPECT_TRUE(Hidden(T + 20, Over));   // hovered
    EXPECT_TRUE(Hidden(T + 40, Away));   // the mouse has left
    EXPECT_TRUE(Hidden(T + 320, Away));  // 280 ms later
    EXPECT_FALSE(Hidden(T + 360, Away)); // 320 ms later: drawn again
}

namespace {

// The shop before shop S's second day, with its starting zones and money for everything.
void OpenShopOf(TGameHarness& H, int32_t S) {
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = S;
    G.Player.CurrentLevel = 1;
    // The scene has to be loaded before the level, and both before the starting upgrades, which
    // belong to that scene. A failed assertion leaves this helper but not the test, so the caller
    // checks the top window itself.
    G.LoadEpisod("Scene" + std::to_string(S) + ".xml",
                 TGameHarness::ProgramFolder() + "../GameFolder/Data/XMLS/");
    ASSERT_TRUE(G.LoadLevel(1));
    G.SetStartShopUpgrade();
    G.Player.CurrentCoins = 5000;
    G.ShowShop();
    H.RunFrames(3);
}

// A pixel of the plain card behind an upgrade's picture.
bool CardPaper(uint8_t R, uint8_t G, uint8_t B) {
    return R >= 215 && G >= 185 && B >= 150 && R >= G && G >= B;
}

} // namespace

TEST_F(ShopOnTheData, EveryShopsCardsShowTheirPicturesAndShopTwosPlanItsLift) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    for (int32_t S = 1; S <= 7; ++S) {
        SCOPED_TRACE(S);
        OpenShopOf(H, S);
        ASSERT_EQ(TopName(H), "WShopUpgrade");
        const std::vector<uint8_t> RGB = H.FrameRGB();
        ASSERT_FALSE(RGB.empty());
        int32_t Cards = 0;
        for (int32_t N = 1; N <= 9; ++N) {
            SCOPED_TRACE(N);
            const bool Card = Prop(H, Slot(N, "LCard"), "Visible") == "True";
            // Card, price and picture must appear or be missing together; a price without its card
            // would be left over from another shop.
            EXPECT_EQ(Prop(H, Slot(N, "LPrice"), "Visible") == "True", Card);
            const std::string Picture = Prop(H, Slot(N), "Picture");
            EXPECT_EQ(!Picture.empty(), Card);
            if (!Card) {
                continue;
            }
            ++Cards;
            // The picture's name alone would pass even if its image had not been loaded, so the
            // surface is looked up as well.
            EXPECT_GE(H.Form().SurfaceEngine->GetSurfaceIndex(Picture), 0);
            // Dimmed pictures are left out because at alpha 38 they blend into the card and could
            // pass for paper. For the others, more than 300 of the 72 x 108 = 7776 pixels must
            // differ from it.
            if (Prop(H, Slot(N), "PictureAlpha") == "255") {
                const int32_t Left =
                    static_cast<int32_t>(H.Windows().GetObjectValue(Slot(N), "Left").AsInteger());
                const auto Drawn = [](uint8_t R, uint8_t Gr, uint8_t B) { return !CardPaper(R, Gr, B); };
                EXPECT_GT(CountPixels(RGB, Left + 6, 462, Left + 78, 570, Drawn), 300);
            }
        }
        // Without a minimum, a shop that showed no cards at all would pass the loop above.
        EXPECT_GE(Cards, 4);
    }

    // Shop 2's plan shows its lift: the plan drawn without it differs where it stands.
    OpenShopOf(H, 2);
    ASSERT_TRUE(G.LiftExist);
    const std::vector<uint8_t> WithLift = H.FrameRGB();
    G.LiftExist = false;
    // Changing LiftExist does not redraw the plan by itself; the shop is filled again and frames
    // are run before the second picture is taken.
    G.FillShop(true);
    H.RunFrames(2);
    const std::vector<uint8_t> WithoutLift = H.FrameRGB();
    G.LiftExist = true;
    int32_t Changed = 0;
    for (int32_t Y = 0; Y < 200; ++Y) {
        for (int32_t X = 160; X < 400; ++X) {
            const size_t At = (static_cast<size_t>(Y) * 800 + static_cast<size_t>(X)) * 3;
            // Red and blue are compared and green is left out, so a pixel that changed in green
            // alone is not counted. The area has 240 x 200 = 48000 pixels, of which more than 2000
            // must change, well above a few stray ones.
            Changed += WithLift[At] != WithoutLift[At] || WithLift[At + 2] != WithoutLift[At + 2] ? 1 : 0;
        }
    }
    EXPECT_GT(Changed, 2000);
}

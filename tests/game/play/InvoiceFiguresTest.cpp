#include "engine/core/ZorPropertyHolder.h"
#include "game/level/LevelRig.h"
#include "game/simulation/GameLevelServices.h"

#include <gtest/gtest.h>

#include <algorithm>

// The figures of the invoices and of the end of the campaign against a level played with
// known customers: served in each mood at the cash desk, lost to waiting, a VIP among
// them, and choices of known ratings. Every figure shown must agree with what was played.

namespace {

using LevelServices::FirstZone;

// A shop-one level with the play, VIP and end-of-game windows, a player profile and the
// VIP sets, on the manual clock.
class TFiguresRig : public TLevelRig {
public:
    TFiguresRig() : TLevelRig(7, {"windows/240_Play.zw", "windows/280_Vip.zw", "windows/300_Scores.zw"}) {
        Form().SaveFolder = Folder;
        PlayersHolder->AddState("Tess");
        CopyData("VipKostums.xml");
        G().LoadVipKostums("VipKostums.xml", DataFolder());
    }

    // A customer of the type standing at the zone, whose patience gives the mood wanted
    // (100 and more happy, 66 to 99 pleased, below 66 sullen) over a long patience.
    tPerson& Place(const std::string& Type, int32_t ZoneIndex, int32_t Mood, int32_t Bill) {
        TGame& Game = G();
        tPerson Person;
        Person.PersType = Game.FindPersTypeByName(Type);
        Person.Picture = Type + ".png";
        Person.PictureSize = {60, 120};
        Person.AllTime = kPatience;
        Person.Patience = (100 - Mood) * (kPatience / 100);
        Person.TimeStart = Clock.NowMs() - Person.Patience;
        Person.Graph = 1;
        Person.Bill = Bill;
        const TZones& Zone = Game.Zones.at(static_cast<size_t>(ZoneIndex));
        Person.ZoneID = Zone.ID;
        Person.PointIndex = Zone.PosPers;
        Person.X = 300;
        Person.Y = 300;
        Game.Persons.push_back(Person);
        return Game.Persons.back();
    }

    // A choice confirmed in the outfit window with the rating given (10, 5, 3 or 0).
    void Choose(int32_t Rating) {
        TGame& Game = G();
        const int32_t Room = FirstZone(Game.Zones, ztKabinka);
        tPerson& Person = Place("Girl", Room, 100, 0);
        Person.WantZone = ztKabinka;
        Person.WaitJen = true;
        const int32_t Index = static_cast<int32_t>(Game.Persons.size()) - 1;
        Game.SelectPers = Index;
        Game.SelectZone = Room;
        Game.ShowSelect(Index, Room);
        Game.ChoiceRating = Rating;
        Form().WSelectOutfits_BOk_MouseUp();
        Game.Persons.pop_back();
        Game.Zones[static_cast<size_t>(Room)].Busy = false;
    }

    // The heroine goes to the cash desk and serves whoever stands there.
    void ServeAtTheDesk() {
        TGame& Game = G();
        const int32_t Desk = FirstZone(Game.Zones, ztKassa);
        Game.JenActionList.push_back({0, 0, Desk});
        Game.ActionJen(Desk);
    }

    static constexpr int32_t kPatience = 200000;
};

// The counted labels at their end values.
void FinishCounting(TFiguresRig& R) {
    R.Form().StopTickInterfaceElement();
    R.Form().TickInterfaceElement(R.Clock.NowMs() + 10);
}

// The profile's totals before the level: earlier levels and VIP rounds of the campaign.
constexpr int32_t kEarlierCustomers = 40;
constexpr int32_t kEarlierVips = 3;
constexpr int32_t kEarlierVipMoney = 500;
constexpr int32_t kEarlierCoins = 9000;

struct TPlayedLevel {
    const char* Name;
    int32_t Happy, Pleased, Sullen, Gone;
    std::vector<int32_t> Ratings; // the choices of the level
    bool VipServed;               // one of the happy customers is a VIP
    const char* Success;
};

// Plays Thursday of the first shop with the customers of the case: the shop closes behind
// them, the heroine serves those at the desk, the others run out of patience. Leaves the
// game at its invoice.
void PlayLevel(TFiguresRig& R, const TPlayedLevel& C) {
    TGame& G = R.G();
    R.StartAndConfirm(3);
    ASSERT_TRUE(R.RunUntil([&] { return G.SofitTour && !G.Jen.Walking; }, 60000));
    G.Persons.clear();
    for (TZones& Zone : G.Zones) {
        Zone.Busy = false;
    }
    G.ShopClosed = true;          // no one else comes
    G.HintStep = 100000;          // no lesson holds the patience
    G.Level.VipSatisfied.clear(); // the VIPs the level plans stay planned
    G.Player.Revenue = 0;
    G.Player.TotalCoins = kEarlierCoins;
    PlayersHolder->SetInteger("PersCount", kEarlierCustomers, -1);
    PlayersHolder->SetInteger("VipCount", kEarlierVips, -1);
    PlayersHolder->SetInteger("VipMoneyCount", kEarlierVipMoney, -1);

    for (int32_t Rating : C.Ratings) {
        R.Choose(Rating);
    }
    const int32_t Desk = FirstZone(G.Zones, ztKassa);
    const int32_t Seat = FirstZone(G.Zones, ztBegin);
    ASSERT_GE(Desk, 0);
    ASSERT_GE(Seat, 0);
    for (int32_t I = 0; I < C.Happy; ++I) {
        tPerson& P = R.Place(I == 0 && C.VipServed ? "VipWoman1" : "Girl", Desk, 150, 100);
        P.Vip = I == 0 && C.VipServed;
    }
    for (int32_t I = 0; I < C.Pleased; ++I) {
        R.Place("Girl", Desk, 85, 100);
    }
    for (int32_t I = 0; I < C.Sullen; ++I) {
        R.Place("Girl", Desk, 35, 100);
    }
    for (int32_t I = 0; I < C.Gone; ++I) {
        R.Place("Girl", Seat, -10, 100);
    }
    R.ServeAtTheDesk();
    ASSERT_TRUE(R.RunUntil([&] { return G.State == TGameState::Complete; }, 120000))
        << "revenue " << G.Player.Revenue << " of " << G.Level.Goal << ", persons " << G.Persons.size();
    FinishCounting(R);
}

} // namespace

TEST(InvoiceFigures, TheInvoiceAndTheEndOfTheCampaignAgreeWithThePlayedLevel) {
    const TPlayedLevel Cases[] = {
        {"every mood, every rating", 2, 1, 1, 1, {10, 5, 3, 0}, false, "62%"},
        {"unhappy customers after perfect choices", 1, 0, 3, 3, {10, 10}, false, "100%"},
        {"no choices made", 3, 0, 0, 0, {}, false, "0%"},
        {"a VIP served happy", 2, 1, 0, 0, {10, 5}, true, "88%"},
    };
    for (const TPlayedLevel& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFiguresRig R;
        PlayLevel(R, C);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
        TGame& G = R.G();
        ASSERT_EQ(R.Top(), "WLevelComplete");
        const int32_t Served = C.Happy + C.Pleased + C.Sullen;
        EXPECT_EQ(R.Caption("WLevelComplete_LHappyCount"), std::to_string(C.Happy));
        EXPECT_EQ(R.Caption("WLevelComplete_LPleasedCount"), std::to_string(C.Pleased));
        EXPECT_EQ(R.Caption("WLevelComplete_LSullenCount"), std::to_string(C.Sullen));
        EXPECT_EQ(R.Caption("WLevelComplete_LGoneCount"), std::to_string(C.Gone));
        EXPECT_EQ(R.Caption("WLevelComplete_LTotalSuccessCount"), C.Success);
        const int32_t Revenue = G.Player.Revenue;
        EXPECT_GE(Revenue, 100 * Served); // each bill and its tip
        EXPECT_EQ(R.Caption("WLevelComplete_LMoneyCount"), std::to_string(Revenue));
        EXPECT_EQ(R.Caption("WLevelComplete_LTotalMoneyCount"), std::to_string(kEarlierCoins + Revenue));
        // The success counts the choices; every one of them is in the table.
        int32_t Listed = 0;
        for (int32_t Row = 1; Row <= 3; ++Row) {
            for (int32_t Column = 1; Column <= 4; ++Column) {
                const std::string Text =
                    R.Caption("WLevelComplete_LC" + std::to_string(Row) + "R" + std::to_string(Column));
                Listed += std::stoi(Text.substr(2));
            }
        }
        EXPECT_EQ(Listed, static_cast<int32_t>(C.Ratings.size()));

        if (!C.VipServed) {
            // Won as the campaign's last level: the end of the game adds this level's
            // served customers to the earlier ones.
            G.Player.CurrentEpisod = 7;
            G.Player.CurrentLevel = G.LevelCount - 1;
            G.Level.NeedUpgrade = false;
            R.Form().WLevelComplete_BOk_MouseUp();
            EXPECT_EQ(R.Caption("WGameComplete_LCustomersCount"), std::to_string(kEarlierCustomers + Served));
            EXPECT_EQ(R.Caption("WGameComplete_LVIPCount"), std::to_string(kEarlierVips));
            EXPECT_EQ(R.Caption("WGameComplete_LVIPMoneyCount"), std::to_string(kEarlierVipMoney));
            EXPECT_EQ(R.Caption("WGameComplete_LMoneyCount"),
                      std::to_string(kEarlierCoins + Revenue - kEarlierVipMoney));
            continue;
        }

        // The VIP served happy earns the round; she is dressed perfectly with time left.
        ASSERT_EQ(G.Level.VipSatisfied.size(), 1u);
        G.Player.CurrentEpisod = 2; // past the first shop's lessons
        G.Level.NeedUpgrade = false;
        R.Form().WLevelComplete_BOk_MouseUp();
        ASSERT_EQ(G.State, TGameState::Vip);
        R.RunUntil([&] { return R.Top() == "WVip"; }, 5000);
        for (int32_t N : {0, 2, 3, 4}) {
            G.SelectKostums[static_cast<size_t>(N)].Current = G.VipWish[static_cast<size_t>(N)];
        }
        R.Frame(600);
        const int32_t CoinsBefore = G.Player.TotalCoins;
        R.Form().WVip_BDone_MouseUp();
        ASSERT_TRUE(R.RunUntil([&] { return R.Top() == "WVipInvoice"; }, 10000));
        const int32_t SecondsLeft = G.LevelTimeLeft / 1000;
        EXPECT_GT(SecondsLeft, 0);
        FinishCounting(R);
        EXPECT_EQ(R.Caption("WVipInvoice_LCustomersCount"), "1");
        EXPECT_EQ(R.Caption("WVipInvoice_LCustomerMoneyCount"), "200");
        EXPECT_EQ(R.Caption("WVipInvoice_LCustomersTotalMoneyCount"), "200");
        EXPECT_EQ(R.Caption("WVipInvoice_LSecondsRemainingCount"), std::to_string(SecondsLeft));
        EXPECT_EQ(R.Caption("WVipInvoice_LSecondMoneyCount"), "1");
        EXPECT_EQ(R.Caption("WVipInvoice_LBonusTotalMoneyCount"), std::to_string(SecondsLeft));
        EXPECT_EQ(R.Caption("WVipInvoice_LTotalMoneyCount"), std::to_string(200 + SecondsLeft));
        R.Form().WVipInvoice_BOK_MouseUp();
        EXPECT_EQ(G.Player.TotalCoins, CoinsBefore + 200 + SecondsLeft);
        EXPECT_EQ(PlayersHolder->GetInteger("VipCount", -1), kEarlierVips + 1);
        EXPECT_EQ(PlayersHolder->GetInteger("VipMoneyCount", -1), kEarlierVipMoney + 200 + SecondsLeft);
    }
}

#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A level of the first shop on the real sample data, played by presses alone: customers
// carried one by one and as a group, and the heroine sent to them.

namespace {

// Standing free at the entrance, as a press may pick it up.
bool IsFree(TGame& G, int32_t I) {
    const tPerson& P = G.Persons[static_cast<size_t>(I)];
    const int32_t Z = G.GetZoneByID(P.ZoneID);
    return P.Graph == 1 && !P.Walking && !P.WaitJen && !P.WaitKassa && !P.NoPlace && Z >= 0 &&
           G.Zones[static_cast<size_t>(Z)].Type == ztBegin && P.WantZone != ztNone;
}

// Whether a customer of wish K may join a group led by wish A, with B the second's wish.
bool Fits(tZoneTypes A, tZoneTypes B, bool Alone, tZoneTypes K) {
    return K == A || K == B || K == ztAny || (A == ztAny && Alone) || (A == ztAny && B == ztAny);
}

int32_t FreeZones(TGame& G, tZoneTypes Kind) {
    int32_t Count = 0;
    for (const TZones& Zone : G.Zones) {
        Count += Zone.Installed && !Zone.Busy && !Zone.Dirty && Zone.Type == Kind ? 1 : 0;
    }
    return Count;
}

bool ChoiceOpen(const TGameHarness& H) {
    const std::string Top = TopName(H);
    return H.GameObject().State == TGameState::Select &&
           (Top == "WSelectOutfits" || Top == "WSelectHat" || Top == "WSelectFoot");
}

// The open choice window confirmed as it stands, once it has flown in.
void ConfirmChoice(TGameHarness& H) {
    const std::string Top = TopName(H);
    H.RunFrames(40);
    EXPECT_TRUE(H.SaveFrame("Level_" + Top.substr(1)));
    ASSERT_TRUE(H.ClickControl(Top + "_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return H.GameObject().State == TGameState::GamePlay; }, 200));
}

} // namespace

TEST(PressOnTheData, CustomersCarriedAloneAndAsAGroupAndTheHeroineSent) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToFirstShopLevel(H, 4);
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    H.RunFrames(60); // the window has opened
    ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::GamePlay && G.SofitTour; }, 1500));

    // Customers who may go together wait at the entrance: the group is carried at once.
    const auto HasGroup = [&] {
        for (int32_t Kind : {ztKabinka, ztFootWears, ztHats}) {
            int32_t Count = 0;
            for (size_t I = 0; I < G.Persons.size(); ++I) {
                const tZoneTypes W = G.Persons[I].WantZone;
                Count += IsFree(G, static_cast<int32_t>(I)) && (W == Kind || W == ztAny) ? 1 : 0;
            }
            if (Count >= 2 && FreeZones(G, static_cast<tZoneTypes>(Kind)) >= 2) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(H.RunUntil(HasGroup, 3000));
    // The lead is the first free customer with partners of a fitting wish.
    int32_t Lead = -1;
    std::vector<int32_t> Partners;
    for (size_t I = 0; I < G.Persons.size() && Lead < 0; ++I) {
        if (!IsFree(G, static_cast<int32_t>(I))) {
            continue;
        }
        Partners.clear();
        for (size_t J = 0; J < G.Persons.size(); ++J) {
            const tZoneTypes A = G.Persons[I].WantZone;
            const tZoneTypes B =
                Partners.empty() ? ztAny : G.Persons[static_cast<size_t>(Partners[0])].WantZone;
            if (J != I && IsFree(G, static_cast<int32_t>(J)) && Partners.size() < 2 &&
                Fits(A, B, Partners.empty(), G.Persons[J].WantZone)) {
                Partners.push_back(static_cast<int32_t>(J));
            }
        }
        if (!Partners.empty()) {
            Lead = static_cast<int32_t>(I);
        }
    }
    ASSERT_GE(Lead, 0);
    ClickAt(H, SpriteMiddle(G, Lead));
    for (int32_t Partner : Partners) {
        ClickAt(H, CarriedOver(SpriteMiddle(G, Partner)));
    }
    int32_t Carried = 0;
    for (int32_t Slot : G.DragPers) {
        Carried += Slot >= 0 ? 1 : 0;
    }
    EXPECT_EQ(Carried, 1 + static_cast<int32_t>(Partners.size()));
    tZoneTypes GroupWish = G.Persons[static_cast<size_t>(Lead)].WantZone;
    if (GroupWish == ztAny) {
        GroupWish = G.DragZoneType != ztAny ? G.DragZoneType : ztKabinka;
    }
    const int32_t Target = OpenZoneFor(G, GroupWish);
    ASSERT_GE(Target, 0);
    const TPoint Over = CarriedOver(ZoneMiddle(G, Target));
    TInputEvent Move;
    Move.Kind = TInputKind::MouseMove;
    Move.X = Over.X;
    Move.Y = Over.Y;
    H.At(-1, Move);
    H.RunFrames(5);
    EXPECT_TRUE(H.SaveFrame("Level_CarryGroup"));
    ClickAt(H, Over);
    EXPECT_EQ(G.DragPers[0], -1);
    EXPECT_EQ(G.AwardCombo2 + G.AwardCombo3, 1);
    EXPECT_TRUE(G.Persons[static_cast<size_t>(Lead)].WaitJen);

    // The heroine is sent to the lead by a press on her.
    ClickAt(H, SpriteMiddle(G, Lead));
    EXPECT_TRUE(G.Jen.Walking || !G.JenActionList.empty());

    // Later one customer alone is carried to a free zone of her wish.
    int32_t Single = -1;
    int32_t Zone = -1;
    // Choice windows open when the heroine reaches a customer: each is confirmed as it
    // opens, so the shop goes on.
    const auto FindAlone = [&] {
        for (size_t I = 0; I < G.Persons.size(); ++I) {
            const tZoneTypes W = G.Persons[I].WantZone;
            if (IsFree(G, static_cast<int32_t>(I)) && W != ztAny && OpenZoneFor(G, W) >= 0) {
                Single = static_cast<int32_t>(I);
                Zone = OpenZoneFor(G, W);
                return true;
            }
        }
        return false;
    };
    bool Alone = false;
    for (int32_t Round = 0; Round < 10 && !Alone; ++Round) {
        Alone = H.RunUntil([&] { return ChoiceOpen(H) || (G.State == TGameState::GamePlay && FindAlone()); },
                           3000);
        if (ChoiceOpen(H)) {
            Alone = false;
            ConfirmChoice(H);
        }
    }
    if (Alone) {
        ClickAt(H, SpriteMiddle(G, Single));
        EXPECT_EQ(G.DragPers[0], Single);
        ClickAt(H, CarriedOver(ZoneMiddle(G, Zone)));
        EXPECT_EQ(G.DragPers[0], -1);
        EXPECT_TRUE(G.Persons[static_cast<size_t>(Single)].WaitJen);
        EXPECT_EQ(G.Persons[static_cast<size_t>(Single)].ZoneID, G.Zones[static_cast<size_t>(Zone)].ID);
    }
    H.RunFrames(30);
    EXPECT_TRUE(H.SaveFrame("Level_Carry"));
    EXPECT_FALSE(H.LogContains("TGame.LeftMouseDownInGame"));
    EXPECT_FALSE(H.LogContains("TGame.LeftUpInGame"));
}

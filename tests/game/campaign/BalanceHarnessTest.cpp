#include "game/EpisodePlayer.h"
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/replay/RecordingSupport.h"

#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

// Days played through the harness the way a person plays them: slowly, reading every
// balloon and window before answering it.

namespace {

constexpr int32_t kFrameMs = 40;
constexpr int64_t kTimeLimitMs = 15 * 60 * 1000;

TGameHarness::TSettings Settings() {
    TGameHarness::TSettings S;
    S.FrameStepMs = kFrameMs;
    S.Seed = 3;
    return S;
}

// A lesson's text on the play screen or over a choice window.
bool LessonShown(const TGameHarness& H) {
    for (const char* Label : {"WGame_LDialog1", "WSelectOutfits_LDialog1"}) {
        if (ControlMiddle(H, Label).X >= 0) {
            return true;
        }
    }
    return TopName(H) == "WGrannyAdvice";
}

// The level's end: won (the invoice is due), or lost.
bool LevelOver(const TGame& G) {
    return G.LevelComplete || G.GameOverTime > 0 || G.State == TGameState::Lose;
}

// Customers that walked into the shop (not those that only passed by).
struct TCustomerCount {
    int32_t Seen = 0;
    void Look(const TGame& G) { Seen = std::max(Seen, G.Player.PersCount); }
};

} // namespace

// The first day, played by a new player who reads each balloon for four seconds, takes a
// second between moves, and either follows the lessons or skips them with the button the
// first balloon shows. The lesson's customer is followed by the day's own customers, and
// the goal is reached before the day ends.
TEST(FirstDay, ASlowPlayerMeetsTheDaysCustomersAndReachesTheGoal) {
    SKIP_WITHOUT_DATA();
    for (const bool Skip : {false, true}) {
        SCOPED_TRACE(Skip ? "lessons skipped" : "lessons followed");
        TGameHarness H(Settings());
        TInputScriptWriter Unwritten; // played, not recorded
        TRecorder R(H, Unwritten);
        TEpisodePlayer Player(H, R);
        H.Start();
        TGame& G = H.GameObject();
        TCustomerCount Customers;
        bool Skipped = false;
        const auto Ended = [&] {
            Customers.Look(G);
            return G.Player.CurrentEpisod == 1 && G.Player.CurrentLevel == 0 && LevelOver(G);
        };
        while (!Ended() && H.Elapsed() < kTimeLimitMs) {
            if (Skip && !Skipped && G.State == TGameState::GamePlay &&
                ControlMiddle(H, "WGame_BSkipDialog").X >= 0) {
                H.RunFrames(50);
                Skipped = R.ClickControl("WGame_BSkipDialog");
                continue;
            }
            if (LessonShown(H)) {
                H.RunFrames(100); // the balloon is read
            }
            H.RunFrames(Player.Move() ? 25 : 5); // a second between two moves
        }
        ASSERT_TRUE(Ended()) << Player.Where();
        EXPECT_EQ(Skip, Skipped);
        EXPECT_GT(Customers.Seen, 2) << Player.Where();
        EXPECT_TRUE(G.LevelComplete) << Player.Where();
        EXPECT_GE(G.Player.Revenue, G.Level.Goal) << Player.Where();
        std::printf("FIRST DAY (%s): %d customers, revenue %d of goal %d\n", Skip ? "skipped" : "followed",
                    Customers.Seen, G.Player.Revenue, G.Level.Goal);
    }
}

namespace {

bool StandsFree(TGame& G, const tPerson& P) {
    const int32_t Z = G.GetZoneByID(P.ZoneID);
    return P.Graph == 1 && !P.Walking && !P.WaitJen && !P.WaitKassa && !P.NoPlace && Z >= 0 &&
           P.WantZone != ztNone && P.WantZone != ztKassa &&
           G.Zones[static_cast<size_t>(Z)].Type != P.WantZone;
}

// An ordinary player: every customer served, every other choice window turned to the wish
// and the others taken as they open, no combo.
struct THalfRightPlayer {
    TGameHarness& H;
    TRecorder& R;
    int32_t Windows = 0;

    bool Move() {
        TGame& G = H.GameObject();
        const std::string Top = TopName(H);
        if (Top == "WSelectOutfits" || Top == "WSelectHat") {
            H.RunFrames(75); // three seconds to look at the window
            if (Windows++ % 2 == 0) {
                TurnToTheWish(Top);
            }
            R.ClickControl(Top + "_BOk");
            H.RunFrames(10);
            return true;
        }
        if (Top == "WGrannyAdvice") {
            R.Click(Middle(G.HintClickRect));
            return true;
        }
        if (Top == "WBeforeLevel") {
            return R.ClickControl("WBeforeLevel_BOk");
        }
        if (Top != "WGame" || G.State != TGameState::GamePlay || G.DragPers[0] >= 0) {
            return false;
        }
        return ServeTheFloor(H, R, StandsFree);
    }

    void TurnToTheWish(const std::string& Top) {
        TGame& G = H.GameObject();
        const size_t Parts = Top == "WSelectHat" ? 1 : 2;
        for (size_t J = 0; J < Parts; ++J) {
            for (int32_t Turn = 0; Turn < 12 && G.SelectPers >= 0 && J < G.SelectKostums.size(); ++Turn) {
                const std::vector<int32_t>& Wish = G.Persons[static_cast<size_t>(G.SelectPers)].Wish;
                if (J >= Wish.size() || G.SelectKostums[J].Current == Wish[J]) {
                    break;
                }
                R.ClickControl(Top + "_LRight" + std::to_string(J + 1));
                H.RunFrames(3);
            }
        }
    }
};

} // namespace

// Plays the days ZOR_BALANCE_DAYS names ("shop:day ...", days from 0) with the ordinary
// player and prints what it earned; skipped without it. A check of the data check's figures
// against the game itself.
TEST(Balance, OrdinaryPlayerOnChosenDays) {
    SKIP_WITHOUT_DATA();
    const char* Days = std::getenv("ZOR_BALANCE_DAYS");
    if (!Days || !*Days) {
        GTEST_SKIP() << "set ZOR_BALANCE_DAYS to \"shop:day ...\" to play those days";
    }
    std::istringstream In(Days);
    int32_t Shop = 0;
    char Colon = 0;
    int32_t Day = 0;
    while (In >> Shop >> Colon >> Day) {
        TGameHarness H(Settings());
        ToShopDay(H, Shop, Day);
        ASSERT_FALSE(HasFatalFailure());
        TInputScriptWriter Unwritten;
        TRecorder R(H, Unwritten);
        THalfRightPlayer Player{H, R};
        TGame& G = H.GameObject();
        bool Opened = false;
        const auto Over = [&] {
            Opened = Opened || !G.ShopClosed;
            return Opened && LevelOver(G);
        };
        while (!Over() && H.Elapsed() < kTimeLimitMs) {
            H.RunFrames(Player.Move() ? 10 : 5);
        }
        std::printf("DAY %d:%d customers %d gone %d revenue %d goal %d expert %d %s\n", Shop, Day + 1,
                    G.Player.PersCount, G.Player.GoneCount, G.Player.Revenue, G.Level.Goal, G.Level.ExGoal,
                    G.LevelComplete ? "won" : "lost");
    }
}

#include "game/FrameChecks.h"
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/DialogEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

// The whole campaign walked headless on the real data with the testing code in the
// options: F1 wins each level once its light tour is over, and every window on the way
// is answered as a hurried player would (skip the stories, learn a skill wherever one can
// be learned, take the first offer, press Done for each VIP). Every level that plans VIPs
// ends in a VIP round, checked to begin and to end with its invoice. The walk goes from
// the title through the seven shops to the end of the game and the high scores, then
// plays an ultimate round of the first shop. A frame of each kind of screen in each shop
// is saved under build/golden/Campaign/.
//
// The walk runs in seven parts, one per shop, so that they can run side by side: the first
// starts with a new player, each later one from the player's profile as the walk saved it
// when that shop began (tests/fixtures/campaign/, written by the disabled test below). A
// part ends once the next shop's first day is about to begin; the last goes on to the end
// of the game and the ultimate round.

namespace {

bool Visible(const TGameHarness& H, const std::string& Control) {
    return H.Windows().GetObjectValue(Control, "Visible").AsString() == "True";
}

// The first of the buttons shown, pressed; false when none is.
bool PressFirstShown(TGameHarness& H, std::initializer_list<const char*> Buttons) {
    for (const char* Button : Buttons) {
        if (Visible(H, Button) && H.ClickControl(Button)) {
            return true;
        }
    }
    return false;
}

constexpr int32_t LastShop = 7;

std::string StateName(TGameState State) {
    static const std::map<TGameState, std::string> Names = {{TGameState::Title, "Title"},
                                                            {TGameState::GamePlay, "Play"},
                                                            {TGameState::Map, "Map"},
                                                            {TGameState::Dialog, "Story"},
                                                            {TGameState::Shop, "Upgrades"},
                                                            {TGameState::Vip, "Vip"},
                                                            {TGameState::Complete, "Complete"},
                                                            {TGameState::Upgrade, "Skills"},
                                                            {TGameState::gsBeforeLevel, "Before"}};
    const auto Found = Names.find(State);
    return Found == Names.end() ? "State" + std::to_string(static_cast<int>(State)) : Found->second;
}

// The walk's player as the save folder holds it.
void ReadSavedPlayer(TGameHarness& H, TZorPropertyHolder& Saved) {
    Saved.SetByTemplateFromFile(TGameHarness::ProgramFolder() +
                                "../GameFolder/Data/Scripts/PlayersTemplate.xml");
    Saved.LoadFromFile(H.SaveFolder() + "Players.dat");
    Saved.SelectStateByName("Anna");
}

class TWalk {
public:
    // Frames are saved for the shops FramesFrom to FramesTo (0: before a player is chosen,
    // 8: after the last shop).
    TWalk(TGameHarness& AH, int32_t AFramesFrom, int32_t AFramesTo)
        : H(AH), G(AH.GameObject()), FramesFrom(AFramesFrom), FramesTo(AFramesTo) {}

    // One answer to what the screen shows, and half a second of play.
    void Step() {
        const std::string Top = TopName(H);
        SaveOnce(Top);
        if (Top == "WYourName") {
            H.ClickControl("WYourName_EYourName");
            H.RunFrames(3);
            H.Type("Anna");
            H.RunFrames(3);
            H.ClickControl("WYourName_BOk");
        } else if (Top == "WTitle") {
            if (GameWon) {
                UltimateMap = PressFirstShown(H, {"WTitle_BUltimateMode"});
            } else {
                H.ClickControl("WTitle_BPlay");
            }
        } else if (G.State == TGameState::Dialog || G.State == TGameState::AfterDialog) {
            if (!PressFirstShown(H, {"WGame_BSkipDialog", "WGame_BSkip", "WGame_BNext"})) {
                H.Click(400, 300);
            }
        } else if (Top == "WGame" && G.State == TGameState::GamePlay) {
            if (!G.ShopClosed && !G.LevelComplete && WonAt != Key()) {
                WonAt = Key();
                if (!G.UltimateMode && !G.Level.VipTypes.empty()) {
                    // F1 wins long before a VIP could be served; the developer code makes
                    // the round take every VIP the level plans (the first shop's fourth
                    // day has its guaranteed round without it).
                    VipPlanned.insert(WonAt);
                    if (!GuaranteedRound()) {
                        H.Form().DebugMode = ZorSettings().DebugCode;
                    }
                }
                H.Key(112);
                ++LevelsWon;
            }
        } else if (G.State == TGameState::Vip && (Top == "WVip" || Top == "WVipInvoice")) {
            H.Form().DebugMode = 0;
            VipReached.insert(WonAt);
            if (Top == "WVip") {
                H.ClickControl("WVip_BDone");
            } else {
                H.RunFrames(60); // the count-up of the seconds left
                if (H.ClickControl("WVipInvoice_BOK")) {
                    VipEnded.insert(WonAt);
                }
            }
        } else if (Top == "WMap") {
            if (UltimateMap) {
                // The first shop on the map offers its ultimate round.
                const TRect& Shop = G.RectOnMap[1];
                H.Click((Shop.Left + Shop.Right) / 2 - G.MapShift, (Shop.Top + Shop.Bottom) / 2);
            } else if (G.FinalAdviceStep != 0) {
                H.Click(400, 300);
            } else {
                PressFirstShown(H, {"WMap_BPlay", "WMap_BSkip"});
            }
        } else if (Top == "WSkillsUpgrade") {
            PressFirstShown(H, {"WSkillsUpgrade_BVisit", "WSkillsUpgrade_BContinue"});
        } else if (Top == "WGameComplete") {
            GameWon = true;
            H.ClickControl("WGameComplete_BOK");
        } else if (Top == "WHighScores") {
            ScoresSeen = true;
            H.ClickControl("WHighScores_BOk");
        } else {
            static const std::map<std::string, std::vector<const char*>> Answers = {
                {"WBeforeLevel", {"WBeforeLevel_BOk"}},
                {"WLevelComplete", {"WLevelComplete_BOk"}},
                {"WUltimateInvoice", {"WUltimateInvoice_BOK"}},
                {"WBeforeMap", {"WBeforeMap_BNext", "WBeforeMap_BPlay"}},
                {"WShopUpgrade", {"WShopUpgrade_BContinue"}},
                {"WBuyQuestion", {"WBuyQuestion_BCancel"}},
                {"WNotEnoughMoney", {"WNotEnoughMoney_BOk"}},
                {"WCupInfo", {"WCupInfo_BContinue"}},
                {"WGrannyAdvice", {"WGrannyAdvice_BContinue"}},
                {"WDadizAdvice", {"WDadizAdvice_BContinue"}},
                {"WSelectOutfits", {"WSelectOutfits_BOk"}},
                {"WSelectHat", {"WSelectHat_BOk"}},
                {"WDecorations", {"WDecorations_BContinue"}},
                {"WEpisode", {"WEpisode_BPlayGame"}},
                {"WUltimateQuest", {"WUltimateQuest_BOk"}},
                {"WGameOver", {"WGameOver_BOk"}},
                {"WOnceMorePlay", {"WOnceMorePlay_BOk"}},
                {"WContinue", {"WContinue_BPlaySaved"}},
                {"WPlayerComments", {"WPlayerComments_BOk"}},
                {"WInstructions",
                 {"WInstructions_TFPage6_BClose", "WInstructions_TFPage7_BClose",
                  "WInstructions_TFPage8_BClose", "WInstructions_TFPage9_BClose",
                  "WInstructions_TFPage4_BClose"}},
            };
            if (const auto Found = Answers.find(Top); Found != Answers.end()) {
                for (const char* Button : Found->second) {
                    if (Visible(H, Button) && H.ClickControl(Button)) {
                        break;
                    }
                }
            }
        }
        H.RunFrames(25);
        for (const std::string& Fault : CoveredFigures(H)) {
            CoveredHud.insert(Fault);
        }
    }

    // Where the walk stands, for a message when it stops.
    std::string Where() const {
        return "shop " + std::to_string(G.Player.CurrentEpisod) + " level " +
               std::to_string(G.Player.CurrentLevel) + ", state " + StateName(G.State) + ", window " +
               TopName(H);
    }

    int32_t LevelsWon = 0;
    // The levels ("shop/level") whose VIPs were planned, whose round began and whose round
    // ended with its invoice.
    std::set<std::string> VipPlanned;
    std::set<std::string> VipReached;
    std::set<std::string> VipEnded;
    bool GameWon = false;
    bool ScoresSeen = false;
    bool UltimateMap = false;
    // Arrows seen over a figure of the play screen's display.
    std::set<std::string> CoveredHud;

private:
    bool GuaranteedRound() const { return G.Player.CurrentEpisod == 1 && G.Player.CurrentLevel == 3; }

    std::string Key() const {
        return std::to_string(G.Player.CurrentEpisod) + "/" + std::to_string(G.Player.CurrentLevel) +
               (G.UltimateMode ? "/u" + std::to_string(G.Player.UltimateRound) : "");
    }

    void SaveOnce(const std::string& Top) {
        const std::string Kind = (Top.empty() || Top == "WGame" ? StateName(G.State) : Top.substr(1));
        const std::string Name = "Campaign/Shop" + std::to_string(G.Player.CurrentEpisod) + "_" + Kind +
                                 (G.UltimateMode ? "_Ultimate" : "");
        if (!SavesFramesNow(Kind)) {
            return;
        }
        if (Saved.insert(Name).second) {
            // A story is seen with its first line typed out in its balloon.
            if (G.State == TGameState::Dialog) {
                H.RunUntil(
                    [&] { return G.Level.Dialog && G.Level.Dialog->FindObject("WGame_LDialog1_") >= 0; },
                    200);
                H.RunFrames(50);
            }
            // The VIP invoice is seen once it has counted the seconds into money.
            H.RunFrames(Top == "WVipInvoice" ? 60 : 10);
            H.SaveFrame(Name);
        }
    }

    // Each part saves the frames of its own shop, and those of the next shop up to its map,
    // where the next part, started from the profile saved by then, comes in. A part that
    // starts from a profile comes back through the title, which the whole walk never
    // showed there.
    bool SavesFramesNow(const std::string& Kind) {
        const int32_t Shop = G.Player.CurrentEpisod;
        if (FramesFrom > 1 && Shop == FramesFrom && (Kind == "Title" || Kind == "Continue")) {
            return false;
        }
        if (G.UltimateMode) {
            return FramesTo > LastShop; // the ultimate round comes after the last shop
        }
        if (Shop >= FramesFrom && Shop <= FramesTo) {
            return true;
        }
        if (Shop != FramesTo + 1 || Shop > LastShop) {
            return false;
        }
        NextShopsMap = NextShopsMap || Kind == "Map";
        return !NextShopsMap;
    }

    TGameHarness& H;
    TGame& G;
    int32_t FramesFrom;
    int32_t FramesTo;
    bool NextShopsMap = false;
    std::string WonAt;
    std::set<std::string> Saved;
};

std::string StartProfile(int32_t Shop) {
    return std::string(ZOR_FIXTURES) + "/campaign/Shop" + std::to_string(Shop) + "Start.dat";
}

// The walk's options (the testing code on), and the player's profile when it is given.
TGameHarness::TSettings WalkSettings(const std::string& PlayersDat) {
    TGameHarness::TSettings Settings;
    // Longer frames: the walk waits on game time, and fewer frames keep it short on a
    // sanitizer build.
    Settings.FrameStepMs = 50;
    Settings.OptionsCfg =
        "<Root CurrentState=\"0\"><State Name=\"Options\"><Version>1</Version><TestingMode>" +
        std::to_string(ZorSettings().TestingCode) + "</TestingMode></State></Root>";
    Settings.PlayersDat = PlayersDat;
    return Settings;
}

// Steps the walk until Done holds; fails where the walk is stuck.
void WalkUntil(TGameHarness& H, TWalk& Walk, const std::function<bool()>& Done) {
    const int32_t StepLimit = 20000;
    int32_t Same = 0;
    std::string Last;
    for (int32_t Steps = 0; Steps < StepLimit && !Done(); ++Steps) {
        Walk.Step();
        // A screen that stays the same for long is where the walk is stuck.
        Same = Walk.Where() == Last ? Same + 1 : 0;
        Last = Walk.Where();
        ASSERT_LT(Same, 300) << "the walk is stuck at " << Last << " after " << Walk.LevelsWon
                             << " levels; log tail:\n"
                             << H.Log().substr(H.Log().size() > 3000 ? H.Log().size() - 3000 : 0);
    }
    ASSERT_TRUE(Done()) << "the walk ended at " << Walk.Where() << " after " << Walk.LevelsWon << " levels";
}

// The shop's first day is about to begin (or has begun).
bool AtShopsFirstDay(TGameHarness& H, int32_t Shop) {
    const TGame& G = H.GameObject();
    return G.Player.CurrentEpisod == Shop && G.Player.CurrentLevel == 0 && !G.UltimateMode &&
           (TopName(H) == "WBeforeLevel" || G.State == TGameState::GamePlay);
}

bool InUltimateRound(TGameHarness& H) {
    return H.GameObject().UltimateMode && H.GameObject().State == TGameState::GamePlay;
}

void ExpectEveryVipRoundOf(const TWalk& Walk, std::set<char> Shops) {
    EXPECT_EQ(Walk.VipReached, Walk.VipPlanned);
    EXPECT_EQ(Walk.VipEnded, Walk.VipPlanned);
    std::set<char> VipShops;
    for (const std::string& Level : Walk.VipPlanned) {
        VipShops.insert(Level[0]);
    }
    EXPECT_EQ(VipShops, Shops);
}

void ExpectNoCoveredFigure(const TWalk& Walk) {
    std::string Covered;
    for (const std::string& Fault : Walk.CoveredHud) {
        Covered += Fault + "\n";
    }
    EXPECT_EQ(Covered, "");
}

class CampaignWalk : public ::testing::TestWithParam<int32_t> {};

// One shop of the campaign: its seven days won, a VIP round wherever one is planned, on to
// the next shop's first day; the last shop on to the end of the game, the high scores and
// an ultimate round of the first shop.
TEST_P(CampaignWalk, ThroughOneShop) {
    SKIP_WITHOUT_DATA();
    const int32_t Shop = GetParam();
    std::string Profile;
    if (Shop > 1) {
        Profile = ReadWholeFile(StartProfile(Shop)).value_or("");
        ASSERT_FALSE(Profile.empty()) << StartProfile(Shop);
    }
    TGameHarness H(WalkSettings(Profile));
    ForceFolders(GoldenFolder() + "Campaign/");
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    TWalk Walk(H, Shop == 1 ? 0 : Shop, Shop == LastShop ? LastShop + 1 : Shop);
    if (Shop < LastShop) {
        WalkUntil(H, Walk, [&] { return AtShopsFirstDay(H, Shop + 1); });
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(Walk.LevelsWon, 7);
        ExpectEveryVipRoundOf(Walk, {static_cast<char>('0' + Shop)});
        ExpectNoCoveredFigure(Walk);
        ExpectACleanLog(H.Log());
        return;
    }
    WalkUntil(H, Walk, [&] { return InUltimateRound(H); });
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(Walk.LevelsWon, 7);
    ExpectEveryVipRoundOf(Walk, {static_cast<char>('0' + Shop)});
    EXPECT_TRUE(Walk.ScoresSeen);

    TZorPropertyHolder Saved;
    ReadSavedPlayer(H, Saved);
    EXPECT_EQ(Saved.GetInteger("WinGame", -1), 1);
    int32_t Skills = 0;
    for (int32_t N = 0; N < 11; ++N) {
        Skills += Saved.GetInteger("Skills", N) == 1 ? 1 : 0;
    }
    EXPECT_EQ(Skills, 11);

    // One ultimate round of the first shop, ended with F1: its invoice enters the run in
    // the local high scores.
    bool Invoiced = false;
    for (int32_t I = 0; I < 400 && !Invoiced; ++I) {
        Invoiced = TopName(H) == "WUltimateInvoice";
        Walk.Step();
    }
    EXPECT_TRUE(Invoiced) << "the ultimate round stopped at " << Walk.Where();
    H.RunFrames(100);
    EXPECT_TRUE(H.SaveFrame("Campaign/Shop1_AfterUltimateRound"));
    ExpectNoCoveredFigure(Walk);
    // Nothing on the whole way was logged as an error or a warning.
    ExpectACleanLog(H.Log());
}

INSTANTIATE_TEST_SUITE_P(Shops, CampaignWalk, ::testing::Range(1, LastShop + 1),
                         [](const ::testing::TestParamInfo<int32_t>& Info) {
                             return "Shop" + std::to_string(Info.param);
                         });

// Writes the profiles the later parts start from: the whole walk from a new player, and
// the saved Players.dat copied each time it first holds a new shop. Run by hand after a
// change to the campaign's data or to the profile's keys:
//   game_tests --gtest_also_run_disabled_tests --gtest_filter='CampaignWalkProfiles.*'
TEST(CampaignWalkProfiles, DISABLED_WritesEachShopsStartProfile) {
    SKIP_WITHOUT_DATA();
    TGameHarness H(WalkSettings(""));
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    TWalk Walk(H, 0, -1);
    ForceFolders(std::string(ZOR_FIXTURES) + "/campaign/");
    int32_t Written = 1;
    WalkUntil(H, Walk, [&] {
        if (Written < LastShop && H.GameObject().Player.CurrentEpisod > Written) {
            const std::string Players = ReadWholeFile(H.SaveFolder() + "Players.dat").value_or("");
            TZorPropertyHolder Saved;
            ReadSavedPlayer(H, Saved);
            if (Saved.GetInteger("CurrentEpisod", -1) == Written + 1) {
                ++Written;
                EXPECT_TRUE(WriteWholeFile(StartProfile(Written), Players));
            }
        }
        return Written == LastShop;
    });
    EXPECT_EQ(Written, LastShop);
}

} // namespace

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

class TWalk {
public:
    explicit TWalk(TGameHarness& AH) : H(AH), G(AH.GameObject()) {}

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

    TGameHarness& H;
    TGame& G;
    std::string WonAt;
    std::set<std::string> Saved;
};

} // namespace

TEST(CampaignWalk, FromTheTitleThroughEveryShopToTheEndAndAnUltimateRound) {
    SKIP_WITHOUT_DATA();
    TGameHarness::TSettings Settings;
    // Longer frames: the walk waits on game time, and fewer frames keep it short on a
    // sanitizer build.
    Settings.FrameStepMs = 50;
    Settings.OptionsCfg =
        "<Root CurrentState=\"0\"><State Name=\"Options\"><Version>1</Version><TestingMode>" +
        std::to_string(ZorSettings().TestingCode) + "</TestingMode></State></Root>";
    TGameHarness H(Settings);
    ForceFolders(GoldenFolder() + "Campaign/");
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    TWalk Walk(H);
    TGame& G = H.GameObject();
    const int32_t StepLimit = 20000;
    int32_t Steps = 0;
    int32_t Same = 0;
    std::string Last;
    const auto InUltimateRound = [&] { return G.UltimateMode && G.State == TGameState::GamePlay; };
    for (; Steps < StepLimit && !InUltimateRound(); ++Steps) {
        Walk.Step();
        // A screen that stays the same for long is where the walk is stuck.
        Same = Walk.Where() == Last ? Same + 1 : 0;
        Last = Walk.Where();
        ASSERT_LT(Same, 300) << "the walk is stuck at " << Last << " after " << Walk.LevelsWon
                             << " levels; log tail:\n"
                             << H.Log().substr(H.Log().size() > 3000 ? H.Log().size() - 3000 : 0);
    }
    ASSERT_TRUE(InUltimateRound()) << "the walk ended at " << Walk.Where() << " after " << Walk.LevelsWon
                                   << " levels";
    EXPECT_EQ(Walk.LevelsWon, 49);
    // Every level that plans VIPs ends in a VIP round, in every shop.
    EXPECT_EQ(Walk.VipReached, Walk.VipPlanned);
    EXPECT_EQ(Walk.VipEnded, Walk.VipPlanned);
    std::set<char> VipShops;
    for (const std::string& Level : Walk.VipPlanned) {
        VipShops.insert(Level[0]);
    }
    EXPECT_EQ(VipShops, (std::set<char>{'1', '2', '3', '4', '5', '6', '7'}));
    EXPECT_TRUE(Walk.ScoresSeen);

    TZorPropertyHolder Saved;
    Saved.SetByTemplateFromFile(TGameHarness::ProgramFolder() +
                                "../GameFolder/Data/Scripts/PlayersTemplate.xml");
    Saved.LoadFromFile(H.SaveFolder() + "Players.dat");
    Saved.SelectStateByName("Anna");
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
    std::string Covered;
    for (const std::string& Fault : Walk.CoveredHud) {
        Covered += Fault + "\n";
    }
    EXPECT_EQ(Covered, "");
    // Nothing on the whole way was logged as an error or a warning.
    ExpectACleanLog(H.Log());
}

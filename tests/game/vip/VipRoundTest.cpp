/*
 * Plays VIP rounds on a clock the tests move themselves and checks money, timing and windows.
 * StartRound fills the level's VIP lists and opens the round with ShowVip; Frame and RunUntil let
 * time pass, Dress sets the selectors against VipWish, and window handlers stand for button
 * presses. Done scores the VIP at once and sets VipDoneTime, from which the steps up to the next
 * VIP or the invoice follow. It is refused in a VIP's first 500 ms, so the tests run Frame(600)
 * before the first press. Time limit, waiting line and clock picture are static functions, checked
 * from tables without a round.
 */
#include "game/shell/ZorSettings.h"
#include "game/vip/VipRig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The VIP round on the manual clock and a seeded generator: the time limit, the waiting
// line, scoring and the skill bonus, the invoice, the timings, the clock and the skip.

namespace {

int32_t TypeIndex(TVipRig& R, const std::string& ID) {
    return R.G().FindPersTypeByName(ID);
}

// A round of the VIPs given, opened as the level invoice's OK button opens it.
void StartRound(TVipRig& R, const std::vector<std::string>& Vips, int32_t Level = 5) {
    TGame& G = R.G();
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = Level;
    G.Level.VipTypes.clear();
    G.Level.VipSatisfied.clear();
    for (const std::string& ID : Vips) {
        G.Level.VipTypes.push_back(TypeIndex(R, ID));
        G.Level.VipSatisfied.push_back(TypeIndex(R, ID));
    }
    // The ends of the waiting line, x 560 to 790 with the feet at y 95. They must be set before
    // ShowVip opens the round.
    G.Level.PosVip[1] = {560, 95};
    G.Level.PosVip[2] = {790, 95};
    R.Sync();
    G.ShowVip();
}

// Sets the selectors to the wish for the positions listed (0 hat, 2 top, 3 bottom, 4 shoes)
// and to another item for the others.
void Dress(TGame& G, std::initializer_list<int32_t> Matching) {
    for (int32_t N : {0, 2, 3, 4}) {
        TSelectKostum& Selector = G.SelectKostums[static_cast<size_t>(N)];
        const int32_t Wish = G.VipWish[static_cast<size_t>(N)];
        const bool Match = std::find(Matching.begin(), Matching.end(), N) != Matching.end();
        // A wrong item is the one after the wish, wrapping at the end: wish 3 of 4 becomes 0. This
        // needs at least two items, since one would give the wish again and none a division by
        // zero.
        Selector.Current = Match ? Wish : (Wish + 1) % static_cast<int32_t>(Selector.Items.size());
    }
}

// Writes the full list of 11 flags, so skills not named are switched off and an index must lie in
// 0 to 10. The tests call it after the rig is built and before the round opens.
void LearnSkills(std::initializer_list<int32_t> Skills) {
    TIntegers Learned(11, 0);
    for (int32_t S : Skills) {
        Learned[static_cast<size_t>(S)] = 1;
    }
    PlayersHolder->SetIntegerArray("Skills", Learned);
}

} // namespace

TEST(VipRound, TheTimeLimitFallsWithTheEpisodeAndIsTripledEarlyOn) {
    struct TCase {
        int32_t Count, Episode, Level, Seconds;
    };
    // The seconds for one VIP fit an even fall from 20 in episode 1 to 10 in episode 7, rounded:
    // episode 3 gives 16.67, so 17. The number of VIPs multiplies them, and episode 1 triples them
    // up to level 4: 2 VIPs at level 3 get 2 * 20 * 3 = 120.
    const TCase Cases[] = {
        {1, 1, 5, 20}, {1, 2, 5, 18}, {1, 3, 5, 17}, {1, 4, 5, 15},  {1, 5, 5, 13}, {1, 6, 5, 12},
        {1, 7, 5, 10}, {1, 1, 4, 60}, {1, 1, 0, 60}, {2, 1, 3, 120}, {1, 2, 2, 18}, {3, 4, 1, 45},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(TGame::VipTimeLimit(C.Count, C.Episode, C.Level), C.Seconds)
            << C.Count << " VIPs, episode " << C.Episode << ", level " << C.Level;
    }
}

TEST(VipRound, TheWaitingLineStandsOnItsFootLine) {
    struct TCase {
        const char* Name;
        std::vector<int32_t> Widths; // entry 0 is dressed first and does not wait
        std::vector<int32_t> Xs;     // of entries 1..
    };
    // The line is 230 wide. Three widths of 25 leave 155 for four gaps, rounded to 39 each, so x
    // is 599, then 599 + 25 + 39 = 663, then 727. Three of 100 do not fit: the first starts at
    // 560, the last ends at 790, and the step is (230 - 100) / 2 = 65. A single one that is too
    // wide stays at 560.
    const TCase Cases[] = {
        {"even gaps", {25, 25, 25, 25}, {599, 663, 727}},
        {"overlap", {100, 100, 100, 100}, {560, 625, 690}},
        {"two that fit", {25, 25}, {662}},
        {"two that overlap", {300, 300}, {560}},
        {"one", {40}, {}},
    };
    for (const TCase& C : Cases) {
        std::vector<TVipQueueItem> Queue;
        for (int32_t W : C.Widths) {
            TVipQueueItem Item;
            Item.Size = {W, 60};
            Queue.push_back(Item);
        }
        TGame::LayOutVipQueue(Queue, {560, 95}, {790, 95});
        for (size_t P = 1; P < Queue.size(); ++P) {
            EXPECT_EQ(Queue[P].Pos.X, C.Xs[P - 1]) << C.Name << ", entry " << P;
        }
        // Pos is the top left corner: a height of 60 above the foot line at 95 gives 35, for entry
        // 0 as well.
        for (const TVipQueueItem& Item : Queue) {
            EXPECT_EQ(Item.Pos.Y, 35) << C.Name;
        }
    }
    std::vector<TVipQueueItem> Empty;
    TGame::LayOutVipQueue(Empty, {560, 95}, {790, 95});
    EXPECT_TRUE(Empty.empty());
}

TEST(VipRound, TheRoundOpensOnTheFirstVipWithTheOthersWaiting) {
    TVipRig R;
    StartRound(R, {"VipWoman1", "VipMen1", "VipWoman2"});
    TGame& G = R.G();
    EXPECT_EQ(G.State, TGameState::Vip);
    EXPECT_EQ(R.Top(), "WVip");
    EXPECT_EQ(G.Level.VipTime, 60);
    EXPECT_EQ(G.LevelTimeLeft, 60000);
    // The first VIP is already being dressed, so the queue holds just the two others, in the order
    // given.
    ASSERT_EQ(G.VipQueue.size(), 2u);
    EXPECT_EQ(G.VipQueue[0].PersType, TypeIndex(R, "VipMen1"));
    EXPECT_EQ(G.VipQueue[0].Picture, "Vip_VipMen1.png");
    EXPECT_EQ(G.VipQueue[1].Visible, 1);
    EXPECT_EQ(G.SelectKostums.size(), 5u);
    EXPECT_TRUE(R.Played("VipSelectShow"));
    EXPECT_EQ(R.Property("WVip_LSiluet", "Visible"), "True");
}

TEST(VipRound, TheScoreTheVerdictAndTheSkillBonus) {
    struct TCase {
        const char* Name;
        std::initializer_list<int32_t> Matching;
        std::initializer_list<int32_t> Skills;
        int32_t Revenue, Tips, Award;
        const char* Effect; // "" none of the two verdict pictures
        const char* Sound;
    };
    // Each match pays 50. Four matches bring the award and Luck, none brings Bad, and anything
    // between brings Normal. With the skills, four matches earn another 200 in tips and top with
    // bottom another 100, while the top alone earns no tips.
    const TCase Cases[] = {
        {"all four", {0, 2, 3, 4}, {}, 200, 0, 1, "efVIPGreatJob.xml", "Luck"},
        {"three", {0, 2, 3}, {}, 150, 0, 0, "efVIPNiceWork.xml", "Normal"},
        {"two", {0, 4}, {}, 100, 0, 0, "", "Normal"},
        {"one", {4}, {}, 50, 0, 0, "", "Normal"},
        {"none", {}, {}, 0, 0, 0, "", "Bad"},
        {"all four, skilled", {0, 2, 3, 4}, {0, 1, 2, 8}, 200, 200, 1, "efVIPGreatJob.xml", "Luck"},
        {"the top alone, skilled", {2}, {0, 1, 2, 8}, 50, 0, 0, "", "Normal"},
        {"top and bottom, skilled", {2, 3}, {0, 1, 2, 8}, 100, 100, 0, "", "Normal"},
    };
    for (const TCase& C : Cases) {
        TVipRig R;
        LearnSkills(C.Skills);
        StartRound(R, {"VipWoman1", "VipMen1"});
        TGame& G = R.G();
        G.Player.Caps.assign(7, 0);
        R.Frame(600);
        Dress(G, C.Matching);
        R.Form().WVip_BDone_MouseUp();
        EXPECT_EQ(G.Player.Revenue, C.Revenue) << C.Name;
        EXPECT_EQ(G.Player.Tips, C.Tips) << C.Name;
        EXPECT_EQ(G.Player.Caps[6], C.Award) << C.Name;
        EXPECT_EQ(R.Caption("WVip_LEarningsCount"), std::to_string(C.Revenue + C.Tips)) << C.Name;
        EXPECT_EQ(R.EffectRuns("efVIPGreatJob.xml", "Coins"), std::string(C.Effect) == "efVIPGreatJob.xml")
            << C.Name;
        EXPECT_EQ(R.EffectRuns("efVIPNiceWork.xml", "Coins"), std::string(C.Effect) == "efVIPNiceWork.xml")
            << C.Name;
        EXPECT_TRUE(R.Played(C.Sound)) << C.Name;
        // A star or a cross at every position but the glasses.
        for (int K : {0, 2, 3, 4}) {
            EXPECT_TRUE(R.EffectRuns("efVipStar.xml" + std::to_string(K), "Coins")) << C.Name << " " << K;
        }
        EXPECT_FALSE(R.EffectRuns("efVipStar.xml1", "Coins")) << C.Name;
        EXPECT_EQ(R.CountPlayed("VipOk") + R.CountPlayed("VipBad"), 4) << C.Name;
        // The press takes the VIP off the list at once, before the leaving is over.
        EXPECT_EQ(G.Level.VipTypes.size(), 1u) << C.Name;
    }
}

TEST(VipRound, TheInvoiceTurnsWholeSecondsLeftIntoMoney) {
    TVipRig R;
    LearnSkills({6, 7});
    StartRound(R, {"VipWoman1"});
    TGame& G = R.G();
    // The invoice adds the tips and the time bonus to the revenue: 17999 ms count as 17 whole
    // seconds, at 3 each with these skills 51, so the sum is 301. No frame runs before it, so the
    // time left stays as set here.
    G.Player.Revenue = 150;
    G.Player.Tips = 100;
    G.LevelTimeLeft = 17999;
    G.ShowVipInvoice();
    EXPECT_EQ(G.Player.Revenue, 250 + 17 * 3);
    EXPECT_EQ(R.Caption("WVipInvoice_LSecondMoneyCount"), "3");
    EXPECT_EQ(R.Top(), "WVipInvoice");

    // Its OK credits the total once, counts the VIPs, saves and hands over.
    G.Player.TotalCoins = 1000;
    G.Player.CurrentCoins = 40;
    R.Form().WVipInvoice_BOK_MouseUp();
    EXPECT_EQ(G.Player.TotalCoins, 1301);
    EXPECT_EQ(G.Player.CurrentCoins, 341);
    EXPECT_EQ(PlayersHolder->GetInteger("VipCount", 0), 1);
    EXPECT_EQ(PlayersHolder->GetInteger("VipMoneyCount", 0), 301);
    EXPECT_TRUE(FileExists(R.Folder + "Players.dat"));
    EXPECT_NE(R.Top(), "WVipInvoice");
    R.Form().WVipInvoice_BOK_MouseUp();
    EXPECT_EQ(G.Player.TotalCoins, 1301);
}

TEST(VipRound, DoneIsRefusedWhileAVipLeavesAndJustAfterTheNextComes) {
    TVipRig R;
    StartRound(R, {"VipWoman1", "VipMen1"});
    TGame& G = R.G();
    R.Frame(600);
    Dress(G, {0, 2, 3, 4});
    R.Form().WVip_BDone_MouseUp();
    const int64_t Press = R.Clock.NowMs();
    // VipDoneTime is the moment the leaving ends and the base for what follows. The line moves up
    // 2000 ms after it, at Press + 3000, and the next VIP appears 2500 ms after it, at Press +
    // 3500, when the field returns to 0.
    EXPECT_EQ(G.VipDoneTime, Press + 1000);
    R.Form().WVip_BDone_MouseUp(); // refused: the VIP leaves
    EXPECT_EQ(G.Level.VipTypes.size(), 1u);
    EXPECT_EQ(G.Player.Revenue, 200);

    // The line moves up after two seconds; the next VIP is shown after 2.5 s more.
    ASSERT_TRUE(R.RunUntil([&] { return G.VipQueueShifted == 1; }, 5000));
    EXPECT_GT(R.Clock.NowMs(), Press + 3000);
    EXPECT_TRUE(G.VipQueue.empty());
    ASSERT_TRUE(R.RunUntil([&] { return G.VipDoneTime == 0; }, 5000));
    EXPECT_GT(R.Clock.NowMs(), Press + 3500);
    EXPECT_EQ(R.Property("WVip_LSiluet", "Visible"), "True");
    R.Form().WVip_BDone_MouseUp(); // refused: the VIP came less than 500 ms ago
    EXPECT_EQ(G.Level.VipTypes.size(), 1u);
    R.Frame(520);
    R.Form().WVip_BDone_MouseUp();
    EXPECT_TRUE(G.Level.VipTypes.empty());
}

TEST(VipRound, OneVipLeadsToTheInvoiceThreeAndAHalfSecondsAfterThePress) {
    TVipRig R;
    StartRound(R, {"VipWoman1"});
    TGame& G = R.G();
    EXPECT_TRUE(G.VipQueue.empty());
    R.Frame(600);
    R.Form().WVip_BDone_MouseUp();
    const int64_t Press = R.Clock.NowMs();
    // With nobody waiting, the invoice comes when the next VIP would have: 1000 ms of leaving plus
    // 2500. Steps of 10 ms allow the tight upper bound below.
    ASSERT_TRUE(R.RunUntil([&] { return R.Top() == "WVipInvoice"; }, 6000, 10));
    EXPECT_GT(R.Clock.NowMs(), Press + 3500);
    EXPECT_LE(R.Clock.NowMs(), Press + 3510);
}

TEST(VipRound, TimeRunningOutWhileAVipLeavesScoresNoOne) {
    TVipRig R;
    StartRound(R, {"VipWoman1", "VipMen1"});
    TGame& G = R.G();
    R.Frame(600);
    Dress(G, {0});
    R.Form().WVip_BDone_MouseUp();
    EXPECT_EQ(G.Player.Revenue, 50);
    // Moving the start back by the full limit, 40 seconds for two VIPs, makes the very next frame
    // find no time left.
    G.LevelStartTime -= G.Level.VipTime * 1000; // the clock runs out now
    R.Frame(20);
    const int64_t Out = R.Clock.NowMs();
    // Running out sets the invoice for 3000 ms after that frame. The VIP who is leaving was paid
    // at the press, and the one still waiting is neither scored nor shown.
    EXPECT_EQ(G.VipInvoiceTime, Out + 3000);
    EXPECT_EQ(G.Level.VipTypes.size(), 1u);
    ASSERT_TRUE(R.RunUntil([&] { return R.Top() == "WVipInvoice"; }, 5000, 10));
    EXPECT_GT(R.Clock.NowMs(), Out + 3000);
    EXPECT_EQ(G.Player.Revenue, 50); // no second left to pay
    EXPECT_EQ(G.Level.VipTypes.size(), 1u);
    EXPECT_EQ(R.Property("WVip_LSiluet", "Visible"), "False");
}

TEST(VipRound, TimeRunningOutScoresTheVipAsDressed) {
    TVipRig R;
    StartRound(R, {"VipWoman1", "VipMen1"});
    TGame& G = R.G();
    R.Frame(600);
    Dress(G, {0, 2});
    G.LevelStartTime -= G.Level.VipTime * 1000;
    R.Frame(20);
    // Done was not pressed. The frame that finds the time gone scores hat and top, 2 * 50, and
    // takes the VIP off the list as a press would.
    EXPECT_EQ(G.Player.Revenue, 100);
    EXPECT_EQ(G.Level.VipTypes.size(), 1u);
    // No further VIP comes in.
    R.RunUntil([&] { return R.Top() == "WVipInvoice"; }, 5000);
    EXPECT_EQ(R.Property("WVip_LSiluet", "Visible"), "False");
}

TEST(VipRound, TheClockPictureAndItsWarning) {
    struct TCase {
        int32_t Left, Limit, K;
    };
    // Picture 1 stands for the full time and 12 for none. The values fit 1 + 11 * the share used
    // up, rounded down: 10 of 20 seconds gives 6.5, so 6. Time below zero counts as none, and a
    // limit of 0 or less must not be divided by.
    const TCase Cases[] = {{20000, 20, 1}, {19000, 20, 1}, {10000, 20, 6}, {1000, 20, 11}, {0, 20, 12},
                           {-500, 20, 12}, {5000, 0, 12},  {5000, -3, 12}, {60000, 60, 1}};
    for (const TCase& C : Cases) {
        EXPECT_EQ(TGame::VipClockPicture(C.Left, C.Limit), C.K) << C.Left << " of " << C.Limit << " s";
    }

    TVipRig R;
    StartRound(R, {"VipWoman1", "VipMen1"});
    TGame& G = R.G();
    R.Frame(20);
    G.DrawProgressVip("MemorySurface");
    EXPECT_EQ(R.Property("WVip_LClock", "Picture"), "VIPClock1.png");
    EXPECT_FALSE(R.EffectRuns("efVIPClockHint.xml", "Coins"));

    // Of the 40 seconds a little under 21 remain, where the hint must still be off. The frame of
    // 1000 ms below takes the time under 20 and the hint starts.
    G.LevelStartTime -= (G.Level.VipTime - 21) * 1000;
    R.Frame(20);
    G.DrawProgressVip("MemorySurface");
    EXPECT_FALSE(R.EffectRuns("efVIPClockHint.xml", "Coins"));
    R.Frame(1000);
    G.DrawProgressVip("MemorySurface");
    EXPECT_TRUE(R.EffectRuns("efVIPClockHint.xml", "Coins"));
    EXPECT_EQ(R.Caption("WVip_LClock"), "0:19");

    // The time is now below zero. The frame alone must end the hint, before the next drawing, and
    // the caption stops at 0:00.
    G.LevelStartTime -= 20000;
    R.Frame(20);
    EXPECT_FALSE(R.EffectRuns("efVIPClockHint.xml", "Coins"));
    G.DrawProgressVip("MemorySurface");
    EXPECT_EQ(R.Property("WVip_LClock", "Picture"), "VIPClock12.png");
    EXPECT_EQ(R.Caption("WVip_LClock"), "0:00");
}

TEST(VipRound, TheSkipCreditsNothingButKeepsTheAward) {
    TVipRig R;
    StartRound(R, {"VipWoman1", "VipMen1"});
    TGame& G = R.G();
    G.Player.Caps.assign(7, 0);
    G.Player.TotalCoins = 500;
    R.Frame(600);
    Dress(G, {0, 2, 3, 4});
    R.Form().WVip_BDone_MouseUp();
    EXPECT_EQ(G.Player.Caps[6], 1);

    R.Form().WVip_BMenu_MouseUp();
    EXPECT_EQ(G.State, TGameState::MenuBonus);
    EXPECT_EQ(G.PrevState, TGameState::Vip);
    EXPECT_EQ(R.Top(), "WGameMenuBonus");
    EXPECT_TRUE(G.Paused);

    // Resuming moves the round's start by the pause.
    const int64_t Start = G.LevelStartTime;
    R.Clock.Advance(5000);
    R.Form().WGameMenuBonus_BResume_MouseUp();
    // Without this shift the 5000 ms spent in the menu would be taken from the round's time.
    EXPECT_EQ(G.LevelStartTime, Start + 5000);
    EXPECT_EQ(G.State, TGameState::Vip);
    EXPECT_EQ(R.Top(), "WVip");

    R.Form().WVip_BMenu_MouseUp();
    R.Form().WGameMenuBonus_BSkipBonusLevel_MouseUp();
    EXPECT_EQ(R.Top(), "WSkip");
    R.Form().WSkip_BCancel_MouseUp();
    EXPECT_EQ(R.Top(), "WGameMenuBonus");
    R.Form().WGameMenuBonus_BSkipBonusLevel_MouseUp();
    R.Form().WSkip_BOk_MouseUp();
    // The 200 earned with the full match is not paid out, counted or saved. The award was given at
    // the press, so it stays in the player's data.
    EXPECT_EQ(G.Player.TotalCoins, 500);
    EXPECT_EQ(PlayersHolder->GetInteger("VipCount", 0), 0);
    EXPECT_EQ(PlayersHolder->GetInteger("VipMoneyCount", 0), 0);
    EXPECT_FALSE(FileExists(R.Folder + "Players.dat"));
    EXPECT_EQ(G.Player.Caps[6], 1);
    EXPECT_NE(R.Top(), "WSkip");
    EXPECT_NE(R.Top(), "WGameMenuBonus");
}

TEST(VipRound, EveryRoutineIsInTheTables) {
    TVipRig R;
    for (const char* Name : {"WVip_BDone_MouseUp",
                             "WVip_BMenu_MouseUp",
                             "WGameMenuBonus_BResume_MouseUp",
                             "WGameMenuBonus_BSkipBonusLevel_MouseUp",
                             "WSkip_BCancel_MouseUp",
                             "WSkip_BOk_MouseUp",
                             "WVipInvoice_BOK_MouseUp",
                             "_TickTimer_Vip",
                             "_DrawMemorySurface_Vip",
                             "_DrawMemorySurface_MenuBonus",
                             "_KeyDown_Vip",
                             "_MouseDown_Vip",
                             "WVip_BLeftHat_MouseUp",
                             "WVip_BRightHat_MouseUp",
                             "WVip_BLeftGlasses_MouseUp",
                             "WVip_BRightGlasses_MouseUp",
                             "WVip_BLeftTop_MouseUp",
                             "WVip_BRightTop_MouseUp",
                             "WVip_BLeftBottom_MouseUp",
                             "WVip_BRightBottom_MouseUp",
                             "WVip_BLeftShoes_MouseUp",
                             "WVip_BRightShoes_MouseUp"}) {
        EXPECT_NE(R.Form().Handlers().Find(Name), nullptr) << Name;
    }
    const size_t Vip = static_cast<size_t>(TGameState::Vip);
    const size_t MenuBonus = static_cast<size_t>(TGameState::MenuBonus);
    // This table is indexed by action, then by state. The bonus menu has a drawing routine but no
    // tick, in keeping with the paused round behind it.
    EXPECT_TRUE(ArrayOfAdressMetods[static_cast<size_t>(TGameAction::TickTimer)][Vip]);
    EXPECT_TRUE(ArrayOfAdressMetods[static_cast<size_t>(TGameAction::DrawMemorySurface)][MenuBonus]);
    EXPECT_FALSE(ArrayOfAdressMetods[static_cast<size_t>(TGameAction::TickTimer)][MenuBonus]);
}

TEST(VipRound, TheCreditsSaveLeavesThePlayersFileWhole) {
    // mkdtemp writes the unique name into this array, so it must be writable. It runs before the
    // fork so that both processes know the folder.
    char Pattern[] = "/tmp/zor_vipkill_XXXXXX";
    ASSERT_NE(::mkdtemp(Pattern), nullptr);
    const std::string Folder = std::string(Pattern) + "/";
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    // The child never leaves this block, because its loop has no end; otherwise it would go on
    // into the checks below and the remaining tests.
    if (Child == 0) {
        // Credits a round and saves, again and again with one profile more, until killed.
        TVipRig R;
        R.Form().SaveFolder = Folder;
        StartRound(R, {"VipWoman1"});
        // The invoice is opened anew in each pass, since OK pays nothing once it is closed. The
        // added state makes the saved list one longer each time.
        for (int I = 0;; ++I) {
            PlayersHolder->AddState("State" + std::to_string(I));
            R.G().Player.Revenue = 10;
            R.G().ShowVipInvoice();
            R.Form().WVipInvoice_BOK_MouseUp();
        }
    }
    // The child sets up its round first; it is killed once it has saved a few times.
    const std::string File = Folder + "Players.dat";
    // Waits up to 600 * 50 ms, so 30 seconds, for the first save, then a little longer so that the
    // kill lands among repeated saves.
    for (int Wait = 0; Wait < 600 && !FileExists(File); ++Wait) {
        ::usleep(50000);
    }
    ::usleep(300000);
    ::kill(Child, SIGKILL);
    // SIGKILL gives the child no chance to finish a write, and waiting for its end ensures that it
    // no longer touches the file being read.
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    TZorPropertyHolder Read;
    Read.SetByTemplateFromFile(TVipRig::Source() + "GameFolder/Data/Scripts/PlayersTemplate.xml");
    Read.LoadFromFile(File);
    EXPECT_GT(Read.StatesCount, 0);
    // The closing tag shows that the end of the file was written. Names start at State0, so a file
    // with 5 states must also hold State4.
    EXPECT_NE(ReadWholeFile(File).value_or("").find("</Root>"), std::string::npos);
    EXPECT_GE(Read.FindStateByName("State" + std::to_string(Read.StatesCount - 1)), 0);
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}

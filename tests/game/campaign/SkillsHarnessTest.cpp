/*
 * Drives the skills room inside a running game and checks what it leaves in the game object, the
 * windows, the effects, the players' file and the drawn frame. The tests share one pattern: Learn
 * sets the skills in the global PlayersHolder, ShowSkillUpgrade or a button opens the room from
 * them, and the small helpers read the result back. Skills must be set before the room is opened,
 * because the checks concern the room as it was built at that moment. Cups are known by skill
 * numbers 0 to 10, which also index the tables of locks and frames.
 */
#include "OnTheData.h"
#include "game/HarnessSteps.h"
#include "game/ShellWindowsRig.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

// The skills room on the real sample data: the cups that can be won, the locks, the
// choice of a cup, the cup's information, learning with its save, the ways back, and
// frames saved for a player's eye under build/golden/.

namespace {

std::string Prop(const TGameHarness& H, const std::string& Name, const std::string& Property = "Caption") {
    return H.Windows().GetObjectValue(Name, Property).AsString();
}

bool Visible(const TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Visible").AsBoolean();
}

// A missing list gives a negative index and ends the test early, so an absent "Skills" list and an
// absent effect both read as not running.
bool EffectRuns(TGameHarness& H, const std::string& Effect) {
    TZorSurfaceEngine& E = *H.Form().SurfaceEngine;
    const int32_t Index = E.GetEffectListIndex("Skills");
    return Index >= 0 && E.GetEffectIndexInList(Effect, Index) >= 0;
}

// A player named Anna at the title.
void ToTheTitle(TGameHarness& H) {
    NewPlayerAtTheTitle(H, "Anna");
    // A fatal assertion inside a helper leaves only that helper, so the failure has to be looked
    // up here before frames are run on a game that never reached the title.
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
}

// Clears all eleven skills before setting the given ones, so nothing carries over from an earlier
// case. It changes the holder only; a test that needs the file to agree calls SavePlayer itself.
void Learn(const TIntegers& Skills) {
    for (int32_t N = 0; N < 11; ++N) {
        PlayersHolder->SetInteger("Skills", 0, N);
    }
    for (int32_t N : Skills) {
        PlayersHolder->SetInteger("Skills", 1, N);
    }
}

// Reads the skill through a fresh holder filled from the template and then from the file, so the
// answer comes from what was saved and not from PlayersHolder. The state must be selected before
// the value is read.
int32_t SavedSkill(const TGameHarness& H, int32_t N) {
    TZorPropertyHolder Saved;
    Saved.SetByTemplateFromFile(TGameHarness::ProgramFolder() +
                                "../GameFolder/Data/Scripts/PlayersTemplate.xml");
    Saved.LoadFromFile(H.SaveFolder() + "Players.dat");
    Saved.SelectStateByName("Anna");
    return Saved.GetInteger("Skills", N);
}

// Indexed by skill number. Only 1, 3, 5, 7, 9 and 10 name a lock: these are the cups that need
// other skills first.
const char* const Locks[] = {"",
                             "LZamokClothes2",
                             "",
                             "LZamokHat2",
                             "",
                             "LZamokAcc2",
                             "",
                             "LZamokSpeed2",
                             "",
                             "LZamokFoot2",
                             "LZamokPublicR"};
// Indexed by skill number, in the same order as Locks: the first cup of a pair is even, its second
// is the next odd number, and 10 stands alone.
const char* const Frames[] = {"efFrameCupClothes1.xml", "efFrameCupClothes2.xml", "efFrameCupHat1.xml",
                              "efFrameCupHat2.xml",     "efFrameCupAcc1.xml",     "efFrameCupAcc2.xml",
                              "efFrameCupSpeed1.xml",   "efFrameCupSpeed2.xml",   "efFrameCupFoot1.xml",
                              "efFrameCupFoot2.xml",    "efFrameCupPublicR.xml"};

} // namespace

// Each test starts at the title with a player named Anna.
class SkillsOnTheData : public TOnTheData {
protected:
    void Begin(TGameHarness& H) override { ToTheTitle(H); }
};

TEST_F(SkillsOnTheData, TheRoomAfterALevelFramesTheLearnableCupsAndLocksTheOthers) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    // Fatal, because the next line indexes the eleventh skill.
    ASSERT_EQ(G.Skills.size(), 11u);
    EXPECT_EQ(G.Skills[10].AfterSkill, (TIntegers{1, 3, 5, 7, 9}));
    G.Player.CurrentEpisod = 2;
    G.Player.CurrentLevel = 1;

    struct TCase {
        TIntegers Learned;
        TIntegers Available;
    };
    // With 0 and 2 learned, their seconds 1 and 3 open while 4, 6 and 8 stay open, and 5 stays
    // locked because 4 is missing. Cup 10 needs all of 1, 3, 5, 7 and 9, so it is still closed in
    // the third case, where 9 is the one left.
    const TCase Cases[] = {
        {{}, {0, 2, 4, 6, 8}},
        {{0, 2}, {1, 3, 4, 6, 8}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {9}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.Learned));
        Learn(Case.Learned);
        G.ShowSkillUpgrade();
        EXPECT_EQ(G.State, TGameState::Upgrade);
        EXPECT_EQ(TopName(H), "WSkillsUpgrade");
        for (int32_t N = 0; N < 11; ++N) {
            SCOPED_TRACE(N);
            const bool Can =
                std::find(Case.Available.begin(), Case.Available.end(), N) != Case.Available.end();
            const bool Has = std::find(Case.Learned.begin(), Case.Learned.end(), N) != Case.Learned.end();
            // A learnable cup is marked with 100, not with 1.
            EXPECT_EQ(G.SkillsAvailable[static_cast<size_t>(N)], Can ? 100 : 0);
            EXPECT_EQ(EffectRuns(H, Frames[N]), Can);
            if (*Locks[N]) {
                // A lock shows only on a cup that is neither learnable nor learned; a learned cup
                // loses both its lock and its frame.
                EXPECT_EQ(Visible(H, std::string("WSkillsUpgrade_") + Locks[N]), !Can && !Has);
            }
        }
        // With a cup to choose, the room offers BVisit and a preselected cup; with none, as in the
        // last case, only BContinue is left.
        const bool Any = !Case.Available.empty();
        EXPECT_EQ(Visible(H, "WSkillsUpgrade_BVisit"), Any);
        EXPECT_EQ(Visible(H, "WSkillsUpgrade_BContinue"), !Any);
        EXPECT_EQ(G.SkillSelect1 >= 0, Any);
        EXPECT_EQ(EffectRuns(H, "SelectTrophy"), Any);
        // The label stays until all eleven are learned, so it still shows with ten learned and cup
        // 10 framed.
        EXPECT_EQ(Visible(H, "WSkillsUpgrade_LLocked"), Case.Learned.size() < 11);
        EXPECT_EQ(Visible(H, "WSkillsUpgrade_LPublicRelations"), Case.Learned.size() == 11);
    }
}

TEST_F(SkillsOnTheData, ThePreselectedCupFollowsTheSeedAndOnlyLearnableCupsAreChosen) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    Learn({});
    SetRandSeed(11);
    G.ShowSkillUpgrade();
    const int32_t First = G.SkillSelect1;
    // The seed is set again because the first opening has already drawn from the generator; only
    // an equal start makes the two choices comparable.
    SetRandSeed(11);
    G.ShowSkillUpgrade();
    EXPECT_EQ(G.SkillSelect1, First);
    // With nothing learned the choice lies among 0, 2, 4, 6 and 8.
    EXPECT_EQ(First % 2, 0);

    // Refused: negative, past the list, not learnable; then a framed cup moves the choice.
    for (int32_t Index : {-1, 1, 10, 11, 40}) {
        SCOPED_TRACE(Index);
        G.SelectTrophy(Index);
        EXPECT_EQ(G.SkillSelect1, First);
    }
    const int32_t Other = First == 8 ? 6 : 8;
    // These handlers stand for cups 8, 6 and 1 in turn. The first two move the choice, the third
    // is refused, so 6 remains.
    H.Form().WSkillsUpgrade_LAreaFoot1_MouseUp();
    H.Form().WSkillsUpgrade_LAreaSpeed1_MouseUp();
    H.Form().WSkillsUpgrade_LAreaClothes2_MouseUp(); // not learnable
    EXPECT_EQ(G.SkillSelect1, 6);
    G.SelectTrophy(Other);
    EXPECT_EQ(G.SkillSelect1, Other);
    EXPECT_TRUE(EffectRuns(H, "SelectTrophy"));
}

TEST_F(SkillsOnTheData, TheCupInformationAndLearningSaveTheSkill) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 2;
    G.Player.CurrentLevel = 1;
    struct TCase {
        TIntegers Learned;
        int32_t Choose;
        const char* Percent;
        bool Pro;
        const char* Name;
    };
    // The percentage and the Pro label are independent: cup 9 has 100 with the label, cup 10 has
    // 100 without it.
    const TCase Cases[] = {
        {{}, 4, "50", false, "WResource_TFSkillsNames_LAccessories"},
        {{8}, 9, "100", true, "WResource_TFSkillsNames_LFootwear"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, "100", false, "WResource_TFSkillsNames_LRelations"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Choose);
        Learn(Case.Learned);
        G.ShowSkillUpgrade();
        G.SelectTrophy(Case.Choose);
        // A refused choice would leave the preselected cup, and the checks below would then
        // describe the wrong one.
        ASSERT_EQ(G.SkillSelect1, Case.Choose);
        H.Form().WSkillsUpgrade_BVisit_MouseUp();
        EXPECT_EQ(TopName(H), "WCupInfo");
        EXPECT_EQ(G.SkillShown, Case.Choose);
        EXPECT_EQ(Prop(H, "WCupInfo_LPercentCount"), Case.Percent);
        EXPECT_EQ(Visible(H, "WCupInfo_LSkillPro"), Case.Pro);
        EXPECT_EQ(Visible(H, "WCupInfo_LSkill"), !Case.Pro);
        // Compared with the caption in the resource window, so the check does not depend on the
        // wording of the text.
        EXPECT_EQ(Prop(H, "WCupInfo_LSkillName"), Prop(H, Case.Name));
        EXPECT_FALSE(Prop(H, "WCupInfo_LSkillInfo").empty());
        EXPECT_TRUE(EffectRuns(H, "efLeftCapToCenter.xml"));
        if (Case.Choose == 9) {
            H.RunFrames(60);
            EXPECT_TRUE(H.SaveFrame("SkillsCupInfo"));
        }
        ASSERT_TRUE(H.ClickControl("WCupInfo_BContinue"));
        H.RunFrames(2);
        // Both places are checked, since the holder alone would be right even if the save had
        // failed.
        EXPECT_EQ(PlayersHolder->GetInteger("Skills", Case.Choose), 1);
        EXPECT_EQ(SavedSkill(H, Case.Choose), 1);
    }
    // Nothing shown: nothing learned, nothing written.
    Learn({});
    // The file still holds the skills of the last case; this brings it into line with the cleared
    // holder.
    H.Form().SavePlayer();
    G.ReturnState = TGameState::Title;
    // -1 means that no cup is shown, and the handler must not use it as a skill number.
    G.SkillShown = -1;
    H.Form().WGetUpgrade_BContinue_MouseUp();
    for (int32_t N = 0; N < 11; ++N) {
        EXPECT_EQ(PlayersHolder->GetInteger("Skills", N), 0);
    }
    EXPECT_FALSE(H.LogContains("Error loading file!"));
}

TEST_F(SkillsOnTheData, TheRoomOpenedForViewingReturnsWhereItCameFrom) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    // Cups 1 and 3 could be won with these skills, yet the room opened from the title must offer
    // no choice: BVisit stays hidden and SkillSelect1 is -1.
    Learn({0, 2, 6});

    ASSERT_TRUE(H.ClickControl("WTitle_BSkills"));
    H.RunFrames(30);
    EXPECT_EQ(G.State, TGameState::Upgrade);
    EXPECT_EQ(G.ReturnState, TGameState::Title);
    EXPECT_EQ(TopName(H), "WSkillsUpgrade");
    EXPECT_FALSE(Visible(H, "WSkillsUpgrade_BVisit"));
    EXPECT_TRUE(Visible(H, "WSkillsUpgrade_BContinue"));
    EXPECT_TRUE(Visible(H, "WSkillsUpgrade_LClothesCup1"));
    EXPECT_FALSE(Visible(H, "WSkillsUpgrade_LClothesCup2"));
    EXPECT_EQ(G.SkillSelect1, -1);
    EXPECT_TRUE(H.SaveFrame("Skills"));
    // A click on a cup highlights nothing while viewing.
    H.Form().WSkillsUpgrade_LAreaHat2_MouseUp();
    EXPECT_FALSE(EffectRuns(H, "SelectTrophy"));
    ASSERT_TRUE(H.ClickControl("WSkillsUpgrade_BContinue"));
    H.RunFrames(2);
    EXPECT_EQ(G.State, TGameState::Title);
    EXPECT_EQ(TopName(H), "WTitle");

    // The handler is called directly, without the map's window, so only the remembered state and
    // the return to it are checked here.
    H.Form().WMap_BSkills_MouseUp();
    EXPECT_EQ(G.ReturnState, TGameState::Map);
    H.Form().WSkillsUpgrade_BContinue_MouseUp();
    EXPECT_EQ(G.State, TGameState::Map);

    // From the game menu: the button's script shows the room; back in the level's menu.
    H.Windows().HideModalList();
    H.Windows().ShowModal("WGame");
    H.Windows().ShowModal("WGameMenu");
    // The windows are stacked by hand, so the state that goes with an open game menu has to be set
    // by hand too.
    G.State = TGameState::Menu;
    H.RunFrames(20);
    ASSERT_TRUE(H.ClickControl("WGameMenu_BSkills"));
    H.RunFrames(5);
    // Here the remembered state and the final one differ: GamePlay is kept, but leaving the room
    // gives Menu, with the game menu on top again.
    EXPECT_EQ(G.ReturnState, TGameState::GamePlay);
    EXPECT_EQ(TopName(H), "WSkillsUpgrade");
    H.Form().WSkillsUpgrade_BContinue_MouseUp();
    EXPECT_EQ(G.State, TGameState::Menu);
    EXPECT_EQ(TopName(H), "WGameMenu");
}

TEST_F(SkillsOnTheData, TheFirstRoomOfTheCampaignTeachesOnItsFirstFrame) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    Learn({});
    // Episode 1, level 3 is where the hints start; the other tests that set a place use episode 2,
    // level 1.
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 3;
    G.ShowSkillUpgrade();
    EXPECT_EQ(G.HintStep, 130);
    // The explanation labels and arrows never cover the cups: hidden from the start.
    EXPECT_FALSE(Visible(H, "WSkillsUpgrade_ELSpeed2"));
    // Opening the room only sets step 130; running frames moves it to 131. The labels are checked
    // again because that move must not reveal them.
    H.RunFrames(2);
    EXPECT_EQ(G.HintStep, 131);
    EXPECT_FALSE(Visible(H, "WSkillsUpgrade_ELSpeed2"));
    EXPECT_FALSE(Visible(H, "WSkillsUpgrade_LLockedArrow1"));
}

TEST_F(SkillsOnTheData, EachFramedCupShowsItsCup) {
    TGameHarness& H = *Harness;
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 2;
    G.Player.CurrentLevel = 1;
    Learn({});
    G.ShowSkillUpgrade();
    H.RunFrames(10);
    const std::vector<uint8_t> RGB = H.FrameRGB();
    ASSERT_FALSE(RGB.empty());
    // A silver cup: light, nearly grey pixels, which neither the purple room, the golden
    // frame nor a lock has.
    const auto Silver = [](uint8_t Red, uint8_t Green, uint8_t Blue) {
        // The spread between channels measures greyness and the highest one brightness. For
        // example, 200, 205, 210 has a spread of 10 and counts; 200, 160, 60 has 140 and does not;
        // pure white fails the upper limit of 235.
        const int32_t High = std::max({Red, Green, Blue});
        const int32_t Low = std::min({Red, Green, Blue});
        return High - Low < 40 && High >= 110 && High <= 235;
    };
    // Takes the rectangle from the area's own window properties, so the count follows the layout
    // if a cup is moved. Left plus Width and Top plus Height give the far edges.
    const auto SilverIn = [&](const char* Area) {
        const auto Value = [&](const char* Name) {
            return static_cast<int32_t>(
                H.Windows().GetObjectValue(std::string("WSkillsUpgrade_") + Area, Name).AsInteger());
        };
        return CountPixels(RGB, Value("Left"), Value("Top"), Value("Left") + Value("Width"),
                           Value("Top") + Value("Height"), Silver);
    };
    // The five first cups, all learnable while no skill is learned.
    for (const char* Area : {"LAreaClothes1", "LAreaHat1", "LAreaAcc1", "LAreaSpeed1", "LAreaFoot1"}) {
        SCOPED_TRACE(Area);
        // The wide gap between more than 400 here and fewer than 50 for the locked cup leaves room
        // for stray grey pixels.
        EXPECT_GT(SilverIn(Area), 400);
    }
    // A cup that cannot be won yet shows its lock, not a cup.
    EXPECT_LT(SilverIn("LAreaClothes2"), 50);
}

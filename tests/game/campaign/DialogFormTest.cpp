/*
 * Plays small scripts written by the tests through the game object and the main form, one action
 * at a time. StartDialog loads a script and takes over the game's state, FrameAt moves the time
 * and runs one timer tick, and mouse actions or button handlers are called directly. The results
 * are read from the game, from the dialog and from the calls the recording services keep as text.
 * A dialog must have been started or set by hand before Dialog() is used.
 */
#include "DialogTestSupport.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The start of each test's time, in milliseconds. It leaves room for the offsets added here within
// 32 bits, which matters where the typing's end is cast to uint32_t.
constexpr int64_t T0 = 2000000000;

// The main form with its game object, on the recording services and the replaced clock;
// the scripts lie in a program folder of their own.
class DialogForm : public ::testing::Test {
protected:
    DialogForm() {
        ReplaceClockForTests(&Clock);
        Game = new TGame(); // the form frees it
        Form.ProgramFolder = Folder.ProgramFolder;
        Form.CurrentTime = T0;
        Form.FillArrayOfAdressMetods();
        ZorGameEngine = &Form;
    }
    // This body runs before the members are destroyed, so the pointer to Clock is withdrawn while
    // Clock still exists.
    ~DialogForm() override { ReplaceClockForTests(nullptr); }

    // Body holds only the elements; the first one has index 0 in the command list.
    void Script(const std::string& Name, const std::string& Body) {
        Folder.Write(Name, "<Dialog>" + Body + "</Dialog>");
    }
    // Ms counts from T0, not from the last frame: FrameAt(20) and then FrameAt(40) are 20 ms
    // apart. The clock and the form's own time are moved together, so that both agree during the
    // tick.
    void FrameAt(int64_t Ms) {
        Clock.Set(T0 + Ms);
        Form.CurrentTime = T0 + Ms;
        Form.ExecMethod(static_cast<uint8_t>(TGameAction::TickTimer));
    }
    TDialog& Dialog() { return *Game->Level.Dialog; }

    TLogCapture Log;
    TManualClock Clock{T0};
    TRecordingServices S;
    TScriptFolder Folder;
    // Declared last, so it is destroyed first, and the game with it, while the services and the
    // script folder still exist.
    TZorGameEngine Form;
};

} // namespace

TEST_F(DialogForm, TheStarterLoadsStartsAndHandsTheStateOver) {
    Script("Dialog_Story_1.xml", "<CreatePicture ID=\"a\" FileName=\"a.png\" Time=\"9000\"/><Pause/>");
    Game->State = TGameState::Title;
    // The last argument becomes the dialog's Kind: 2 for a story, 1 for the tutorial.
    Game->StartDialog("Dialog_Story_1.xml", "Dialog_Story_1", 2);
    ASSERT_TRUE(Game->Level.Dialog);
    EXPECT_EQ(Dialog().DialogName, "Dialog_Story_1");
    EXPECT_EQ(Dialog().Kind, 2);
    // No tick has run yet, so the start itself has already brought the script's picture into
    // being.
    EXPECT_EQ(Dialog().Objects.size(), 1u);
    EXPECT_TRUE(Game->Level.DialogActive);
    EXPECT_EQ(Game->PrevState, TGameState::Title);
    EXPECT_EQ(Game->State, TGameState::Dialog);
    EXPECT_EQ(S.CallsStartingWith("HideAllWindows").size(), 1u);
    EXPECT_TRUE(S.Called("ShowWindow WGame"));
    EXPECT_TRUE(S.Called("FillSurface BackGround 0"));

    // The tutorial leaves the windows as they are; a missing script plays as an empty one.
    S.Calls.clear();
    Game->State = TGameState::GamePlay;
    Game->StartDialog("Dialog_1.xml", "Dialog_1", 1);
    EXPECT_TRUE(Dialog().Commands.empty());
    EXPECT_EQ(Game->PrevState, TGameState::GamePlay);
    EXPECT_TRUE(S.CallsStartingWith("HideAllWindows").empty());
    EXPECT_TRUE(S.Called("Set WGame_BMenu.Enabled = False"));
    // An empty script takes two ticks to end: the first moves the state to AfterDialog, the second
    // gives back the state kept in PrevState, here GamePlay.
    FrameAt(20);
    EXPECT_EQ(Game->State, TGameState::AfterDialog);
    FrameAt(40);
    EXPECT_EQ(Game->State, TGameState::GamePlay);
}

TEST_F(DialogForm, TheEpisodeStoryStartsFromTheEpisodesScript) {
    Script("Dialog_Story_3.xml", "<Pause/>");
    Game->Player.CurrentEpisod = 3;
    Game->State = TGameState::Complete;
    Game->ShowBeforeMap();
    ASSERT_TRUE(Game->Level.Dialog);
    EXPECT_EQ(Dialog().FileName, "Dialog_Story_3.xml");
    // The file follows the episode's number, but the name stays the general "Dialog_Story_N". That
    // name is what picks the ending in the next test.
    EXPECT_EQ(Dialog().DialogName, "Dialog_Story_N");
    EXPECT_EQ(Game->State, TGameState::Dialog);
}

TEST_F(DialogForm, AfterTheDialogItsNameDecidesWhatFollows) {
    struct TCase {
        const char* Name;
        uint8_t Kind;
        TGameState Expected;
        std::vector<std::string> Calls;
    };
    // Each row gives a dialog's name and kind, the state after one tick and calls that must be
    // among those made. Shop is the previous state, so the rows that expect it show a plain
    // return; the first story goes to Menu instead, and "Dialog_Story_N" stays in AfterDialog.
    const TCase Cases[] = {
        {"Dialog_Story_1",
         2,
         TGameState::Menu,
         {"LoadingScreen 0 at 400,300", "Set WGame_BSkipDialog.Visible = False",
          "Set WGame_BNext.Visible = False"}},
        {"Dialog_Story_N", 2, TGameState::AfterDialog, {"Set WMap_TFStory.Visible = True"}},
        {"Dialog_1",
         1,
         TGameState::Shop,
         {"Set WGame_BMenu.Enabled = True", "Set WGame_BSkipDialog.Visible = False",
          "Set WGame_BNext.Visible = False"}},
        {"Other", 2, TGameState::Shop, {"Set WGame_BMenu.Enabled = True"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        S.Calls.clear();
        // No script is needed: a bare dialog with the state already at AfterDialog makes the
        // single tick below run just the ending.
        Game->Level.Dialog = std::make_unique<TDialog>();
        Dialog().DialogName = C.Name;
        Dialog().Kind = C.Kind;
        // The flags start opposite to what the endings set, so a change can be told from a value
        // left alone.
        Game->ShopClosed = true;
        Game->SendJenToKassa = false;
        Game->InstructionsShown = true;
        Game->ShowJenInMap = false;
        Game->PrevState = TGameState::Shop;
        Game->State = TGameState::AfterDialog;
        FrameAt(10);
        EXPECT_EQ(Game->State, C.Expected);
        for (const std::string& Call : C.Calls) {
            EXPECT_TRUE(S.Called(Call)) << Call;
        }
        // Dialog_1 is the only row of kind 1, so it alone must open the shop, send Jen and clear
        // InstructionsShown.
        const bool Tutorial = C.Kind == 1;
        EXPECT_EQ(Game->ShopClosed, !Tutorial);
        EXPECT_EQ(Game->SendJenToKassa, Tutorial);
        EXPECT_EQ(Game->InstructionsShown, std::string(C.Name) != "Dialog_1");
        EXPECT_EQ(Game->ShowJenInMap != 0, std::string(C.Name) == "Dialog_Story_N");
    }
}

TEST_F(DialogForm, APressWhileTypingCompletesTheTextAndTheDialogDoesNotSeeIt) {
    Script("T.xml", "<ChangeInterfaceObject InterfaceObject=\"L\" Caption=\"R\" Visible=\"True\"/>"
                    "<Pause Time=\"0\" Mouse=\"Left\"/><Pause/>");
    S.AddControl("L", "WGame", 0, 0, 100, 30);
    S.AddControl("R", "WResource", 0, 0, 1, 1);
    // The recorder is told that L is typing until T0 + 3000; no text is really typed.
    S.TypingLabels.insert("L");
    S.TypingEnd = static_cast<uint32_t>(T0 + 3000);
    Game->StartDialog("T.xml", "Dialog_Story_1", 2);
    FrameAt(20);
    // Element 0 has shown the label and the script now waits at element 1, the pause a left press
    // ends.
    ASSERT_EQ(Dialog().Current, 1);
    EXPECT_TRUE(Game->DialogPrinting);
    EXPECT_EQ(Game->DialogPrintEnd, T0 + 3000);

    // The press comes 2900 ms before the typing would end, so the end is pulled forward to the
    // time of the press.
    Form.CurrentTime = T0 + 100;
    MousePos = {50, 50};
    MouseButton = 0;
    Form.ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
    EXPECT_TRUE(S.Called("InterfaceMouseDown 0 50,50"));
    EXPECT_FALSE(Game->DialogPrinting);
    EXPECT_EQ(Game->DialogPrintEnd, T0 + 100);
    EXPECT_EQ(Dialog().Current, 1); // the pause still waits

    // The tick at 120 finds the end at 100 passed and clears it to 0. The same press now reaches
    // the dialog and takes it from element 1 to 2.
    FrameAt(120); // the typing's end has passed
    EXPECT_EQ(Game->DialogPrintEnd, 0);
    Form.ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
    EXPECT_EQ(Dialog().Current, 2);
}

TEST_F(DialogForm, TheSkipButtonsJumpAndEndTheFirstHints) {
    // EndForSkip has index 2, so each skip below must land on 2, past both pauses.
    Script("T.xml", "<Pause/><Pause/><EndForSkip/><Pause/>");
    Game->StartDialog("T.xml", "Dialog_1", 1);
    Game->HintStep = 5;
    Form.CurrentTime = T0 + 70;
    ASSERT_TRUE(Form.Handlers().Call("WGame_BSkipDialog_MouseDown"));
    EXPECT_EQ(Dialog().Current, 2);
    EXPECT_EQ(Dialog().TimeBase, T0 + 70);
    EXPECT_EQ(Game->HintStep, 12);
    EXPECT_TRUE(S.Called("Set WGame_LDialog1.Visible = False"));

    // Back at the start with HintStep already at 12, the MouseUp handler jumps again but records
    // no calls.
    Dialog().Current = 0;
    Game->HintStep = 12;
    S.Calls.clear();
    ASSERT_TRUE(Form.Handlers().Call("WGame_BSkipDialog_MouseUp"));
    EXPECT_EQ(Dialog().Current, 2);
    EXPECT_TRUE(S.Calls.empty());

    Dialog().Current = 0;
    ASSERT_TRUE(Form.Handlers().Call("WMap_TFDialog_BSkip_MouseUp"));
    EXPECT_EQ(Dialog().Current, 2);
}

TEST_F(DialogForm, TheTutorialHoldsTheFirstCustomersPatienceOnlyWhenThereIsOne) {
    // Only this test runs the drawing action, so the form is given its surface and interface
    // engines here.
    Form.SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
    Form.InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
    Script("T.xml", "<Pause/>");
    Game->StartDialog("T.xml", "Dialog_1", 1);
    Form.ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface)); // no person: nothing to hold
    Game->Persons.resize(2);
    Game->Persons[0].AllTime = 30000;
    Game->Persons[0].Patience = 7;
    Form.ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface));
    // Patience is set to one below AllTime, 30000 - 1 = 29999, whatever it was before (7 here).
    // The second person's stays at 0.
    EXPECT_EQ(Game->Persons[0].Patience, 29999);
    EXPECT_EQ(Game->Persons[1].Patience, 0);
    // Covers both draws, the one without a person as well.
    EXPECT_FALSE(Log.Contains("_DrawMemorySurface_Dialog"));
}

/*
 * Plays small dialog scripts on a TDialog whose clock is set by hand and whose engine calls are
 * recorded, then checks its state and those calls at chosen milliseconds. A row of the case table
 * joins a script body to a function that drives it; the test at the end builds a fresh run for
 * each row, which writes the script to a folder, loads it and hands itself to that function. The
 * function sets up controls and totals first, because starting the dialog already runs element 0,
 * and then moves time on by frames, presses and skips. The global Game is shared between the run,
 * the dialog and the checks.
 */
#include "DialogTestSupport.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The zero point of the cases' times, so an expected time reads as T0 plus milliseconds. It must
// leave room in 32 bits, since the typing case casts it to uint32_t: T0 + 1500 is 1000001500,
// below 4294967295.
constexpr int64_t T0 = 1000000000;

// One script played on the replaced clock: frames at times from the start, presses, and
// the recording services in place of the engines. The game object is the form's.
class TDialogRun {
public:
    // Body is the inside of the Dialog element only; the root is added here. The run owns the
    // global Game it creates, so two runs must not be alive at once: the second would overwrite
    // the pointer of the first.
    explicit TDialogRun(const std::string& Body) {
        // The clock is replaced before the game and the dialog are set up, so a time read during
        // that work is T0 and not the machine's.
        ReplaceClockForTests(&Clock);
        Game = new TGame();
        Game->State = TGameState::Dialog;
        Game->PrevState = TGameState::Menu;
        Folder.Write("Test.xml", "<Dialog>" + Body + "</Dialog>");
        Dialog.LoadDialog("Test.xml", false, nullptr, Folder.ProgramFolder, kDialogSubFolder);
    }
    // This body runs before the members are destroyed. The clock has to be handed back here, or
    // the program would keep a pointer to the Clock member after it is gone.
    ~TDialogRun() {
        delete Game;
        Game = nullptr;
        ReplaceClockForTests(nullptr);
    }
    // A copy would delete the same Game a second time, and the installed clock pointer would still
    // refer to the first run's member.
    TDialogRun(const TDialogRun&) = delete;
    TDialogRun& operator=(const TDialogRun&) = delete;

    // Runs element 0 within the call. It leaves the clock alone, which stands at T0 unless a case
    // has moved it beforehand.
    void Start() { Dialog.Start(T0); }
    // A frame at Ms from the start.
    void Frame(int64_t Ms) {
        // The clock and the frame time are set to the same moment. A case that wants them to
        // differ sets R.Clock itself and calls the dialog directly.
        Clock.Set(T0 + Ms);
        Dialog.TickTimer(T0 + Ms);
    }
    // MouseDown takes no time, so the clock must be set first: a press that moves the script on
    // takes its new TimeBase from there. No frame runs here, so elements that follow wait for the
    // next Frame.
    bool Press(TMouseButton Button, int32_t X, int32_t Y, int64_t Ms) {
        Clock.Set(T0 + Ms);
        return Dialog.MouseDown(nullptr, Button, {}, X, Y);
    }
    // How often a picture was loaded, which is when its CreatePicture ran.
    size_t Created(const std::string& Picture) const {
        // The closing space ends the prefix at the full file name, so a longer name that begins
        // the same way is not counted.
        return S.CallsStartingWith("LoadPicture " + Picture + " ").size();
    }
    // Gives null for an unknown ID. The pointer leads into Dialog.Objects, so ask again after a
    // frame that adds or removes objects, as the balloon case does after the hide.
    const TDialogObject* Object(const std::string& ID) const {
        const int32_t I = Dialog.FindObject(ID);
        return I >= 0 ? &Dialog.Objects[static_cast<size_t>(I)] : nullptr;
    }

    // The order of these members matters: the log capture is built first and outlives the others,
    // while the dialog is built last and is destroyed first, with the clock, the services and the
    // script folder still there.
    TLogCapture Log;
    TManualClock Clock{T0};
    TRecordingServices S;
    TScriptFolder Folder;
    TDialog Dialog;
};

// The ID and the file name share Name, so Picture("A", 0) is found by both Object("A") and
// Created("A.png"). More is pasted in as raw attributes and must not repeat one already written
// here, as XML forbids duplicates.
std::string Picture(const std::string& Name, int Time, const std::string& More = "") {
    return "<CreatePicture ID=\"" + Name + "\" FileName=\"" + Name + ".png\" Time=\"" + std::to_string(Time) +
           "\" Visible=\"True\" Alpha=\"255\" " + More + "/>";
}

// One row of the table. Name appears in failure messages, and Script is the body without its root
// element.
struct TCase {
    const char* Name;
    std::string Script;
    // Gets a run that is loaded but not started, and has to call Start itself once the controls
    // are in place.
    std::function<void(TDialogRun&)> Play;
};

// The rows do not depend on each other, as each gets its own run. Element indices in the checks
// count from 0 in script order, pauses and EndForSkip included.
const TCase kCases[] = {
    // ---- The player's cases ----
    {"element 0 runs at the start whatever its time", Picture("A", 5000) + Picture("B", 10),
     [](TDialogRun& R) {
         R.Start();
         EXPECT_EQ(R.Created("A.png"), 1u);
         EXPECT_EQ(R.Created("B.png"), 0u);
         EXPECT_EQ(R.Dialog.Current, 0);
         EXPECT_EQ(R.Dialog.TimeBase, T0);
         EXPECT_TRUE(R.Dialog.MouseToInterface);
         EXPECT_TRUE(R.S.Called("Set WGame_BMenu.Enabled = False"));
     }},
    {"a section's later element holds back those after it, then both run in one frame",
     Picture("A", 0) + "<Pause Time=\"100\"/>" + Picture("B", 0) + Picture("C", 1000) + Picture("D", 500),
     [](TDialogRun& R) {
         R.Start();
         // 150 is past the pause's 100, and TimeBase becomes the time of this frame, not the 100
         // the script asked for. Later times in the section count from 150.
         R.Frame(150); // the pause is reached: its section starts now
         EXPECT_EQ(R.Dialog.Current, 1);
         EXPECT_EQ(R.Dialog.TimeBase, T0 + 150);
         EXPECT_EQ(R.Created("B.png"), 0u); // not in the frame the pause was reached
         R.Frame(170);
         EXPECT_EQ(R.Created("B.png"), 1u);
         // Exactly 1000 ms after the base of 150. An element runs only when more than its Time has
         // passed, so C is due at 1151.
         R.Frame(1150);
         EXPECT_EQ(R.Created("C.png"), 0u);
         EXPECT_EQ(R.Created("D.png"), 0u); // its time has come but C holds it back
         R.Frame(1151);
         EXPECT_EQ(R.Created("C.png"), 1u);
         EXPECT_EQ(R.Created("D.png"), 1u);
     }},
    {"the element after a timed pause runs on the next frame",
     Picture("A", 0) + "<Pause Time=\"2000\"/>" + Picture("B", 0),
     [](TDialogRun& R) {
         R.Start();
         R.Frame(2000);
         EXPECT_EQ(R.Dialog.Current, 0);
         R.Frame(2001);
         EXPECT_EQ(R.Dialog.Current, 1);
         EXPECT_EQ(R.Created("B.png"), 0u);
         R.Frame(2021);
         EXPECT_EQ(R.Created("B.png"), 1u);
     }},
    {"a mouse pause takes only its button; the element after it is skipped",
     Picture("A", 0) + "<Pause Time=\"0\" Mouse=\"Left\"/>" + Picture("B", 0) + Picture("C", 300),
     [](TDialogRun& R) {
         R.Start();
         R.Frame(20);
         EXPECT_EQ(R.Dialog.Current, 1);
         R.Frame(5000);
         EXPECT_EQ(R.Dialog.Current, 1); // waits
         R.Press(TMouseButton::Right, 400, 300, 5010);
         EXPECT_EQ(R.Dialog.Current, 1);
         // The press moves Current to 2, which is B's own index. Only elements after Current still
         // run, so B counts as passed. C's 300 ms count from 5020: 5300 is 280 ms in, 5321 is 301.
         R.Press(TMouseButton::Left, 799, 0, 5020);
         EXPECT_EQ(R.Dialog.Current, 2);
         EXPECT_EQ(R.Dialog.TimeBase, T0 + 5020);
         R.Frame(5300);
         EXPECT_EQ(R.Created("B.png"), 0u);
         EXPECT_EQ(R.Created("C.png"), 0u);
         R.Frame(5321);
         EXPECT_EQ(R.Created("B.png"), 0u);
         EXPECT_EQ(R.Created("C.png"), 1u);
     }},
    {"a mouse pause's rectangle limits where a press counts",
     Picture("A", 0) + "<Pause Time=\"0\" Mouse=\"Left\" MouseDownRect=\"10,20,110,60\"/>" + Picture("B", 0),
     [](TDialogRun& R) {
         R.Start();
         R.Frame(20);
         // One pixel right of the rectangle. The next press, at 110,60, hits its right and bottom
         // edges exactly, and these belong to it.
         R.Press(TMouseButton::Left, 111, 40, 30);
         EXPECT_EQ(R.Dialog.Current, 1);
         R.Press(TMouseButton::Left, 110, 60, 40);
         EXPECT_EQ(R.Dialog.Current, 2);
     }},
    {"a matching press jumps over the timed pause that comes next",
     Picture("A", 0) + "<Pause Time=\"3000\" Mouse=\"Left\"/>" + Picture("B", 0) + Picture("C", 100),
     [](TDialogRun& R) {
         R.Start();
         R.Frame(100);
         // The pause is not due until 3000 and Current is still 0, yet the press goes straight to
         // 2, as if the pause had been reached and answered. C then runs at 301, 101 ms after the
         // press.
         R.Press(TMouseButton::Left, 5, 5, 200);
         EXPECT_EQ(R.Dialog.Current, 2);
         R.Frame(301);
         EXPECT_EQ(R.Created("B.png"), 0u);
         EXPECT_EQ(R.Created("C.png"), 1u);
     }},
    {"a pause with SelectOnFish 3 takes no press; a skip ends it",
     Picture("A", 0) + "<Pause Time=\"0\" Mouse=\"Left\" SelectOnFish=\"3\"/>" + "<EndForSkip/>" +
         Picture("B", 50),
     [](TDialogRun& R) {
         R.Start();
         R.Frame(20);
         R.Press(TMouseButton::Left, 5, 5, 30);
         EXPECT_EQ(R.Dialog.Current, 1);
         R.Clock.Set(T0 + 40);
         // Skip goes to the EndForSkip at index 2 and counts time from 40, so B with its 50 ms is
         // due at 91.
         R.Dialog.Skip(T0 + 40);
         EXPECT_EQ(R.Dialog.Current, 2);
         R.Frame(91);
         EXPECT_EQ(R.Created("B.png"), 1u);
     }},
    {"a skip without a skip point plays again from element 1",
     Picture("A", 0) + Picture("B", 10) + "<Pause Time=\"0\" Mouse=\"Left\"/>",
     [](TDialogRun& R) {
         R.Start();
         R.Frame(20);
         EXPECT_EQ(R.Dialog.Current, 2);
         // With no EndForSkip, Current returns to 0. Element 0 counts as already run, so A keeps
         // its single load while B gets a second one.
         R.Dialog.Skip(T0 + 20);
         EXPECT_EQ(R.Dialog.Current, 0);
         R.Frame(31);
         EXPECT_EQ(R.Created("A.png"), 1u);
         EXPECT_EQ(R.Created("B.png"), 2u);
     }},
    {"a skip button object jumps to the skip point",
     "<CreateButton InterfaceObject=\"WGame_BSkip\" Visible=\"True\"/><CreateButton "
     "InterfaceObject=\"WGame_X\"/>"
     "<Pause Time=\"0\" Mouse=\"Left\"/>" +
         Picture("A", 0) + "<EndForSkip/>" + Picture("B", 0),
     [](TDialogRun& R) {
         // The controls must exist before Start, because element 0 is the skip button's own
         // element.
         R.S.AddControl("WGame", "Screen", 0, 0, 800, 600);
         R.S.AddControl("WGame_BSkip", "WGame", 700, 550, 80, 30);
         R.S.AddControl("WGame_X", "WGame", 10, 10, 20, 20);
         R.Start();
         R.Frame(20);
         // The click area comes from the control: left 700 plus width 80 is 780, top 550 plus
         // height 30 is 580. The later press at 780,580 shows that the far corner still counts.
         EXPECT_EQ(R.Dialog.Objects[0].ClickRect, (TRect{700, 550, 780, 580}));
         EXPECT_TRUE(R.Press(TMouseButton::Right, 15, 15, 30)); // another button: no skip
         EXPECT_EQ(R.Dialog.Current, 2);
         EXPECT_FALSE(R.Press(TMouseButton::Left, 780, 580, 40));
         // EndForSkip stands at index 4, so picture A at index 3 is jumped over and never loaded.
         EXPECT_EQ(R.Dialog.Current, 4);
         EXPECT_EQ(R.Dialog.TimeBase, T0 + 40);
         R.Frame(60);
         EXPECT_EQ(R.Created("A.png"), 0u);
         EXPECT_EQ(R.Created("B.png"), 1u);
     }},
    {"a balloon at corner RT stands right of its label; hiding removes it",
     "<ChangeInterfaceObject InterfaceObject=\"WGame_LDialog1\" Pos=\"100,50\" Visible=\"True\" "
     "Corner=\"RT\"/>"
     "<ChangeInterfaceObject InterfaceObject=\"WGame_LDialog1\" Time=\"10\" Visible=\"False\" "
     "Corner=\"RT\"/>",
     [](TDialogRun& R) {
         R.S.AddControl("WGame_LDialog1", "WGame", 0, 0, 200, 60);
         R.Start();
         // The balloon is a separate object whose ID is the label's with an underscore added.
         const TDialogObject* Balloon = R.Object("WGame_LDialog1_");
         ASSERT_NE(Balloon, nullptr);
         EXPECT_EQ(Balloon->Picture, "W_RT.png");
         // The label's right edge is 100 + 200 = 300, so the balloon starts 15 pixels beyond it,
         // level with the label's top.
         EXPECT_EQ(Balloon->Pos, (TPoint{315, 50}));
         EXPECT_EQ(Balloon->Alpha, 255);
         EXPECT_TRUE(R.S.Called("Set WGame_LDialog1.Left = 100"));
         EXPECT_EQ(R.Object("WGame_LDialog1")->Pos, (TPoint{100, 50}));
         R.Frame(20);
         EXPECT_EQ(R.Object("WGame_LDialog1_"), nullptr);
         // Only the balloon object is removed; the label's object stays in the list.
         EXPECT_EQ(R.Dialog.Objects.size(), 1u);
     }},
    {"balloons at every corner",
     [] {
         std::string S;
         const char* Corners[] = {"LT", "LD", "RD", "RT", "TR", "TL", "DR", "DL"};
         for (int I = 0; I < 8; ++I) {
             S += "<ChangeInterfaceObject InterfaceObject=\"L" + std::to_string(I) +
                  "\" Pos=\"100,50\" Visible=\"True\" Corner=\"" + Corners[I] + "\" " +
                  (I == 0 ? "PictureOutputMode=\"omEffect\"" : "") + "/>";
         }
         return S + "<Pause/>";
     }(),
     [](TDialogRun& R) {
         for (int I = 0; I < 8; ++I) {
             R.S.AddControl("L" + std::to_string(I), "WGame", 0, 0, 200, 60);
         }
         R.Start();
         R.Frame(1000);
         // In the order of Corners, for a label covering 100 to 300 across and 50 to 110 down. The
         // R corners start at 300 + 15 = 315, the D-first corners at 110 + 15 = 125, and the
         // T-first ones above the label at 8.
         const TPoint Expected[] = {{60, 68}, {59, 50}, {315, 50},  {315, 50},
                                    {100, 8}, {100, 8}, {100, 125}, {100, 125}};
         for (int I = 0; I < 8; ++I) {
             const TDialogObject* B = R.Object("L" + std::to_string(I) + "_");
             ASSERT_NE(B, nullptr);
             EXPECT_EQ(B->Pos, Expected[I]) << I;
         }
         // The typing balloon shows half a second after its label starts.
         EXPECT_EQ(R.Object("L0_")->ShowTime, T0 + 500);
     }},
    {"a move runs from where the object stands and snaps to its target",
     Picture("A", 0, "Pos=\"300,0\"") + "<ChangePicture ID=\"A\" Time=\"0\" PosFrom=\"0,0\" PosTo=\"100,0\" "
                                        "Duration=\"1000\"/>",
     [](TDialogRun& R) {
         R.Start();
         R.Frame(20); // the move starts here, counted from the section's start
         const TDialogObject* A = R.Object("A");
         EXPECT_TRUE(A->Moving);
         // PosFrom serves only for the speed: from 0 to 100 in one second is 100 a second. The
         // picture itself sets out from its own 300, and the 500 ms between the frames at 20 and
         // 520 bring it to 350.
         EXPECT_DOUBLE_EQ(A->SpeedX, 100);
         EXPECT_EQ(A->MoveStart, T0);
         R.Frame(520);
         EXPECT_EQ(A->Pos, (TPoint{350, 0}));
         // More than 1000 ms after MoveStart the move is over, and the picture jumps to PosTo,
         // wherever the speed had taken it.
         R.Frame(1001);
         EXPECT_FALSE(A->Moving);
         EXPECT_EQ(A->Pos, (TPoint{100, 0}));
     }},
    {"a fade ends once it passes 235",
     Picture("A", 0) + "<ChangePicture ID=\"A\" AlphaFrom=\"0\" AlphaTo=\"255\" Duration=\"1000\"/>",
     [](TDialogRun& R) {
         R.Start();
         R.Frame(10);
         const TDialogObject* A = R.Object("A");
         EXPECT_TRUE(A->Fading);
         EXPECT_EQ(A->Alpha, 0);
         // The frame at 10 only sets the starting alpha. 500 ms later it is 255 * 0.5 = 127.5,
         // rounded to 128.
         R.Frame(510);
         EXPECT_EQ(A->Alpha, 128);
         R.Frame(930); // 234.6 gives 235: not yet within 20 of the target
         EXPECT_TRUE(A->Fading);
         R.Frame(940); // 237
         EXPECT_FALSE(A->Fading);
         EXPECT_EQ(A->Alpha, 255);
     }},
    {"a fade ends when its time is over",
     Picture("A", 0) + "<ChangePicture ID=\"A\" AlphaFrom=\"255\" AlphaTo=\"0\" "
                       "Duration=\"1000\"/>",
     [](TDialogRun& R) {
         R.Start();
         R.Frame(10);
         R.Clock.Set(T0 + 500);
         R.Dialog.TickTimer(T0 + 20); // a frame time behind the clock: only the end counts
         // 1001 ms after the frame that started the fade, so its Duration has run out.
         R.Frame(1011);
         EXPECT_FALSE(R.Object("A")->Fading);
         EXPECT_EQ(R.Object("A")->Alpha, 0);
     }},
    {"AddCoins raises the total and shows it", "<SendMessage ID=\"AddCoins\" Caption=\"250\"/>",
     [](TDialogRun& R) {
         // Set before Start, because the message is element 0 and is handled within that call: 40
         // + 250 = 290.
         Game->Player.TotalCoins = 40;
         R.Start();
         EXPECT_EQ(Game->Player.TotalCoins, 290);
         EXPECT_TRUE(R.S.Called("Set WShop_LCoinsCount.Caption = 290"));
     }},
    {"showing a balloon twice makes two; hiding removes the first",
     "<ChangeInterfaceObject InterfaceObject=\"L\" Pos=\"10,10\" Visible=\"True\" Corner=\"LD\"/>"
     "<ChangeInterfaceObject InterfaceObject=\"L\" Pos=\"20,10\" Visible=\"True\" Corner=\"LD\"/>"
     "<ChangeInterfaceObject InterfaceObject=\"L\" Visible=\"False\" Corner=\"LD\"/>",
     [](TDialogRun& R) {
         R.S.AddControl("L", "WGame", 0, 0, 100, 40);
         R.Start();
         R.Frame(1);
         ASSERT_EQ(R.Dialog.Objects.size(), 2u);
         // At this corner a balloon stands 41 pixels left of its label, so the second is at 20 -
         // 41 = -21; the first would have been at -31. Index 0 is the label.
         EXPECT_EQ(R.Dialog.Objects[1].Pos, (TPoint{-21, 10})); // the second stays
     }},
    {"a caption is read from its text control and starts the typing",
     "<ChangeInterfaceObject InterfaceObject=\"L\" Caption=\"WResource_LText\" Visible=\"True\"/>"
     "<ChangeInterfaceObject InterfaceObject=\"L\" Caption=\"\" Time=\"5\"/>",
     [](TDialogRun& R) {
         R.S.AddControl("L", "WGame", 0, 0, 100, 40);
         R.S.AddControl("WResource_LText", "WResource", 0, 0, 10, 10);
         // The script's Caption names a control, and that control's own caption is the text shown.
         R.S.Controls["WResource_LText"]["Caption"] = "Hello there";
         // The recorder now reports L as a typing label that finishes at TypingEnd. The dialog
         // passes this on to the game as DialogPrinting and DialogPrintEnd.
         R.S.TypingLabels.insert("L");
         R.S.TypingEnd = static_cast<uint32_t>(T0) + 1500;
         R.Start();
         EXPECT_TRUE(R.S.Called("Set L.Caption = Hello there"));
         EXPECT_TRUE(Game->DialogPrinting);
         EXPECT_EQ(Game->DialogPrintEnd, T0 + 1500);
         R.Frame(10);
         // Both spaces at the end count: one belongs to the recorded format, the other is the
         // caption, since an empty Caption is set as a single space.
         EXPECT_TRUE(R.S.Called("Set L.Caption =  "));
     }},
    {"sounds, music, effects and bumps go to their engines",
     "<PlayMusic FileName=\"Story.ogg\"/>"
     "<PlaySound FileName=\"Birds\" Caption=\"Periodic\" ID=\"4000\"/>"
     "<PlaySound FileName=\"Door\"/>"
     "<CreateEffect ID=\"e\" FileName=\"efStars.xml\" Pos=\"10,20\" Visible=\"True\"/>"
     "<ChangePicture ID=\"e\" Type=\"Effect\" FileName=\"efStars.xml\" Visible=\"True\"/>"
     "<CreateBump ID=\"b\" FileName=\"Bump.png\" BlikName=\"Light.png\"/>"
     "<ChangePicture ID=\"b\" Type=\"Bump\" Visible=\"True\"/>"
     "<SendMessage ID=\"ShowMrak\"/><SendMessage ID=\"GetMouseDownInterface\" Visible=\"False\"/>"
     "<SendMessage ID=\"DrawPersInLigth\" BlikName=\"Light.png\"/>"
     "<Pause Time=\"100\"/>"
     "<StopSound FileName=\"Birds\"/><DeleteEffect FileName=\"efStars.xml\"/>"
     "<DeleteBump FileName=\"Bump.png\" BlikName=\"Light.png\"/><StopMusic/>",
     [](TDialogRun& R) {
         // Makes the clearing of particle system 0 fail. The failure is logged, system 1 is still
         // cleared and the effect is still restarted.
         R.S.FailingSystem = 0;
         R.Start();
         R.Frame(10);
         // The music that was playing is remembered when PlayMusic runs; StopMusic at the end of
         // the script changes back to it.
         EXPECT_EQ(R.Dialog.SavedMusic, "Title.mo3");
         EXPECT_TRUE(R.S.Called("ChangeMusic Story.ogg"));
         EXPECT_TRUE(R.S.Called("PlaySound Birds repeating 4000"));
         EXPECT_TRUE(R.S.Called("PlaySound Door once 0"));
         EXPECT_TRUE(R.S.Called("AddEffectList efStars.xmlList"));
         EXPECT_TRUE(
             R.S.Called("AddEffect efStars.xml to efStars.xmlList from efStars.xml at 1000000010 pos 10,20"));
         EXPECT_TRUE(R.S.Called("ClearSystem efStars.xml 1"));
         EXPECT_TRUE(R.Log.Contains("TDialog.ChangePicture (0, 4)  - ParticleSystems[0].Clear"));
         EXPECT_TRUE(R.S.Called("RestartEffect efStars.xml in efStars.xmlList at 1000000010"));
         EXPECT_TRUE(R.S.Called("NormalMap Bump.pngBasic"));
         EXPECT_TRUE(R.S.Called("CopySurface Bump.pngbuffer from Light.png"));
         EXPECT_TRUE(R.S.Called("CalcFrameFactor"));
         EXPECT_TRUE(R.S.Called("ShowMrak"));
         EXPECT_FALSE(R.Dialog.MouseToInterface);
         EXPECT_TRUE(R.S.Called("Draw pers1_1.png on map_back_0.jpg at 400,12 alpha 170"));
         R.Clock.Set(T0 + 15);
         R.Dialog.Draw("MemorySurface", T0 + 15);
         EXPECT_TRUE(R.S.Called("DrawEffectList efStars.xmlList on MemorySurface 1000000015"));
         EXPECT_TRUE(R.S.Called("Draw Bump.pngbuffer on MemorySurface at 0,0 alpha 255"));
         // Two frames are needed: 111 only reaches the pause at 100, and the elements behind it
         // wait for the next frame.
         R.Frame(111);
         R.Frame(131);
         EXPECT_TRUE(R.S.Called("StopSound Birds"));
         EXPECT_TRUE(R.S.Called("DeleteEffectList efStars.xmlList"));
         EXPECT_TRUE(R.S.Called("DeleteSurface Bump.pngbuffer"));
         EXPECT_TRUE(R.S.Called("ChangeMusic Title.mo3"));
         // Drawing shows up as recorded calls, so an unchanged count proves that nothing is left
         // to draw.
         const size_t Before = R.S.Calls.size();
         R.Dialog.Draw("MemorySurface", T0 + 140); // the effect and the bump are gone
         EXPECT_EQ(R.S.Calls.size(), Before);
     }},
    {"a sound whose repeat is no number is logged and counts as run",
     "<PlaySound FileName=\"Door\" ID=\"often\"/>" + Picture("A", 0),
     [](TDialogRun& R) {
         // The bad element is element 0, so its error comes up within Start and must not escape
         // from it. A then runs in the next frame as usual.
         R.Start();
         R.Frame(10);
         EXPECT_TRUE(R.Log.Contains("TDialog.CreateEvent"));
         EXPECT_EQ(R.Created("A.png"), 1u);
     }},
    // ---- Mended cases ----
    {"an empty script runs nothing and ends on the next frame", "",
     [](TDialogRun& R) {
         // Start alone does not end a dialog, even one with no elements; the state changes in a
         // frame.
         R.Start();
         EXPECT_EQ(Game->State, TGameState::Dialog);
         R.Frame(20);
         EXPECT_EQ(Game->State, TGameState::AfterDialog);
     }},
    {"a move or a fade without a duration applies its target at once",
     "<ChangeInterfaceObject InterfaceObject=\"L\" Pos=\"30,40\"/>" + Picture("A", 0, "Pos=\"5,5\"") +
         "<ChangePicture ID=\"A\" PosFrom=\"5,5\" PosTo=\"70,80\" AlphaFrom=\"255\" "
         "AlphaTo=\"9\"/>"
         "<ChangeInterfaceObject InterfaceObject=\"L\" PosFrom=\"30,40\" "
         "PosTo=\"1,2\" AlphaTo=\"77\" Duration=\"-5\"/>",
     [](TDialogRun& R) {
         R.S.AddControl("L", "WGame", 0, 0, 10, 10);
         // A speed is distance divided by Duration, which a missing or negative one cannot give.
         // The targets are therefore set in the frame that runs the change, and nothing is left
         // moving or fading.
         R.Start();
         R.Frame(10);
         const TDialogObject* A = R.Object("A");
         EXPECT_FALSE(A->Moving);
         EXPECT_FALSE(A->Fading);
         EXPECT_EQ(A->Pos, (TPoint{70, 80}));
         EXPECT_EQ(A->Alpha, 9);
         EXPECT_EQ(R.S.Controls["L"]["Left"], "1");
         EXPECT_EQ(R.S.Controls["L"]["Top"], "2");
         EXPECT_EQ(R.S.Controls["L"]["Alpha"], "77");
     }},
    {"a fading alpha stays within a byte on a long frame",
     "<ChangeInterfaceObject InterfaceObject=\"L\" AlphaFrom=\"0\" AlphaTo=\"200\" Duration=\"1000\"/>",
     [](TDialogRun& R) {
         R.S.AddControl("L", "WGame", 0, 0, 10, 10);
         R.Clock.Set(T0 + 5000); // the fade starts on the clock, the frames count from the start
         R.Start();
         R.Frame(5100); // 5.1 s of frame at 200 a second
         // 200 * 5.1 is 1020, held at 255; cut to a byte it would wrap to 252. By the clock the
         // fade is only 100 ms old, so it has not ended and the target of 200 is not applied yet.
         EXPECT_EQ(R.S.CallsStartingWith("Set L.Alpha")[0], "Set L.Alpha = 255");
     }},
    {"a press after the last element reads nothing beyond it", Picture("A", 0),
     [](TDialogRun& R) {
         R.Start();
         // A press also looks at the element after Current for a pause to jump over. Here Current
         // is the last one, so there is nothing to look at and the press changes nothing.
         EXPECT_FALSE(R.Press(TMouseButton::Left, 5, 5, 10));
         EXPECT_EQ(R.Dialog.Current, 0);
     }},
    {"names that leave the data folder are refused",
     "<CreatePicture ID=\"x\" FileName=\"../x.png\"/><PlayMusic FileName=\"/tmp/m.ogg\"/>"
     "<CreateBump FileName=\"b.png\" BlikName=\"..\"/>" +
         Picture("A", 0),
     [](TDialogRun& R) {
         R.Start();
         R.Frame(10);
         EXPECT_TRUE(R.S.CallsStartingWith("LoadPicture ../").empty());
         EXPECT_TRUE(R.S.CallsStartingWith("ChangeMusic").empty());
         // The bump's own file name is fine, but the refused BlikName stops the whole element
         // before its first picture is loaded.
         EXPECT_TRUE(R.S.CallsStartingWith("LoadPicture b.png").empty());
         EXPECT_EQ(R.Dialog.FindObject("x"), -1);
         // A refused element counts as run, so the script goes on to the elements after it.
         EXPECT_EQ(R.Created("A.png"), 1u);
     }},
};

} // namespace

TEST(DialogPlayer, PlaysEveryCaseOnTheReplacedClock) {
    for (const TCase& C : kCases) {
        SCOPED_TRACE(C.Name);
        // Built and destroyed within one turn of the loop, so the game and the clock are put back
        // before the next row. An ASSERT that fails in a row leaves only that row's function, and
        // the remaining rows still play.
        TDialogRun Run(C.Script);
        C.Play(Run);
    }
}

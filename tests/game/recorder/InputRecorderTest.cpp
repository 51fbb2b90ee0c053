/*
 * Follows the player's input from events to lines of text and back. The first tests check the line
 * format and its errors; the next puts a recording display around one in memory and reads the file
 * it writes. Then a list written by hand is replayed on the real game, and last the recorder
 * program runs on an X server while a simulated user clicks. The small builders at the top make
 * the events, and SameEvent compares them without their times.
 */
#include "../GameHarness.h"
#include "../InputScript.h"
#include "../ProgramRun.h"
#include "RecordingDisplay.h"

#include "engine/interface/XTestSupport.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/display/MemoryDisplay.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

// The player's input as a timed list: its lines, the recorder's display that writes it,
// the harness replaying it on the real game, and the recorder itself on an X server
// with a user's clicks.

namespace {

// Fields not set by the builders keep their defaults. The comparisons rely on this, since reading
// a line leaves the fields it does not mention at their defaults too.
TInputEvent Event(TInputKind Kind) {
    TInputEvent E;
    E.Kind = Kind;
    return E;
}

// Button stays Left for moves and wheel turns as well, although their lines name no button; that
// is also what such a line reads back as.
TInputEvent Pointer(TInputKind Kind, int32_t X, int32_t Y, TShiftState Shift = {},
                    TMouseButton Button = TMouseButton::Left) {
    TInputEvent E = Event(Kind);
    E.X = X;
    E.Y = Y;
    E.Shift = Shift;
    E.Button = Button;
    return E;
}

TInputEvent KeyEvent(TInputKind Kind, uint16_t Key, TShiftState Shift = {}) {
    TInputEvent E = Event(Kind);
    E.Key = Key;
    E.Shift = Shift;
    return E;
}

// A typed character travels in Char and leaves Key alone, unlike the key down and key up events.
TInputEvent Typed(char Ch) {
    TInputEvent E = Event(TInputKind::KeyPress);
    E.Char = Ch;
    return E;
}

// All fields count, also those without meaning for the kind, so a stray value left by the reader
// is noticed. The time is not part of the event and is compared separately.
bool SameEvent(const TInputEvent& A, const TInputEvent& B) {
    return A.Kind == B.Kind && A.Key == B.Key && A.Char == B.Char && A.Shift == B.Shift &&
           A.Button == B.Button && A.X == B.X && A.Y == B.Y && A.WheelDelta == B.WheelDelta;
}

std::string TopName(const TGameHarness& H) {
    const TZorForm* Top = H.Windows().GetTopModal();
    return Top ? Top->Name() : std::string();
}

// The middle of a control on the screen.
TPoint Middle(const TGameHarness& H, const std::string& Name) {
    // The cast gives null both for an unknown name and for an object that is no interface object.
    // The caller then gets -1, -1 and has to check for it before clicking there.
    const auto* Control = dynamic_cast<const TZorInterfaceObject*>(H.Windows().GetObjectByName(Name));
    if (!Control) {
        return {-1, -1};
    }
    const TPoint Pos = Control->GetAbsolutePos();
    return {Pos.X + Control->Width / 2, Pos.Y + Control->Height / 2};
}

} // namespace

TEST(InputScript, EachKindOfInputReadsBackAsWritten) {
    TInputEvent Wheel = Pointer(TInputKind::MouseWheel, 5, 6, {TShiftFlag::Ctrl});
    Wheel.WheelDelta = -120;
    // A line is the time, the kind, the kind's own fields and, except for KeyPress, the shift
    // state, with "-" for none. The shift letters have a fixed order, so Middle and Shift are
    // written "SM". Characters are written as unsigned bytes: E4 has to become 228 even where char
    // is signed and holds -28.
    const struct {
        TTimedInput Input;
        const char* Line;
    } Cases[] = {
        {{0, Pointer(TInputKind::MouseMove, 400, 300)}, "0 MouseMove 400 300 -"},
        {{15, Pointer(TInputKind::MouseDown, 10, 20, {TShiftFlag::Left})}, "15 MouseDown Left 10 20 L"},
        {{16, Pointer(TInputKind::MouseUp, 10, 20, {}, TMouseButton::Right)}, "16 MouseUp Right 10 20 -"},
        {{17, Pointer(TInputKind::MouseDown, -3, 599, {TShiftFlag::Middle, TShiftFlag::Shift},
                      TMouseButton::Middle)},
         "17 MouseDown Middle -3 599 SM"},
        {{20, Wheel}, "20 MouseWheel -120 5 6 C"},
        {{21, Pointer(TInputKind::DblClick, 7, 8, {TShiftFlag::Left, TShiftFlag::Double})},
         "21 DblClick 7 8 LD"},
        {{30, KeyEvent(TInputKind::KeyDown, VK_RETURN, {TShiftFlag::Alt})}, "30 KeyDown 13 A"},
        {{31, KeyEvent(TInputKind::KeyUp, 'A')}, "31 KeyUp 65 -"},
        {{32, Typed('a')}, "32 KeyPress 97"},
        {{33, Typed('\xE4')}, "33 KeyPress 228"},
        {{34, Typed(' ')}, "34 KeyPress 32"},
    };
    std::string Script = "# a heading\r\n\r\n";
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Line);
        // Writing and reading are checked apart, against the same fixed text, so an error made
        // alike in both directions cannot hide.
        EXPECT_EQ(FormatInputLine(C.Input), C.Line);
        TTimedInput Read;
        std::string Error;
        ASSERT_TRUE(ParseInputLine(C.Line, Read, Error)) << Error;
        EXPECT_EQ(Read.Ms, C.Input.Ms);
        EXPECT_TRUE(SameEvent(Read.Event, C.Input.Event));
        Script += std::string(C.Line) + "\r\n";
    }
    // A whole list, with CR LF, a heading and a blank line.
    std::vector<TTimedInput> Inputs;
    std::string Error;
    ASSERT_TRUE(ParseInputScript(Script, Inputs, Error)) << Error;
    // The heading and the blank line add no entries, and the carriage returns do not spoil the
    // last field of a line.
    EXPECT_EQ(Inputs.size(), std::size(Cases));
    // The window's own events are no player's input and have no line.
    for (const TInputKind Kind : {TInputKind::Paint, TInputKind::Activate, TInputKind::Quit}) {
        EXPECT_FALSE(IsPlayerInput(Kind));
        EXPECT_EQ(FormatInputLine({0, Event(Kind)}), "");
    }
}

TEST(InputScript, ABadLineIsRefusedWithItsNumberAndReason) {
    // Some of these sit just beyond a limit: 70000 does not fit the 16 bits of a key, 256 does not
    // fit a character, and a shift letter may not be given twice. The reason is looked for as a
    // part of the message.
    const struct {
        const char* Line;
        const char* Reason;
    } Cases[] = {
        {"MouseMove 1 2 -", "bad time"},
        {"-5 MouseMove 1 2 -", "bad time"},
        {"12", "a time and a kind"},
        {"12 Paint", "unknown event"},
        {"12 MouseMove 1 -", "takes 3 fields"},
        {"12 MouseMove 1 2 - extra", "takes 3 fields"},
        {"12 MouseMove x 2 -", "bad number"},
        {"12 MouseDown Fourth 1 2 -", "bad button"},
        {"12 KeyDown 70000 -", "bad number"},
        {"12 KeyDown 65 Q", "bad shift state"},
        {"12 KeyDown 65 SS", "bad shift state"},
        {"12 KeyPress 256", "bad number"},
        {"12 KeyPress 9x", "bad number"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Line);
        std::vector<TTimedInput> Inputs;
        std::string Error;
        // A heading and a good event come first, so the bad line is the third; the heading counts
        // as a line although it holds no event.
        EXPECT_FALSE(ParseInputScript(std::string("# list\n0 KeyPress 65\n") + C.Line + "\n", Inputs, Error));
        EXPECT_NE(Error.find("line 3: "), std::string::npos) << Error;
        EXPECT_NE(Error.find(C.Reason), std::string::npos) << Error;
        EXPECT_TRUE(Inputs.empty());
    }
    std::vector<TTimedInput> Inputs;
    std::string Error;
    EXPECT_FALSE(LoadInputScript("/nonexistent/input.txt", Inputs, Error));
    EXPECT_NE(Error.find("cannot read"), std::string::npos);
}

TEST(InputRecorder, TheDisplayWritesThePlayersInputTimedFromTheStart) {
    TManualClock Time;
    // The clock is replaced for the whole process by a local object, so the real one has to be put
    // back before this function ends.
    ReplaceClockForTests(&Time);
    // The process number keeps test programs running at the same time from writing to the same
    // file.
    const std::string File =
        (std::filesystem::temp_directory_path() / ("zor_recorded_" + std::to_string(::getpid()) + ".txt"))
            .string();
    {
        TInputScriptWriter Writer;
        std::string Error;
        ASSERT_TRUE(Writer.Open(File, Error)) << Error;
        auto Screen = std::make_unique<TMemoryDisplay>();
        // Taken before the display is moved into the recorder. It stays valid because the recorder
        // then owns the same object, and it is the way to push input in underneath.
        TMemoryDisplay& Inner = *Screen;
        TRecordingDisplay Recording(std::move(Screen), Writer, Time.NowMs());
        ASSERT_TRUE(Recording.Open({}, Error));
        Time.Advance(40);
        Inner.PushInput(Event(TInputKind::Activate));
        Inner.PushInput(Pointer(TInputKind::MouseMove, 11, 12));
        Inner.PushInput(Event(TInputKind::Paint));
        TInputEvent Taken;
        std::vector<TInputKind> Kinds;
        // Empties the queue; the three events pushed above all carry the time 40.
        while (Recording.PollInput(Taken)) {
            Kinds.push_back(Taken.Kind);
        }
        Time.Advance(25);
        Inner.PushInput(Typed('z'));
        // The waiting call has to record as well, not just the polling one. The event is already
        // queued, so a timeout of 0 is enough.
        ASSERT_TRUE(Recording.WaitInput(Taken, 0));
        Kinds.push_back(Taken.Kind);
        // Everything is handed on; only the player's input is written.
        EXPECT_EQ(Kinds, (std::vector<TInputKind>{TInputKind::Activate, TInputKind::MouseMove,
                                                  TInputKind::Paint, TInputKind::KeyPress}));
        // Four events were taken, but Activate and Paint are not the player's and leave no line.
        EXPECT_EQ(Writer.Count(), 2);
        // Each line is in the file as soon as it is written.
        std::vector<TTimedInput> Inputs;
        // The writer is still open here, so this reads what has reached the file without closing
        // it.
        ASSERT_TRUE(LoadInputScript(File, Inputs, Error)) << Error;
        ASSERT_EQ(Inputs.size(), 2u);
        EXPECT_EQ(FormatInputLine(Inputs[0]), "40 MouseMove 11 12 -");
        // The clock moved by 40 and then 25 from the recorder's start, which makes 65; 122 is the
        // code of "z".
        EXPECT_EQ(FormatInputLine(Inputs[1]), "65 KeyPress 122");
    }
    ReplaceClockForTests(nullptr);
    std::remove(File.c_str());
}

TEST(InputRecorder, AWrittenListReplayedOnTheGameNamesThePlayer) {
    std::string Why;
    if (!TGameHarness::DataReady(Why)) {
        GTEST_SKIP() << "The sample data is not built (" << Why << "); build the target game_data.";
    }
    TGameHarness H;
    H.Start();
    // The list is aimed at this window, so it has to be on top before any position is measured.
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WYourName"; }, 2000));
    H.RunFrames(40);

    // The player's part, written as the recorder writes it: a click into the name, the
    // name typed, a click on OK.
    const TPoint Edit = Middle(H, "WYourName_EYourName");
    const TPoint Ok = Middle(H, "WYourName_BOk");
    // A missing control gives -1 here, and the click would land outside the window.
    ASSERT_GE(Edit.X, 0);
    ASSERT_GE(Ok.X, 0);
    const std::string File = H.SaveFolder() + "input.txt";
    {
        TInputScriptWriter Writer;
        std::string Error;
        ASSERT_TRUE(Writer.Open(File, Error)) << Error;
        // Times count from the harness's start, so the list begins 100 ms after the present moment
        // and nothing in it is already overdue.
        int64_t Ms = H.Elapsed() + 100;
        Writer.Write({Ms, Pointer(TInputKind::MouseMove, Edit.X, Edit.Y)});
        Writer.Write({Ms, Pointer(TInputKind::MouseDown, Edit.X, Edit.Y, {TShiftFlag::Left})});
        Writer.Write({Ms += 60, Pointer(TInputKind::MouseUp, Edit.X, Edit.Y)});
        for (const char Ch : std::string("Anna")) {
            // Each write moves Ms on, which keeps the list in order: the button goes up at 160 ms
            // from now, and the four letters follow at 240, 320, 400 and 480.
            Writer.Write({Ms += 80, Typed(Ch)});
        }
        Writer.Write({Ms += 200, Pointer(TInputKind::MouseMove, Ok.X, Ok.Y)});
        Writer.Write({Ms += 40, Pointer(TInputKind::MouseDown, Ok.X, Ok.Y, {TShiftFlag::Left})});
        // The block ends here and closes the writer before the harness loads the file.
        Writer.Write({Ms += 60, Pointer(TInputKind::MouseUp, Ok.X, Ok.Y)});
    }
    std::string Error;
    ASSERT_TRUE(H.LoadInput(File, Error)) << Error;
    EXPECT_TRUE(H.RunUntil([&] { return TopName(H) == "WTitle"; }, 400));
    EXPECT_EQ(H.Windows().GetObjectValue("WTitle_LPlayerName", "Caption").AsString(), "Anna");

    // A list that cannot be read queues nothing.
    WriteWholeFile(File, "0 KeyPress 65\n1 Nothing\n");
    // The first line is good and the second names an unknown kind, so the load has to fail as a
    // whole.
    EXPECT_FALSE(H.LoadInput(File, Error));
    EXPECT_NE(Error.find("line 2"), std::string::npos) << Error;
}

TEST(InputRecorder, OnAnXServerItWritesAUsersClicks) {
    // The screen is larger than the game's window of 800 by 600, so the whole window fits on it.
    TXvfbServer Server(1024, 768);
    if (const std::string Why = WhyNoRunOnScreen(Server); !Why.empty()) {
        GTEST_SKIP() << Why;
    }
    TXUser User(Server.DisplayName);
    if (!User.Ready) {
        GTEST_SKIP() << User.Why;
    }
    TTempFolder Out;
    const std::string List = Out.Path + "clicks.txt";
    const std::string Save = Out.Path + "save/";
    // As with the program itself, the desktop's libraries keep memory to the end.
    TProgramRun Run(
        ZOR_INPUT_RECORDER, {List, "--save-folder", Save},
        {{"DISPLAY", Server.DisplayName}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_GT(Run.Pid, 0);
    bool Running = false;
    for (int Try = 0; Try < 600 && !Running; ++Try) {
        // The log may not exist yet, which reads as empty text. The loop gives the program about a
        // minute to write its Run line.
        Running = ReadWholeFile(Save + "Zelmora.log").value_or("").find("  Run\r\n") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(Running) << Run.Output() << Run.Errors();
    bool Found = false;
    for (int Try = 0; Try < 100 && !Found; ++Try) {
        // The log line does not promise a window on the server yet, so the window is waited for
        // separately, for about ten seconds.
        Found = User.FindWindow("Zelmora", 800, 600);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(Found);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the fade-in

    // Points inside the game's window; the same numbers are expected in the recorded list.
    const TPoint Clicks[] = {{120, 80}, {640, 520}};
    for (const TPoint& At : Clicks) {
        User.MoveTo(At.X, At.Y);
        // The pauses keep the move, the press and the release apart, so the program can take them
        // in as separate events.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        User.Button(1, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        User.Button(1, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Closing the window lets the program end by itself, so its exit code and its last message can
    // be checked.
    User.CloseWindow();
    EXPECT_EQ(Run.Wait(30), 0) << Run.Errors();
    EXPECT_NE(Run.Output().find("events written to " + List), std::string::npos) << Run.Output();
    // The given save folder keeps the game's files.
    EXPECT_TRUE(FileExists(Save + "Zelmora.log"));
    EXPECT_TRUE(FileExists(Save + "options.cfg"));

    std::vector<TTimedInput> Inputs;
    std::string Error;
    ASSERT_TRUE(LoadInputScript(List, Inputs, Error)) << Error;
    // Each click: the pointer there, the left button down with its flag, then up, in
    // that order and in time.
    size_t Next = 0;
    int64_t Last = 0;
    for (const TTimedInput& Input : Inputs) {
        // Equal times are fine, as several events can arrive within one millisecond; going back is
        // not.
        EXPECT_GE(Input.Ms, Last) << FormatInputLine(Input);
        Last = Input.Ms;
    }
    for (const TPoint& At : Clicks) {
        SCOPED_TRACE(std::to_string(At.X) + "," + std::to_string(At.Y));
        const TInputEvent Wanted[] = {
            Pointer(TInputKind::MouseMove, At.X, At.Y),
            Pointer(TInputKind::MouseDown, At.X, At.Y, {TShiftFlag::Left}),
            Pointer(TInputKind::MouseUp, At.X, At.Y),
        };
        for (const TInputEvent& W : Wanted) {
            // Other events may lie between the wanted ones, such as further moves, and are passed
            // over. Next is never set back, neither between the three steps nor between the two
            // clicks, so finding them all also proves their order.
            while (Next < Inputs.size() && !SameEvent(Inputs[Next].Event, W)) {
                ++Next;
            }
            EXPECT_LT(Next, Inputs.size()) << "missing " << FormatInputLine({0, W});
        }
    }
    // Checked before front() is called, which needs at least one entry.
    ASSERT_FALSE(Inputs.empty());
    EXPECT_GT(Inputs.front().Ms, 0);
}

// The input widgets in a real window: an X server of the test's own, the SDL display,
// the surface engine composing every frame and the interface engine taking the events
// the display translates from a user's pointer and keyboard on that server.
#include "InterfaceTestSupport.h"
#include "XTestSupport.h"

#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "platform/display/SdlDisplay.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"
#include "platform/picture/Picture.h"

#include "support/FontMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The X client libraries keep blocks for the life of the process; the leak checker is
// told to ignore what is allocated while the window is open. Weak, so that a build
// without the checker links too.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

const std::string kFixtures = std::string(ZOR_FIXTURES) + "/interface/";
const std::string kTitle = "Zelmora widgets";

class TLeakCheckPause {
public:
    TLeakCheckPause() {
        if (__lsan_disable != nullptr)
            __lsan_disable();
    }
    ~TLeakCheckPause() {
        if (__lsan_enable != nullptr)
            __lsan_enable();
    }
    TLeakCheckPause(const TLeakCheckPause&) = delete;
    TLeakCheckPause& operator=(const TLeakCheckPause&) = delete;
};

struct TRgb {
    uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(TRgb, TRgb) = default;
};

// Within 2 on each channel: blending at full alpha may lose the lowest bits.
bool Near(TRgb A, TRgb B) {
    return std::abs(A.R - B.R) <= 2 && std::abs(A.G - B.G) <= 2 && std::abs(A.B - B.B) <= 2;
}

std::string Text(TRgb C) {
    return "(" + std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B) + ")";
}

const TRgb kWindowColour{40, 48, 70};
const TRgb kBoxFrame{200, 200, 200};
const TRgb kBoxEmpty{30, 30, 40};
const TRgb kBoxTicked{60, 220, 90};
const TRgb kRadioChosen{250, 200, 60};
const TRgb kTrough{20, 20, 30};
const TRgb kThumb{250, 170, 60};
const TRgb kGridBack{28, 34, 52};
const TRgb kRowCursor{90, 70, 140};
const TRgb kArrow{120, 130, 160};
const TRgb kScrollBar{170, 170, 200};
const TRgb kFieldBack{15, 15, 25};
const TRgb kCaret{255, 255, 255};

// Fills the rectangle [X0, X1) x [Y0, Y1) of a surface with one colour.
void Paint(TZorSurface& S, int X0, int Y0, int X1, int Y1, TRgb C) {
    for (int Y = Y0; Y < Y1; ++Y)
        for (int X = X0; X < X1; ++X) {
            uint8_t* P = &S.Pixels[(static_cast<size_t>(Y) * S.Width + X) * 3];
            P[0] = C.R;
            P[1] = C.G;
            P[2] = C.B;
        }
}

// An opaque picture of one colour, with an inner square of another when Inner is given.
void MakePicture(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H, TRgb C,
                 std::optional<TRgb> Inner = std::nullopt) {
    Engine.CreateSurface(Name, W, H, "", 0, true, 255);
    TZorSurface& S = *Engine.FindSurface(Name);
    Paint(S, 0, 0, W, H, C);
    if (Inner)
        Paint(S, 3, 3, W - 3, H - 3, *Inner);
}

// The pictures the window file names, and the scene the window stands on.
void MakePictures(TZorSurfaceEngine& Engine) {
    MakePicture(Engine, "WidgetsBack", 600, 440, kWindowColour);
    Paint(*Engine.FindSurface("WidgetsBack"), 0, 0, 600, 4, {150, 160, 190});
    MakePicture(Engine, "BoxOff", 16, 16, kBoxFrame, kBoxEmpty);
    MakePicture(Engine, "BoxOn", 16, 16, kBoxFrame, kBoxTicked);
    MakePicture(Engine, "RadioOff", 16, 16, kBoxFrame, kBoxEmpty);
    MakePicture(Engine, "RadioOn", 16, 16, kBoxFrame, kRadioChosen);
    MakePicture(Engine, "Trough", 220, 20, kTrough);
    MakePicture(Engine, "Thumb", 20, 20, kThumb);
    MakePicture(Engine, "GridBack", 260, 150, kGridBack);
    MakePicture(Engine, "RowCursor", 250, 20, kRowCursor);
    MakePicture(Engine, "NewsBack", 220, 100, kGridBack);
    MakePicture(Engine, "ScrollBack", 16, 100, kTrough);
    MakePicture(Engine, "ArrowUp", 16, 16, kArrow);
    MakePicture(Engine, "ArrowDown", 16, 16, kArrow);
    MakePicture(Engine, "ScrollBar", 12, 120, kScrollBar);
    MakePicture(Engine, "EditBack", 260, 24, kFieldBack);
    MakePicture(Engine, "MemoBack", 242, 150, kFieldBack);
    MakePicture(Engine, "Caret", 2, 16, kCaret);
    Engine.CreateSurface("BackGround", 800, 600, "", 0, true, 255);
    TZorSurface& Scene = *Engine.FindSurface("BackGround");
    for (int Y = 0; Y < 600; Y += 50)
        for (int X = 0; X < 800; X += 50) {
            const uint8_t Tile = ((X + Y) / 50) % 2 == 0 ? 0 : 12;
            Paint(Scene, X, Y, X + 50, Y + 50, {uint8_t(36 + Tile), uint8_t(44 + Tile), uint8_t(58 + Tile)});
        }
}

// The font "Text" from the font maker next to the test program when it is there;
// otherwise a font of plain blocks, 7 wide and 14 high, for every printable character.
void MakeFont(TZorSurfaceEngine& Engine, TZorFontEngine& Fonts, const std::string& Folder) {
    Fonts.DataFolder = Folder;
    std::string Why;
    if (RunFontMaker(kDejaVuFolder + "DejaVuSans.ttf", "14", "Text", Folder, Why)) {
        Fonts.LoadFontsFromFiles("Text");
        if (auto* Font = dynamic_cast<TZorFont*>(Fonts.GetObjectByName("Text"));
            Font && Engine.CreateSurfaceFromFile(Font->Picture, Folder + Font->Picture))
            return;
    }
    MakePicture(Engine, "TextBlocks", 8, 14, {255, 255, 255});
    std::string Metrics;
    for (int Code = 33; Code < 127; ++Code)
        Metrics += std::to_string(Code) + ":0:0:1:7:1,";
    Metrics += "32:0:0:0:0:5";
    const int Index = Fonts.AddObject(std::make_unique<TZorFont>());
    TZorObject& Font = *Fonts.Objects[static_cast<size_t>(Index)];
    Font.SetEngine(&Fonts);
    SetPropertyText(Font, "Name", "Text");
    SetPropertyText(Font, "Height", "14");
    SetPropertyText(Font, "Picture", "TextBlocks");
    SetPropertyText(Font, "Metrics", Metrics);
}

// An event the step waits for: its kind and, where given, its key or character.
struct TAwait {
    TInputKind Kind;
    uint16_t Key = 0;
    char Char = 0;

    bool Matches(const TInputEvent& E) const {
        return E.Kind == Kind && (Key == 0 || E.Key == Key) && (Char == 0 || E.Char == Char);
    }
    std::string Describe() const {
        static const char* const Names[] = {"KeyDown", "KeyUp",     "KeyPress",   "MouseDown",
                                            "MouseUp", "MouseMove", "MouseWheel", "DblClick",
                                            "Paint",   "Activate",  "Deactivate", "Quit"};
        std::string S = Names[static_cast<int>(Kind)];
        if (Key != 0)
            S += " key " + std::to_string(Key);
        if (Char != 0)
            S += std::string(" '") + Char + "'";
        return S;
    }
};

// The game as far as the widgets see it: the surface engine opened on the real display
// of an X server of its own, the window file loaded into the interface engine, the
// user's input on that server and the game's loop that hands the display's events to
// the interface engine and composes, converts and presents a frame after them.
class TWidgetsOnScreen {
public:
    TWidgetsOnScreen() : Server(1024, 768) {}
    ~TWidgetsOnScreen() {
        Interface.Clear();
        Fonts.Clear();
        Surfaces.DDrawRelease();
        User.reset();
        if (Registered)
            FinalizeZorBaseClasses();
        ReplaceClockForTests(nullptr);
        unsetenv("DISPLAY");
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_VIDEODRIVER");
    }
    TWidgetsOnScreen(const TWidgetsOnScreen&) = delete;
    TWidgetsOnScreen& operator=(const TWidgetsOnScreen&) = delete;

    // Connects the user to the X server; the reason when there is no server or it
    // cannot take a user's input from a test.
    std::string Connect() {
        if (!Server.Ready)
            return "no X server could be started";
        User = std::make_unique<TXUser>(Server.DisplayName);
        return User->Ready ? "" : User->Why;
    }

    // Opens the window on the server and shows the widgets in it; false with the reason
    // when the display or the fonts' folder cannot be had.
    bool Open(std::string& Error) {
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        Registered = true;
        ReplaceClockForTests(&Time);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", Server.DisplayName.c_str(), 1);
        // The software renderer puts the frame straight into the window.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        if (!Surfaces.InitDirectDraw(kTitle, 800, 600, 32, 0, Error))
            return false;
        Surfaces.AnalyzePixelFormat();
        Screen = dynamic_cast<TSdlDisplay*>(ZorDirectDraw);

        Surfaces.CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
        Surfaces.CreateRotationBuffer(800, 800);
        Surfaces.InterfaceMethods->TargetSurface = "MemorySurface";
        MakePictures(Surfaces);
        const std::string Folder = Log.Path() + "fonts/";
        if (!ForceFolders(Folder)) {
            Error = "no folder " + Folder;
            return false;
        }
        Fonts.Graphic = Surfaces.InterfaceMethods;
        MakeFont(Surfaces, Fonts, Folder);
        Interface.Graphic = Surfaces.InterfaceMethods;
        Interface.GameEngine = &Game;
        Interface.FontEngine = &Fonts;
        Interface.LoadFromFile(kFixtures + "Widgets.zw");
        Interface.RefreshForms();
        Interface.ResizeScreen();
        Interface.ShowModal("WWidgets");
        return Screen != nullptr;
    }

    // Runs frames until the window stands on the screen; false after a few seconds.
    bool WaitForWindow() {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < Deadline) {
            TInputEvent Event;
            while (Screen->PollInput(Event))
                Dispatch(Event);
            Frame();
            if (User->FindWindow(kTitle, 800, 600))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // ---- the user ----

    void Click(TPoint P) {
        User->MoveTo(P.X, P.Y);
        Press(P);
        Release(P);
    }
    void Press(TPoint P) {
        User->MoveTo(P.X, P.Y);
        User->Button(1, true);
        Awaited.push_back({TInputKind::MouseDown});
    }
    void MoveHeld(TPoint P) {
        User->MoveTo(P.X, P.Y);
        Awaited.push_back({TInputKind::MouseMove});
    }
    void Release(TPoint P) {
        User->MoveTo(P.X, P.Y);
        User->Button(1, false);
        Awaited.push_back({TInputKind::MouseUp});
    }
    void WheelTowardsUser() {
        User->Button(5, true);
        User->Button(5, false);
        Awaited.push_back({TInputKind::MouseWheel});
    }
    void Type(const std::string& Text) {
        for (char Ch : Text) {
            User->Type(Ch);
            Awaited.push_back({TInputKind::KeyPress, 0, Ch});
        }
    }
    void Enter() {
        User->TapKey("Return");
        Awaited.push_back({TInputKind::KeyDown, VK_RETURN});
    }

    // Hands the display's events to the interface engine, one frame after each batch,
    // until every awaited event has come through; the first one still missing after a
    // few seconds, or empty.
    std::string Pump() {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Awaited.empty() && std::chrono::steady_clock::now() < Deadline) {
            TInputEvent Event;
            while (Screen->PollInput(Event)) {
                Dispatch(Event);
                if (!Awaited.empty() && Awaited.front().Matches(Event))
                    Awaited.pop_front();
            }
            Frame();
            if (!Awaited.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::string Missing = Awaited.empty() ? "" : Awaited.front().Describe();
        Awaited.clear();
        return Missing;
    }

    // ---- the game's loop ----

    // One event as the game's form hands it on.
    void Dispatch(const TInputEvent& E) {
        switch (E.Kind) {
        case TInputKind::KeyDown: {
            uint16_t Key = E.Key;
            Interface.KeyDown(nullptr, Key, E.Shift);
            break;
        }
        case TInputKind::KeyPress: {
            char Key = E.Char;
            Interface.KeyPress(nullptr, Key);
            break;
        }
        case TInputKind::MouseDown:
            Interface.MouseDown(nullptr, E.Button, E.Shift, E.X, E.Y);
            break;
        case TInputKind::MouseUp:
            Interface.MouseUp(nullptr, E.Button, E.Shift, E.X, E.Y);
            break;
        case TInputKind::MouseMove:
            Interface.MouseMove(nullptr, E.Shift, E.X, E.Y);
            break;
        case TInputKind::MouseWheel: {
            bool Handled = false;
            Interface.MouseWheel(nullptr, E.Shift, E.WheelDelta, {E.X, E.Y}, Handled);
            break;
        }
        default:
            break;
        }
    }

    // Ticks, composes the scene and the interface, converts the frame into the back
    // buffer and presents it.
    void Frame() {
        Interface.Tick(Now);
        Now += 40;
        Surfaces.MoveBits("BackGround", "MemorySurface");
        Interface.DrawInterface();
        Surfaces.DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        Surfaces.DDrawBackToPrimary(0);
    }

    // ---- what the widgets hold ----

    template <class T> T& Get(const std::string& Name) {
        auto* Object = dynamic_cast<T*>(Interface.GetObjectByName(Name));
        if (!Object)
            throw std::runtime_error("no " + Name);
        return *Object;
    }
    std::string Value(const std::string& Name, const std::string& Prop) const {
        return Interface.GetObjectValue(Name, Prop).AsString();
    }

    // The state of every widget in one line, read through their properties.
    std::string State() {
        std::string Level;
        for (const char* Radio : {"Easy", "Normal", "Hard"})
            if (Value(std::string("WWidgets_R") + Radio, "Checked") == "True")
                Level += Radio;
        std::string Focus;
        for (const char* Control : {"GGoods", "GNews", "EName", "MNote"})
            if (Get<TZorFocusedObject>(std::string("WWidgets_") + Control).Focused)
                Focus += Control;
        return "Sound=" + Value("WWidgets_CSound", "Checked") +
               " Music=" + Value("WWidgets_CMusic", "Checked") + " Level=" + Level +
               " Volume=" + Value("WWidgets_SVolume", "Position") +
               " Goods=" + Value("WWidgets_GGoods", "Position") +
               " News=" + Value("WWidgets_PNews", "Position") + "/" + Value("WWidgets_GNews", "Position") +
               " Name=" + Value("WWidgets_EName", "Caption") +
               " Note=" + WideToUtf8(Get<TZorMemo>("WWidgets_MNote").Text) + " Focus=" + Focus;
    }

    TPoint At(const std::string& Name, int DX, int DY) {
        const auto& O = Get<TZorInterfaceObject>(Name);
        return {O.AbsX + DX, O.AbsY + DY};
    }

    TXvfbServer Server;
    TLeakCheckPause Pause;
    TLogCapture Log;
    TManualClock Time; // the carets stay in their shown phase
    TZorSurfaceEngine Surfaces;
    TZorFontEngine Fonts;
    TRecordingGame Game;
    TZorInterfaceEngine Interface;
    std::unique_ptr<TXUser> User;
    TSdlDisplay* Screen = nullptr; // the surface engine's display
    std::deque<TAwait> Awaited;
    int32_t Now = 100000;
    bool Registered = false;
};

// The window read back from the screen.
struct TShot {
    std::vector<uint32_t> Pixels; // $AARRGGBB
    int32_t Width = 0;
    int32_t Height = 0;

    TRgb At(int X, int Y) const {
        const uint32_t P =
            Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X)];
        return {uint8_t(P >> 16), uint8_t(P >> 8), uint8_t(P)};
    }
    // The pixels of [X0, X1) x [Y0, Y1) that are not the colour Back.
    int Marks(int X0, int Y0, int X1, int Y1, TRgb Back) const {
        int N = 0;
        for (int Y = Y0; Y < Y1; ++Y)
            for (int X = X0; X < X1; ++X)
                N += At(X, Y) == Back ? 0 : 1;
        return N;
    }
};

TEST(WidgetsOnScreen, RealInputThroughTheDisplayDrivesEveryWidget) {
    TWidgetsOnScreen F;
    if (const std::string Why = F.Connect(); !Why.empty())
        GTEST_SKIP() << Why;
    std::string Error;
    ASSERT_TRUE(F.Open(Error)) << Error;
    ASSERT_TRUE(F.WaitForWindow()) << "the window never showed on the X server";

    struct TStep {
        const char* What;
        std::function<void()> Act;
        const char* State; // every widget's state after the step
    };
    // The window opened with its first text field holding the keyboard.
    const TStep Steps[] = {
        {"at rest", [] {},
         "Sound=False Music=True Level=Easy Volume=20 Goods=0 News=0/0 Name= Note= Focus=EName"},
        {"click the Sound box", [&] { F.Click(F.At("WWidgets_CSound", 8, 8)); },
         "Sound=True Music=True Level=Easy Volume=20 Goods=0 News=0/0 Name= Note= Focus=EName"},
        {"click the Music caption", [&] { F.Click(F.At("WWidgets_CMusic", 60, 8)); },
         "Sound=True Music=False Level=Easy Volume=20 Goods=0 News=0/0 Name= Note= Focus=EName"},
        {"click Hard", [&] { F.Click(F.At("WWidgets_RHard", 8, 8)); },
         "Sound=True Music=False Level=Hard Volume=20 Goods=0 News=0/0 Name= Note= Focus=EName"},
        {"click Hard again: a chosen button stays chosen", [&] { F.Click(F.At("WWidgets_RHard", 40, 8)); },
         "Sound=True Music=False Level=Hard Volume=20 Goods=0 News=0/0 Name= Note= Focus=EName"},
        // The thumb starts 40 pixels along the track (20 of 0 .. 100 over 200 pixels of
        // travel); dragged 100 pixels right its centre stands at 70, a multiple of the step.
        {"drag the volume thumb",
         [&] {
             F.Press(F.At("WWidgets_SVolume", 50, 10));
             F.MoveHeld(F.At("WWidgets_SVolume", 100, 12));
             F.Release(F.At("WWidgets_SVolume", 150, 14));
         },
         "Sound=True Music=False Level=Hard Volume=70 Goods=0 News=0/0 Name= Note= Focus=EName"},
        {"click the track left of the thumb: one big step back",
         [&] { F.Click(F.At("WWidgets_SVolume", 30, 10)); },
         "Sound=True Music=False Level=Hard Volume=45 Goods=0 News=0/0 Name= Note= Focus=EName"},
        {"click the news bar's down arrow", [&] { F.Click(F.At("WWidgets_PNews", 8, 92)); },
         "Sound=True Music=False Level=Hard Volume=45 Goods=0 News=1/1 Name= Note= Focus=EName"},
        {"click the news bar's down arrow again", [&] { F.Click(F.At("WWidgets_PNews", 9, 93)); },
         "Sound=True Music=False Level=Hard Volume=45 Goods=0 News=2/2 Name= Note= Focus=EName"},
        {"click the third row of goods", [&] { F.Click(F.At("WWidgets_GGoods", 80, 5 + 2 * 20 + 10)); },
         "Sound=True Music=False Level=Hard Volume=45 Goods=2 News=2/2 Name= Note= Focus=GGoods"},
        {"turn the wheel towards the user over the goods", [&] { F.WheelTowardsUser(); },
         "Sound=True Music=False Level=Hard Volume=45 Goods=3 News=2/2 Name= Note= Focus=GGoods"},
        {"click into the name and type",
         [&] {
             F.Click(F.At("WWidgets_EName", 100, 12));
             F.Type("Hello");
         },
         "Sound=True Music=False Level=Hard Volume=45 Goods=3 News=2/2 Name=Hello Note= Focus=EName"},
        {"click into the note and type two lines",
         [&] {
             F.Click(F.At("WWidgets_MNote", 100, 60));
             F.Type("Milk");
             F.Enter();
             F.Type("Eggs");
         },
         "Sound=True Music=False Level=Hard Volume=45 Goods=3 News=2/2 Name=Hello Note=Milk%.Eggs "
         "Focus=MNote"},
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.What);
        Step.Act();
        ASSERT_EQ(F.Pump(), "") << "an event that never came through the display";
        EXPECT_EQ(F.State(), Step.State);
    }

    // The memo keeps two visual lines and its caret at the end of the second.
    const TZorMemo& Note = F.Get<TZorMemo>("WWidgets_MNote");
    ASSERT_EQ(Note.Lines.size(), 2u);
    EXPECT_EQ(WideToUtf8(Note.Lines[0].Text), "Milk");
    EXPECT_EQ(WideToUtf8(Note.Lines[1].Text), "Eggs");
    EXPECT_EQ(F.Value("WWidgets_MNote", "Caption"), "MilkEggs");
    EXPECT_EQ(F.Get<TZorEdit>("WWidgets_EName").CaretPos, 6);

    // What the window shows is the frame composed last, pixel for pixel.
    F.Frame();
    TShot Shot;
    ASSERT_TRUE(F.Screen->ReadWindow(Shot.Pixels, Shot.Width, Shot.Height));
    ASSERT_EQ(Shot.Width, 800);
    ASSERT_EQ(Shot.Height, 600);
    const TZorSurface& Frame = *F.Surfaces.FindSurface("MemorySurface");
    int Differing = 0;
    for (int Y = 0; Y < 600; ++Y)
        for (int X = 0; X < 800; ++X) {
            const uint8_t* P = &Frame.Pixels[(static_cast<size_t>(Y) * 800 + X) * 3];
            Differing += Shot.At(X, Y) == TRgb{P[0], P[1], P[2]} ? 0 : 1;
        }
    EXPECT_EQ(Differing, 0);

    // The widgets' pictures where their state puts them.
    const auto& Volume = F.Get<TZorSlider>("WWidgets_SVolume");
    const auto& News = F.Get<TZorSliderPlus>("WWidgets_PNews");
    const auto& Goods = F.Get<TZorGrid>("WWidgets_GGoods");
    const int Row = 5 + (Goods.Position - Goods.TopRow) * 20;
    struct TSpot {
        const char* What;
        TPoint P;
        TRgb Expected;
    };
    const TSpot Spots[] = {
        {"Sound ticked", F.At("WWidgets_CSound", 8, 8), kBoxTicked},
        {"Music empty", F.At("WWidgets_CMusic", 8, 8), kBoxEmpty},
        {"Hard chosen", F.At("WWidgets_RHard", 8, 8), kRadioChosen},
        {"Easy no longer", F.At("WWidgets_REasy", 8, 8), kBoxEmpty},
        {"box frame", F.At("WWidgets_CSound", 1, 1), kBoxFrame},
        {"thumb at 45", F.At("WWidgets_SVolume", 90 + 10, 10), kThumb},
        {"track where the thumb was", F.At("WWidgets_SVolume", 40 + 10, 10), kTrough},
        {"track where it was dragged", F.At("WWidgets_SVolume", 140 + 10, 10), kTrough},
        {"cursor on the chosen row", F.At("WWidgets_GGoods", 6, Row + 10), kRowCursor},
        {"no cursor on the first row", F.At("WWidgets_GGoods", 6, 5 + 10), kGridBack},
        {"scroll bar moved down", {News.AbsX + 2 + 5, News.BarTop + News.BarLength / 2}, kScrollBar},
        {"scroll track above the bar", {News.AbsX + 2 + 5, News.BarTop - 2}, kTrough},
        {"up arrow", F.At("WWidgets_PNews", 8, 8), kArrow},
        {"window", F.At("WWidgets", 300, 420), kWindowColour},
    };
    EXPECT_EQ(Volume.BarOffset(), 90);
    for (const TSpot& S : Spots) {
        SCOPED_TRACE(S.What);
        EXPECT_TRUE(Near(Shot.At(S.P.X, S.P.Y), S.Expected)) << Text(Shot.At(S.P.X, S.P.Y));
    }

    // Text where it was typed: the name's letters and nothing after them (the caret has
    // gone to the note), the note's two lines, and nothing below them.
    const auto* Font = dynamic_cast<TZorFont*>(F.Fonts.GetObjectByName("Text"));
    ASSERT_NE(Font, nullptr);
    const int H = Font->Height;
    const auto& Name = F.Get<TZorEdit>("WWidgets_EName");
    const int NameX = Name.AbsX + 4;
    const int NameY = Name.AbsY + 3;
    const int HelloWidth = Font->TextWidth(u"Hello");
    EXPECT_GE(Shot.Marks(NameX, NameY, NameX + HelloWidth, NameY + H, kFieldBack), 30);
    EXPECT_EQ(Shot.Marks(NameX + HelloWidth + 2, Name.AbsY, Name.AbsX + Name.Width, Name.AbsY + Name.Height,
                         kFieldBack),
              0);
    const int NoteX = Note.AbsX + 4;
    const int NoteY = Note.AbsY + 4;
    EXPECT_GE(Shot.Marks(NoteX, NoteY, NoteX + Font->TextWidth(u"Milk"), NoteY + H, kFieldBack), 30);
    EXPECT_GE(Shot.Marks(NoteX, NoteY + H, NoteX + Font->TextWidth(u"Eggs") - 3, NoteY + 2 * H, kFieldBack),
              30);
    // The note's caret stands after "Eggs" (its picture is 16 high and may reach below
    // the line); nothing below.
    const int CaretX = NoteX + Font->TextWidth(u"Eggs") - 2;
    const int Below = std::max(NoteY + 2 * H, NoteY + H + 16);
    EXPECT_EQ(Shot.Marks(Note.AbsX, Below, Note.AbsX + Note.Width, Note.AbsY + Note.Height, kFieldBack), 0);
    EXPECT_TRUE(Near(Shot.At(CaretX, NoteY + H + 2), kCaret)) << Text(Shot.At(CaretX, NoteY + H + 2));

    EXPECT_FALSE(F.Log.Contains("ERROR"));
    EXPECT_FALSE(F.Log.Contains("Warning!"));

    // The screenshot, for a person to look at.
    TPicture Picture{Shot.Width, Shot.Height, 3, {}};
    Picture.Bytes.reserve(Shot.Pixels.size() * 3);
    for (const uint32_t P : Shot.Pixels) {
        Picture.Bytes.push_back(uint8_t(P >> 16));
        Picture.Bytes.push_back(uint8_t(P >> 8));
        Picture.Bytes.push_back(uint8_t(P));
    }
    std::vector<uint8_t> Png;
    ASSERT_TRUE(EncodePng(Picture, Png, Error)) << Error;
    const std::string Out = ProgramFolder() + "../golden/WidgetsOnScreen.png";
    ASSERT_TRUE(ForceFolders(ExtractFilePath(Out)));
    EXPECT_TRUE(WriteWholeFile(Out, {reinterpret_cast<const char*>(Png.data()), Png.size()}));
}

} // namespace

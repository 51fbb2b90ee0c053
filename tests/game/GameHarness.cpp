/*
 * Runs the real game inside a test with no window, sound or real time. The constructor puts the
 * manual clock and the sandbox in place before the engine classes start, and Start then makes the
 * form with a memory display and a silent mixer. Input of every kind goes into one list, Pending,
 * stamped with clock times. RunFrames moves whatever is due from that list into the display, steps
 * the application once and advances the clock. What a test then looks at is the presented frame,
 * the game's global objects or the log in the save folder.
 */
#include "GameHarness.h"

#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorTimer.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Random.h"
#include "platform/picture/Picture.h"

#include <algorithm>

namespace {

// The memory display, telling the harness of every frame it presents.
class THarnessDisplay : public TMemoryDisplay {
public:
    explicit THarnessDisplay(std::function<void()> AOnPresent) : OnPresentHook(std::move(AOnPresent)) {}
    void Present() override {
        // The base presents first, so a hook that reads the presented frame gets the new one and
        // not the one before.
        TMemoryDisplay::Present();
        if (IsOpen() && OnPresentHook) {
            OnPresentHook();
        }
    }

private:
    std::function<void()> OnPresentHook;
};

// Puts the game's globals back as a fresh process has them.
void ResetGameGlobals() {
    MusicInTitle.clear();
    PropabilityGarbage = 0;
    PersTimeProcInUltimateMode = 0.0;
    DetalizationMode = 0;
    LoadingPercent = 0;
    MousePos = {};
    MouseButton = 0;
    MouseDownSender = nullptr;
    ShiftState = {};
    WheelDelta = 0;
    LastKey = 0;
    WinKeyPressed = false;
    InputBlockTime = 0;
    CursorPicture.clear();
    CursorShift = {};
    MusicPatterns.clear();
    ResetFrameCounts();
}

} // namespace

std::string TGameHarness::ProgramFolder() {
    // The leading :: picks the global function; without it the name would mean this member, which
    // would call itself without end.
    return ::ProgramFolder();
}

std::string GoldenFolder() {
    return ::ProgramFolder() + "../golden/";
}

bool TGameHarness::DataReady(std::string& Why) {
    return GameDataReady(Why);
}

namespace {

// The files the save folder starts with.
TGameSandbox::TSeeds SeedsOf(const TGameHarness::TSettings& Settings) {
    // Options given by the caller win: FromArchive only fills in a file when OptionsCfg is empty,
    // so a test that gives both has to put FromFileFolder into its own text.
    TGameSandbox::TSeeds Seeds{Settings.OptionsCfg, Settings.PlayersDat};
    if (Seeds.OptionsCfg.empty() && Settings.FromArchive) {
        Seeds.OptionsCfg = "<Root CurrentState=\"0\"><State "
                           "Name=\"Options\"><FromFileFolder>1</FromFileFolder></State></Root>";
    }
    return Seeds;
}

} // namespace

// The sandbox is a member, so it has redirected the registry and AppData before this body runs.
// The clock is replaced before StartTime is read, which makes the manual clock the base of every
// later input time.
TGameHarness::TGameHarness(const TSettings& ASettings) : Settings(ASettings), Sandbox(SeedsOf(ASettings)) {
    ReplaceClockForTests(&Clock);
    StartTime = Clock.NowMs();
    ResetGameGlobals();
    StartLogEngine();
    InitializeZorBaseClasses();
    RegisterZorFontClasses();
    InitializeZorInterfaceClasses();
}

TGameHarness::~TGameHarness() {
    // App is declared before Clock and Sandbox and so is destroyed after them. Closing the form
    // here ends it while both still exist, and the clock is handed back last, when nothing started
    // by the constructor is left to read it.
    App.CloseForm();
    FinalizeZorBaseClasses();
    StopLogEngine();
    ReplaceClockForTests(nullptr);
}

void TGameHarness::Start() {
    App.CreateForm([this](TZorGameEngine& Form) {
        Form.DisplayFactory = [this]() -> std::unique_ptr<IDisplay> {
            return std::make_unique<THarnessDisplay>([this] {
                // OnPresent is looked up at each frame, so a test may set, change or clear it
                // after Start.
                if (OnPresent) {
                    OnPresent(*this);
                }
            });
        };
        Form.AudioFactory = [this]() -> std::unique_ptr<IAudio> {
            auto Output = std::make_unique<TAudioMixer>(44100, true);
            // The form takes ownership of the mixer; only this plain pointer is kept, so Mixer()
            // is good for no longer than the game's sound.
            SilentMixer = Output.get();
            return Output;
        };
    });
    // Seeded after the form is made and before it is activated, so activation begins at the same
    // point of the random sequence whatever the making of the form has drawn.
    SetRandSeed(Settings.Seed);
    App.Activate();
}

void TGameHarness::At(int64_t Ms, const TInputEvent& Event) {
    Pending.push_back({When(Ms), Event});
    SortPending();
}

// The release is one frame step after the press, so the two reach the game in different turns:
// with a 20 ms step, a click at 100 moves and presses at 100 and releases at 120. Move and press
// share a time, and the stable sort keeps the move first.
void TGameHarness::Click(int32_t X, int32_t Y, int64_t Ms) {
    TInputEvent Move;
    Move.Kind = TInputKind::MouseMove;
    Move.X = X;
    Move.Y = Y;
    TInputEvent Down = Move;
    Down.Kind = TInputKind::MouseDown;
    Down.Shift = {TShiftFlag::Left};
    TInputEvent Up = Move;
    Up.Kind = TInputKind::MouseUp;
    const int64_t Time = When(Ms);
    Pending.push_back({Time, Move});
    Pending.push_back({Time, Down});
    Pending.push_back({Time + Settings.FrameStepMs, Up});
    SortPending();
}

bool TGameHarness::ClickControl(const std::string& Name, int64_t Ms) {
    // A name that belongs to something other than an interface object fails the cast and counts as
    // not there.
    const auto* Control = dynamic_cast<const TZorInterfaceObject*>(Windows().GetObjectByName(Name));
    if (!Control) {
        return false;
    }
    // The place is taken now, not when the click is delivered, so a control still moving may be
    // missed; let its window settle first. A control at X 100 with width 51 is clicked at 125.
    const TPoint Pos = Control->GetAbsolutePos();
    Click(Pos.X + Control->Width / 2, Pos.Y + Control->Height / 2, Ms);
    return true;
}

void TGameHarness::Key(uint16_t KeyCode, TShiftState Shift, int64_t Ms) {
    TInputEvent Down;
    Down.Kind = TInputKind::KeyDown;
    Down.Key = KeyCode;
    Down.Shift = Shift;
    TInputEvent Up = Down;
    Up.Kind = TInputKind::KeyUp;
    At(Ms, Down);
    Pending.push_back({When(Ms) + Settings.FrameStepMs, Up});
}

void TGameHarness::Type(const std::string& Text, int64_t Ms) {
    for (char Ch : Text) {
        TInputEvent Press;
        Press.Kind = TInputKind::KeyPress;
        Press.Char = Ch;
        // All letters get the same time and arrive in one turn; the stable sort keeps them in the
        // order of the text.
        At(Ms, Press);
    }
}

void TGameHarness::SortPending() {
    std::stable_sort(Pending.begin(), Pending.end(),
                     [](const TTimed& A, const TTimed& B) { return A.Time < B.Time; });
}

void TGameHarness::Replay(const std::vector<TTimedInput>& Inputs, int64_t FromMs) {
    for (const TTimedInput& Input : Inputs) {
        // Times count from the start of the run, not from now: with FromMs 1000 an input at 40 is
        // due at 1040. One whose time has already passed goes in with the next frame.
        Pending.push_back({StartTime + FromMs + Input.Ms, Input.Event});
    }
    SortPending();
}

bool TGameHarness::LoadInput(const std::string& File, std::string& Error, int64_t FromMs) {
    std::vector<TTimedInput> Inputs;
    if (!LoadInputScript(File, Inputs, Error)) {
        return false;
    }
    Replay(Inputs, FromMs);
    return true;
}

void TGameHarness::Deliver() {
    TMemoryDisplay* Target = Display();
    // Before the display exists nothing is taken out of Pending, so input queued before Start
    // waits for it.
    if (!Target) {
        return;
    }
    const int64_t Now = Clock.NowMs();
    // Moves the due events to the front without changing their order; Due marks the first that
    // must wait. A plain partition could put a release before its press.
    auto Due = std::stable_partition(Pending.begin(), Pending.end(),
                                     [Now](const TTimed& T) { return T.Time <= Now; });
    for (auto It = Pending.begin(); It != Due; ++It) {
        Target->PushInput(It->Event);
    }
    Pending.erase(Pending.begin(), Due);
}

void TGameHarness::RunFrames(int32_t Count) {
    for (int32_t I = 0; I < Count && !App.Terminated; ++I) {
        // Input goes in before the step and the clock moves after it, so an event reaches the
        // first turn that starts at or after its time: with turns at 0, 20 and 40 ms, one at 30
        // goes in at 40.
        Deliver();
        App.Step();
        Clock.Advance(Settings.FrameStepMs);
    }
}

bool TGameHarness::RunUntil(const std::function<bool()>& Predicate, int32_t Limit) {
    // Predicate is asked before each frame and once more after the last, so a condition that
    // already holds costs no frame, and a Limit of 0 still asks once.
    for (int32_t I = 0; I < Limit; ++I) {
        if (Predicate()) {
            return true;
        }
        RunFrames(1);
    }
    return Predicate();
}

TZorGameEngine& TGameHarness::Form() const {
    // Needs Start to have made the form, as GameObject and Windows do for their objects; Display
    // is the one that may be asked earlier and answers null.
    return *ZorGameEngine;
}

TGame& TGameHarness::GameObject() const {
    return *Game;
}

TZorInterfaceEngine& TGameHarness::Windows() const {
    return *ZorGameEngine->InterfaceEngine;
}

TMemoryDisplay* TGameHarness::Display() const {
    if (!ZorGameEngine || !ZorGameEngine->SurfaceEngine) {
        return nullptr;
    }
    return dynamic_cast<TMemoryDisplay*>(ZorGameEngine->SurfaceEngine->Display.get());
}

std::vector<uint8_t> TGameHarness::FrameRGB() const {
    std::vector<uint8_t> RGB;
    const TMemoryDisplay* Shown = Display();
    if (!Shown || Shown->PresentedFrame().empty()) {
        return RGB;
    }
    const TPixelFormat Format = Shown->PixelFormat();
    RGB.resize(static_cast<size_t>(Shown->Width()) * Shown->Height() * 3);
    const std::vector<uint8_t>& Frame = Shown->PresentedFrame();
    const int32_t Bytes = Format.BitsPerPixel / 8;
    for (int32_t Y = 0; Y < Shown->Height(); ++Y) {
        for (int32_t X = 0; X < Shown->Width(); ++X) {
            const uint8_t* P =
                &Frame[static_cast<size_t>(Y) * Shown->Pitch() + static_cast<size_t>(X) * Bytes];
            uint32_t Pixel = 0;
            // The lowest byte comes first in memory, so the bytes are gathered from the last one
            // down: 0x34, 0x12 gives 0x1234.
            for (int32_t B = Bytes - 1; B >= 0; --B) {
                Pixel = (Pixel << 8) | P[B];
            }
            uint8_t* Out = &RGB[(static_cast<size_t>(Y) * Shown->Width() + X) * 3];
            if (Bytes == 2) {
                // Two-byte pixels hold 5, 6 and 5 bits, each stretched to 0..255 so that full
                // stays full. 0x1234 splits into 2, 17 and 20 and becomes 16, 68 and 164.
                Out[0] = static_cast<uint8_t>(((Pixel >> 11) & 31) * 255 / 31);
                Out[1] = static_cast<uint8_t>(((Pixel >> 5) & 63) * 255 / 63);
                Out[2] = static_cast<uint8_t>((Pixel & 31) * 255 / 31);
            } else {
                Out[0] = static_cast<uint8_t>(Pixel >> 16);
                Out[1] = static_cast<uint8_t>(Pixel >> 8);
                Out[2] = static_cast<uint8_t>(Pixel);
            }
        }
    }
    return RGB;
}

bool TGameHarness::SavePicture(const std::string& Name, const std::vector<uint8_t>& RGB) {
    // Only a full frame of the game's fixed size is written. The empty result FrameRGB gives
    // before the first frame therefore ends here as false.
    if (RGB.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight * 3) {
        return false;
    }
    TPicture Picture{kFrameWidth, kFrameHeight, 3, RGB};
    std::vector<uint8_t> Png;
    std::string Error;
    if (!EncodePng(Picture, Png, Error)) {
        return false;
    }
    // A name may lie in a subfolder ("Lessons/Step1"); make it before writing.
    const std::string Path = GoldenFolder() + Name + ".png";
    ForceFolders(Path.substr(0, Path.find_last_of('/') + 1));
    return WriteWholeFile(Path, std::string_view(reinterpret_cast<const char*>(Png.data()), Png.size()));
}

bool TGameHarness::SaveFrame(const std::string& Name) const {
    return SavePicture(Name, FrameRGB());
}

std::string TGameHarness::Log() const {
    // A log that cannot be read counts as empty, so LogContains then answers false.
    return ReadWholeFile(SaveFolder() + "Zelmora.log").value_or("");
}

bool TGameHarness::LogContains(const std::string& Text) const {
    return Log().find(Text) != std::string::npos;
}

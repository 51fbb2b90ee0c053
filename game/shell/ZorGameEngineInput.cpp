/*
 * Routes mouse and keyboard events of the form to the running game state and to the interface
 * windows. A handler typically stores the event in globals, calls ExecMethod with only an action
 * number, and then passes the event to InterfaceEngine if the gates are open. The state's routine
 * gets no event arguments, so the globals must be filled before that call. The gates are the block
 * time, the demo choice, a dialog over the shop and InputOn, and they hold back the windows, not
 * the state's routine. Mouse moves go the other way round, windows first.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

// The form's input events: each is kept in the input globals, handed to the routine
// of the game state, and to the windows unless the state or the start-up block keeps it
// from them.

TPoint MousePos;
uint8_t MouseButton = 0;
TSender MouseDownSender = nullptr;
TShiftState ShiftState;
// Keeps the last wheel step; nothing here sets it back to zero after the event.
int32_t WheelDelta = 0;
// The last key passed on to the game state. FormKeyUp does not clear it, so it does not tell
// whether the key is still held.
uint16_t LastKey = 0;
bool WinKeyPressed = false;
// Start of the block, on the same clock as CurrentTime. Setting it to the current time shuts the
// windows off from most input for the next 1000 units.
int64_t InputBlockTime = 0;
std::string CursorPicture;
TPoint CursorShift;

namespace {

constexpr uint16_t kKeyM = 77;

// Ends the argument list of a log line whose bracket the caller has opened: Where(3, 7) gives "3,
// 7)".
std::string Where(int32_t X, int32_t Y) {
    return std::to_string(X) + ", " + std::to_string(Y) + ")";
}

} // namespace

bool TZorGameEngine::InputUnblocked() const {
    // The comparison is strict: with a block set at 5000, input is still held back at 6000 and
    // passes from 6001.
    return CurrentTime - InputBlockTime > 1000;
}

bool TZorGameEngine::DemoChoiceOnTop() const {
    if (!Game || Game->State != TGameState::PlayDemo || !InterfaceEngine) {
        return false;
    }
    const TZorForm* Top = InterfaceEngine->GetTopModal();
    // Matches "WSelect" anywhere in the name of the topmost modal window, so a new window with
    // that text in its name also closes the gate during demo playback.
    return Top && Top->Name().find("WSelect") != std::string::npos;
}

// The windows take no press or release while a dialog runs over the upgrade shop.
static bool DialogOverShop() {
    return Game && Game->PrevState == TGameState::Shop && Game->State == TGameState::Dialog;
}

void TZorGameEngine::FormMouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) {
    try {
        // Stored even while input is blocked, because FormMouseWheel later hands this position to
        // the windows.
        MousePos = {X, Y};
        if (InputUnblocked() && !DemoChoiceOnTop() && InterfaceEngine) {
            InterfaceEngine->MouseMove(Sender, Shift, X, Y);
        }
        ExecMethod(static_cast<uint8_t>(TGameAction::MouseMove));
    } catch (const std::exception&) {
        LogError(" TZorGameEngine.FormMouseMove (..., ..., " + Where(X, Y));
    }
}

void TZorGameEngine::FormMouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                   int32_t Y) {
    try {
        MouseButton = static_cast<uint8_t>(Button);
        MouseDownSender = Sender;
        ShiftState = Shift;
        if (Game) {
            // Raised before the state's routine runs and tested after it, so a routine can keep
            // this press from the windows by clearing the flag.
            Game->MouseDownToInterface = true;
        }
        ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
        if (Game && Game->MouseDownToInterface && InputUnblocked() && !DialogOverShop() &&
            !DemoChoiceOnTop() && InputOn && InterfaceEngine) {
            InterfaceEngine->MouseDown(Sender, Button, Shift, X, Y);
        }
    } catch (const std::exception&) {
        LogError(" TZorGameEngine.FormMouseDown (..., ..., ..., " + Where(X, Y));
    }
}

void TZorGameEngine::FormMouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y) {
    try {
        MouseButton = static_cast<uint8_t>(Button);
        ExecMethod(static_cast<uint8_t>(TGameAction::MouseUp));
        // Unlike a press, a release needs neither a Game nor MouseDownToInterface, so the windows
        // can get a release whose press they never saw.
        if (InputUnblocked() && !DialogOverShop() && InputOn && !DemoChoiceOnTop() && InterfaceEngine) {
            InterfaceEngine->MouseUp(Sender, Button, Shift, X, Y);
        }
        // Comes after the test above, so an InputOn of false also swallows this release, and input
        // is open again from the next press.
        InputOn = true;
    } catch (const std::exception&) {
        LogError(" TZorGameEngine.FormMouseUp (..., ..., ..., " + Where(X, Y));
    }
}

void TZorGameEngine::FormMouseWheel(TSender Sender, TShiftState Shift, int32_t AWheelDelta, TPoint Pos,
                                    bool& Handled) {
    try {
        WheelDelta = AWheelDelta;
        ExecMethod(static_cast<uint8_t>(TGameAction::MouseWheel));
        if (InputUnblocked() && InterfaceEngine) {
            // The windows get the position of the last mouse move; Pos is used only for the log
            // line.
            InterfaceEngine->MouseWheel(Sender, Shift, AWheelDelta, MousePos, Handled);
        }
    } catch (const std::exception&) {
        LogError(" TZorGameEngine.FormMouseWheel (..., ..., " + std::to_string(AWheelDelta) + ", " +
                 Where(Pos.X, Pos.Y));
    }
}

void TZorGameEngine::FormKeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) {
    // Key is a reference that the windows also receive, so its text is made now and the log shows
    // the key as it arrived.
    const std::string KeyText = std::to_string(Key);
    try {
        // LastKey still holds the key before this one, so the flag rises with the first key that
        // follows the left Windows key.
        if (LastKey == VK_LWIN) {
            WinKeyPressed = true;
        }
        // The debug keys do not end the method: F5, F9 and M still reach the game state and the
        // windows afterwards.
        if (DebugMode == ZorSettings().DebugCode) {
            if (Key == VK_F5) {
                const std::string Language = ProgramFolder + "lng\\enu_10.lng";
                if (FileExists(Language) && InterfaceEngine) {
                    InterfaceEngine->RestoreModProps();
                    InterfaceEngine->LoadModificator(Language);
                }
            }
            if (Key == VK_F9) {
                WriteInfoCurrentSurfacesInLog();
            }
            if (Key == kKeyM) {
                ShowDebugInfo = !ShowDebugInfo;
            }
        }
        // Returns before LastKey is stored, so neither the state nor the windows see this Enter,
        // and LastKey keeps the earlier key.
        if (Key == VK_RETURN && Shift.Has(TShiftFlag::Alt)) {
            ToggleFullScreen();
            return;
        }
        LastKey = Key;
        ShiftState = Shift;
        ExecMethod(static_cast<uint8_t>(TGameAction::KeyDown));
        if (InputUnblocked() && InterfaceEngine) {
            InterfaceEngine->KeyDown(Sender, Key, Shift);
        }
        LogHint("TZorGameEngine.FormKeyDown (..., " + KeyText + ") - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FormKeyDown (..., " + KeyText + ")");
    }
}

void TZorGameEngine::FormKeyPress(TSender Sender, char& Key) {
    try {
        // Typed characters pass without the block time or any other gate.
        if (InterfaceEngine) {
            InterfaceEngine->KeyPress(Sender, Key);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FormKeyPress");
    }
}

void TZorGameEngine::FormKeyUp(TSender Sender, uint16_t& Key, TShiftState Shift) {
    LogHint("TZorGameEngine.FormKeyUp (..., " + std::to_string(Key) + ") - Done");
}

void TZorGameEngine::FormDblClick(TSender Sender) {
    try {
        ExecMethod(static_cast<uint8_t>(TGameAction::FormDblClick));
    } catch (const std::exception&) {
        LogError(" TZorGameEngine.FormDblClick");
    }
}

/*
 * Turns SDL events into form events with Windows virtual-key codes, code-page characters and shift
 * states, appended to the caller's vector in delivery order. Translate chooses a path by event
 * type: keys go through VirtualKeyFromSdl and its tables, then ControlCharOf adds the characters
 * that text input leaves out, while printable characters come from text events. The button mask
 * and pointer position persist between calls; motion and button events update them, wheel events
 * read both and key events read the position. Events must therefore be fed in the order they
 * happened, or shift states and positions will be those of another moment.
 */
#include "platform/display/InputTranslator.h"

#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A fast wheel can report many steps at once; each becomes one event, within reason.
constexpr int kMaxWheelSteps = 16;

// Matched by keycode, so the entry follows what the key means in the current layout.
struct TKeyPair {
    SDL_Keycode Sym;
    uint16_t Key;
};

// Left and right Shift, Ctrl and Alt each share one code, as do the main and keypad Enter, so a
// receiver cannot tell the two sides apart by Key.
const TKeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
};

// Matched by scancode, the key's physical place, because the character on a punctuation key
// changes from layout to layout while its virtual key here must not.
struct TScanPair {
    SDL_Scancode Scan;
    uint16_t Key;
};

// The non-US hash key gives the same code as the backslash key.
const TScanPair kPunctuation[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},   {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},   {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},       {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},   {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},  {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
};

// The keypad's keys with Num Lock off and on.
struct TPadKey {
    SDL_Keycode Sym;
    uint16_t Off;
    uint16_t On;
};

// Digit codes run on from VK_NUMPAD0, so keypad 7 is VK_NUMPAD0 + 7 with Num Lock on and VK_HOME
// with it off. The 5 has no navigation meaning and gives VK_CLEAR.
const TPadKey kPad[] = {
    {SDLK_KP_0, VK_INSERT, VK_NUMPAD0},      {SDLK_KP_1, VK_END, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_DOWN, VK_NUMPAD0 + 2},    {SDLK_KP_3, VK_NEXT, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_LEFT, VK_NUMPAD0 + 4},    {SDLK_KP_5, VK_CLEAR, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_RIGHT, VK_NUMPAD0 + 6},   {SDLK_KP_7, VK_HOME, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_UP, VK_NUMPAD0 + 8},      {SDLK_KP_9, VK_PRIOR, VK_NUMPAD0 + 9},
    {SDLK_KP_PERIOD, VK_DELETE, VK_DECIMAL},
};

// Each KMOD mask used here joins the left and right bits, so the tests compare with zero: either
// side is enough to set the flag.
TShiftState ModifierShift(uint16_t Mods) {
    TShiftState Shift;
    if ((Mods & KMOD_SHIFT) != 0) {
        Shift.Include(TShiftFlag::Shift);
    }
    if ((Mods & KMOD_CTRL) != 0) {
        Shift.Include(TShiftFlag::Ctrl);
    }
    if ((Mods & KMOD_ALT) != 0) {
        Shift.Include(TShiftFlag::Alt);
    }
    return Shift;
}

// Returns false for other buttons, such as the side ones, and leaves Button unset; the caller must
// not read it then.
bool ButtonOf(uint8_t SdlButton, TMouseButton& Button) {
    switch (SdlButton) {
    case SDL_BUTTON_LEFT:
        Button = TMouseButton::Left;
        return true;
    case SDL_BUTTON_RIGHT:
        Button = TMouseButton::Right;
        return true;
    case SDL_BUTTON_MIDDLE:
        Button = TMouseButton::Middle;
        return true;
    default:
        return false;
    }
}

// The character a key gives besides its key-down, where text input gives none:
// the control keys and the control letters (Ctrl+A is 1 ... Ctrl+Z is 26).
char ControlCharOf(uint16_t Key, uint16_t Mods) {
    const bool Ctrl = (Mods & KMOD_CTRL) != 0;
    const bool Alt = (Mods & KMOD_ALT) != 0;
    // Either Alt suppresses the character, even together with Ctrl. What Alt Gr types arrives as
    // text input instead, so nothing is lost here.
    if (Alt) {
        return 0;
    }
    switch (Key) {
    case VK_BACK:
        return Ctrl ? '\x7F' : '\x08';
    case VK_TAB:
        return Ctrl ? 0 : '\x09';
    case VK_RETURN:
        return Ctrl ? '\x0A' : '\x0D';
    case VK_ESCAPE:
        return '\x1B';
    default:
        break;
    }
    // Letter codes are the capital letters in ASCII whatever Shift says, so Ctrl+C gives 67 - 65 +
    // 1 = 3 with or without Shift.
    if (Ctrl && Key >= 'A' && Key <= 'Z') {
        return static_cast<char>(Key - 'A' + 1);
    }
    return 0;
}

} // namespace

// The order of the tests decides the result. Keycodes of letters and digits come first, so the key
// in the US semicolon's place that types M on a French keyboard gives 'M' and not VK_OEM_1. Letter
// and digit scancodes come last, as a fallback: on a Russian layout the key in the place of A has
// a Cyrillic keycode, matches nothing above, and still gives 'A'.
uint16_t VirtualKeyFromSdl(const SDL_Keysym& Key) {
    const SDL_Keycode Sym = Key.sym;
    if (Sym >= SDLK_a && Sym <= SDLK_z) {
        // SDL's letter keycodes are lower case and virtual keys are capitals: SDLK_c is 2 past
        // SDLK_a, which gives 'C'.
        return static_cast<uint16_t>('A' + (Sym - SDLK_a));
    }
    if (Sym >= SDLK_0 && Sym <= SDLK_9) {
        return static_cast<uint16_t>('0' + (Sym - SDLK_0));
    }
    if (Sym >= SDLK_F1 && Sym <= SDLK_F12) {
        return static_cast<uint16_t>(VK_F1 + (Sym - SDLK_F1));
    }
    // SDL's keycodes jump between F12 and F13 while the virtual keys run on, so the upper keys
    // need their own range: F15 gives VK_F1 + 12 + 2.
    if (Sym >= SDLK_F13 && Sym <= SDLK_F24) {
        return static_cast<uint16_t>(VK_F1 + 12 + (Sym - SDLK_F13));
    }
    for (const TPadKey& Pad : kPad) {
        if (Pad.Sym == Sym) {
            // Num Lock is read from the key event itself, so the choice fits the moment of the
            // press and not the moment of translation.
            return (Key.mod & KMOD_NUM) != 0 ? Pad.On : Pad.Off;
        }
    }
    for (const TKeyPair& Pair : kNamedKeys) {
        if (Pair.Sym == Sym) {
            return Pair.Key;
        }
    }
    for (const TScanPair& Pair : kPunctuation) {
        if (Pair.Scan == Key.scancode) {
            return Pair.Key;
        }
    }
    // Letters and digits of a layout whose keys give no Latin character.
    if (Key.scancode >= SDL_SCANCODE_A && Key.scancode <= SDL_SCANCODE_Z) {
        return static_cast<uint16_t>('A' + (Key.scancode - SDL_SCANCODE_A));
    }
    // Scancodes place 0 after 9, unlike the characters, so the 0 key is tested apart from this
    // range.
    if (Key.scancode >= SDL_SCANCODE_1 && Key.scancode <= SDL_SCANCODE_9) {
        return static_cast<uint16_t>('1' + (Key.scancode - SDL_SCANCODE_1));
    }
    if (Key.scancode == SDL_SCANCODE_0) {
        return '0';
    }
    return 0;
}

// Reads the tracked mask, so a caller handling a button or motion event must update Buttons first.
// Side buttons may be set in the mask but have no flag here.
TShiftState TInputTranslator::MouseShift(uint16_t Mods) const {
    TShiftState Shift = ModifierShift(Mods);
    if ((Buttons & SDL_BUTTON_LMASK) != 0) {
        Shift.Include(TShiftFlag::Left);
    }
    if ((Buttons & SDL_BUTTON_RMASK) != 0) {
        Shift.Include(TShiftFlag::Right);
    }
    if ((Buttons & SDL_BUTTON_MMASK) != 0) {
        Shift.Include(TShiftFlag::Middle);
    }
    return Shift;
}

// A key without a virtual-key code gives no event at all. A key press gives KeyDown and, for
// control characters, a KeyPress after it; a release gives KeyUp alone. Key repeats come from SDL
// as further key-downs and are translated the same way.
void TInputTranslator::TranslateKey(const SDL_KeyboardEvent& Key, bool Down,
                                    std::vector<TInputEvent>& Out) const {
    const uint16_t Code = VirtualKeyFromSdl(Key.keysym);
    if (Code == 0) {
        return;
    }
    TInputEvent Event;
    Event.Kind = Down ? TInputKind::KeyDown : TInputKind::KeyUp;
    Event.Key = Code;
    Event.Shift = ModifierShift(Key.keysym.mod);
    // SDL reports no pointer position with a key, so the last known one is used.
    Event.X = MouseX;
    Event.Y = MouseY;
    Out.push_back(Event);
    if (!Down) {
        return;
    }
    // Printable characters are left to TranslateText; sending them here too would type them twice.
    // Ctrl+M gives 13, the same character as plain Enter, and only the preceding KeyDown tells
    // them apart.
    if (const char Char = ControlCharOf(Code, Key.keysym.mod); Char != 0) {
        TInputEvent Press;
        Press.Kind = TInputKind::KeyPress;
        Press.Char = Char;
        Press.Shift = Event.Shift;
        Out.push_back(Press);
    }
}

void TInputTranslator::TranslateText(const char* Text, uint16_t Mods, std::vector<TInputEvent>& Out) const {
    // Alt with a key is a command, not typing (Alt Gr, which types, is the right Alt).
    if ((Mods & KMOD_LALT) != 0) {
        return;
    }
    const std::string Chars =
        Utf8ToCodePage(std::string_view(Text, strnlen(Text, SDL_TEXTINPUTEVENT_TEXT_SIZE)));
    // One text event may hold several characters, and each byte of the converted string becomes
    // its own KeyPress, in order. An empty result gives none.
    for (char Char : Chars) {
        TInputEvent Press;
        Press.Kind = TInputKind::KeyPress;
        Press.Char = Char;
        Press.Shift = ModifierShift(Mods);
        Out.push_back(Press);
    }
}

void TInputTranslator::TranslateButton(const SDL_MouseButtonEvent& Button, bool Down, uint16_t Mods,
                                       std::vector<TInputEvent>& Out) {
    // The position is stored before the button is checked, so even an ignored side button keeps
    // the tracked pointer current.
    MouseX = Button.x;
    MouseY = Button.y;
    TMouseButton Which;
    if (!ButtonOf(Button.button, Which)) {
        return;
    }
    // The mask changes before MouseShift reads it, so a press includes its own button and a
    // release does not. With left held (1), pressing right (4) makes the mask 5; releasing left
    // then leaves 4.
    if (Down) {
        Buttons |= SDL_BUTTON(Button.button);
    } else {
        Buttons &= ~SDL_BUTTON(Button.button);
    }
    TInputEvent Event;
    Event.Kind = Down ? TInputKind::MouseDown : TInputKind::MouseUp;
    Event.Button = Which;
    Event.Shift = MouseShift(Mods);
    Event.X = Button.x;
    Event.Y = Button.y;
    // Clicks pair up as on Windows: the second of two quick clicks is the double click,
    // a third starts a new pair.
    const bool Double = Down && Button.clicks >= 2 && Button.clicks % 2 == 0;
    // Click counts 2 and 4 are doubles, 1 and 3 are not; the lower bound keeps out 0, which is
    // even too. For the left button DblClick goes out before the MouseDown, and both carry the
    // Double flag. Other buttons get the flag on MouseDown alone.
    if (Double) {
        Event.Shift.Include(TShiftFlag::Double);
        if (Which == TMouseButton::Left) {
            TInputEvent Dbl;
            Dbl.Kind = TInputKind::DblClick;
            Dbl.Shift = Event.Shift;
            Dbl.X = Button.x;
            Dbl.Y = Button.y;
            Out.push_back(Dbl);
        }
    }
    Out.push_back(Event);
}

void TInputTranslator::TranslateWheel(const SDL_MouseWheelEvent& Wheel, uint16_t Mods,
                                      std::vector<TInputEvent>& Out) const {
    // A flipped wheel reports its steps with the sign reversed; negating them restores the usual
    // direction.
    int32_t Steps = Wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Wheel.y : Wheel.y;
    Steps = std::clamp(Steps, -kMaxWheelSteps, kMaxWheelSteps);
    // Each event carries one step: y = -3 gives three events of -kWheelStep, and y = 40 is cut to
    // 16 events. With y = 0, as in purely sideways scrolling, the sign chosen here does not matter
    // because the loop does not run.
    const int32_t Delta = Steps > 0 ? kWheelStep : -kWheelStep;
    for (int32_t I = 0; I < std::abs(Steps); ++I) {
        TInputEvent Event;
        Event.Kind = TInputKind::MouseWheel;
        Event.Shift = MouseShift(Mods);
        Event.WheelDelta = Delta;
        Event.X = MouseX;
        Event.Y = MouseY;
        Out.push_back(Event);
    }
}

// Appends to Out without clearing it, so a caller can gather several SDL events in one vector.
// Event types not listed leave it unchanged.
void TInputTranslator::Translate(const SDL_Event& Event, uint16_t Mods, std::vector<TInputEvent>& Out) {
    switch (Event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(Event.key, Event.type == SDL_KEYDOWN, Out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(Event.text.text, Mods, Out);
        break;
    case SDL_MOUSEMOTION: {
        // Motion reports the whole button mask, so it replaces the tracked one and corrects any
        // press or release that was missed.
        Buttons = Event.motion.state;
        MouseX = Event.motion.x;
        MouseY = Event.motion.y;
        TInputEvent Move;
        Move.Kind = TInputKind::MouseMove;
        Move.Shift = MouseShift(Mods);
        Move.X = MouseX;
        Move.Y = MouseY;
        Out.push_back(Move);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(Event.button, Event.type == SDL_MOUSEBUTTONDOWN, Mods, Out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(Event.wheel, Mods, Out);
        break;
    case SDL_WINDOWEVENT: {
        TInputEvent Window;
        switch (Event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Window.Kind = TInputKind::Activate;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Buttons released while the window had no focus never reach it.
            Buttons = 0;
            Window.Kind = TInputKind::Deactivate;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Window.Kind = TInputKind::Paint;
            break;
        case SDL_WINDOWEVENT_MOVED:
            Window.Kind = TInputKind::Moved;
            break;
        default:
            // Leaves before the push below; otherwise an event whose Kind was not set here would
            // be sent.
            return;
        }
        Out.push_back(Window);
        break;
    }
    case SDL_QUIT: {
        TInputEvent Quit;
        Quit.Kind = TInputKind::Quit;
        Out.push_back(Quit);
        break;
    }
    default:
        break;
    }
}

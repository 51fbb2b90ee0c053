/*
 * Feeds hand-made SDL events through TInputTranslator and compares the events that come out with a
 * line of text. Small builders fill in the SDL structures, kCases pairs event lists with the
 * expected text, and Describe turns each result into words that are joined with "; ". All events
 * of a case go through one translator, so what it remembers between events, such as held buttons
 * and the pointer's place, shows within a case and does not reach the next. A separate test checks
 * the limit on wheel events.
 */
#include "platform/display/InputTranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Key events carry their modifiers in keysym.mod, so key cases pass Mods here and leave the Mods
// of TCase at 0. Sym and Scan are given apart because a layout can make them disagree: the
// non-Latin case has a Cyrillic Sym on the A scancode and still expects 65.
SDL_Event Key(bool Down, SDL_Keycode Sym, SDL_Scancode Scan, uint16_t Mods = KMOD_NONE) {
    SDL_Event Event{};
    Event.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    Event.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
    Event.key.keysym.sym = Sym;
    Event.key.keysym.scancode = Scan;
    Event.key.keysym.mod = Mods;
    return Event;
}

SDL_Event Down(SDL_Keycode Sym, SDL_Scancode Scan, uint16_t Mods = KMOD_NONE) {
    return Key(true, Sym, Scan, Mods);
}

SDL_Event Text(const char* Utf8) {
    SDL_Event Event{};
    Event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds. The event was zeroed, so the last byte
    // stays a terminator even when the text is cut.
    std::strncpy(Event.text.text, Utf8, sizeof(Event.text.text) - 1);
    return Event;
}

// Clicks is SDL's count of presses in a row. The cases expect a double click at 2 and again at 4,
// but not at 3, and for the left button only: a right press with 2 gets the Double flag without a
// DblClick event.
SDL_Event Button(bool Pressed, uint8_t Which, uint8_t Clicks, int32_t X, int32_t Y) {
    SDL_Event Event{};
    Event.type = Pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    Event.button.button = Which;
    Event.button.state = Pressed ? SDL_PRESSED : SDL_RELEASED;
    Event.button.clicks = Clicks;
    Event.button.x = X;
    Event.button.y = Y;
    return Event;
}

// State is the mask of buttons held during the move. The case for moving with buttons sends no
// press first, so its Left and Middle flags can come only from this mask.
SDL_Event Motion(uint32_t State, int32_t X, int32_t Y) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEMOTION;
    Event.motion.state = State;
    Event.motion.x = X;
    Event.motion.y = Y;
    return Event;
}

// With Flipped set, the sign of Y means the opposite direction, so a step of 1 is expected as
// -120. The event's own position is left at zero, and the cases expect the place of the last
// motion instead.
SDL_Event Wheel(int32_t Y, bool Flipped = false) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEWHEEL;
    Event.wheel.y = Y;
    Event.wheel.direction = Flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return Event;
}

SDL_Event Window(uint8_t What) {
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.event = What;
    return Event;
}

SDL_Event Quit() {
    SDL_Event Event{};
    Event.type = SDL_QUIT;
    return Event;
}

// Lists the set flags in a fixed order, whatever order they were set in, as in "Shift+Ctrl". An
// empty set gives "-", so that the field never vanishes from the expected text.
std::string Flags(TShiftState Shift) {
    // The index is cast to TShiftFlag, so the names must stand in the order of that enum's values,
    // and the loop's 7 must match their number.
    static const char* const Names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
    std::string Text;
    for (int I = 0; I < 7; ++I) {
        if (Shift.Has(static_cast<TShiftFlag>(I))) {
            Text += (Text.empty() ? "" : "+") + std::string(Names[I]);
        }
    }
    return Text.empty() ? "-" : Text;
}

std::string Where(const TInputEvent& Event) {
    return " @" + std::to_string(Event.X) + "," + std::to_string(Event.Y);
}

std::string Describe(const TInputEvent& Event) {
    static const char* const Buttons[] = {"Left", "Right", "Middle"};
    // Looked up before the switch and so for key and window events too: Button must hold one of
    // the three values whatever the kind, and a new button needs a name here.
    const std::string Button = Buttons[static_cast<int>(Event.Button)];
    switch (Event.Kind) {
    case TInputKind::KeyDown:
        return "KeyDown " + std::to_string(Event.Key) + " " + Flags(Event.Shift);
    case TInputKind::KeyUp:
        return "KeyUp " + std::to_string(Event.Key) + " " + Flags(Event.Shift);
    case TInputKind::KeyPress:
        // Char may be signed. Without the cast, code 233 would print as -23.
        return "KeyPress #" + std::to_string(static_cast<unsigned char>(Event.Char));
    case TInputKind::MouseDown:
        return "MouseDown " + Button + " " + Flags(Event.Shift) + Where(Event);
    case TInputKind::MouseUp:
        return "MouseUp " + Button + " " + Flags(Event.Shift) + Where(Event);
    case TInputKind::MouseMove:
        return "MouseMove " + Flags(Event.Shift) + Where(Event);
    case TInputKind::MouseWheel:
        return "Wheel " + std::to_string(Event.WheelDelta) + " " + Flags(Event.Shift) + Where(Event);
    case TInputKind::DblClick:
        // Only the position is printed, so a case does not check the button or the flags of a
        // double click.
        return "DblClick" + Where(Event);
    case TInputKind::Paint:
        return "Paint";
    case TInputKind::Activate:
        return "Activate";
    case TInputKind::Deactivate:
        return "Deactivate";
    case TInputKind::Quit:
        return "Quit";
    // The window events case sends a window move and expects no text for it, so an event of this
    // kind would make that case fail.
    case TInputKind::Moved:
        return "Moved";
    }
    // Reached only by a kind that the switch does not list. Without a default label, compilers can
    // warn when a new kind is left out.
    return "?";
}

struct TCase {
    const char* Name;
    std::vector<SDL_Event> Events;
    // Text and mouse events take their modifiers from here. It matters for typed text: left Alt
    // swallows it, while right Alt (Alt Gr) lets the character through.
    uint16_t Mods; // SDL's modifier state for the events that carry none
    // Empty when the events must produce nothing at all.
    const char* Expected;
};

// Masks for the state of a motion event, not the button numbers that Button takes.
const uint32_t L = SDL_BUTTON_LMASK;
const uint32_t M = SDL_BUTTON_MMASK;

// Keys are expected as Windows virtual-key codes: A is 65, and keypad 8 is 104 with num lock but
// 38, the Up arrow, without it. Ctrl with a letter also types the letter's code minus 64, so
// Ctrl+V gives 86 - 64 = 22. Typed text arrives as UTF-8 and leaves as one byte per character: C3
// A9 becomes 233, the euro sign 128, and a character the code page lacks becomes 63, a question
// mark.
const TCase kCases[] = {
    // Keys and the characters the control keys give.
    {"letter", {Down(SDLK_a, SDL_SCANCODE_A)}, 0, "KeyDown 65 -"},
    {"letter with shift", {Down(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT)}, 0, "KeyDown 65 Shift"},
    {"letter released", {Key(false, SDLK_m, SDL_SCANCODE_M, KMOD_RCTRL)}, 0, "KeyUp 77 Ctrl"},
    {"digit", {Down(SDLK_7, SDL_SCANCODE_7)}, 0, "KeyDown 55 -"},
    {"debug keys",
     {Down(SDLK_F5, SDL_SCANCODE_F5), Down(SDLK_F9, SDL_SCANCODE_F9)},
     0,
     "KeyDown 116 -; KeyDown 120 -"},
    {"Windows key", {Down(SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_LGUI)}, 0, "KeyDown 91 -"},
    {"shift itself", {Down(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT)}, 0, "KeyDown 16 Shift"},
    {"enter types a carriage return",
     {Down(SDLK_RETURN, SDL_SCANCODE_RETURN)},
     0,
     "KeyDown 13 -; KeyPress #13"},
    {"keypad enter", {Down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)}, 0, "KeyDown 13 -; KeyPress #13"},
    {"alt+enter types nothing", {Down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)}, 0, "KeyDown 13 Alt"},
    {"backspace, tab, escape",
     {Down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), Down(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT),
      Down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
     0,
     "KeyDown 8 -; KeyPress #8; KeyDown 9 Shift; KeyPress #9; KeyDown 27 -; KeyPress #27"},
    {"control letters",
     {Down(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), Down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL),
      Down(SDLK_v, SDL_SCANCODE_V, KMOD_RCTRL), Down(SDLK_x, SDL_SCANCODE_X, KMOD_LCTRL | KMOD_LSHIFT)},
     0,
     "KeyDown 65 Ctrl; KeyPress #1; KeyDown 67 Ctrl; KeyPress #3; KeyDown 86 Ctrl; KeyPress #22; "
     "KeyDown 88 Shift+Ctrl; KeyPress #24"},
    {"navigation",
     {Down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP), Down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN),
      Down(SDLK_HOME, SDL_SCANCODE_HOME), Down(SDLK_END, SDL_SCANCODE_END), Down(SDLK_UP, SDL_SCANCODE_UP),
      Down(SDLK_DOWN, SDL_SCANCODE_DOWN), Down(SDLK_DELETE, SDL_SCANCODE_DELETE)},
     0,
     "KeyDown 33 -; KeyDown 34 -; KeyDown 36 -; KeyDown 35 -; KeyDown 38 -; KeyDown 40 -; KeyDown 46 -"},
    {"keypad with and without num lock",
     {Down(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM), Down(SDLK_KP_8, SDL_SCANCODE_KP_8),
      Down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM), Down(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS)},
     0,
     "KeyDown 104 -; KeyDown 38 -; KeyDown 110 -; KeyDown 107 -"},
    {"punctuation by place",
     {Down(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON), Down(SDLK_MINUS, SDL_SCANCODE_MINUS),
      Down(0xE4, SDL_SCANCODE_APOSTROPHE)},
     0,
     "KeyDown 186 -; KeyDown 189 -; KeyDown 222 -"},
    {"a letter of a non-Latin layout", {Down(0x0444, SDL_SCANCODE_A)}, 0, "KeyDown 65 -"},
    {"a key without a code", {Down(SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT)}, 0, ""},

    // Typed text in the code page.
    {"plain text", {Text("ab")}, 0, "KeyPress #97; KeyPress #98"},
    {"accented letter and euro", {Text("\xC3\xA9\xE2\x82\xAC")}, 0, "KeyPress #233; KeyPress #128"},
    {"outside the code page", {Text("\xE6\x97\xA5")}, 0, "KeyPress #63"},
    {"text while left alt is held", {Text("x")}, KMOD_LALT, ""},
    {"text with alt gr", {Text("@")}, KMOD_RALT, "KeyPress #64"},

    // Mouse buttons, shift state and double clicks.
    {"left press and release",
     {Button(true, SDL_BUTTON_LEFT, 1, 10, 20), Button(false, SDL_BUTTON_LEFT, 1, 11, 21)},
     0,
     "MouseDown Left Left @10,20; MouseUp Left - @11,21"},
    {"shift+click", {Button(true, SDL_BUTTON_LEFT, 1, 5, 5)}, KMOD_LSHIFT, "MouseDown Left Shift+Left @5,5"},
    {"second click is a double click",
     {Button(true, SDL_BUTTON_LEFT, 1, 3, 4), Button(false, SDL_BUTTON_LEFT, 1, 3, 4),
      Button(true, SDL_BUTTON_LEFT, 2, 3, 4)},
     0,
     "MouseDown Left Left @3,4; MouseUp Left - @3,4; DblClick @3,4; MouseDown Left Left+Double @3,4"},
    {"third click starts again, fourth is double",
     {Button(true, SDL_BUTTON_LEFT, 3, 1, 1), Button(true, SDL_BUTTON_LEFT, 4, 1, 1)},
     0,
     "MouseDown Left Left @1,1; DblClick @1,1; MouseDown Left Left+Double @1,1"},
    {"right double click has no form double click",
     {Button(true, SDL_BUTTON_RIGHT, 2, 7, 8)},
     0,
     "MouseDown Right Right+Double @7,8"},
    {"buttons held together",
     {Button(true, SDL_BUTTON_LEFT, 1, 0, 0), Button(true, SDL_BUTTON_MIDDLE, 1, 0, 0),
      Button(false, SDL_BUTTON_LEFT, 1, 0, 0)},
     KMOD_LCTRL,
     "MouseDown Left Ctrl+Left @0,0; MouseDown Middle Ctrl+Left+Middle @0,0; MouseUp Left Ctrl+Middle @0,0"},
    {"side buttons are not the form's", {Button(true, SDL_BUTTON_X1, 1, 0, 0)}, 0, ""},
    {"move with buttons", {Motion(L | M, 400, 300)}, KMOD_RALT, "MouseMove Alt+Left+Middle @400,300"},
    {"focus lost forgets held buttons",
     {Button(true, SDL_BUTTON_LEFT, 1, 2, 2), Window(SDL_WINDOWEVENT_FOCUS_LOST),
      Button(true, SDL_BUTTON_RIGHT, 1, 2, 2)},
     0,
     "MouseDown Left Left @2,2; Deactivate; MouseDown Right Right @2,2"},

    // The wheel: one event of 120 per step, at the pointer.
    {"wheel away", {Motion(0, 50, 60), Wheel(1)}, 0, "MouseMove - @50,60; Wheel 120 - @50,60"},
    {"wheel towards, two steps",
     {Motion(0, 1, 2), Wheel(-2)},
     KMOD_LSHIFT,
     "MouseMove Shift @1,2; Wheel -120 Shift @1,2; Wheel -120 Shift @1,2"},
    {"flipped wheel", {Wheel(1, true)}, 0, "Wheel -120 - @0,0"},
    {"sideways only", {Wheel(0)}, 0, ""},

    // The window.
    {"window events",
     {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_EXPOSED), Window(SDL_WINDOWEVENT_MOVED),
      Quit()},
     0,
     "Activate; Paint; Quit"},
};

TEST(InputTranslator, TurnsSdlEventsIntoTheFormsEvents) {
    for (const TCase& Case : kCases) {
        SCOPED_TRACE(Case.Name);
        // New for each case, so no button is held and the pointer is at 0,0, which the flipped
        // wheel case relies on.
        TInputTranslator Translator;
        std::vector<TInputEvent> Out;
        for (const SDL_Event& Event : Case.Events) {
            // Translate adds to Out and does not clear it. One SDL event may add nothing, one
            // event or several: a Return press adds a KeyDown and a KeyPress.
            Translator.Translate(Event, Case.Mods, Out);
        }
        std::string Got;
        for (const TInputEvent& Event : Out) {
            Got += (Got.empty() ? "" : "; ") + Describe(Event);
        }
        EXPECT_EQ(Got, Case.Expected);
    }
}

// Each wheel step becomes an event of its own, so a huge amount in a single SDL event would flood
// the queue. Of the 100000 steps asked for here, 16 come out, and they keep their direction.
TEST(InputTranslator, CapsAFlungWheel) {
    TInputTranslator Translator;
    std::vector<TInputEvent> Out;
    Translator.Translate(Wheel(-100000), 0, Out);
    ASSERT_EQ(Out.size(), 16u);
    for (const TInputEvent& Event : Out) {
        EXPECT_EQ(Event.WheelDelta, -kWheelStep);
    }
}

} // namespace

#pragma once
#include <cstdint>
#include <initializer_list>

// The window's input as the form's events: Windows virtual-key codes, the shift-state
// set, mouse buttons, wheel steps of 120 and typed characters in the code page.
// Free of SDL, so the interface toolkit and the game can use it.

// Virtual-key codes (the numeric values Windows gives its keys).
inline constexpr uint16_t VK_LBUTTON = 0x01;
inline constexpr uint16_t VK_RBUTTON = 0x02;
inline constexpr uint16_t VK_MBUTTON = 0x04;
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_CLEAR = 0x0C;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
inline constexpr uint16_t VK_MENU = 0x12; // Alt
inline constexpr uint16_t VK_PAUSE = 0x13;
inline constexpr uint16_t VK_CAPITAL = 0x14;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21; // Page Up
inline constexpr uint16_t VK_NEXT = 0x22;  // Page Down
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_SNAPSHOT = 0x2C;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
// '0' to '9' are 0x30 to 0x39 and 'A' to 'Z' are 0x41 to 0x5A, as their characters.
inline constexpr uint16_t VK_LWIN = 0x5B;
inline constexpr uint16_t VK_RWIN = 0x5C;
inline constexpr uint16_t VK_APPS = 0x5D;
inline constexpr uint16_t VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
inline constexpr uint16_t VK_F1 = 0x70; // to VK_F24 = 0x87
inline constexpr uint16_t VK_F5 = 0x74;
inline constexpr uint16_t VK_F9 = 0x78;
inline constexpr uint16_t VK_F12 = 0x7B;
inline constexpr uint16_t VK_F24 = 0x87;
inline constexpr uint16_t VK_NUMLOCK = 0x90;
inline constexpr uint16_t VK_SCROLL = 0x91;
inline constexpr uint16_t VK_OEM_1 = 0xBA;      // ; :
inline constexpr uint16_t VK_OEM_PLUS = 0xBB;   // = +
inline constexpr uint16_t VK_OEM_COMMA = 0xBC;  // , <
inline constexpr uint16_t VK_OEM_MINUS = 0xBD;  // - _
inline constexpr uint16_t VK_OEM_PERIOD = 0xBE; // . >
inline constexpr uint16_t VK_OEM_2 = 0xBF;      // / ?
inline constexpr uint16_t VK_OEM_3 = 0xC0;      // ` ~
inline constexpr uint16_t VK_OEM_4 = 0xDB;      // [ {
inline constexpr uint16_t VK_OEM_5 = 0xDC;      // \ |
inline constexpr uint16_t VK_OEM_6 = 0xDD;      // ] }
inline constexpr uint16_t VK_OEM_7 = 0xDE;      // ' "
inline constexpr uint16_t VK_OEM_102 = 0xE2;    // the extra key left of Z on some keyboards

// One turn of the wheel, as WheelDelta carries it.
inline constexpr int32_t kWheelStep = 120;

enum class TShiftFlag : uint8_t { Shift, Alt, Ctrl, Left, Right, Middle, Double };

// The set of shift keys and mouse buttons held during an event, and the double-click flag.
class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftFlag> Flags) {
        for (TShiftFlag Flag : Flags) {
            Include(Flag);
        }
    }
    constexpr bool Has(TShiftFlag Flag) const { return (Bits & Mask(Flag)) != 0; }
    constexpr void Include(TShiftFlag Flag) { Bits = static_cast<uint8_t>(Bits | Mask(Flag)); }
    constexpr void Exclude(TShiftFlag Flag) { Bits = static_cast<uint8_t>(Bits & ~Mask(Flag)); }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr uint8_t Raw() const { return Bits; }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    static constexpr uint8_t Mask(TShiftFlag Flag) {
        return static_cast<uint8_t>(1u << static_cast<int>(Flag));
    }
    uint8_t Bits = 0;
};

enum class TMouseButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

enum class TInputKind : uint8_t {
    KeyDown,    // Key, Shift
    KeyUp,      // Key, Shift
    KeyPress,   // Char: one character of the code page
    MouseDown,  // Button, Shift, X, Y
    MouseUp,    // Button, Shift, X, Y
    MouseMove,  // Shift, X, Y
    MouseWheel, // Shift, WheelDelta (+120 away from the user, -120 towards), X, Y
    DblClick,   // the left button's second click; its MouseDown with Double follows
    Paint,      // the window must be drawn again
    Activate,   // the window gained the input focus
    Deactivate, // the window lost it
    Quit,       // the user closed the window
    Moved,      // the window was moved on the desktop
};

// One event of the form. X and Y are in the coordinates of the 800 x 600 frame.
struct TInputEvent {
    TInputKind Kind = TInputKind::Paint;
    uint16_t Key = 0;
    char Char = 0;
    TShiftState Shift;
    TMouseButton Button = TMouseButton::Left;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t WheelDelta = 0;
};

#pragma once
#include "platform/display/Input.h"

#include <SDL.h>

#include <vector>

// The virtual-key code of an SDL key, 0 when it has none. Letters and digits follow the
// keyboard layout; punctuation and the other keys follow their place on the keyboard;
// the keypad gives its digits only while Num Lock is on, else its navigation keys.
uint16_t VirtualKeyFromSdl(const SDL_Keysym& Key);

// Turns SDL's events into the form's events. It follows the mouse buttons and the
// pointer's position itself, so that every event carries the full shift state.
class TInputTranslator {
public:
    // Appends the events that Event gives (none, one or several). Mods is SDL's modifier
    // state at the time of the event; key events carry their own.
    void Translate(const SDL_Event& Event, uint16_t Mods, std::vector<TInputEvent>& Out);

private:
    TShiftState MouseShift(uint16_t Mods) const;
    void TranslateKey(const SDL_KeyboardEvent& Key, bool Down, std::vector<TInputEvent>& Out) const;
    void TranslateText(const char* Text, uint16_t Mods, std::vector<TInputEvent>& Out) const;
    void TranslateButton(const SDL_MouseButtonEvent& Button, bool Down, uint16_t Mods,
                         std::vector<TInputEvent>& Out);
    void TranslateWheel(const SDL_MouseWheelEvent& Wheel, uint16_t Mods, std::vector<TInputEvent>& Out) const;

    uint32_t Buttons = 0; // SDL's button mask
    int32_t MouseX = 0;
    int32_t MouseY = 0;
};

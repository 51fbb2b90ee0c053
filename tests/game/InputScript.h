#pragma once
#include "platform/display/Input.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The player's input as a timed list in a text file, one event a line, written by the
// input recorder and replayed by the harness:
//
//   <ms> MouseMove <x> <y> <shift>
//   <ms> MouseDown <button> <x> <y> <shift>      button: Left, Right or Middle
//   <ms> MouseUp <button> <x> <y> <shift>
//   <ms> MouseWheel <delta> <x> <y> <shift>      delta: +120 away from the user
//   <ms> DblClick <x> <y> <shift>
//   <ms> KeyDown <virtual key> <shift>
//   <ms> KeyUp <virtual key> <shift>
//   <ms> KeyPress <character code>               0 to 255, in the code page
//
// <ms> counts from the start of the run; <shift> is "-" or letters of "SACLRMD" (Shift,
// Alt, Ctrl, Left, Right, Middle, Double). Numbers are decimal. Blank lines and lines
// starting with "#" are skipped; a CR before the line end is ignored.

struct TTimedInput {
    int64_t Ms = 0;
    TInputEvent Event;
};

// Whether the event is the player's own input (pointer, buttons, wheel, keys, typed
// text), as the list holds it; the window's own events are not.
bool IsPlayerInput(TInputKind Kind);

// The event as one line of the list, without the line end; empty for an event that is
// not the player's input.
std::string FormatInputLine(const TTimedInput& Input);
// One line of the list; false with the reason when it is not a valid event.
bool ParseInputLine(const std::string& Line, TTimedInput& Input, std::string& Error);
// A whole list; false with the line's number and reason at the first bad line.
bool ParseInputScript(const std::string& Text, std::vector<TTimedInput>& Inputs, std::string& Error);
bool LoadInputScript(const std::string& Path, std::vector<TTimedInput>& Inputs, std::string& Error);

// Writes a list as the events come; each line reaches the file at once, so a run that
// ends abruptly still leaves the input so far.
class TInputScriptWriter {
public:
    // Creates (or empties) the file and writes the list's heading.
    bool Open(const std::string& Path, std::string& Error);
    // Adds the event; false when it is not the player's input or the file is not open.
    bool Write(const TTimedInput& Input);
    void Close();
    bool IsOpen() const { return File.is_open(); }
    int32_t Count() const { return Written; }

private:
    std::ofstream File;
    int32_t Written = 0;
};

#pragma once
#include "engine/core/ZorTypes.h"

#include <cstdint>
#include <string_view>

// The demos of the instructions window: the replayed cursor and the reading of the
// lines of a demo file.

// The replayed cursor of the demo screen, in frame pixels; set only by playback.
extern TPoint DemoMousePos;

// What one line of a demo file asks for.
enum class TDemoEvent : uint8_t { None, Move, Press, Release };

// The event of a line, known by "<MouseMove ", "<MouseLDown " or "<MouseUp " anywhere in
// it; "<MouseRDown " lines and any other line are None.
TDemoEvent DemoLineEvent(std::string_view Line);
// The integer between Name + "=" + quote and the next quote; 0 when the attribute is
// absent, empty or not a number, and clamped to the 32-bit range.
int32_t DemoLineValue(std::string_view Line, std::string_view Name);

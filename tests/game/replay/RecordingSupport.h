#pragma once

#include "game/GameHarness.h"
#include "game/InputScript.h"
#include "game/PlaySteps.h"

#include "engine/core/ZorTypes.h"
#include "game/simulation/Game.h"

#include <cstdint>
#include <functional>
#include <string>

// Input given to the harness and written to a timed list at once, timed from the moment
// recording started, so that the list replayed from that moment gives the same game.
class TRecorder {
public:
    TRecorder(TGameHarness& AH, TInputScriptWriter& AWriter) : H(AH), Writer(AWriter), From(AH.Elapsed()) {}

    // One event, Later ms after now.
    void Send(TInputKind Kind, TPoint At, TShiftState Shift, int64_t Later);
    // A move, a press and a release 20 ms later, then three frames.
    void Click(TPoint At);
    // A click in the middle of the shown control; false when it is not shown.
    bool ClickControl(const std::string& Name);
    // Each character as a key press, then three frames.
    void Type(const std::string& Text);

private:
    TGameHarness& H;
    TInputScriptWriter& Writer;
    int64_t From;
};

TPoint Middle(const TRect& R);
// The middle of the control on the screen; (-1, -1) when it is not there or not shown.
TPoint ControlMiddle(const TGameHarness& H, const std::string& Name);

// A simple player's moves on the shop floor.

// One move of the floor while no customer is carried: the idle heroine sent to a customer
// waiting for her, to the cash desk for a customer done with her wishes, or to a dirty
// zone; else a customer IsFree names carried to an open zone of her wish. False when there
// was nothing to do.
bool ServeTheFloor(TGameHarness& H, TRecorder& R, const std::function<bool(TGame&, const tPerson&)>& IsFree);

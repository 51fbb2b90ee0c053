/*
 * Filters the taken events by IsPlayerInput before writing them; Taken returns unchanged.
 */
#include "RecordingDisplay.h"

#include "platform/os/Clock.h"

bool TRecordingDisplay::Note(bool Taken, const TInputEvent& Event) {
    if (Taken && IsPlayerInput(Event.Kind)) {
        Writer.Write({Clock().NowMs() - StartMs, Event});
    }
    return Taken;
}

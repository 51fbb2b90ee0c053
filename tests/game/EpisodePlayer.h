#pragma once

#include "GameHarness.h"
#include "replay/RecordingSupport.h"

#include <cstdint>
#include <string>

class TGame;

// A simple player of the first shop, by input alone and without the testing code: a new
// player's name on the title, Play, the opening story skipped, the tutorial dialog read
// to its end, every advice clicked on, customers carried to the zone of their wish, the
// heroine sent to customers waiting for her, to the cash desk and to dirty zones, a
// discount given to a customer losing patience, the choice windows turned to what the
// customer's bubble asks for, the
// invoices, the upgrade shop, the skills room (a skill learned where one can be) and the
// VIP round answered, up to the map of the second shop. Every input goes through the
// recorder, so the run can be written as a timed list and replayed.
class TEpisodePlayer {
public:
    TEpisodePlayer(TGameHarness& AH, TRecorder& AR, std::string AName = "Anna")
        : H(AH), R(AR), Name(std::move(AName)) {}

    // One answer to what the screen shows; false when there was nothing to do.
    bool Move();
    // The map of the second shop is up, after its levels up to LastLevel when that is not
    // -1.
    bool Done() const;
    int32_t LastLevel = -1;
    // Where the player stands, for messages.
    std::string Where() const;

private:
    bool MoveInDialog();
    bool MoveInPlay();
    bool AnswerWindow(const std::string& Top);
    void TurnToTheWish(const std::string& Top);

    TGameHarness& H;
    TRecorder& R;
    std::string Name;
};

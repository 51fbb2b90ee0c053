#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGameHarness;
class TZorForm;
class TZorLabel;

// Checks of the loaded windows as a player sees them: each label's text fits its place,
// each control lies inside the panel of its window, no two buttons of one window overlap,
// and no label or arrow covers a figure of the play screen's head-up display.

// Why a label's caption does not fit it, "" when it does: a word broken over two lines, or
// more lines than the label is high.
std::string WhyItDoesNotFit(TZorLabel& Label);

// What a player sees wrong in one window, one text a fault; empty when nothing is.
std::vector<std::string> WindowFaults(const TGameHarness& H, TZorForm& Window);

// The arrows shown now that cover a figure of the play screen's display shown now, one text
// a fault ("<arrow> covers the figure <figure>").
std::vector<std::string> CoveredFigures(const TGameHarness& H);

// The windows checked, the faults found, and how many windows showed none.
struct TFrameCheck {
    int32_t Checked = 0;
    int32_t Ok = 0;
    std::vector<std::string> Faults; // each "<window>: <fault>"
};

// Every top window the game has loaded, except the store of texts that only code reads.
TFrameCheck CheckAllWindows(const TGameHarness& H);

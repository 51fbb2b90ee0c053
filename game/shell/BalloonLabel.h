#pragma once
#include <string>

class TZorInterfaceEngine;

// The speech balloon of the play screen's short label is drawn to the label's size: after a
// new caption (or width) the label's height becomes that of its wrapped text plus the margin
// above it, so that the balloon holds the whole text with equal margins above and below.
// A label that is missing, not a text label, or has no laid-out text keeps its height.
void FitBalloonLabelToText(TZorInterfaceEngine& Windows, const std::string& Label);

// The play screen's label whose balloon follows its text.
inline const char* const kPlayBalloonLabel = "WGame_LDialog1";

/*
 * Finds the bottom of a label's laid-out text and, when the height differs, sets it through the
 * engine.
 */
#include "game/shell/BalloonLabel.h"

#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"

#include <algorithm>
#include <cstdint>

void FitBalloonLabelToText(TZorInterfaceEngine& Windows, const std::string& Label) {
    const auto* Text = dynamic_cast<const TZorRichLabel*>(Windows.GetObjectByName(Label));
    if (!Text || !Text->Font || Text->RichBlocks.empty()) {
        return;
    }
    int64_t Bottom = 0;
    for (const TRichRun& Run : Text->RichBlocks) {
        // The lowest run decides: runs at Top 0 and 18 with font height 16 give Bottom 34, and a
        // TextShiftTop of 5 gives height 39.
        Bottom = std::max<int64_t>(Bottom, int64_t{Run.Top} + Text->Font->Height);
    }
    const int64_t Height = Bottom + Text->TextShiftTop;
    if (Height > 0 && Height != Text->Height) {
        Windows.SetObjectProperty(Label, "Height", std::to_string(Height));
    }
}

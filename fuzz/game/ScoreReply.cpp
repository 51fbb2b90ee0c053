// Unscrambles arbitrary bytes as a score reply off the wire, reads the document as the
// high-score window does, and builds the grid text of every mode from what it read.
#include "engine/core/ZorParser.h"
#include "game/shell/HighScores.h"
#include "game/shell/ZorIntHighScores.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Wire(reinterpret_cast<const char*>(Data), Size);
    // Half the inputs are taken as they come, half as already scrambled text.
    const std::string Plain = Size > 0 && Data[0] & 1 ? UnscrambleWire(Wire.substr(1), 90) : Wire;
    TZorParser Document;
    try {
        TMemoryStream Stream(Plain);
        Document.LoadFromStream(Stream);
    } catch (const EZorParserError&) {
        return 0;
    }
    const TZorXMLTag* Element = Document.GetTag(0);
    if (!Element) {
        return 0;
    }
    THighScores Table;
    int32_t Place = 0;
    std::string Name;
    try {
        ReadScoreReply(*Element, Table, Place, Name);
    } catch (const std::exception&) {
    }
    for (int32_t Mode = 0; Mode < kHighScoreModes; ++Mode) {
        BuildHighScoresGrid(Table, Mode, Place, false, [](const std::string& Text) { return Text; });
    }
    return 0;
}

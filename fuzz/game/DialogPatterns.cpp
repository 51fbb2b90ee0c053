// Reads arbitrary bytes as a dialog script and expands its templates; the copy never
// passes the caps, however the templates multiply.
#include "engine/core/ZorParser.h"
#include "game/campaign/DialogEngine.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    auto* Document = new TZorParser();
    try {
        TMemoryStream Stream(std::string(reinterpret_cast<const char*>(Data), Size));
        Document->LoadFromStream(Stream);
    } catch (const std::exception&) {
        delete Document;
        return 0;
    }
    TDialog Dialog;
    Dialog.CreatePatterns(Document);
    if (Document) {
        const TZorXMLTag* Script = Document->GetTag(0);
        if (Script && Script->Tags.size() > kMaxExpandedElements) {
            std::abort();
        }
    }
    delete Document;
    return 0;
}

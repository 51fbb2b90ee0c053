// Reads arbitrary bytes as a news reply into a cache folder of its own, takes held
// items from the cache, writes the cache and reads it back.
#include "FuzzFolder.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/News.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The news cache of the run, in the scratch folder: emptied after each input.
const std::string& CacheFolder() {
    static const std::string Folder = MakeFuzzScratchFolder("zor_fuzz_news_") + "NEWs/";
    return Folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TZorParser Document;
    try {
        TMemoryStream Stream(std::string(reinterpret_cast<const char*>(Data), Size));
        Document.LoadFromStream(Stream);
    } catch (const EZorParserError&) {
        return 0;
    }
    TZorSurfaceEngine Surfaces;
    TZorNews News(Surfaces, CacheFolder());
    News.FromParserToNewsArray(Document);
    News.SaveNews();
    TZorNews Again(Surfaces, CacheFolder());
    Again.LoadNEWs();
    EmptyFuzzFolder(CacheFolder());
    return 0;
}

// Reads arbitrary bytes as a news reply into a cache folder of its own, takes held
// items from the cache, writes the cache and reads it back.
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/News.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string CacheFolder() {
    static const std::string Folder = [] {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_fuzz_news_XXXXXX").string();
        return std::string(::mkdtemp(Pattern.data())) + "/NEWs/";
    }();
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
    std::error_code Ignored;
    std::filesystem::remove_all(CacheFolder(), Ignored);
    return 0;
}

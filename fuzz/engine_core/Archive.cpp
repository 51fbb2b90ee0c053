// Opens arbitrary bytes as a data archive and reads every entry of its directory.
#include "engine/core/FileFolder.h"

#include "fuzz/game/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// The archive is read from a file, so each input is written to one first, in the run's
// scratch folder.
struct TScratchFile {
    std::string Path = FuzzFolder() + "Archive.zxc";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const TScratchFile Scratch;
    const std::string& Path = Scratch.Path;
    {
        TFileStream Out(Path, TFileStream::TMode::Create);
        Out.Write(Data, static_cast<int64_t>(Size));
    }
    TFileFolder Folder(Path);
    for (size_t I = 0; I < Folder.Dir().size(); ++I) {
        const std::string& Name = Folder.Dir()[I].Name;
        if (Folder.IndexOf(Name) != static_cast<int>(I)) {
            continue; // a name seen before reads the earlier entry
        }
        try {
            if (TMemoryStream* S = Folder.GetFile(Name)) {
                if (S->Size() > static_cast<int64_t>(Size)) {
                    std::abort(); // an entry never holds more than the file
                }
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}

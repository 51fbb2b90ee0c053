// Reads arbitrary bytes as a dialog script, from an archive entry, and walks what it made.
#include "FuzzFolder.h"
#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "game/campaign/DialogEngine.h"
#include "platform/os/Files.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The archive is read from a file, so each input is packed into one first.
struct TScratchFile {
    TScratchFile() {
        const char* Tmp = std::getenv("TMPDIR");
        Path = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/zor_fuzz_dialog_" + std::to_string(::getpid()) +
               ".zxc";
    }
    ~TScratchFile() { DeleteFile(Path); }
    std::string Path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const TScratchFile Scratch;
    WriteFuzzInput(Scratch.Path,
                   BuildArchive({{"Dialog.xml", std::string(reinterpret_cast<const char*>(Data), Size)}}));
    TFileFolder Folder(Scratch.Path);
    TDialog Dialog;
    Dialog.LoadDialog("Dialog.xml", true, &Folder, "", "");
    volatile size_t Total = 0;
    for (const TDialogList& Item : Dialog.Commands) {
        Total = Total + Item.ID.size() + Item.Mouse.size() + Item.KeyDown.size();
    }
    return 0;
}

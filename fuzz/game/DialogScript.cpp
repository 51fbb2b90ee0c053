// Reads arbitrary bytes as a dialog script, from an archive entry, and walks what it made.
#include "FuzzFolder.h"
#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "game/campaign/DialogEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The archive is read from a file, so each input is packed into one first, in the scratch
// folder.
const std::string& ScratchArchive() {
    static const std::string Path = FuzzFolder() + "Dialog.zxc";
    return Path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzInput(ScratchArchive(),
                   BuildArchive({{"Dialog.xml", std::string(reinterpret_cast<const char*>(Data), Size)}}));
    TFileFolder Folder(ScratchArchive());
    TDialog Dialog;
    Dialog.LoadDialog("Dialog.xml", true, &Folder, "", "");
    volatile size_t Total = 0;
    for (const TDialogList& Item : Dialog.Commands) {
        Total = Total + Item.ID.size() + Item.Mouse.size() + Item.KeyDown.size();
    }
    return 0;
}

// Applies arbitrary bytes as a language file over a small window file, restores the
// saved values and drives the windows.
#include "FuzzRig.h"
#include "fuzz/game/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {
const char* const kWindows =
    "<ZorInterface>\r\n"
    "<o c=\"TZorForm\"><p n=\"Name\">W</p><p n=\"ParentName\">S</p><p n=\"Width\">300</p>"
    "<p n=\"Height\">200</p></o>\r\n"
    "<o c=\"TZorLabel\"><p n=\"Name\">W_L</p><p n=\"ParentName\">W</p><p n=\"FontName\">Mono</p>"
    "<p n=\"Caption\">AB BA</p><p n=\"Visible\">True</p></o>\r\n"
    "<o c=\"TZorLabel\"><p n=\"Name\">W_F</p><p n=\"ParentName\">W</p><p n=\"SourcesList\">W_L</p>"
    "<p n=\"FormatCaption\">%s1</p></o>\r\n"
    "<o c=\"TZorResourceStrings\"><p n=\"Name\">R</p><p n=\"ParentName\">S</p>"
    "<p n=\"AddString\">A~B</p></o>\r\n"
    "</ZorInterface>\r\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const TFuzzInput Hold;
    TFuzzRig& Rig = Hold.Rig;
    TMemoryStream Windows(kWindows);
    Rig.Engine.LoadFromStream(Windows);
    const std::string Path = FuzzFolder() + "fuzz.lng";
    WriteFuzzInput(Path, std::string_view(reinterpret_cast<const char*>(Data), Size));
    // The first pass restores before any language file was loaded, the second after one was
    // applied or failed partway. A throw ends only its own pass.
    for (int Pass = 0; Pass < 2; ++Pass) {
        try {
            Rig.Engine.RestoreModProps();
            Rig.Engine.LoadModificator(Path);
        } catch (const std::exception&) {
        }
    }
    // Removed only after the loop, since both passes read the same file.
    std::filesystem::remove(Path);
    Rig.Exercise();
    return 0;
}

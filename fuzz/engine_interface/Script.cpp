// Queues arbitrary bytes as an event script and runs it through the input routing.
#include "FuzzRig.h"

#include <cstddef>
#include <cstdint>

namespace {
// Shows form A modally, then queues the input's bytes as a script twice, first for label A_L and
// then for a name that no object here bears, sending one event after each.
const char* const kWindows =
    "<ZorInterface>\r\n"
    "<o c=\"TZorForm\"><p n=\"Name\">A</p><p n=\"ParentName\">S</p><p n=\"OpeningEffectName\">ef</p></o>\r\n"
    "<o c=\"TZorForm\"><p n=\"Name\">B</p><p n=\"ParentName\">S</p></o>\r\n"
    "<o c=\"TZorLabel\"><p n=\"Name\">A_L</p><p n=\"ParentName\">A</p><p n=\"Visible\">True</p></o>\r\n"
    "</ZorInterface>\r\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const TFuzzInput Hold;
    TFuzzRig& Rig = Hold.Rig;
    TMemoryStream Windows(kWindows);
    Rig.Engine.LoadFromStream(Windows);
    Rig.Engine.ShowModal("A");
    // The explicit length keeps zero bytes inside the script.
    const std::string Script(reinterpret_cast<const char*>(Data), Size);
    Rig.Engine.AddScript("A_L", Script);
    try {
        uint16_t Key = 0;
        Rig.Engine.KeyDown(nullptr, Key, {});
    } catch (const std::exception&) {
    }
    // Still reached when KeyDown throws, since each event has its own try.
    Rig.Engine.AddScript("Nobody", Script);
    try {
        Rig.Engine.MouseUp(nullptr, TMouseButton::Left, {}, 1, 1);
    } catch (const std::exception&) {
    }
    Rig.Exercise();
    return 0;
}

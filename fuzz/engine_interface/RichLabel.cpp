// Lays arbitrary bytes out as the tagged caption of a rich label, an effect label and a
// hint at a few widths, then ticks, draws and clicks them.
#include "FuzzRig.h"

#include <cstddef>
#include <cstdint>

namespace {
// One form holds the three labels, each with different layout properties, so the same caption goes
// through each of them. Properties are set by object name through the engine, with the form
// already shown. The labels are left at an ordinary width before Rig.Exercise ticks, draws and
// sends mouse events to the window.
const char* const kWindows =
    "<ZorInterface>\r\n"
    "<o c=\"TZorForm\"><p n=\"Name\">A</p><p n=\"ParentName\">S</p><p n=\"Width\">400</p>"
    "<p n=\"Height\">300</p></o>\r\n"
    "<o c=\"TZorRichLabel\"><p n=\"Name\">A_R</p><p n=\"ParentName\">A</p><p n=\"Visible\">True</p>"
    "<p n=\"FontName\">Mono</p><p n=\"Alignment\">taJustify</p><p n=\"Layout\">tlBottom</p></o>\r\n"
    "<o c=\"TZorEffectLabel\"><p n=\"Name\">A_E</p><p n=\"ParentName\">A</p><p n=\"Visible\">True</p>"
    "<p n=\"FontName\">Mono</p><p n=\"OutputDelayTime\">1</p><p n=\"CharTransTime\">2</p>"
    "<p n=\"PictureAutoSize\">True</p><p n=\"Picture\">Frame</p></o>\r\n"
    "<o c=\"TZorHint\"><p n=\"Name\">A_H</p><p n=\"ParentName\">A</p><p n=\"Visible\">True</p>"
    "<p n=\"FontName\">Mono</p><p n=\"Width\">120</p></o>\r\n"
    "</ZorInterface>\r\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const TFuzzInput Hold;
    TFuzzRig& Rig = Hold.Rig;
    TMemoryStream Windows(kWindows);
    Rig.Engine.LoadFromStream(Windows);
    Rig.Engine.RefreshForms();
    Rig.Engine.ShowModal("A");
    const std::string Caption(reinterpret_cast<const char*>(Data), Size);
    for (const char* Name : {"A_R", "A_E", "A_H"}) {
        // A wide, a very narrow, a zero and a negative width. Width is set before Caption, so the
        // caption arrives with that width in place; if the width is rejected, the caption is
        // skipped for that round only.
        for (const char* Width : {"200", "7", "0", "-5"}) {
            try {
                Rig.Engine.SetObjectProperty(Name, "Width", Width);
                Rig.Engine.SetObjectProperty(Name, "Caption", Caption);
            } catch (const std::exception&) {
            }
        }
        // The loop ends on -5, so this sets a positive width again for the drawing that follows.
        // The left shift goes in before the caption, which is then assigned once more with both in
        // effect.
        try {
            Rig.Engine.SetObjectProperty(Name, "Width", "150");
            Rig.Engine.SetObjectProperty(Name, "TextShiftLeft", "3");
            Rig.Engine.SetObjectProperty(Name, "Caption", Caption);
        } catch (const std::exception&) {
        }
    }
    Rig.Exercise();
    return 0;
}

// Feeds arbitrary text to a tree's item text, then draws it, clicks its lines and
// expanders, scrolls it by wheel and by its linked slider, and reads its text back.
#include "FuzzRig.h"

#include "engine/interface/ZorInterfaceClassesInput.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {
// Builds a form with a tree and a slider linked to it, then puts them through a fixed series of
// steps. The input supplies only the item text. Steps run through Try may throw without ending the
// series, while an exception from a draw outside it escapes and stops the run.
const char* const kWindows =
    "<ZorInterface>\r\n"
    "<o c=\"TZorForm\"><p n=\"Name\">A</p><p n=\"ParentName\">S</p><p n=\"Width\">400</p>"
    "<p n=\"Height\">300</p></o>\r\n"
    "<o c=\"TZorTree\"><p n=\"Name\">A_T</p><p n=\"ParentName\">A</p><p n=\"Width\">200</p>"
    "<p n=\"Height\">100</p><p n=\"FontName\">Mono</p><p n=\"ExpandedImage\">Ex</p>"
    "<p n=\"CollapsedImage\">Co</p><p n=\"Visible\">True</p></o>\r\n"
    "<o c=\"TZorSlider\"><p n=\"Name\">A_S</p><p n=\"ParentName\">A</p><p n=\"LinkedObjectName\">A_T</p>"
    "<p n=\"Width\">20</p><p n=\"Height\">100</p><p n=\"Visible\">True</p></o>\r\n"
    "</ZorInterface>\r\n";

void Try(const std::function<void()>& Step) {
    try {
        Step();
    } catch (const std::exception&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const TFuzzInput Hold;
    TFuzzRig& Rig = Hold.Rig;
    TMemoryStream Windows(kWindows);
    Rig.Engine.LoadFromStream(Windows);
    Rig.Engine.RefreshForms();
    auto* Tree = dynamic_cast<TZorTree*>(Rig.Engine.GetObjectByName("A_T"));
    auto* Slider = dynamic_cast<TZorSlider*>(Rig.Engine.GetObjectByName("A_S"));
    // The casts give null for a missing object or another type, which leaves nothing to drive.
    if (!Tree || !Slider)
        return 0;
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    Try([&] { SetPropertyText(*Tree, "Text", Text); });
    Tree->Draw("");
    // Y runs 1, 13 and so on to 97, so nine rows of four X values give 36 double clicks within the
    // 200 by 100 tree.
    for (int32_t Y = 1; Y < 100; Y += 12)
        for (int32_t X : {3, 40, 70, 120})
            Try([&] {
                Tree->MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left, TShiftFlag::Double}, X, Y);
                Tree->Draw("");
            });
    bool Handled = false;
    for (int I = 0; I < 4; ++I)
        Try([&] { Tree->MouseWheel(nullptr, {}, -120, {10, 10}, Handled); });
    Try([&] { SetPropertyText(*Slider, "Position", "0"); });
    // Comes before the text is read back and set again, so that those steps and the last draw
    // follow a negative spacing.
    Try([&] { SetPropertyText(*Tree, "LineSpace", "-12"); });
    Try([&] { SetPropertyText(*Tree, "Text", Tree->GetText()); });
    Tree->Draw("");
    (void)Tree->GetPictureList();
    Rig.Exercise();
    return 0;
}

// Feeds arbitrary text to the column and cell properties of both grids (one part per
// line: AddColumns, AddCells, Columns, Cells), then draws them, moves them by keys,
// wheel and clicks, and empties them.
#include "FuzzRig.h"

#include "engine/interface/ZorInterfaceClassesInput.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {
// The window text describes form A with two grids, each named by a slider as its linked object,
// and is loaded into the shared rig. The input is split anew for each grid, so both receive the
// same parts in the same order. Keys, wheel and clicks then go straight to the grid, and
// Rig.Exercise afterwards drives the whole window through the engine. Property writes tolerate
// exceptions; the direct key, mouse and draw calls do not.
const char* const kWindows =
    "<ZorInterface>\r\n"
    "<o c=\"TZorForm\"><p n=\"Name\">A</p><p n=\"ParentName\">S</p><p n=\"Width\">400</p>"
    "<p n=\"Height\">300</p></o>\r\n"
    "<o c=\"TZorGrid\"><p n=\"Name\">A_G</p><p n=\"ParentName\">A</p><p n=\"Width\">200</p>"
    "<p n=\"Height\">100</p><p n=\"RowsHeight\">20</p><p n=\"FixedFontName\">Mono</p>"
    "<p n=\"Delimiter\">x,</p><p n=\"CursorPicture\">Cur</p><p n=\"Visible\">True</p></o>\r\n"
    "<o c=\"TZorSlider\"><p n=\"Name\">A_S</p><p n=\"ParentName\">A</p><p n=\"LinkedObjectName\">A_G</p>"
    "<p n=\"Width\">20</p><p n=\"Height\">100</p><p n=\"Picture\">Track</p><p n=\"BarPicture\">Bar</p>"
    "<p n=\"Orientation\">trVertical</p><p n=\"Visible\">True</p></o>\r\n"
    "<o c=\"TZorGridPlus\"><p n=\"Name\">A_P</p><p n=\"ParentName\">A</p><p n=\"Width\">200</p>"
    "<p n=\"Height\">100</p><p n=\"RowsHeight\">20</p><p n=\"FixedRow\">True</p>"
    "<p n=\"FixedFontName\">Mono</p><p n=\"Visible\">True</p></o>\r\n"
    "<o c=\"TZorSliderPlus\"><p n=\"Name\">A_Q</p><p n=\"ParentName\">A</p><p n=\"LinkedObjectName\">A_P</p>"
    "<p n=\"Width\">20</p><p n=\"Height\">100</p><p n=\"BarPicture\">Bar</p><p n=\"BarMinHeight\">5</p>"
    "<p n=\"Orientation\">trVertical</p><p n=\"Visible\">True</p></o>\r\n"
    "</ZorInterface>\r\n";

const char* const kProperties[] = {"AddColumns", "AddCells", "Columns", "Cells"};

// Confines a failed property write to its own step, so the next one still runs. Only exceptions
// derived from std::exception are absorbed.
void Try(const std::function<void()>& Step) {
    try {
        Step();
    } catch (const std::exception&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Must come before the load: its constructor clears the engine, and its destructor clears it
    // again on either return below.
    const TFuzzInput Hold;
    TFuzzRig& Rig = Hold.Rig;
    TMemoryStream Windows(kWindows);
    Rig.Engine.LoadFromStream(Windows);
    Rig.Engine.RefreshForms();
    const std::string Input(reinterpret_cast<const char*>(Data), Size);
    for (const char* GridName : {"A_G", "A_P"}) {
        auto* Grid = dynamic_cast<TZorGridBase*>(Rig.Engine.GetObjectByName(GridName));
        if (!Grid)
            return 0;
        size_t Start = 0;
        for (const char* Property : kProperties) {
            const size_t End = std::min(Input.find('\n', Start), Input.size());
            // With a, newline, b as input, the first part ends at 1 and the second at the size, 3.
            // Start is then 4, past the text, so the last two parts are empty. Without the test
            // substr would throw here, outside Try.
            const std::string Part = Start < Input.size() ? Input.substr(Start, End - Start) : std::string();
            Try([&] { SetPropertyText(*Grid, Property, Part); });
            Start = End + 1;
        }
        Grid->Refresh();
        Grid->Focused = true;
        // A negative, a small and a large position, each in its own Try so that a rejected one
        // does not stop the others.
        for (const char* Position : {"-3", "2", "1000"})
            Try([&] { SetPropertyText(*Grid, "Position", Position); });
        for (uint16_t Key : {VK_DOWN, VK_NEXT, VK_END, VK_UP, VK_PRIOR, VK_HOME}) {
            Grid->KeyDown(nullptr, Key, {});
            Grid->Draw("");
        }
        bool Handled = false;
        Grid->MouseWheel(nullptr, {}, -120, {10, 10}, Handled);
        Grid->MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left, TShiftFlag::Double}, 5, 30);
        Grid->MouseMove(nullptr, {}, 5, 50);
        if (auto* Plain = dynamic_cast<TZorGrid*>(Grid))
            (void)Plain->GetSelectedText();
        (void)GetPropertyValue(*Grid, "Cells");
        Grid->ClearRows();
        Grid->Draw("");
    }
    Rig.Exercise();
    return 0;
}

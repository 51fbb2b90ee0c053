/*
 * Keeps the stack of shown windows and routes input, time and drawing through it. The last entry
 * of ModalList is the top window: it alone receives keys and pointer events, while ticking and
 * drawing go through the stack from bottom to top. After handing over an event, the input methods
 * run the scripts queued so far. EffectForm is a separate slot for a window with a running opening
 * or closing effect, which can therefore be animated even when it is not on the stack. BeginCover
 * and EndCover tell the graphics layer which area will be painted opaquely.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"

#include <algorithm>
#include <typeinfo>

using namespace ZorInterfaceUtils;

namespace {

// TickChildren of the window and of its visible nested windows.
void TickWindow(TZorForm& Window, int32_t Time) {
    // Nesting is followed one level down only. Children are walked by index with the size read
    // anew, so the loop survives a tick that changes the list.
    Window.TickChildren(Time);
    for (size_t I = 0; I < Window.Children.size(); ++I) {
        auto* Nested = dynamic_cast<TZorForm*>(Window.Children[I]);
        if (Nested && Nested->Visible)
            Nested->TickChildren(Time);
    }
}

} // namespace

// ---- the stack of shown windows ----

TZorForm* TZorInterfaceEngine::GetTopModal() const {
    return ModalList.empty() ? nullptr : ModalList.back();
}

bool TZorInterfaceEngine::IsInModalList(const std::string& Name) const {
    return std::any_of(ModalList.begin(), ModalList.end(),
                       [&Name](const TZorForm* Window) { return Window && Window->Name() == Name; });
}

// Differs from IsInModalList in that a missing window is reported as an error, for callers that
// expect it to be shown.
bool TZorInterfaceEngine::CheckInModalList(const std::string& Name) const {
    if (IsInModalList(Name))
        return true;
    if (LogEngine)
        LogEngine->AddError("Exception error in [TZorInterfaceEngine.HideModal] [Name:" + Name + "] " +
                            "not present in ModalList!");
    return false;
}

void TZorInterfaceEngine::ShowModal(const std::string& Name) {
    Guarded("Exception error in [TZorInterfaceEngine.ShowModal]", [&] {
        // A window already on the stack stays at its place; it is not raised to the top.
        if (IsInModalList(Name))
            return;
        TZorObject* Object = GetObjectByName(Name);
        if (!Object)
            return;
        auto* Window = dynamic_cast<TZorForm*>(Object);
        if (!Window) {
            // Only windows are stacked: whatever reads the stack may rely on that.
            if (LogEngine)
                LogEngine->AddWarning("TZorInterfaceEngine.ShowModal(" + Name +
                                      ") - Object is not a window!");
            return;
        }
        // The window below no longer receives the pointer: nothing of it stays lit.
        if (!ModalList.empty())
            ModalList.back()->PointerLeft();
        // Pushed before it is made visible, so that code reached through SetVisible already finds
        // it as the top window.
        ModalList.push_back(Window);
        Window->SetVisible(true);
    });
}

void TZorInterfaceEngine::HideModal(const std::string& Name) {
    Guarded("Exception error in [TZorInterfaceEngine.HideModal]", [&] {
        // An empty stack is an ordinary case and passes quietly; a name missing from a filled
        // stack is logged.
        if (ModalList.empty() || !CheckInModalList(Name))
            return;
        // Everything above the named window is hidden with it, top first. With A, B, C on the
        // stack, hiding B removes C and B and leaves A.
        while (!ModalList.empty()) {
            TZorForm* Top = ModalList.back();
            // Compared before SetVisible, because the window may be gone once that call returns.
            const bool Named = Top->Name() == Name;
            Top->SetVisible(false);
            // The window may have left the stack meanwhile.
            if (!ModalList.empty() && ModalList.back() == Top)
                ModalList.pop_back();
            if (Named)
                break;
        }
    });
}

void TZorInterfaceEngine::HideTopModal() {
    if (!ModalList.empty())
        HideModal(ModalList.back()->Name());
}

void TZorInterfaceEngine::HideModalList() {
    // The front entry is the lowest window, so hiding it takes the whole stack along.
    if (!ModalList.empty())
        HideModal(ModalList.front()->Name());
}

void TZorInterfaceEngine::ChangeModal(const std::string& HideName, const std::string& ShowName) {
    Guarded("Exception error in [TZorInterfaceEngine.ChangeModal]", [&] {
        if (!CheckInModalList(HideName))
            return;
        // The height shows whether hiding really shortened the stack. With A and B shown, hiding B
        // leaves 1 of 2 and the new window follows; if another window was shown in the meantime
        // and the height is 2 again, nothing is added.
        const size_t Height = ModalList.size();
        while (!ModalList.empty() && ModalList.back()->Name() != HideName)
            HideTopModal();
        HideTopModal();
        if (ModalList.size() >= Height)
            return;
        // Checked only when the stack is empty, since a wrong name would then leave no window to
        // take input. With windows left underneath, ShowModal just ignores an unknown name.
        if (ModalList.empty() && !GetObjectByName(ShowName))
            throw std::runtime_error("No window to show");
        ShowModal(ShowName);
    });
}

void TZorInterfaceEngine::ChangeTopModal(const std::string& ShowName) {
    if (!ModalList.empty())
        ChangeModal(ModalList.back()->Name(), ShowName);
}

void TZorInterfaceEngine::SetEffectForm(TZorForm* Window, bool Opening) {
    if (!Window) {
        EffectForm = nullptr;
        return;
    }
    // A window with neither effect pending is ignored, and the current effect window stays in its
    // slot.
    if (!Window->ClosingPending && !Window->OpeningPending)
        return;
    EffectForm = Window;
    // Both marks are reset together: Tick and DrawInterface each skip the effect once their mark
    // is set, so a leftover one would suppress the new effect.
    EffectTickDone = false;
    EffectDrawDone = false;
    EffectOpening = Opening;
}

// ---- input ----

void TZorInterfaceEngine::KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) {
    Guarded("Exception error in [TZorInterfaceEngine.KeyDown]", [&] {
        // With no window shown the queue is not run either; scripts wait until an event finds a
        // window.
        if (ModalList.empty())
            return;
        ModalList.back()->KeyDown(Sender, Key, Shift);
        RunScripts();
    });
}

void TZorInterfaceEngine::KeyPress(TSender Sender, char& Key) {
    Guarded("Exception error in [TZorInterfaceEngine.KeyPress]", [&] {
        if (ModalList.empty())
            return;
        ModalList.back()->KeyPress(Sender, Key);
        RunScripts();
    });
}

void TZorInterfaceEngine::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                    int32_t Y) {
    Guarded("Exception error in [TZorInterfaceEngine.MouseDown]", [&] {
        if (ModalList.empty())
            return;
        TZorForm* Top = ModalList.back();
        // Pointer events are withheld while the window is hidden or still opening, but queued
        // scripts run all the same. Keys and the wheel are not held back this way.
        if (Top->Visible && !Top->OpeningRunning)
            Top->MouseDown(Sender, Button, Shift, X, Y);
        RunScripts();
    });
}

void TZorInterfaceEngine::MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) {
    Guarded("Exception error in [TZorInterfaceEngine.MouseMove]", [&] {
        if (ModalList.empty())
            return;
        TZorForm* Top = ModalList.back();
        if (Top->Visible && !Top->OpeningRunning)
            Top->MouseMove(Sender, Shift, X, Y);
        RunScripts();
    });
}

void TZorInterfaceEngine::MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                  int32_t Y) {
    Guarded("Exception error in [TZorInterfaceEngine.MouseUp]", [&] {
        if (ModalList.empty())
            return;
        TZorForm* Top = ModalList.back();
        if (Top->Visible && !Top->OpeningRunning)
            Top->MouseUp(Sender, Button, Shift, X, Y);
        RunScripts();
    });
}

void TZorInterfaceEngine::MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                                     bool& Handled) {
    Guarded("Exception error in [TZorInterfaceEngine.MouseWheel]", [&] {
        if (ModalList.empty())
            return;
        ModalList.back()->MouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
        RunScripts();
    });
}

// ---- ticking and drawing ----

void TZorInterfaceEngine::Tick(int32_t Time) {
    if (EffectForm && !EffectTickDone) {
        EffectForm->EffectTick(Time);
        // The slot is tested again after each call, because the effect or a child's tick may clear
        // it through SetEffectForm.
        if (EffectForm) {
            TickWindow(*EffectForm, Time);
            if (EffectForm)
                EffectTickDone = EffectOpening ? !EffectForm->OpeningRunning : !EffectForm->ClosingRunning;
        }
    }
    for (size_t I = 0; I < ModalList.size(); ++I) {
        TZorForm* Window = ModalList[I];
        if (!Window->Visible)
            continue;
        Window->EffectTick(Time);
        // The effect may have removed the window from the stack. Its children are ticked only if
        // it still stands at the same place.
        if (I < ModalList.size() && ModalList[I] == Window)
            TickWindow(*Window, Time);
    }
}

namespace {

// A window whose drawing starts with its own picture, whole and opaque, may keep its
// finished picture from one frame to the next.
void DrawWindow(IZorGraphic* Drawing, TZorForm& Window) {
    if (!Drawing || Window.OpeningRunning || Window.ClosingRunning || Window.Picture.empty() ||
        Window.PictureAlpha != 255) {
        Window.Draw("");
        return;
    }
    // BeginKept and EndKept must pair up even when drawing fails, hence the handler that closes
    // and passes the failure on.
    Drawing->BeginKept(&Window);
    try {
        Window.Draw("");
    } catch (...) {
        Drawing->EndKept();
        throw;
    }
    Drawing->EndKept();
}

} // namespace

void TZorInterfaceEngine::DrawInterface() {
    for (size_t I = 0; I < ModalList.size(); ++I) {
        TZorForm* Window = ModalList[I];
        if (!Window->Visible)
            continue;
        const TZorForm* Above = I + 1 < ModalList.size() ? ModalList[I + 1] : nullptr;
        // Only the direct neighbour above is asked. The ordinary branch also needs Ticked, so a
        // window is not drawn in full before its first tick.
        if (Above && Above->UseOpaqueRect)
            Window->DrawOutsideOpaqueRects();
        else if (Window->Ticked)
            DrawWindow(Graphic.get(), *Window);
    }
    // Drawn after the stack, so the effect window lies over all others.
    if (EffectForm && !EffectDrawDone && !EffectTickDone &&
        (EffectForm->OpeningRunning || EffectForm->ClosingRunning)) {
        EffectForm->Draw("");
        if (EffectForm)
            EffectDrawDone = EffectOpening ? !EffectForm->OpeningRunning : !EffectForm->ClosingRunning;
    }
}

void TZorInterfaceEngine::BeginCover() {
    IZorGraphic* Drawing = Graphic.get();
    if (!Drawing)
        return;
    // Only a window that DrawInterface will draw through TZorForm::Draw as it stands, its
    // picture first, whole, without alpha or tint.
    TRect Best;
    int64_t BestArea = 0;
    for (size_t I = 0; I < ModalList.size(); ++I) {
        const TZorForm* Window = ModalList[I];
        const TZorForm* Above = I + 1 < ModalList.size() ? ModalList[I + 1] : nullptr;
        // These conditions mirror those of DrawInterface and DrawWindow and must change with them,
        // or the cover could claim an area that is not painted. The exact type is demanded because
        // a derived window may draw differently.
        if (!Window->Visible || !Window->Ticked || (Above && Above->UseOpaqueRect) ||
            typeid(*Window) != typeid(TZorForm) || Window->OpeningRunning || Window->ClosingRunning ||
            Window->Picture.empty() || Window->PictureAlpha != 255)
            continue;
        // The positions are added in 64 bits, so the sum itself cannot overflow before Wrap
        // narrows it.
        const TRect Cover =
            Drawing->OpaqueCover(Window->Picture, Wrap(int64_t{Window->AbsX} + Window->PictureX),
                                 Wrap(int64_t{Window->AbsY} + Window->PictureY), "");
        // Computed in 64 bits: 50000 by 50000 is 2500000000, more than a signed 32-bit number
        // holds.
        const int64_t Area = int64_t{Cover.Right - Cover.Left} * (Cover.Bottom - Cover.Top);
        // Empty or inverted rectangles are passed over, and on equal areas the lower window is
        // kept.
        if (Cover.Right > Cover.Left && Cover.Bottom > Cover.Top && Area > BestArea) {
            BestArea = Area;
            Best = Cover;
        }
    }
    Drawing->SetCover("", Best);
}

void TZorInterfaceEngine::EndCover() {
    // The empty rectangle withdraws the cover set by BeginCover.
    if (Graphic)
        Graphic->SetCover("", {});
}

/*
 * Keeps the engine's window bookkeeping consistent while objects are freed, the screen changes
 * size or derived lists are rebuilt. Objects is the owning list; FormsList, ModalList, EffectForm,
 * ScriptSender and each window's Children and FocusList hold plain pointers into it, so the Forget
 * methods must clear these before an object's memory goes. A named deletion first detaches the
 * object from its window, then frees it, then repairs sibling controls and labels. A size change
 * runs from UpdateScreenSize through ResizeScreen to a refresh of the windows and the remaking of
 * their surfaces.
 */
#include "engine/interface/ZorInterfaceEngine.h"

#include "engine/core/ZorInterfaces.h"
#include "engine/interface/ZorInterfaceUtils.h"

#include <algorithm>

using namespace ZorInterfaceUtils;

// ---- the forms tree ----

TListForm* TListForm::AddForm(TZorForm* Window) {
    // The returned pointer stays valid when Forms grows, because the vector moves the owning
    // pointers and not the entries. A window added twice gets two entries.
    return Forms.emplace_back(std::make_unique<TListForm>(Window)).get();
}

// Searches only what is nested below this entry; the entry's own Form is not compared, so the
// caller tests that first. Window serves as an address and is not dereferenced.
TListForm* TListForm::FindForm(const TZorForm* Window) {
    for (const std::unique_ptr<TListForm>& Entry : Forms) {
        if (Entry->Form == Window)
            return Entry.get();
        if (TListForm* Nested = Entry->FindForm(Window))
            return Nested;
    }
    return nullptr;
}

TListForm* TFormsList::AddForm(TZorForm* Window) {
    return Forms.emplace_back(std::make_unique<TListForm>(Window)).get();
}

// Reaches nested pages at any depth through the entry's own FindForm, and gives null when the
// window has no entry.
TListForm* TFormsList::FindForm(const TZorForm* Window) {
    for (const std::unique_ptr<TListForm>& Entry : Forms) {
        if (Entry->Form == Window)
            return Entry.get();
        if (TListForm* Nested = Entry->FindForm(Window))
            return Nested;
    }
    return nullptr;
}

namespace {
// Matches are erased with their whole subtree before the recursion, which therefore visits only
// surviving entries. Duplicates on one level go together.
void RemoveEntries(std::vector<std::unique_ptr<TListForm>>& Entries, const TZorForm* Window) {
    std::erase_if(Entries,
                  [Window](const std::unique_ptr<TListForm>& Entry) { return Entry->Form == Window; });
    for (const std::unique_ptr<TListForm>& Entry : Entries)
        RemoveEntries(Entry->Forms, Window);
}
} // namespace

void TFormsList::Remove(const TZorForm* Window) {
    RemoveEntries(Forms, Window);
}

// ---- TZorInterfaceEngine ----

void TZorInterfaceEngine::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorEngine>();
    Table.Add("ScreenWidth", &TZorInterfaceEngine::ScreenWidth);
    Table.Add("ScreenHeight", &TZorInterfaceEngine::ScreenHeight);
}

// ModProps and ScriptQueue exist from here on, which lets Clear use them without a null test.
TZorInterfaceEngine::TZorInterfaceEngine()
    : ModProps(std::make_unique<TZorXMLTag>()), ScriptQueue(std::make_unique<TZorXMLTag>()),
      Document(std::make_unique<TZorParser>()) {}

// Objects call the Forget methods as they die, and those use ModalList and FormsList. Left to the
// base destructor, the objects would outlive these members, so they are freed here first.
TZorInterfaceEngine::~TZorInterfaceEngine() {
    try {
        Clear();
    } catch (...) {
        // A destructor cannot pass a failure on; the objects are freed all the same.
    }
}

void TZorInterfaceEngine::Clear() {
    Guarded("Exception error in [TZorInterfaceEngine.Clear]", [&] {
        // Must come first: dying windows still take themselves out of ModalList and FormsList, and
        // whatever remains in the stack is dropped afterwards.
        TZorEngine::Clear();
        ScriptQueue->ClearTags();
        ModProps->ClearTags();
        ModalList.clear();
    });
}

void TZorInterfaceEngine::ForgetObject(const TZorObject* Object) {
    if (ScriptSender == Object)
        ScriptSender = nullptr;
    // Every window is checked, not just the object's Parent, so a stale Children entry cannot
    // survive elsewhere.
    for (const std::unique_ptr<TZorObject>& Item : Objects)
        if (auto* Window = dynamic_cast<TZorForm*>(Item.get()))
            std::erase(Window->Children, Object);
}

void TZorInterfaceEngine::ForgetForm(const TZorForm* Window) {
    std::erase(ModalList, Window);
    if (EffectForm == Window)
        EffectForm = nullptr;
    FormsList.Remove(Window);
}

// Removal goes through the window's own RemoveFocused, by index, instead of erasing from FocusList
// directly. At most one entry per window is removed in a call.
void TZorInterfaceEngine::ForgetFocused(const TZorFocusedObject* Control) {
    for (const std::unique_ptr<TZorObject>& Item : Objects) {
        auto* Window = dynamic_cast<TZorForm*>(Item.get());
        if (!Window)
            continue;
        const auto Found = std::find(Window->FocusList.begin(), Window->FocusList.end(), Control);
        if (Found != Window->FocusList.end())
            Window->RemoveFocused(static_cast<int32_t>(Found - Window->FocusList.begin()));
    }
}

// Object may already be freed when this is called, so it is only compared by address. The loop
// ends right after the deletion, since that changes Objects.
void TZorInterfaceEngine::FreeObject(const TZorObject* Object) {
    for (size_t I = 0; I < Objects.size(); ++I)
        if (Objects[I].get() == Object) {
            TZorEngine::DeleteObject(static_cast<int>(I));
            return;
        }
}

void TZorInterfaceEngine::DeleteObject(const std::string& Name) {
    Guarded("Exception error in [TZorInterfaceEngine.DeleteObject]", [&] {
        TZorObject* Object = GetObjectByName(Name);
        if (!Object)
            return;
        auto* Window = dynamic_cast<TZorForm*>(Object);
        auto* Label = dynamic_cast<TZorLabel*>(Object);
        TZorForm* ParentWindow = dynamic_cast<TZorForm*>(Object->Parent);
        // Names are kept instead of pointers, because the destinations are looked up afresh once
        // the deletion and rebuild are over.
        std::vector<std::string> DestinationNames;
        if (Label)
            for (const TZorLabel* Destination : Label->Destinations)
                DestinationNames.push_back(Destination->Name());

        if (ParentWindow) {
            ParentWindow->RemoveChild(Name);
        } else {
            // Only the top window is hidden through HideModal; one lower in the stack leaves it
            // through ForgetForm when it is destroyed.
            if (Window && GetTopModal() == Window)
                HideModal(Name);
            if (Window)
                Window->DeleteAllChildren();
        }
        // Gone already when the window listed it; a child the window did not list, and an
        // object whose parent is no window, are freed here.
        FreeObject(Object);

        // Windows, and labels that feed no other label, need no repair, so their parent's children
        // are not rebuilt either.
        if (Window || (Label && DestinationNames.empty()))
            return;
        if (ParentWindow)
            ParentWindow->RebuildChildren();
        // Each destination still found is given its own SourcesList again now that the deleted
        // label is gone; one that no longer exists is skipped.
        for (const std::string& DestinationName : DestinationNames)
            if (auto* Destination = dynamic_cast<TZorLabel*>(GetObjectByName(DestinationName)))
                Destination->SetSourceName(Destination->SourcesList);
    });
}

// ---- lists and geometry ----

std::string TZorInterfaceEngine::GetPictureList() const {
    return Guarded("Exception error in [TZorInterfaceEngine.GetPictureList]", [&] {
        std::vector<std::string> Lines;
        for (const std::unique_ptr<TZorObject>& Object : Objects)
            if (const auto* Window = dynamic_cast<const TZorForm*>(Object.get()))
                for (std::string& Line : SplitLines(Window->GetPictureList()))
                    Lines.push_back(std::move(Line));
        // Lines of all windows are pooled first, so the reduction works across windows and not
        // within each one.
        return ReduceLines(Lines);
    });
}

std::string TZorInterfaceEngine::GetFontList() const {
    return Guarded("Exception error in [TZorInterfaceEngine.GetFontList]", [&] {
        std::vector<std::string> Lines;
        for (const std::unique_ptr<TZorObject>& Object : Objects)
            if (const auto* Window = dynamic_cast<const TZorForm*>(Object.get()))
                for (std::string& Line : SplitLines(Window->GetChildrenFontList()))
                    Lines.push_back(std::move(Line));
        return ReduceLines(Lines);
    });
}

void TZorInterfaceEngine::RefreshForms() {
    Guarded("Exception error in [TZorInterfaceEngine.RefreshForms]", [&] {
        // Unlike the other walks, this takes plain TZorForm objects only and passes over derived
        // classes such as tab pages. Indexing stays valid even if a refresh makes Objects grow.
        for (size_t I = 0; I < Objects.size(); ++I)
            if (IsExactly<TZorForm>(Objects[I].get()))
                static_cast<TZorForm*>(Objects[I].get())->Refresh();
    });
}

void TZorInterfaceEngine::ResizeScreen() {
    Guarded("Exception error in [TZorInterfaceEngine.ResizeScreen]", [&] {
        // Surfaces take their size from each window's Width and Height, so the windows are
        // refreshed before the surfaces are compared and made.
        RefreshForms();
        CreateFormSurfaces();
    });
}

void TZorInterfaceEngine::UpdateScreenSize() {
    Guarded("Exception error in [TZorInterfaceEngine.UpdateScreenSize]", [&] {
        if (!Graphic)
            return;
        // Starting from the current size means that a call which leaves W and H untouched counts
        // as no change.
        int32_t W = ScreenWidth;
        int32_t H = ScreenHeight;
        Graphic->GetScreenSize(W, H);
        const bool Changed = W != ScreenWidth || H != ScreenHeight;
        // Stored before ResizeScreen, so everything run from there reads the new size.
        ScreenWidth = W;
        ScreenHeight = H;
        if (Changed)
            ResizeScreen();
    });
}

void TZorInterfaceEngine::CreateFormSurfaces() {
    Guarded("Exception error in [TZorInterfaceEngine.CreateFormSurfaces]", [&] {
        if (!Graphic)
            return;
        for (const std::unique_ptr<TZorObject>& Object : Objects) {
            const auto* Window = dynamic_cast<const TZorForm*>(Object.get());
            if (!Window || Window->OpeningEffectName.empty() || Window->Width <= 0 || Window->Height <= 0)
                continue;
            const TPoint Size{Window->Width, Window->Height};
            // With 800x600 recorded, a window still 800x600 is skipped, while one now 1024x768
            // gets a new surface under the same name.
            const auto Made = FormSurfaces.find(Window->SurfaceName());
            if (Made != FormSurfaces.end() && Made->second == Size)
                continue;
            Graphic->CreateSurface(Window->SurfaceName(), Window->Width, Window->Height,
                                   Window->SurfaceName(), 0, true, 0);
            // Recorded only after CreateSurface returns; if that throws, the next call tries
            // again.
            FormSurfaces[Window->SurfaceName()] = Size;
        }
    });
}

void TZorInterfaceEngine::RebuildFormChildren() {
    Guarded("Exception error in [TZorInterfaceEngine.RebuildFormChildren]", [&] {
        for (size_t I = 0; I < Objects.size(); ++I)
            if (auto* Window = dynamic_cast<TZorForm*>(Objects[I].get()))
                Window->RebuildChildren();
    });
}

void TZorInterfaceEngine::BuildFocusLists() {
    Guarded("Exception error in [TZorInterfaceEngine.BuildFocusLists]", [&] {
        for (size_t I = 0; I < Objects.size(); ++I)
            if (auto* Window = dynamic_cast<TZorForm*>(Objects[I].get()))
                Window->BuildFocusList();
    });
}

void TZorInterfaceEngine::BuildFormsTree() {
    Guarded("Exception error in [TZorInterfaceEngine.BuildFormsTree]", [&] {
        FormsList.Clear();
        for (const std::unique_ptr<TZorObject>& Object : Objects) {
            auto* Window = dynamic_cast<TZorForm*>(Object.get());
            if (!Window)
                continue;
            // Every window except a tab page becomes a root, even when it has a parent window.
            if (!IsExactly<TZorTabForm>(Window)) {
                FormsList.AddForm(Window);
            } else if (auto* Owner = dynamic_cast<TZorForm*>(Window->Parent)) {
                // The owner must stand earlier in Objects than its tab page; a page whose owner
                // has no entry yet is left out of the tree.
                if (TListForm* Entry = FormsList.FindForm(Owner))
                    Entry->AddForm(Window);
            }
        }
    });
}

// One rectangle must contain R completely, shared edges included. With R spanning 0 to 100 across,
// opaque halves 0 to 50 and 50 to 100 do not count as cover, though together they fill it. An
// empty list gives false.
bool TZorInterfaceEngine::IsCoveredByOpaqueRect(const TRect& R) const {
    return std::any_of(OpaqueRects.begin(), OpaqueRects.end(), [&R](const TRect& O) {
        return R.Left >= O.Left && R.Top >= O.Top && O.Right >= R.Right && O.Bottom >= R.Bottom;
    });
}

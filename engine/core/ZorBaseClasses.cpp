/*
 * Keeps named objects in an owning array and creates them by class name through the global
 * ClassReg. InitializeZorBaseClasses must run before objects can be created by name. Objects are
 * then added, their properties set from text, and SetParents called last to turn the stored parent
 * names into pointers. The engine and parent pointers held by objects do not own anything, so
 * removal of a single object also clears the links that lead to it.
 */
#include "engine/core/ZorBaseClasses.h"

#include "engine/core/ZorLogEngine.h"

#include <algorithm>
#include <stdexcept>

// Null before InitializeZorBaseClasses and after FinalizeZorBaseClasses; creation by class name
// then gives -1 instead of failing.
TZorClassReg* ClassReg = nullptr;

namespace {

// Runs the body of an operation; any failure inside it is replaced by one whose
// message names the operation.
template <class TBody> auto Guarded(const std::string& Message, TBody&& Body) -> decltype(Body()) {
    try {
        return Body();
    } catch (...) {
        // The caught failure's own text is dropped. With nested guarded calls the outermost
        // message is the one that arrives: a duplicate name in AddObject surfaces as the AddObject
        // message, not as "Name already present".
        throw std::runtime_error(Message);
    }
}

std::unique_ptr<TZorObject> CreateObjectOf(const TClassInfo& Class) {
    std::unique_ptr<TPersistent> Made = Class.Create();
    auto* Object = dynamic_cast<TZorObject*>(Made.get());
    if (!Object)
        throw std::logic_error(Class.ClassName() + " cannot be created as a named object");
    // Ownership is given up only after the cast has succeeded; on the failing path Made still owns
    // the object and frees it.
    Made.release();
    return std::unique_ptr<TZorObject>(Object);
}

} // namespace

// ---- TZorObject ----

void TZorObject::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TPersistent>();
    Table.Add("ParentName", &TZorObject::ParentName);
    // Name is written through SetName, so a name set from text passes the same duplicate test as
    // one set in code. ParentName and Tag are written straight into their fields.
    Table.Add("Name", &TZorObject::Name, &TZorObject::SetName);
    Table.Add("Tag", &TZorObject::Tag);
}

void TZorObject::Assign(const TZorObject& Source) {
    Tag = Source.Tag;
    Engine = Source.Engine;
}

void TZorObject::SetName(const std::string& Value) {
    Guarded("Exception error in [TZorObject.SetName]", [&] {
        // This test must come before the search: an object already in the engine would otherwise
        // find itself under its own name and be refused.
        if (Value == FName)
            return;
        if (Engine && Engine->GetObjectIndexByName(Value) != -1)
            throw std::runtime_error("Name already present");
        FName = Value;
    });
}

// Looks the parent up anew by ParentName at each call. Changing ParentName alone leaves the Parent
// pointer as it was until this runs again.
void TZorObject::SetParent() {
    Guarded("Exception error in [TZorObject.SetParent]",
            [&] { Parent = Engine ? Engine->GetObjectByName(ParentName) : nullptr; });
}

// ---- TZorEngine ----

void TZorEngine::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TPersistent>();
}

TZorEngine::~TZorEngine() {
    try {
        // The class is named because virtual dispatch in a destructor does not reach a
        // descendant's Clear; a descendant with extra clean-up must do it in its own destructor.
        TZorEngine::Clear();
    } catch (...) {
        // A destructor cannot pass a failure on; the objects are freed all the same.
    }
}

// Takes ownership but sets neither the engine nor tests the name; an object that needs its engine
// must be given it by the caller.
int TZorEngine::AddObject(std::unique_ptr<TZorObject> Object) {
    return Guarded("Exception error in [TZorEngine.AddObject]", [&] {
        if (!Object)
            throw std::invalid_argument("No object");
        Objects.push_back(std::move(Object));
        return static_cast<int>(Objects.size()) - 1;
    });
}

int TZorEngine::AddObject(const std::string& ObjectName, const std::string& ParentName,
                          const std::string& ClassName) {
    return Guarded("Exception error in [TZorEngine.AddObject (ObjectName: \"" + ObjectName + "\") ]", [&] {
        const TClassInfo* Class = ClassReg ? ClassReg->GetClassByName(ClassName) : nullptr;
        if (!Class)
            return -1;
        // The object enters the array while still nameless, so the name search made by SetName
        // cannot mistake it for another holder of a non-empty ObjectName.
        TZorObject* Added = Objects.emplace_back(CreateObjectOf(*Class)).get();
        // The engine must be set before SetName, which skips the duplicate test for an object
        // without one.
        Added->SetEngine(this);
        Added->ParentName = ParentName;
        try {
            Added->SetName(ObjectName);
        } catch (...) {
            // A refused name leaves no nameless object behind.
            RemoveObject(Added);
            throw;
        }
        return static_cast<int>(Objects.size()) - 1;
    });
}

int TZorEngine::GetObjectIndexByName(const std::string& Name) const {
    return Guarded("Exception error in [TZorEngine.GetObjectIndexByName]", [&] {
        // A linear search in insertion order; if two objects share a name, the earlier one is
        // found.
        for (size_t I = 0; I < Objects.size(); ++I)
            if (Objects[I]->Name() == Name)
                return static_cast<int>(I);
        return -1;
    });
}

TZorObject* TZorEngine::GetObjectByName(const std::string& Name) const {
    return Guarded("Exception error in [TZorEngine.GetObjectByName]", [&]() -> TZorObject* {
        for (const std::unique_ptr<TZorObject>& Object : Objects)
            if (Object->Name() == Name)
                return Object.get();
        return nullptr;
    });
}

void TZorEngine::RemoveObject(const TZorObject* Object) {
    const auto Found =
        std::find_if(Objects.begin(), Objects.end(),
                     [Object](const std::unique_ptr<TZorObject>& Item) { return Item.get() == Object; });
    if (Found == Objects.end())
        return;
    // Taken out of the array first, so that nothing reaches it while it is destroyed.
    std::unique_ptr<TZorObject> Removed = std::move(*Found);
    // Closing the gap shifts later objects down by one, so indexes kept by callers go stale: after
    // removing index 1 of three objects, the former index 2 is index 1.
    Objects.erase(Found);
    // Removed stays alive through this loop and is destroyed on return, when no remaining object
    // of this engine names it as parent.
    for (const std::unique_ptr<TZorObject>& Item : Objects)
        if (Item->Parent == Removed.get())
            Item->Parent = nullptr;
}

void TZorEngine::DeleteObject(int Index) {
    Guarded("Exception error in [TZorEngine.DeleteObject]", [&] {
        if (Index >= 0 && Index < static_cast<int>(Objects.size()))
            RemoveObject(Objects[static_cast<size_t>(Index)].get());
    });
}

void TZorEngine::DeleteObject(const std::string& Name) {
    Guarded("Exception error in [TZorEngine.DeleteObject]", [&] {
        const int Index = GetObjectIndexByName(Name);
        if (Index != -1)
            RemoveObject(Objects[static_cast<size_t>(Index)].get());
    });
}

void TZorEngine::Clear() {
    Guarded("Exception error in [TZorEngine.Clear]", [&] {
        // The array is emptied before any object is destroyed, so a destructor that searches the
        // engine finds nothing instead of half-freed entries. The explicit loop fixes the order of
        // destruction to the order of insertion.
        TZorObjects Old = std::move(Objects);
        Objects.clear();
        for (std::unique_ptr<TZorObject>& Object : Old)
            Object.reset();
    });
}

// Meant to run once all objects are present, since a parent may stand later in the array than its
// child; a name not found at that moment leaves the parent null.
void TZorEngine::SetParents() {
    Guarded("Exception error in [TZorEngine.SetParents]", [&] {
        for (const std::unique_ptr<TZorObject>& Object : Objects)
            Object->SetParent();
    });
}

bool TZorEngine::SetObjectProperty(const std::string& ObjectName, const std::string& PropName,
                                   const std::string& Value) {
    return Guarded("Exception error in [TZorEngine.SetObjectProperty]", [&] {
        TZorObject* Object = GetObjectByName(ObjectName);
        if (!Object) {
            LogWarning("TZorEngine.SetObjectProperty " + ObjectName + " Not Found object");
            return false;
        }
        // Setting "Name" this way renames the object, and a name already taken raises a failure
        // instead of returning false.
        SetPropertyText(*Object, PropName, Value);
        return true;
    });
}

TVariant TZorEngine::GetObjectValue(const std::string& ObjectName, const std::string& PropName) const {
    return Guarded("Exception error in [TZorEngine.GetObjectValue]", [&] {
        const TZorObject* Object = GetObjectByName(ObjectName);
        return Object ? GetPropertyValue(*Object, PropName) : TVariant();
    });
}

// ---- TZorClassReg ----

const TClassInfo* TZorClassReg::GetClassByName(const std::string& Name) const {
    return Guarded("Exception error in [TZorClassReg.GetClassByName]", [&]() -> const TClassInfo* {
        for (const TClassInfo* Class : Classes)
            if (Class->ClassName() == Name)
                return Class;
        return nullptr;
    });
}

void InitializeZorBaseClasses() {
    // A repeated call keeps the existing register, along with the classes other units have added
    // to it.
    if (ClassReg)
        return;
    ClassReg = new TZorClassReg;
    ClassReg->RegisterClass<TZorObject>();
}

void FinalizeZorBaseClasses() {
    delete ClassReg;
    // Resetting the pointer makes a second call harmless and lets InitializeZorBaseClasses build a
    // fresh register.
    ClassReg = nullptr;
}

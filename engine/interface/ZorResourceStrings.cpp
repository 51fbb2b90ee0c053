/*
 * Keeps a table of texts found by key, and enters the interface classes in the class registry.
 * SetAddString stores one "key~text" pair in Strings and records its place in KeyIndex, which
 * IndexOfKey reads back; the two must grow together, since an index is a position in Strings.
 * InitializeZorInterfaceClasses does nothing until ClassReg exists.
 */
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"

// ---- TZorResourceStrings ----

void TZorResourceStrings::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorObject>();
    Table.Add("AddString", &TZorResourceStrings::GetAddString, &TZorResourceStrings::SetAddString);
}

TZorResourceStrings::~TZorResourceStrings() {
    if (auto* Owner = dynamic_cast<TZorInterfaceEngine*>(GetEngine()))
        Owner->ForgetObject(this);
}

void TZorResourceStrings::SetAddString(const std::string& Value) {
    // Only the first tilde splits: "a~b~c" has the key "a" and the text "b~c". A value without a
    // tilde or with an empty key is ignored.
    const size_t Tilde = Value.find('~');
    if (Tilde == std::string::npos || Tilde == 0)
        return;
    std::string Key = Value.substr(0, Tilde);
    std::string Text = Value.substr(Tilde + 1);
    const int32_t Index = IndexOfKey(Key);
    if (Index >= 0) {
        Strings[static_cast<size_t>(Index)].Value = std::move(Text);
        return;
    }
    // The size before the push is the new entry's index, and Key must be read before it is moved.
    KeyIndex.Add(Key, static_cast<int32_t>(Strings.size()));
    Strings.push_back({std::move(Key), std::move(Text)});
}

std::string TZorResourceStrings::GetAddString() const {
    std::string Text;
    for (size_t I = 0; I < Strings.size(); ++I) {
        if (I > 0)
            Text += "\r\n";
        Text += Strings[I].Key + "~" + Strings[I].Value;
    }
    return Text;
}

int32_t TZorResourceStrings::IndexOfKey(const std::string& Key) const {
    int32_t Index = -1;
    if (Strings.empty() || !KeyIndex.Find(Key, Index))
        return -1;
    return Index;
}

// ---- registration ----

namespace {
template <class T> void RegisterOnce() {
    // A class already entered is skipped, so a repeated call does not register it twice.
    if (!ClassReg->GetClassByName(T::StaticClassName))
        ClassReg->RegisterClass<T>();
}
} // namespace

void InitializeZorInterfaceClasses() {
    if (!ClassReg)
        return;
    // The class names are those window files use; the widgets of the toolkit that are
    // built apart enter their own classes after these.
    RegisterOnce<TZorForm>();
    RegisterOnce<TZorTabForm>();
    RegisterOnce<TZorLabel>();
    RegisterOnce<TZorResourceStrings>();
    InitializeZorInputClasses();
    InitializeZorIndicatorClasses();
}

/*
 * Keeps the declared properties and a set of named states, where a state is an element of one XML
 * tree holding a copy of the property values. Properties come first, from templates or
 * AddProperty, and are then reached by name through a hash of positions. The live values sit in
 * the property objects, so they are written into the current state's element before another state
 * is selected or the tree is saved. A change of state stores the current index in the root element
 * and reads it back, which also reloads the live values. Public operations report trouble to the
 * log instead of raising.
 */
#include "engine/core/ZorPropertyHolder.h"

#include "engine/core/FileFolder.h"
#include "engine/core/ZorGuarded.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorScrambler.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

std::string IntText(int64_t Value) {
    return std::to_string(Value);
}

// Adapts a body without a result to Guarded, which works with a value: the inner lambda returns a
// dummy 0 that is dropped. Being noexcept, it would end the program if an exception got past
// Guarded.
template <class TName, class TBody> void GuardedVoid(TName LogName, TBody Body) noexcept {
    Guarded(0, LogName, [&Body] {
        Body();
        return 0;
    });
}

// Builds the prefix of log messages: operation "GetInteger" with arguments "Speed, 0" gives
// "TZorPropertyHolder.GetInteger (Speed, 0)".
std::string Quoted(const char* Operation, const std::string& Arguments) {
    return std::string("TZorPropertyHolder.") + Operation + " (" + Arguments + ")";
}

// The type code of a template's "Type" text (compared with regard to case), or -1.
int32_t TypeCodeOf(const std::string& TypeName) {
    // The position in this table is the type code, so the order must match the pt constants that
    // CreateProperty switches on: "FLOAT" gives 1, "STRING_ARRAY" gives 5. A new type needs an
    // entry here, a higher loop limit and a case in CreateProperty.
    static const char* const Names[] = {"INTEGER",       "FLOAT",       "STRING",
                                        "INTEGER_ARRAY", "FLOAT_ARRAY", "STRING_ARRAY"};
    for (int32_t Code = 0; Code < 6; ++Code) {
        if (TypeName == Names[Code]) {
            return Code;
        }
    }
    return -1;
}

// An unknown code gives null, not an exception; AddProperty turns that into a warning and declares
// nothing.
std::unique_ptr<TZorProperty> CreateProperty(int32_t PropType) {
    switch (PropType) {
    case ptInteger:
        return std::make_unique<TZorIntProperty>();
    case ptFloat:
        return std::make_unique<TZorFloatProperty>();
    case ptString:
        return std::make_unique<TZorStringProperty>();
    case ptIntegerArray:
        return std::make_unique<TZorIntArrayProperty>();
    case ptFloatArray:
        return std::make_unique<TZorFloatArrayProperty>();
    case ptStringArray:
        return std::make_unique<TZorStringArrayProperty>();
    default:
        return nullptr;
    }
}

// Reads the bytes as an XML document; bytes that hold nothing to read leave the
// document without elements.
void ParseDocument(const std::string& Bytes, TZorParser& Document) {
    TMemoryStream Stream(Bytes);
    // Only parser errors are swallowed, and the caller then notices the empty document by its null
    // root. ReadStatesFile does its own parsing because there a parser error must reject the file.
    try {
        Document.LoadFromStream(Stream);
    } catch (const EZorParserError&) {
    }
}

// True when the text ends with the document element's end: a file cut short lacks it.
bool EndsTheDocument(const std::string& Text, const TZorXMLTag& Root) {
    size_t End = Text.size();
    // Trailing blanks and control characters are skipped, so a final line break does not count as
    // a cut. The cast to unsigned matters: where char is signed, bytes from 128 up would be
    // negative and be trimmed as blanks.
    while (End > 0 && (static_cast<unsigned char>(Text[End - 1]) <= ' ')) {
        --End;
    }
    const std::string_view Body(Text.data(), End);
    const std::string Close = "</" + Root.Name + ">";
    // The size is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the closing tag.
    const bool Closed = Body.size() >= Close.size() && Body.substr(Body.size() - Close.size()) == Close;
    // The short form counts only for a root without children. A file cut just after a self-closed
    // child ends in the same two characters, and the child in the tree is what tells the two
    // apart.
    const bool SelfClosed = Root.Tags.empty() && Body.size() >= 2 && Body.substr(Body.size() - 2) == "/>";
    return Closed || SelfClosed;
}

// Used with the same key both for reading and for writing, so a saved file can be read back only
// if a second pass restores the bytes of the first.
std::string Scrambled(const std::string& Bytes, const std::string& Key) {
    TMemoryStream Source(Bytes);
    TMemoryStream Dest;
    ScrambleStream(Source, Dest, Key);
    return Dest.Bytes();
}

} // namespace

// The parser exists from the start and is later replaced only by another one, so States is not
// null; a holder without states shows as a null DocumentElement instead.
TZorPropertyHolder::TZorPropertyHolder() : States(std::make_unique<TZorParser>()) {}

TZorXMLTag* TZorPropertyHolder::DocumentElement() const {
    return States->GetTag(0);
}

// False also when there is no document. The sign is tested before the cast, since -1, the value
// for no current state, would become a huge unsigned number.
bool TZorPropertyHolder::ValidStateIndex(int32_t Index) const {
    const TZorXMLTag* Root = DocumentElement();
    return Root != nullptr && Index >= 0 && static_cast<size_t>(Index) < Root->Tags.size();
}

// --- Declaration and defaults ------------------------------------------------------

void TZorPropertyHolder::AddProperty(const std::string& Name, int32_t PropType,
                                     const std::string& DefaultText) {
    // The log name is a lambda, so the text is put together only when a message needs it.
    const auto LogName = [&] {
        return Quoted("AddProperty", Name + ", " + IntText(PropType) + ", " + DefaultText);
    };
    GuardedVoid(LogName, [&] {
        // The elements of existing states were written from the present property list, so the list
        // is closed while there are states. StatesCount is refreshed by LoadCurrentState and drops
        // to 0 again when the last state is deleted.
        if (StatesCount > 0) {
            LogWarning(LogName() + " Unable to add property because states count greater then zero");
            return;
        }
        if (IndexOfProperty(Name) >= 0) {
            LogWarning(LogName() + " Unable to add property because propery with such name already exists");
            return;
        }
        std::unique_ptr<TZorProperty> Property = CreateProperty(PropType);
        if (!Property) {
            LogWarning(LogName() + " PropType not correct");
            return;
        }
        Property->Name = Name;
        Property->SetDefaultValueByString(DefaultText);
        Properties.push_back(std::move(Property));
        // The hash keeps the position in Properties, 0 for the first one declared. It is added
        // after push_back, hence the minus one, and it stays right only as long as Properties is
        // not reordered or shortened.
        PropertiesHash.Add(Name, static_cast<int32_t>(Properties.size() - 1));
        ++PropertiesCount;
    });
}

// Gives -1 for an unknown name, which callers must test before they cast the result to an index.
int32_t TZorPropertyHolder::IndexOfProperty(const std::string& Name) const {
    int32_t Index = -1;
    return PropertiesHash.Find(Name, Index) ? Index : -1;
}

void TZorPropertyHolder::DeclareFromTemplate(const TZorParser& Template, const std::string& TagIsNilWarning,
                                             const std::string& MissingDefaultsWarning) {
    const TZorXMLTag* Root = Template.GetTag(0);
    if (Root == nullptr) {
        LogWarning(TagIsNilWarning);
        return;
    }
    // Children of the root that lack "Type" or "Name", or have an unknown type, are passed over
    // silently, so one odd entry does not stop the rest. Duplicate names are left to AddProperty,
    // which keeps the first.
    for (const auto& Child : Root->Tags) {
        const TZorParserAttribute* Type = Child->FindAttribute("Type");
        const TZorParserAttribute* Name = Child->FindAttribute("Name");
        if (Type == nullptr || Name == nullptr) {
            continue;
        }
        const int32_t Code = TypeCodeOf(Type->Value);
        if (Code < 0) {
            continue;
        }
        const TZorParserAttribute* Default = Child->FindAttribute("Default");
        std::string DefaultText = Default != nullptr ? Default->Value : std::string();
        if (Code == ptStringArray) {
            // The children of "DefaultValues", whatever their names, are the default
            // elements, appended line by line to the "Default" text.
            if (const TZorXMLTag* Values = Child->FindTag("DefaultValues")) {
                // With no "Default" text, the elements "a" and "b" give "a\r\nb\r\n", the same
                // line form that SetPropByTag builds for stored values.
                for (const auto& Value : Values->Tags) {
                    DefaultText += Value->Value;
                    DefaultText += "\r\n";
                }
            } else if (!MissingDefaultsWarning.empty()) {
                LogWarning(MissingDefaultsWarning);
            }
        }
        AddProperty(Name->Value, Code, DefaultText);
    }
}

bool TZorPropertyHolder::SetByTemplateFromFile(const std::string& FileName) {
    const std::string LogName = "TZorPropertyHolder.SetByTemplateFromFile (" + FileName + ")";
    return Guarded(
        false, [&] { return LogName; },
        [&] {
            // False is returned for a file that is not there. Once it is read, the result is true
            // whatever number of properties the template declares.
            if (!FileExists(FileName)) {
                LogWarning(LogName + " File not Exist");
                return false;
            }
            const std::optional<std::string> Read = ReadWholeFile(FileName);
            if (!Read) {
                LogWarning(LogName + "File not correct");
            }
            std::string Bytes = Read.value_or(std::string());
            if (!ScrambleKey.empty()) {
                Bytes = Scrambled(Bytes, ScrambleKey);
            }
            // The parser is local: DeclareFromTemplate passes names and defaults on to
            // AddProperty, and the template tree is gone after the call. The states are not
            // touched.
            TZorParser Template;
            ParseDocument(Bytes, Template);
            DeclareFromTemplate(Template, LogName + " Tag is nil", LogName + " Not default value!");
            return true;
        });
}

void TZorPropertyHolder::SetByTemplateFromFileFolder(TFileFolder& Folder, const std::string& FileName) {
    const std::string LogName = "TZorPropertyHolder.SetByTemplateFromFileFolder (.., " + FileName + ")";
    GuardedVoid([&] { return LogName; },
                [&] {
                    // The entry is looked up before it is fetched, so an absent name ends in the
                    // warning below without a call to GetFile.
                    const TMemoryStream* Entry =
                        Folder.IndexOf(FileName) == -1 ? nullptr : Folder.GetFile(FileName);
                    if (Entry == nullptr) {
                        LogWarning(LogName + " File not found");
                        return;
                    }
                    // The archive keeps its stream; the template is read from a copy of the bytes.
                    const std::string Bytes = Entry->Bytes();
                    TZorParser Template;
                    // The archive's bytes are parsed as they are; ScrambleKey plays no part on
                    // this path.
                    ParseDocument(Bytes, Template);
                    DeclareFromTemplate(Template, LogName + " Tag is nil", std::string());
                });
}

// Resets the live values only. The element of the current state keeps its old values until the
// next SaveCurrentState.
void TZorPropertyHolder::SetDefault() {
    GuardedVoid([] { return std::string("TZorPropertyHolder.SetDefault"); },
                [&] {
                    for (const auto& Property : Properties) {
                        Property->SetDefault();
                    }
                });
}

// --- Values by name ------------------------------------------------------------------

void TZorPropertyHolder::SetInteger(const std::string& Name, int32_t Value, int32_t Index) {
    const auto LogName = [&] {
        return Quoted("SetInteger", Name + ", " + IntText(Value) + ", " + IntText(Index));
    };
    GuardedVoid(LogName, [&] {
        const int32_t I = IndexOfProperty(Name);
        if (I < 0) {
            LogWarning(LogName() + " Propery not found");
            return;
        }
        // Changes the live value, not the state's element. A property of another type ignores the
        // call without a message.
        Properties[static_cast<size_t>(I)]->SetInteger(Value, Index);
    });
}

// The result is -1 for an unknown name, so a caller can't tell that from a stored -1 except by the
// log.
int32_t TZorPropertyHolder::GetInteger(const std::string& Name, int32_t Index) {
    const auto LogName = [&] { return Quoted("GetInteger", Name + ", " + IntText(Index)); };
    return Guarded(
        -1, LogName,
        [&] {
            const int32_t I = IndexOfProperty(Name);
            if (I < 0) {
                LogWarning(LogName() + " Propery not found");
                return -1;
            }
            return Properties[static_cast<size_t>(I)]->GetInteger(Index);
        },
        true);
}

void TZorPropertyHolder::GetIntegerArray(const std::string& Name, TIntegers& Values) {
    const auto LogName = [&] { return Quoted("GetIntegerArray", Name); };
    GuardedVoid(LogName, [&] {
        // Cleared before the lookup, so an unknown name gives an empty array and not the caller's
        // old contents.
        Values.clear();
        const int32_t I = IndexOfProperty(Name);
        if (I < 0) {
            LogWarning(LogName() + " Propery not found");
            return;
        }
        Values = Properties[static_cast<size_t>(I)]->GetIntegerArray();
    });
}

void TZorPropertyHolder::SetIntegerArray(const std::string& Name, const TIntegers& Values) {
    const auto LogName = [&] { return Quoted("SetIntegerArray", Name + ", ... "); };
    GuardedVoid(LogName, [&] {
        const int32_t I = IndexOfProperty(Name);
        if (I < 0) {
            LogWarning(LogName() + " Propery not found");
            return;
        }
        Properties[static_cast<size_t>(I)]->SetIntegerArray(Values);
    });
}

// --- States --------------------------------------------------------------------------

int32_t TZorPropertyHolder::FindStateByName(const std::string& Name) {
    return Guarded(
        -1, [&] { return Quoted("FindStateByName", Name); },
        [&] {
            const TZorXMLTag* Root = DocumentElement();
            if (Root == nullptr) {
                return -1;
            }
            for (size_t I = 0; I < Root->Tags.size(); ++I) {
                const TZorParserAttribute* StateName = Root->Tags[I]->FindAttribute("Name");
                if (StateName != nullptr && StateName->Value == Name) {
                    return static_cast<int32_t>(I);
                }
            }
            return -1;
        });
}

void TZorPropertyHolder::FindStateByIndex(int32_t Index, std::string& Name) {
    const auto LogName = [&] { return Quoted("FindStateByIndex", IntText(Index)); };
    GuardedVoid(LogName, [&] {
        // Cleared first, so a failed call leaves an empty name, as does a state without a "Name"
        // attribute.
        Name.clear();
        const TZorXMLTag* Root = DocumentElement();
        if (Root == nullptr) {
            LogWarning(LogName() + " Tag is nil");
            return;
        }
        if (!ValidStateIndex(Index)) {
            LogWarning(LogName() + " Index InCorrect");
            return;
        }
        if (const TZorParserAttribute* StateName = Root->GetTag(Index)->FindAttribute("Name")) {
            Name = StateName->Value;
        }
    });
}

void TZorPropertyHolder::AddState(const std::string& Name) {
    const auto LogName = [&] { return Quoted("AddState", Name); };
    GuardedVoid(LogName, [&] {
        if (FindStateByName(Name) >= 0) {
            LogWarning(LogName() + " StateName alredy exist");
            return;
        }
        // A holder without states (a new save folder) has nothing to save and no document
        // yet: its first state is the normal start, not a fault to report.
        if (ValidStateIndex(CurrentState)) {
            SaveCurrentState();
        }
        TZorXMLTag* Root = DocumentElement();
        if (Root == nullptr) {
            // The root is created on demand, and the pointer is taken anew because the earlier one
            // was null.
            States->AddTag("Root", "");
            Root = States->LastTag();
        }
        // The new state is appended first and becomes current only when none was, so
        // the current state keeps its values and the state it is.
        const bool HadCurrent = ValidStateIndex(CurrentState);
        Root->AddTag("State", "");
        TZorXMLTag* State = Root->LastTag();
        State->AddAttribute("Name", Name);
        // The new state starts from the default values, not from the live ones. With states 0 and
        // 1 and current 0, the new state gets index 2 and state 0 stays current.
        SaveDefaultPropertiesInTag(*State);
        if (!HadCurrent) {
            CurrentState = static_cast<int32_t>(Root->Tags.size() - 1);
        }
        // Stores the index and reloads, which also updates StatesCount; from the first state on,
        // AddProperty refuses new properties.
        SaveCurrentStateValueInStates();
    });
}

void TZorPropertyHolder::DeleteState(const std::string& Name) {
    const auto LogName = [&] { return Quoted("DeleteState", Name); };
    GuardedVoid(LogName, [&] {
        const int32_t I = FindStateByName(Name);
        if (I < 0) {
            LogWarning(LogName() + " StateName not found");
            return;
        }
        // The values of the current state are kept when another state goes; the
        // current state stays the same state, whose index may move down by one.
        if (I != CurrentState && ValidStateIndex(CurrentState)) {
            SaveCurrentState();
        }
        // With current 2, deleting state 0 gives 1, the same state at its new place. Deleting the
        // current state 2 also gives 1, so the state before it takes over. Deleting state 0 while
        // it is current gives -1, no current state.
        if (CurrentState >= I) {
            --CurrentState;
        }
        // The root can't be null here, because FindStateByName found a state in it.
        DocumentElement()->DeleteTag(I);
        SaveCurrentStateValueInStates();
    });
}

void TZorPropertyHolder::SelectStateByName(const std::string& Name) {
    const auto LogName = [&] { return Quoted("SelectStateByName", Name); };
    GuardedVoid(LogName, [&] {
        const int32_t I = FindStateByName(Name);
        if (I < 0) {
            LogWarning(LogName() + "StateName not found");
            return;
        }
        // The order matters: the live values belong to the old index, so they are saved before it
        // changes, and only then does the last call load the values of the new state.
        SaveCurrentState();
        CurrentState = I;
        SaveCurrentStateValueInStates();
    });
}

void TZorPropertyHolder::SelectStateByIndex(int32_t Index) {
    const auto LogName = [&] { return Quoted("SelectStateByIndex", IntText(Index)); };
    GuardedVoid(LogName, [&] {
        if (DocumentElement() == nullptr) {
            LogWarning(LogName() + " Tag is nil");
            return;
        }
        // Checked before anything is saved or changed, so a wrong index leaves the current state
        // and its values alone.
        if (!ValidStateIndex(Index)) {
            LogWarning(LogName() + " StateIndex not correct");
            return;
        }
        SaveCurrentState();
        CurrentState = Index;
        SaveCurrentStateValueInStates();
    });
}

void TZorPropertyHolder::RenameStateByName(const std::u16string& OldName, const std::u16string& NewName) {
    // Declared outside the guarded body so that the log name can use them, but filled inside it,
    // so a failing conversion is guarded too.
    std::string Old;
    std::string New;
    const auto LogName = [&] { return Quoted("RenameStateByName", Old + ", " + New); };
    GuardedVoid(LogName, [&] {
        Old = WideToCodePage(OldName);
        New = WideToCodePage(NewName);
        const int32_t I = FindStateByName(Old);
        // An unknown old name is ignored without a message, unlike in DeleteState and the select
        // methods.
        if (I < 0) {
            return;
        }
        // Two states of one name could no longer be told apart.
        if (New != Old && FindStateByName(New) >= 0) {
            LogWarning(LogName() + " StateName alredy exist");
            return;
        }
        TZorXMLTag* State = DocumentElement()->GetTag(I);
        // The old attribute is removed first, so the state does not end up with two names. The
        // index and the values stay, so no reload is needed.
        State->DeleteAttributeByName("Name");
        State->AddAttribute("Name", New);
    });
}

void TZorPropertyHolder::SaveCurrentState() {
    GuardedVoid([] { return std::string("TZorPropertyHolder.SaveCurrentState"); },
                [&] {
                    TZorXMLTag* Root = DocumentElement();
                    // No document means there is nothing to save yet, so this is silent, while an
                    // index outside the existing states is logged. In both cases the tree stays
                    // unchanged.
                    if (Root == nullptr) {
                        return;
                    }
                    if (!ValidStateIndex(CurrentState)) {
                        LogWarning("TZorPropertyHolder.SaveCurrentState Incorrect CurrentState" +
                                   IntText(CurrentState));
                        return;
                    }
                    SavePropertiesInTag(*Root->GetTag(CurrentState));
                });
}

void TZorPropertyHolder::LoadCurrentState() {
    GuardedVoid([] { return std::string("TZorPropertyHolder.LoadCurrentState"); },
                [&] {
                    const TZorXMLTag* Root = DocumentElement();
                    if (Root == nullptr) {
                        LogWarning("TZorPropertyHolder.LoadCurrentState Tag is nil");
                        return;
                    }
                    if (const TZorParserAttribute* Attribute = Root->FindAttribute("CurrentState")) {
                        int32_t Index = 0;
                        // The text is scanned into a local, so a bad number leaves through the
                        // exception before CurrentState or StatesCount changes. Without the
                        // attribute, CurrentState keeps the value it had.
                        if (ScanInteger(Attribute->Value, Index) != 0) {
                            throw std::invalid_argument("CurrentState is not an integer");
                        }
                        CurrentState = Index;
                    }
                    // Set before the index is checked, so the count is right even when no state is
                    // current. In that case the live values stay as they are.
                    StatesCount = static_cast<int32_t>(Root->Tags.size());
                    if (!ValidStateIndex(CurrentState)) {
                        LogWarning("TZorPropertyHolder.LoadCurrentState Incorrect CurrentState" +
                                   IntText(CurrentState));
                        return;
                    }
                    SetPropByTag(*Root->GetTag(CurrentState));
                });
}

void TZorPropertyHolder::SaveCurrentStateValueInStates() {
    GuardedVoid([] { return std::string("TZorPropertyHolder.SaveCurrentStateValueInStates"); },
                [&] {
                    TZorXMLTag* Root = DocumentElement();
                    if (Root == nullptr) {
                        LogWarning("TZorPropertyHolder.SaveCurrentStateValueInStates Tag is nil");
                        return;
                    }
                    // Every copy goes, so the attribute read back is the one written here.
                    while (Root->FindAttribute("CurrentState") != nullptr) {
                        Root->DeleteAttributeByName("CurrentState");
                    }
                    // The index is written before the reload because LoadCurrentState takes it
                    // from this attribute. The reload replaces the live values with the stored
                    // ones, so callers save first whatever they want to keep.
                    Root->AddAttribute("CurrentState", IntText(CurrentState));
                    LoadCurrentState();
                });
}

void TZorPropertyHolder::WritePropertiesInTag(TZorXMLTag& Tag, bool Defaults) {
    // The old children go first, so repeated saves replace the values instead of piling them up.
    Tag.ClearTags();
    for (const auto& Property : Properties) {
        if (const auto* Strings = dynamic_cast<const TZorStringArrayProperty*>(Property.get())) {
            // A text array keeps one child element per element of the array.
            Tag.AddTag(Property->Name, "");
            TZorXMLTag* Element = Tag.LastTag();
            const TStrings& Values = Defaults ? Strings->DefaultValues : Strings->Values;
            // A property "Names" holding "a" and "b" becomes an element "Names" with the children
            // "Names0" and "Names1". An empty array leaves an element without children.
            for (size_t I = 0; I < Values.size(); ++I) {
                Element->AddTag(Property->Name + IntText(static_cast<int64_t>(I)), Values[I]);
            }
        } else {
            Tag.AddTag(Property->Name,
                       Defaults ? Property->GetDefaultValueAsString() : Property->GetValueAsString());
        }
    }
}

void TZorPropertyHolder::SavePropertiesInTag(TZorXMLTag& Tag) {
    GuardedVoid([] { return std::string("TZorPropertyHolder.SavePropertiesInTag"); },
                [&] { WritePropertiesInTag(Tag, false); });
}

void TZorPropertyHolder::SaveDefaultPropertiesInTag(TZorXMLTag& Tag) {
    GuardedVoid([] { return std::string("TZorPropertyHolder.SaveDefaultPropertiesInTag"); },
                [&] { WritePropertiesInTag(Tag, true); });
}

void TZorPropertyHolder::SetPropByTag(const TZorXMLTag& Tag) {
    GuardedVoid([] { return std::string("TZorPropertyHolder.SetPropByTag"); },
                [&] {
                    // Matching is by name, so the order of the elements is free. Elements of
                    // undeclared properties are skipped, and properties without an element keep
                    // their live value.
                    for (const auto& Child : Tag.Tags) {
                        const int32_t I = IndexOfProperty(Child->Name);
                        if (I < 0) {
                            continue;
                        }
                        std::string Text = Child->Value;
                        // The children decide, not the property's type: "a" and "b" become
                        // "a\r\nb\r\n", while an element without children passes its own text on.
                        if (!Child->Tags.empty()) {
                            // Elements of a text array, one line each, whatever they are named.
                            Text.clear();
                            for (const auto& Element : Child->Tags) {
                                Text += Element->Value;
                                Text += "\r\n";
                            }
                        }
                        Properties[static_cast<size_t>(I)]->SetValueByString(Text);
                    }
                });
}

// --- Files ---------------------------------------------------------------------------

TZorPropertyHolder::TLoadResult TZorPropertyHolder::LoadFromFile(const std::string& FileName) {
    const std::string LogName = Quoted("LoadFromFile", FileName);
    try {
        if (!PathExists(FileName)) {
            LogWarning(LogName + " File not found");
            return TLoadResult::Missing;
        }
        // The file is read into a document of its own, which replaces the states only
        // when it is sound: a damaged file leaves the states whole.
        std::unique_ptr<TZorParser> Document = ReadStatesFile(FileName);
        // A path that exists but is no readable file also gives null here, so it counts as Damaged
        // and not as Missing.
        if (!Document) {
            LogWarning(LogName + " File not correct");
            return TLoadResult::Damaged;
        }
        States = std::move(Document);
        // Fills the live values from the loaded current state. The properties must be declared
        // beforehand, because unknown names are skipped and AddProperty refuses once states are
        // loaded.
        LoadCurrentState();
        return TLoadResult::Loaded;
    } catch (const std::exception&) {
        // Any other failure leaves the holder as it stands.
        return TLoadResult::Damaged;
    }
}

std::unique_ptr<TZorParser> TZorPropertyHolder::ReadStatesFile(const std::string& FileName) const {
    // A size that can't be determined is replaced by one byte over the limit, so such a file is
    // refused before it is read.
    if (!FileExists(FileName) || FileSize(FileName).value_or(MaxFileBytes + 1) > MaxFileBytes) {
        return nullptr;
    }
    const std::optional<std::string> Read = ReadWholeFile(FileName);
    // Checked again on what was read, since the file may have grown after its size was taken.
    if (!Read || Read->size() > MaxFileBytes) {
        return nullptr;
    }
    const std::string Text = ScrambleKey.empty() ? *Read : Scrambled(*Read, ScrambleKey);
    auto Document = std::make_unique<TZorParser>();
    try {
        TMemoryStream Stream(Text);
        Document->LoadFromStream(Stream);
    } catch (const EZorParserError&) {
        return nullptr;
    }
    const TZorXMLTag* Root = Document->GetTag(0);
    if (Root == nullptr || !EndsTheDocument(Text, *Root)) {
        return nullptr;
    }
    // Every state has a name of its own, and the current index names one of them.
    int32_t Current = -1;
    const TZorParserAttribute* CurrentText = Root->FindAttribute("CurrentState");
    // Three states allow -1 to 2, where -1 means no current state, as DeleteState can leave it.
    // The count is cast to a signed type because an unsigned comparison would turn -1 into a huge
    // number. A missing attribute is accepted.
    if (CurrentText != nullptr && (ScanInteger(CurrentText->Value, Current) != 0 || Current < -1 ||
                                   Current >= static_cast<int32_t>(Root->Tags.size()))) {
        return nullptr;
    }
    for (size_t I = 0; I < Root->Tags.size(); ++I) {
        const TZorParserAttribute* Name = Root->Tags[I]->FindAttribute("Name");
        if (Name == nullptr || Name->Value.empty()) {
            return nullptr;
        }
        for (size_t J = 0; J < I; ++J) {
            // The attribute needs no null check here: the earlier states passed the test above
            // before the loop moved on.
            if (Root->Tags[J]->FindAttribute("Name")->Value == Name->Value) {
                return nullptr;
            }
        }
    }
    return Document;
}

bool TZorPropertyHolder::SaveToFile(const std::string& FileName) {
    return Guarded(
        false, [&] { return Quoted("SaveToFile", FileName); },
        [&] {
            // Puts the live values into the tree first; without this, changes made since the last
            // save or selection would be missing from the file.
            SaveCurrentState();
            TMemoryStream Text;
            States->SaveToStream(Text);
            const std::string Bytes =
                ScrambleKey.empty() ? Text.Bytes() : Scrambled(Text.Bytes(), ScrambleKey);
            // Written to a temporary file and renamed over the old one.
            if (!WriteWholeFile(FileName, Bytes)) {
                // A failed write leaves by exception, so the true below is not reached and the
                // caller gets the fallback false.
                throw std::runtime_error("Cannot write " + FileName);
            }
            return true;
        });
}

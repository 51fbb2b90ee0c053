/*
 * Builds live interface objects from a window description, and lays temporary property changes
 * over them that can be taken back. A load parses the text into Document, creates the objects
 * named there, links them to their parents, and then writes their properties in a second pass over
 * the same tags. Default lines found during creation are added to the document as ordinary
 * property tags, so the second pass applies them too. A modificator creates nothing and only
 * writes properties, saving replaced values in ModProps for RestoreModProps to write back.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/vcl/Streams.h"

#include <algorithm>
#include <unordered_map>

using namespace ZorInterfaceUtils;

namespace {

constexpr const char* kCreate = "[TZorInterfaceEngine.CreateInterfaceObjects] ";

// A failed check of the creation pass; its text is logged when the pass stops.
class ECreationCheck : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throwing leaves the nested loops of CreateInterfaceObjects in one step. Its handler logs the
// text as it stands, so the method prefix is put on here.
[[noreturn]] void CheckFailed(const std::string& Text) {
    throw ECreationCheck(std::string(kCreate) + Text);
}

// Also names the class, to tell which kind of object failed. The checks on the form of a property
// tag pass the engine's own name instead.
[[noreturn]] void ClassCheckFailed(const std::string& ClassName, const std::string& Text) {
    throw ECreationCheck(std::string(kCreate) + "[ClassName:" + ClassName + "] " + Text);
}

std::string Trimmed(std::string_view S) {
    const size_t First = S.find_first_not_of(" \t\r\n");
    // An empty or all-blank view ends here, so the search from the end below is sure to find a
    // character.
    if (First == std::string_view::npos)
        return {};
    const size_t Last = S.find_last_not_of(" \t\r\n");
    return std::string(S.substr(First, Last - First + 1));
}

// The value of the tag's first attribute when it is named Name; null otherwise.
const std::string* FirstAttribute(const TZorXMLTag& Tag, const char* Name) {
    // The result points into the tag and lasts only as long as the attribute does. Further
    // attributes are tolerated here, while IsPropertyTag demands exactly one.
    const TZorParserAttribute* First = Tag.GetAttribute(0);
    return First && First->Name == Name ? &First->Value : nullptr;
}

bool IsPropertyTag(const TZorXMLTag& Tag) {
    return Tag.Name == "p" && Tag.Attributes.size() == 1 && Tag.Attributes[0]->Name == "n";
}

std::string PropertyErrorText(const std::string& ObjectName, const std::string& Prop,
                              const std::string& Value) {
    return "Exception error in [TZorInterfaceEngine.SetPropByTag] [Name:" + ObjectName + "] " +
           "[Property:" + Prop + "] " + "[Value:" + Value + "]";
}

} // namespace

// ---- loading ----

void TZorInterfaceEngine::LoadDocument(const std::string& Operation) {
    // The order matters: objects must exist before their parents are linked and before the
    // property pass can find them by name, and both the creation and the property pass read
    // Document, which SetXmlHeader replaces at the end.
    Guarded("Exception error in [TZorInterfaceEngine." + Operation + "]", [&] {
        if (const TZorXMLTag* Top = Document->GetTag(0))
            (void)Top->FindAttribute("Version");
        UpdateScreenSize();
        CreateInterfaceObjects();
        SetParents();
        RebuildFormChildren();
        // The state is set only while properties are being written. It is cleared on the failure
        // path too, or a failed load would leave the objects looking as if they were still being
        // read.
        ObjectsState = "osReadingState";
        try {
            SetPropByTag(false);
        } catch (...) {
            ObjectsState.clear();
            throw;
        }
        ObjectsState.clear();
        BuildFocusLists();
        BuildFormsTree();
        SetXmlHeader();
    });
}

void TZorInterfaceEngine::LoadFromFile(const std::string& FileName) {
    Guarded("Exception error in [TZorInterfaceEngine.LoadFromFile]", [&] {
        Document->ClearTags();
        Document->LoadFromFile(FileName);
        LoadDocument("LoadFromFile");
    });
}

void TZorInterfaceEngine::LoadFromStream(TMemoryStream& Stream) {
    Guarded("Exception error in [TZorInterfaceEngine.LoadFromStream]", [&] {
        Document->ClearTags();
        Document->LoadFromStream(Stream);
        LoadDocument("LoadFromStream");
    });
}

void TZorInterfaceEngine::LoadFromFileFolder(const std::string& FileName, TFileFolder& Folder) {
    const std::string Prefix = "TZorInterfaceEngine.LoadFromFileFolder(" + FileName;
    if (Folder.IndexOf(FileName) < 0) {
        LogError(Prefix + ") - File do not exists in folder!");
        return;
    }
    try {
        TMemoryStream* Stream = Folder.GetFile(FileName);
        if (!Stream)
            throw std::runtime_error("No stream");
        // The folder may hand out a stream that was already read, so reading starts from its
        // beginning.
        Stream->SetPosition(0);
        LoadFromStream(*Stream);
    } catch (const std::exception&) {
        // Failures that arrive here end in the log and not at the caller, which gets no result to
        // test.
        LogError(Prefix + ") - Error loading file!");
        return;
    }
    if (LogEngine)
        LogEngine->AddHint(Prefix + ",..) - Done");
}

void TZorInterfaceEngine::SetXmlHeader() {
    // Assigning a new parser destroys the loaded tags, so no pointer or reference into the old
    // document may be used after this.
    Document = std::make_unique<TZorParser>();
    Document->SetName("xml");
    Document->AddAttribute("version", "1.0");
    Document->AddAttribute("encoding", "UTF-8");
}

// ---- defaults ----

std::string TZorInterfaceEngine::DefLinePars(const std::string& Line) const {
    // Only the first two semicolons separate; later ones belong to the value, which is also left
    // untrimmed. For example " A ; B ;x;y" gives the three lines "A", "B" and "x;y", each ended by
    // a line break.
    const size_t First = Line.find(';');
    const size_t Second = First == std::string::npos ? std::string::npos : Line.find(';', First + 1);
    // With fewer than two semicolons the result is empty, which ApplyDefaultLine takes as "no
    // default here".
    if (Second == std::string::npos)
        return {};
    return Trimmed(std::string_view(Line).substr(0, First)) + "\r\n" +
           Trimmed(std::string_view(Line).substr(First + 1, Second - First - 1)) + "\r\n" +
           Line.substr(Second + 1) + "\r\n";
}

void TZorInterfaceEngine::ApplyDefaultLine(const std::string& Line) {
    const std::string Parts = DefLinePars(Line);
    if (Parts.empty())
        return;
    // Class and Prop hold no line break; the value is everything after them.
    const size_t ClassEnd = Parts.find("\r\n");
    const size_t PropEnd = Parts.find("\r\n", ClassEnd + 2);
    const std::string ClassName = Parts.substr(0, ClassEnd);
    const std::string Prop = Parts.substr(ClassEnd + 2, PropEnd - ClassEnd - 2);
    // The value starts 2 past PropEnd and stops before the closing line break, hence the 4. For
    // "A\r\nB\r\nxy\r\n" the size is 10 and PropEnd is 4, so 2 characters are taken from position
    // 6.
    const std::string Value = Parts.substr(PropEnd + 2, Parts.size() - PropEnd - 4);
    // A value that holds a line break would split into more than three lines.
    if (Value.find("\r\n") != std::string::npos)
        return;
    TZorXMLTag* Root = Document->GetTag(0);
    if (!Root)
        return;
    // The whole root is scanned, so objects placed before the defaults are completed as well. Tags
    // are added to the objects and not to the root, which keeps this iteration valid.
    for (const std::unique_ptr<TZorXMLTag>& Object : Root->Tags) {
        const std::string* Class = FirstAttribute(*Object, "c");
        if (Object->Name != "o" || !Class || *Class != ClassName || Object->Tags.empty())
            continue;
        // A property the object already lists wins over the default. The same test makes the first
        // of two default lines for one class and property win, because the first one has become a
        // listed property by then.
        const bool Listed = std::any_of(Object->Tags.begin(), Object->Tags.end(), [&](const auto& Child) {
            const std::string* Name = FirstAttribute(*Child, "n");
            return Child->Name == "p" && Name && *Name == Prop;
        });
        if (Listed)
            continue;
        // The added tag has the form that IsPropertyTag accepts. It goes to the end, so the
        // default is written after the object's own properties.
        Object->AddTag("p", Value);
        Object->LastTag()->AddAttribute("n", Prop);
    }
}

// ---- creating the objects ----

void TZorInterfaceEngine::CreateInterfaceObjects() {
    try {
        if (Document->Tags.empty())
            CheckFailed("XML file does not has tags!");
        TZorXMLTag* Root = Document->GetTag(0);
        // The root's name is checked only when it has children; an empty root of another name
        // passes and creates nothing.
        if (!Root->Tags.empty() && Root->Name != "ZorInterface")
            CheckFailed("XML file does not has \"ZorInterface\" tag!");
        // Defaults may add tags to any object, so the list is walked by index.
        for (size_t I = 0; I < Root->Tags.size(); ++I) {
            const TZorXMLTag& Object = *Root->Tags[I];
            if (Object.Name != "o")
                CheckFailed("ZorInterface XML file contains wrong tag!");
            if (Object.Attributes.size() != 1)
                CheckFailed("Tag <o> has wrong number of attributes!");
            if (Object.Attributes[0]->Name != "c")
                CheckFailed("Tag <o> does not has \"c\" attribute!");
            if (Object.Tags.empty())
                CheckFailed("Tag <o> does not has subtags!");
            const std::string ClassName = Object.Attributes[0]->Value;
            const bool Defaults = ClassName == "TZorDefaults";
            std::string ObjectName;
            std::string ParentName;
            for (size_t J = 0; J < Object.Tags.size(); ++J) {
                const TZorXMLTag& Prop = *Object.Tags[J];
                if (Prop.Name != "p")
                    ClassCheckFailed("TZorInterfaceEngine", "Tag <o> contains wrong subtag!");
                if (Prop.Attributes.size() != 1)
                    ClassCheckFailed("TZorInterfaceEngine", "Tag <p> has wrong number of attributes!");
                if (Prop.Attributes[0]->Name != "n")
                    ClassCheckFailed("TZorInterfaceEngine", "Tag <p> does not has \"n\" attribute!");
                const std::string& PropName = Prop.Attributes[0]->Value;
                // The defaults object is never created. Its lines take effect at once, so objects
                // further down are read with the defaults already in place, and a default can even
                // supply their ParentName.
                if (Defaults) {
                    if (PropName != "DefLine")
                        ClassCheckFailed(ClassName, "Tag <p> has wrong \"n\" attribute value!");
                    // Copied: the line adds tags to the document it lies in.
                    const std::string Line = Prop.Value;
                    ApplyDefaultLine(Line);
                } else if (PropName == "Name") {
                    // When a name is given more than once the last one counts, as it does in
                    // SetPropByTag.
                    ObjectName = Prop.Value;
                } else if (PropName == "ParentName") {
                    ParentName = Prop.Value;
                }
            }
            if (Defaults)
                continue;
            // Both names are needed: Name is how the property pass finds the object again, and
            // ParentName goes to AddObject with it.
            if (ObjectName.empty() || ParentName.empty())
                ClassCheckFailed(ClassName, "Attribute <n> does not has Name: \"ParentName\" or \"Name\"!");
            AddObject(ObjectName, ParentName, ClassName);
        }
    } catch (const std::exception& Failure) {
        // The pass stops at the first failed check; what was created stays, and the
        // failure is logged so that a damaged window file is never silently short.
        LogError(Failure.what());
    }
}

// ---- applying properties ----

void TZorInterfaceEngine::SetPropByTag(bool IsModificator) {
    if (Document->Tags.empty())
        return;
    // Declared outside the try block so that the outer handler can report the object, property and
    // value that were being worked on.
    std::string ObjectName;
    std::string PropName;
    std::string Value;
    try {
        // A document whose root is of the other kind is not found here and changes nothing.
        TZorXMLTag* Root = Document->FindTag(IsModificator ? "ZorModificator" : "ZorInterface");
        if (!Root)
            return;
        size_t First = 0;
        if (!IsModificator && Root->FindTagByQuery("o(c\"TZorDefaults\")"))
            First = 1;
        // The objects' places by name as they stand now, each checked when used: a writer
        // that deleted or renamed objects sends the look-up to the search.
        std::unordered_map<std::string, int> Places;
        // For duplicate names try_emplace keeps the first object. The table spares a search
        // through the objects for each look-up.
        for (size_t I = 0; I < Objects.size(); ++I)
            Places.try_emplace(Objects[I]->Name(), static_cast<int>(I));
        const auto IndexOf = [&](const std::string& Name) {
            const auto Known = Places.find(Name);
            if (Known != Places.end() && static_cast<size_t>(Known->second) < Objects.size() &&
                Objects[static_cast<size_t>(Known->second)]->Name() == Name)
                return Known->second;
            return GetObjectIndexByName(Name);
        };
        for (size_t I = First; I < Root->Tags.size(); ++I) {
            const TZorXMLTag& Object = *Root->Tags[I];
            if (Object.Name != "o" || Object.Tags.empty())
                continue;
            // The name may stand anywhere among the properties, so the object is looked up before
            // the first one is written.
            int Index = -1;
            for (const std::unique_ptr<TZorXMLTag>& Prop : Object.Tags) {
                // One malformed tag ends the whole pass, not just this object. Objects handled
                // earlier keep their new properties.
                if (!IsPropertyTag(*Prop))
                    return;
                if (Prop->Attributes[0]->Value == "Name")
                    Index = IndexOf(Prop->Value);
            }
            if (Index < 0)
                continue;
            TZorObject* Target = Objects[static_cast<size_t>(Index)].get();
            ObjectName = Target->Name();
            for (size_t J = 0; J < Object.Tags.size(); ++J) {
                const TZorXMLTag& Prop = *Object.Tags[J];
                PropName = Prop.Attributes[0]->Value;
                Value = Prop.Value;
                // The old value has to be read before the write below replaces it. A failure in
                // this read is not caught by the inner handler: it goes to the outer one and ends
                // the pass.
                if (IsModificator && PropName != "Name")
                    SaveModProp(ObjectName, PropName, GetPropertyValue(*Target, PropName).AsString());
                try {
                    SetPropertyText(*Target, PropName, Value);
                } catch (const std::exception&) {
                    // A property that cannot be written is logged and the next one is tried, so
                    // one bad value does not cost the object its remaining properties.
                    LogError(PropertyErrorText(ObjectName, PropName, Value));
                }
                // A writer may have deleted or renamed objects: the target is found again.
                Index = IndexOf(ObjectName);
                if (Index < 0)
                    break;
                Target = Objects[static_cast<size_t>(Index)].get();
            }
        }
    } catch (const std::exception&) {
        LogError(PropertyErrorText(ObjectName, PropName, Value));
        throw std::runtime_error("Exception error in [TZorInterfaceEngine.SetPropByTag]");
    }
}

bool TZorInterfaceEngine::SaveModProp(const std::string& ObjectName, const std::string& PropName,
                                      const std::string& OldValue) {
    // The first saved value stays. If a property is 1 and two modificators set it to 2 and then 3,
    // the record still holds 1, and that is what gets restored.
    for (const std::unique_ptr<TZorXMLTag>& Saved : ModProps->Tags) {
        const TZorParserAttribute* Object = Saved->GetAttribute(0);
        const TZorParserAttribute* Prop = Saved->GetAttribute(1);
        if (Object && Prop && Object->Value == ObjectName && Prop->Value == PropName)
            return false;
    }
    ModProps->AddTag("ModProp", OldValue);
    // Object must be added before Prop, because the readers fetch them by position 0 and 1 and not
    // by name.
    ModProps->LastTag()->AddAttribute("Object", ObjectName);
    ModProps->LastTag()->AddAttribute("Prop", PropName);
    return true;
}

void TZorInterfaceEngine::LoadModificator(const std::string& FileName) {
    // The modificator takes the place of whatever Document held. The interface objects themselves
    // stay and are only changed.
    Document->ClearTags();
    Document->LoadFromFile(FileName);
    SetPropByTag(true);
}

void TZorInterfaceEngine::RestoreProperty(TZorObject& Object, const std::string& PropName,
                                          const std::string& Value) {
    // A table of resource strings was saved whole, one pair a line: each pair is written
    // back on its own. A line that is no pair continues the value of the line before it.
    const bool TableText = dynamic_cast<TZorResourceStrings*>(&Object) &&
                           FindProperty(Object, PropName) == FindProperty(Object, "AddString");
    // The comparison is between the properties found, so another name that leads to the same
    // property as "AddString" is treated alike.
    if (TableText) {
        std::vector<std::string> Pairs;
        for (std::string& Line : SplitLines(Value)) {
            // A line starts a new pair only if '~' stands after at least one character. The lines
            // "a~1", "b", "~c", "d~2" give two pairs: "a~1" with the next two lines attached, and
            // "d~2". A first line without a key has nothing to continue and is kept as its own
            // entry.
            const size_t Tilde = Line.find('~');
            if ((Tilde == std::string::npos || Tilde == 0) && !Pairs.empty())
                Pairs.back() += "\r\n" + Line;
            else
                Pairs.push_back(std::move(Line));
        }
        for (const std::string& Pair : Pairs)
            SetPropertyText(Object, PropName, Pair);
        return;
    }
    SetPropertyText(Object, PropName, Value);
}

void TZorInterfaceEngine::RestoreModProps() {
    Guarded("Exception error in [TZorInterfaceEngine.RestoreModProps]", [&] {
        if (ModProps->Tags.empty())
            return;
        for (size_t I = 0; I < Objects.size(); ++I) {
            const std::string Name = GetPropertyValue(*Objects[I], "Name").AsString();
            for (size_t J = 0; J < ModProps->Tags.size(); ++J) {
                const TZorXMLTag& Saved = *ModProps->Tags[J];
                const TZorParserAttribute* Object = Saved.GetAttribute(0);
                const TZorParserAttribute* Prop = Saved.GetAttribute(1);
                // Writing a property may remove objects, so the index is tested again before each
                // restore and not only once per object.
                if (Object && Prop && Object->Value == Name && I < Objects.size())
                    RestoreProperty(*Objects[I], Prop->Value, Saved.Value);
            }
        }
    });
}

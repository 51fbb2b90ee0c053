#pragma once
#include "engine/core/ZorHash.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorProperties.h"
#include "engine/core/ZorTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A set of typed properties declared from a template, kept together with a states
// document in which each named state holds one value for every property. One state is
// current: its values live in the properties, where the game reads and writes them by
// name. The game keeps its options and its player profiles this way. No operation
// raises: failures go to the log.
//
// States document: a document element ("Root" when the holder makes it) whose attribute
// "CurrentState" holds the current index and whose children are the states, each
// <State Name="..."> with one child per property named like the property; a text-array
// property's child has one child per element, named after the property and the index.

class TFileFolder;

using TZorProperties = std::vector<std::unique_ptr<TZorProperty>>;

// Type codes of the properties, as templates name them.
enum TZorPropertyType : int32_t {
    ptInteger = 0,
    ptFloat = 1,
    ptString = 2,
    ptIntegerArray = 3,
    ptFloatArray = 4,
    ptStringArray = 5,
};

class TZorPropertyHolder {
public:
    TZorPropertyHolder();
    TZorPropertyHolder(const TZorPropertyHolder&) = delete;
    TZorPropertyHolder& operator=(const TZorPropertyHolder&) = delete;

    // Declaration and defaults. Properties are declared only while there are no states.
    void AddProperty(const std::string& Name, int32_t PropType, const std::string& DefaultText);
    int32_t IndexOfProperty(const std::string& Name) const;
    // True when the file exists (also when it cannot be read or holds no element).
    bool SetByTemplateFromFile(const std::string& FileName);
    void SetByTemplateFromFileFolder(TFileFolder& Folder, const std::string& FileName);
    void SetDefault();

    // Values by name; Index is the element of an array property, -1 for a scalar.
    void SetInteger(const std::string& Name, int32_t Value, int32_t Index);
    int32_t GetInteger(const std::string& Name, int32_t Index);
    void GetIntegerArray(const std::string& Name, TIntegers& Values);
    void SetIntegerArray(const std::string& Name, const TIntegers& Values);

    // States.
    int32_t FindStateByName(const std::string& Name);
    void FindStateByIndex(int32_t Index, std::string& Name);
    // Stores the current values and appends a state holding the defaults; it becomes
    // the current one only when no state was current.
    void AddState(const std::string& Name);
    // The current state stays the same state; deleting the current state makes the one
    // before it current (none when it was the first).
    void DeleteState(const std::string& Name);
    void SelectStateByName(const std::string& Name);
    void SelectStateByIndex(int32_t Index);
    // The names go to 8-bit text in the system code page. A name that is taken is refused.
    void RenameStateByName(const std::u16string& OldName, const std::u16string& NewName);
    void SaveCurrentState();
    void LoadCurrentState();
    void SaveCurrentStateValueInStates();
    void SavePropertiesInTag(TZorXMLTag& Tag);
    void SaveDefaultPropertiesInTag(TZorXMLTag& Tag);
    void SetPropByTag(const TZorXMLTag& Tag);

    // Files, plain XML unless ScrambleKey is set. A file that cannot be read, is larger
    // than MaxFileBytes, is cut short or does not hold a sound states document leaves the
    // states as they were and gives Damaged; nothing at the path gives Missing. A file is
    // written through a temporary file and a rename; false (logged) when it cannot be.
    enum class TLoadResult { Loaded, Missing, Damaged };
    TLoadResult LoadFromFile(const std::string& FileName);
    bool SaveToFile(const std::string& FileName);

    // The document element, or nullptr when the document has none.
    TZorXMLTag* DocumentElement() const;

    TZorProperties Properties;
    TZorHash PropertiesHash;
    std::unique_ptr<TZorParser> States; // never null
    int32_t CurrentState = -1;
    int32_t StatesCount = 0;
    int32_t PropertiesCount = 0;
    std::string ScrambleKey;
    size_t MaxFileBytes = size_t{16} << 20;

    // Declares the properties of a parsed template; MissingDefaultsWarning is logged for
    // a text array without default elements, when not empty. One parsed template can so
    // declare many holders alike.
    void DeclareFromTemplate(const TZorParser& Template, const std::string& TagIsNilWarning,
                             const std::string& MissingDefaultsWarning);

private:
    void WritePropertiesInTag(TZorXMLTag& Tag, bool Defaults);
    bool ValidStateIndex(int32_t Index) const;
    // The file's states document, or nullptr when the file is damaged.
    std::unique_ptr<TZorParser> ReadStatesFile(const std::string& FileName) const;
};

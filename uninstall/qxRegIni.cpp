/*
 * Gives shared access to INI files and access to the registry by textual path. The INI functions
 * use a cache with one object per upper-cased file name; a write changes that object, and its text
 * reaches the file when uncaching or flushing destroys it. The registry functions split a path
 * into root and subkey with RegSplitPath and pass raw bytes on; the typed ones convert text,
 * numbers, hex digits and lists to and from those bytes. RegWriteTyped takes the text forms that
 * RegReadString gives.
 */
#include "uninstall/qxRegIni.h"

#include "uninstall/qxStrUtils.h"

#include <cstring>
#include <map>
#include <memory>

namespace {

using TIniCache = std::map<std::string, std::unique_ptr<TqxIniFile>>;

// The cache lives until the program ends; the program flushes it at its end.
TIniCache& IniCache() {
    // The map is never deleted, so objects still in it at the end are not destroyed and do not
    // save their changes. That is why the flush is needed.
    static TIniCache* Cache = new TIniCache();
    return *Cache;
}

std::optional<TRegistryValue> ReadPathValue(const std::string& Path, const std::string& Name) {
    TRegistryRoot Root;
    std::string SubKey;
    RegSplitPath(Path, Root, SubKey);
    return RegistryReadValue(Root, SubKey, Name);
}

// A line end that closes the text adds no empty line, but an empty line inside counts:
// "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> SplitTextLines(const std::string& Text) {
    std::vector<std::string> Lines;
    size_t From = 0;
    while (From < Text.size()) {
        const size_t End = Text.find_first_of("\r\n", From);
        if (End == std::string::npos) {
            Lines.push_back(Text.substr(From));
            break;
        }
        Lines.push_back(Text.substr(From, End - From));
        From = End + (Text.compare(End, 2, "\r\n") == 0 ? 2 : 1);
    }
    return Lines;
}

int HexValue(char C) {
    if (C >= '0' && C <= '9') {
        return C - '0';
    }
    if (C >= 'a' && C <= 'f') {
        return C - 'a' + 10;
    }
    return (C >= 'A' && C <= 'F') ? C - 'A' + 10 : -1;
}

} // namespace

// The cache owns the object; the pointer is good until the file is uncached, flushed or replaced
// below. A writable object also serves read-only requests, so reads see changes not yet saved.
TqxIniFile* GetCachedIniFile(const std::string& FileName, bool ReadOnly) {
    TIniCache& Cache = IniCache();
    const std::string Key = UpperCase(FileName);
    auto Found = Cache.find(Key);
    if (Found != Cache.end()) {
        if (!(Found->second->ReadOnly && !ReadOnly)) {
            return Found->second.get();
        }
        Cache.erase(Found); // a read-only object never writes; the file is read again
    }
    // Created before it enters the cache, so a constructor that throws leaves no entry behind.
    auto Made = std::make_unique<TqxIniFile>(FileName, ReadOnly);
    TqxIniFile* Result = Made.get();
    Cache.emplace(Key, std::move(Made));
    return Result;
}

// Erasing destroys the object, whose destructor saves pending changes. A name that is not cached
// does nothing.
void UncacheIniFile(const std::string& FileName) {
    IniCache().erase(UpperCase(FileName));
}

void FlushIniCache() {
    IniCache().clear();
}

std::string IniReadString(const std::string& FileName, const std::string& Section, const std::string& Ident,
                          const std::string& Default) {
    return GetCachedIniFile(FileName, true)->ReadString(Section, Ident, Default);
}

void IniReadSectionValues(const std::string& FileName, const std::string& Section,
                          std::vector<std::string>& Strings) {
    GetCachedIniFile(FileName, true)->ReadSectionValues(Section, Strings);
}

// The text is saved later, with the object, where a failure would go unreported. Opening the file
// for writing now lets the result tell at least whether the file can be opened or created.
bool IniWriteString(const std::string& FileName, const std::string& Section, const std::string& Ident,
                    const std::string& Value) {
    TqxIniFile* File = GetCachedIniFile(FileName, false);
    File->WriteString(Section, Ident, Value);
    return !File->Modified || File->OpenForWriting();
}

void IniDeleteKey(const std::string& FileName, const std::string& Section, const std::string& Ident) {
    GetCachedIniFile(FileName, false)->DeleteKey(Section, Ident);
}

// "hklm\Software\X\" gives LocalMachine and "Software\X"; "HKLM" alone gives an empty SubKey. A
// first part that is not one of the four short names belongs to the subkey, so "Software\X" is
// taken whole under CurrentUser.
void RegSplitPath(const std::string& Path, TRegistryRoot& Root, std::string& SubKey) {
    std::string Text = Path;
    if (!Text.empty() && Text.back() == '\\') {
        Text.pop_back();
    }
    const size_t Slash = Text.find('\\');
    const std::string First = UpperCase(Text.substr(0, Slash));
    const std::string Rest = Slash == std::string::npos ? std::string() : Text.substr(Slash + 1);
    static const struct {
        const char* Name;
        TRegistryRoot Root;
    } Roots[] = {
        {"HKCR", TRegistryRoot::ClassesRoot},
        {"HKCU", TRegistryRoot::CurrentUser},
        {"HKLM", TRegistryRoot::LocalMachine},
        {"HKU", TRegistryRoot::Users},
    };
    for (const auto& Each : Roots) {
        if (First == Each.Name) {
            Root = Each.Root;
            SubKey = Rest;
            return;
        }
    }
    Root = TRegistryRoot::CurrentUser;
    SubKey = Text;
}

// A missing value gives 0, which is also the number of the registry type REG_NONE.
uint32_t RegGetValueType(const std::string& Path, const std::string& Name) {
    const std::optional<TRegistryValue> Value = ReadPathValue(Path, Name);
    return Value ? Value->Type : 0;
}

// Counts the bytes as stored, string terminators included; 0 means missing or empty.
uint32_t RegGetValueSize(const std::string& Path, const std::string& Name) {
    const std::optional<TRegistryValue> Value = ReadPathValue(Path, Name);
    return Value ? static_cast<uint32_t>(Value->Data.size()) : 0;
}

// Size brings the room in Buffer and returns the size of the data. A value of 10 bytes with room
// for 4 gives False, Size 10 and an untouched Buffer; a missing value leaves Size as it was.
bool RegReadValue(const std::string& Path, const std::string& Name, void* Buffer, uint32_t& Size) {
    const std::optional<TRegistryValue> Value = ReadPathValue(Path, Name);
    if (!Value) {
        return false;
    }
    const uint32_t Room = Size;
    Size = static_cast<uint32_t>(Value->Data.size());
    if (Size > Room) {
        return false;
    }
    if (Size > 0) {
        std::memcpy(Buffer, Value->Data.data(), Size);
    }
    return true;
}

// The type is not checked, only that the data fits in 4 bytes. They are read lowest first and a
// shorter value is filled up with zeros: the bytes 01 02 give 0x0201, 513. Longer data gives
// Default.
uint32_t RegReadDWord(const std::string& Path, const std::string& Name, uint32_t Default) {
    unsigned char Bytes[4] = {0, 0, 0, 0};
    uint32_t Size = sizeof Bytes;
    if (!RegReadValue(Path, Name, Bytes, Size)) {
        return Default;
    }
    return static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8 |
           static_cast<uint32_t>(Bytes[2]) << 16 | static_cast<uint32_t>(Bytes[3]) << 24;
}

// Only the number 1 is true; unlike TqxIniFile::ReadBool, 2 gives False.
bool RegReadBool(const std::string& Path, const std::string& Name, bool Default) {
    return RegReadDWord(Path, Name, Default ? 1 : 0) == 1;
}

// Hands over the raw bytes whatever the type; a missing value leaves Buffer unchanged.
bool RegReadBinary(const std::string& Path, const std::string& Name, std::string& Buffer) {
    const std::optional<TRegistryValue> Value = ReadPathValue(Path, Name);
    if (!Value) {
        return false;
    }
    Buffer = Value->Data;
    return true;
}

// Default stands for a missing value only; one that exists without data gives an empty text.
std::string RegReadBinaryHex(const std::string& Path, const std::string& Name, const std::string& Default) {
    std::string Data;
    if (!RegReadBinary(Path, Name, Data)) {
        return Default;
    }
    std::string Text;
    for (unsigned char Byte : Data) {
        Text += IntToHexStr(Byte, 2);
    }
    return Text;
}

std::string RegReadString(const std::string& Path, const std::string& Name, const std::string& Default) {
    const std::optional<TRegistryValue> Value = ReadPathValue(Path, Name);
    if (!Value) {
        return Default;
    }
    switch (Value->Type) {
    case RegSz:
    case RegExpandSz:
        // The text ends at the first null; data without one is taken whole, since substr accepts
        // npos as the length.
        return Value->Data.substr(0, Value->Data.find('\0'));
    case RegBinary:
        return RegReadBinaryHex(Path, Name, Default);
    case RegDword:
        // The number made from Default is used only when the data is longer than 4 bytes.
        return DWordToStr(RegReadDWord(Path, Name, StrToDWordDef(Default, 0)));
    case RegMultiSz: {
        const std::string& Data = Value->Data;
        // The last two bytes are the end of the last string and the end of the list. "a\0b\0\0"
        // becomes "a\0b" and then two lines, a and b; data shorter than two bytes gives an empty
        // text.
        const std::string Body = Data.substr(0, Data.size() - std::min<size_t>(Data.size(), 2));
        return ReplaceStr(Body, std::string(1, '\0'), "\r\n");
    }
    default:
        return Default;
    }
}

// A key whose subkeys cannot be listed gives an empty list, not the former content of Strings.
void RegGetSubKeys(const std::string& Path, std::vector<std::string>& Strings) {
    Strings.clear();
    TRegistryRoot Root;
    std::string SubKey;
    RegSplitPath(Path, Root, SubKey);
    if (const std::optional<std::vector<std::string>> Names = RegistrySubKeys(Root, SubKey)) {
        Strings = *Names;
    }
}

// Data goes on as it is, so the callers add the terminators that string types need.
bool RegWriteValue(const std::string& Path, const std::string& Name, uint32_t Type, const std::string& Data) {
    TRegistryRoot Root;
    std::string SubKey;
    RegSplitPath(Path, Root, SubKey);
    return RegistryWriteValue(Root, SubKey, Name, TRegistryValue{Type, Data});
}

bool RegWriteString(const std::string& Path, const std::string& Name, const std::string& Text) {
    return RegWriteValue(Path, Name, RegSz, Text + '\0');
}

bool RegWriteExpandString(const std::string& Path, const std::string& Name, const std::string& Text) {
    return RegWriteValue(Path, Name, RegExpandSz, Text + '\0');
}

// Each string gets its own null and one more closes the list: a and b become "a\0b\0\0". An empty
// list is a single null.
bool RegWriteMultiString(const std::string& Path, const std::string& Name,
                         const std::vector<std::string>& Strings) {
    std::string Data;
    for (const std::string& Line : Strings) {
        Data += Line;
        Data += '\0';
    }
    Data += '\0';
    return RegWriteValue(Path, Name, RegMultiSz, Data);
}

bool RegWriteMultiStringText(const std::string& Path, const std::string& Name, const std::string& Text) {
    return RegWriteMultiString(Path, Name, SplitTextLines(Text));
}

// Stores the lowest byte first whatever the byte order of the machine, as RegReadDWord expects:
// 258 becomes 02 01 00 00.
bool RegWriteDWord(const std::string& Path, const std::string& Name, uint32_t Value) {
    std::string Data;
    for (int I = 0; I < 4; ++I) {
        Data += static_cast<char>((Value >> (8 * I)) & 0xFF);
    }
    return RegWriteValue(Path, Name, RegDword, Data);
}

bool RegWriteBinary(const std::string& Path, const std::string& Name, const std::string& Buffer) {
    return RegWriteValue(Path, Name, RegBinary, Buffer);
}

// Takes the digits in pairs once StripBlanks has gone over them: "1F" gives 1 * 16 + 15 = 31. A
// pair with a character that is no hex digit becomes a zero byte, and an odd last digit is left
// out.
bool RegWriteBinaryHex(const std::string& Path, const std::string& Name, const std::string& Hex) {
    const std::string Digits = StripBlanks(Hex);
    std::string Data;
    for (size_t I = 0; I + 1 < Digits.size(); I += 2) {
        const int High = HexValue(Digits[I]);
        const int Low = HexValue(Digits[I + 1]);
        Data += static_cast<char>(High < 0 || Low < 0 ? 0 : High * 16 + Low);
    }
    return RegWriteBinary(Path, Name, Data);
}

// Data is text for every type: hex digits for RegBinary, a number for RegDword, one string per
// line for RegMultiSz. Other types write nothing and give False.
bool RegWriteTyped(const std::string& Path, const std::string& Name, uint32_t Type, const std::string& Data) {
    switch (Type) {
    case RegSz:
        return RegWriteString(Path, Name, Data);
    case RegExpandSz:
        return RegWriteExpandString(Path, Name, Data);
    case RegBinary:
        return RegWriteBinaryHex(Path, Name, Data);
    case RegDword:
        return RegWriteDWord(Path, Name, StrToDWordDef(Data, 0));
    case RegMultiSz:
        return RegWriteMultiStringText(Path, Name, Data);
    default:
        return false;
    }
}

bool RegRemoveValue(const std::string& Path, const std::string& Name) {
    TRegistryRoot Root;
    std::string SubKey;
    RegSplitPath(Path, Root, SubKey);
    return RegistryDeleteValue(Root, SubKey, Name);
}

// Works from the deepest keys upwards, because Windows NT does not delete a key that still has
// subkeys. The result tells only about the key itself; failures below it are not passed on.
bool RegRemoveKey(const std::string& Path, bool Recursive) {
    TRegistryRoot Root;
    std::string SubKey;
    RegSplitPath(Path, Root, SubKey);
    if (Recursive) {
        std::vector<std::string> SubKeys;
        // The names are collected before the first deletion, so the list does not shift while keys
        // disappear.
        RegGetSubKeys(Path, SubKeys);
        std::string Base = Path;
        // A closing backslash goes, so that the paths built below have just one between key and
        // subkey.
        if (!Base.empty() && Base.back() == '\\') {
            Base.pop_back();
        }
        for (const std::string& Sub : SubKeys) {
            RegRemoveKey(Base + "\\" + Sub, true);
        }
    }
    return RegistryDeleteKey(Root, SubKey);
}

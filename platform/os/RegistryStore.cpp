/*
 * Keeps a registry of keys and typed values in one text file per root. An operation loads the
 * root's file into a fresh TKey tree and works on that, so no tree is kept between calls. Readers
 * go through ReadRoot, which takes a shared lock for the loading; writers go through ChangeRoot,
 * which holds the exclusive lock from loading until the new file has replaced the old. ParseStore
 * and WriteKey are the two directions of the text form and must change together. A value that is
 * not stored may still be answered by DefaultValue.
 */
#include "platform/os/RegistryStore.h"

#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

// Called by SaveRoot once the temporary file is complete and before it replaces the store, while
// the old file is still in force; nullptr means no call.
void (*WriteHook)() = nullptr;

const char ShellFoldersKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// ---- names ---------------------------------------------------------------------------

char Lower(char C) {
    // Folds ASCII letters only and ignores the locale, so bytes of 0x80 and above compare as they
    // are.
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool SameName(const std::string& A, const std::string& B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return Lower(X) == Lower(Y); });
}

// Orders names by the same folding that SameName uses. The unsigned cast puts bytes of 0x80 and
// above after ASCII, whatever the sign of char; folding to lower case puts "_" (0x5F) before the
// letters.
bool NameLess(const std::string& A, const std::string& B) {
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        return static_cast<unsigned char>(Lower(X)) < static_cast<unsigned char>(Lower(Y));
    });
}

// Empty parts are dropped, so "\Software\\App\" and "Software\App" name the same key, and an empty
// text gives no parts, which stands for the root itself.
std::vector<std::string> SplitKey(const std::string& Key) {
    std::vector<std::string> Parts;
    std::string Part;
    for (char C : Key) {
        if (C == '\\') {
            if (!Part.empty()) {
                Parts.push_back(Part);
            }
            Part.clear();
        } else {
            Part += C;
        }
    }
    if (!Part.empty()) {
        Parts.push_back(Part);
    }
    return Parts;
}

// ---- the tree of one root ------------------------------------------------------------

struct TKey {
    std::string Name;
    // In the order they were added; an empty name is the key's default value, written as "@".
    std::vector<std::pair<std::string, TRegistryValue>> Values;
    // Kept in NameLess order by Add. Holding pointers lets the vector grow without moving a TKey,
    // so a TKey* stays good until that key is erased.
    std::vector<std::unique_ptr<TKey>> SubKeys;

    TKey* Find(const std::string& Part) const {
        for (const auto& Sub : SubKeys) {
            if (SameName(Sub->Name, Part)) {
                return Sub.get();
            }
        }
        return nullptr;
    }
    // Does not look for an existing key; Walk calls Find first, which keeps names unique. The new
    // key goes before the first greater name: "Beta" added to "alpha" and "gamma" lands between
    // them.
    TKey* Add(const std::string& Part) {
        auto Sub = std::make_unique<TKey>();
        Sub->Name = Part;
        TKey* Made = Sub.get();
        const auto At = std::find_if(SubKeys.begin(), SubKeys.end(),
                                     [&](const auto& Other) { return NameLess(Part, Other->Name); });
        SubKeys.insert(At, std::move(Sub));
        return Made;
    }
    TRegistryValue* FindValue(const std::string& Value) {
        for (auto& Item : Values) {
            if (SameName(Item.first, Value)) {
                return &Item.second;
            }
        }
        return nullptr;
    }
};

// Returns nullptr only when Create is false and a part is missing. With Create, parts that exist
// are reused with their spelling and the rest are added from the first gap down; no parts gives
// Root.
TKey* Walk(TKey& Root, const std::vector<std::string>& Parts, bool Create) {
    TKey* Key = &Root;
    for (const std::string& Part : Parts) {
        TKey* Next = Key->Find(Part);
        if (!Next) {
            if (!Create) {
                return nullptr;
            }
            Next = Key->Add(Part);
        }
        Key = Next;
    }
    return Key;
}

// ---- text form -----------------------------------------------------------------------

const char HexDigits[] = "0123456789abcdef";

// Line breaks must be escaped because ParseStore reads line by line; bytes outside printable ASCII
// become \x and two digits, such as \xe9. ReadQuoted takes one character after other backslashes,
// so a NUL followed by "1" is written \01 and reads back as two bytes.
std::string EscapeText(const std::string& Text) {
    std::string Out;
    for (char C : Text) {
        const unsigned char U = static_cast<unsigned char>(C);
        switch (C) {
        case '\\':
            Out += "\\\\";
            break;
        case '"':
            Out += "\\\"";
            break;
        case '\0':
            Out += "\\0";
            break;
        case '\r':
            Out += "\\r";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\t':
            Out += "\\t";
            break;
        default:
            if (U < 0x20 || U >= 0x7F) {
                Out += "\\x";
                Out += HexDigits[U >> 4];
                Out += HexDigits[U & 15];
            } else {
                Out += C;
            }
        }
    }
    return Out;
}

// Uses "%" rather than the backslash, which separates keys in a header line: "50%" becomes
// "50%25". A "]" needs no escape because ParseStore strips only the last character of the line.
std::string EscapeKeyPart(const std::string& Part) {
    std::string Out;
    for (char C : Part) {
        const unsigned char U = static_cast<unsigned char>(C);
        if (U < 0x20 || U >= 0x7F || C == '%') {
            Out += '%';
            Out += HexDigits[U >> 4];
            Out += HexDigits[U & 15];
        } else {
            Out += C;
        }
    }
    return Out;
}

int HexValue(char C) {
    if (C >= '0' && C <= '9') {
        return C - '0';
    }
    const char L = Lower(C);
    return (L >= 'a' && L <= 'f') ? L - 'a' + 10 : -1;
}

std::optional<std::string> UnescapeKeyPart(const std::string& Part) {
    std::string Out;
    for (size_t I = 0; I < Part.size(); ++I) {
        if (Part[I] != '%') {
            Out += Part[I];
            continue;
        }
        if (I + 2 >= Part.size()) {
            return std::nullopt;
        }
        const int High = HexValue(Part[I + 1]);
        const int Low = HexValue(Part[I + 2]);
        if (High < 0 || Low < 0) {
            return std::nullopt;
        }
        Out += static_cast<char>(High * 16 + Low);
        I += 2;
    }
    return Out;
}

std::string HexBytes(const std::string& Data) {
    std::string Out;
    for (size_t I = 0; I < Data.size(); ++I) {
        const unsigned char U = static_cast<unsigned char>(Data[I]);
        if (I > 0) {
            Out += ',';
        }
        Out += HexDigits[U >> 4];
        Out += HexDigits[U & 15];
    }
    return Out;
}

// Picks a readable form only where ParseData can rebuild the exact bytes; other data falls through
// to the hex forms, which keep type and bytes as they are.
std::string ValueText(const TRegistryValue& Value) {
    const std::string& D = Value.Data;
    // True for exactly one NUL, at the end, since ParseData adds back just that one. "ab\0"
    // qualifies; "a\0b\0" has its first NUL at 1, not 3, and data without a NUL fails too.
    const bool PlainText = !D.empty() && D.back() == '\0' && D.find('\0') == D.size() - 1;
    if ((Value.Type == RegSz || Value.Type == RegExpandSz) && PlainText) {
        return std::string(Value.Type == RegSz ? "sz" : "expand_sz") + ":\"" +
               EscapeText(D.substr(0, D.size() - 1)) + "\"";
    }
    if (Value.Type == RegMultiSz) {
        return "multi_sz:\"" + EscapeText(D) + "\"";
    }
    if (Value.Type == RegDword && D.size() == 4) {
        uint32_t Number = 0;
        // The data is little-endian: bytes 2a 00 00 00 are gathered from the last one down into
        // 0x0000002a and printed as dword:0000002a, highest digit first.
        for (int I = 3; I >= 0; --I) {
            Number = Number << 8 | static_cast<unsigned char>(D[static_cast<size_t>(I)]);
        }
        std::string Text = "dword:";
        for (int Shift = 28; Shift >= 0; Shift -= 4) {
            Text += HexDigits[(Number >> Shift) & 15];
        }
        return Text;
    }
    if (Value.Type == RegBinary) {
        return "hex:" + HexBytes(D);
    }
    return "hex(" + std::to_string(Value.Type) + "):" + HexBytes(D);
}

// A quoted text from Pos (at the opening quote); Pos ends behind the closing quote.
std::optional<std::string> ReadQuoted(const std::string& Line, size_t& Pos) {
    if (Pos >= Line.size() || Line[Pos] != '"') {
        return std::nullopt;
    }
    std::string Out;
    for (++Pos; Pos < Line.size(); ++Pos) {
        const char C = Line[Pos];
        if (C == '"') {
            ++Pos;
            return Out;
        }
        if (C != '\\') {
            Out += C;
            continue;
        }
        if (++Pos >= Line.size()) {
            return std::nullopt;
        }
        switch (Line[Pos]) {
        case '0':
            Out += '\0';
            break;
        case 'r':
            Out += '\r';
            break;
        case 'n':
            Out += '\n';
            break;
        case 't':
            Out += '\t';
            break;
        case 'x': {
            if (Pos + 2 >= Line.size()) {
                return std::nullopt;
            }
            const int High = HexValue(Line[Pos + 1]);
            const int Low = HexValue(Line[Pos + 2]);
            if (High < 0 || Low < 0) {
                return std::nullopt;
            }
            Out += static_cast<char>(High * 16 + Low);
            Pos += 2;
            break;
        }
        default:
            Out += Line[Pos];
        }
    }
    return std::nullopt;
}

// Reads what HexBytes writes: "0a,ff" gives two bytes, and an empty text gives empty data, not a
// failure.
std::optional<std::string> ReadHexBytes(const std::string& Text) {
    std::string Out;
    size_t I = 0;
    while (I < Text.size()) {
        if (I + 1 >= Text.size()) {
            return std::nullopt;
        }
        const int High = HexValue(Text[I]);
        const int Low = HexValue(Text[I + 1]);
        if (High < 0 || Low < 0) {
            return std::nullopt;
        }
        Out += static_cast<char>(High * 16 + Low);
        I += 2;
        if (I < Text.size()) {
            if (Text[I] != ',') {
                return std::nullopt;
            }
            ++I;
        }
    }
    return Out;
}

std::optional<TRegistryValue> ParseData(const std::string& Text) {
    const size_t Colon = Text.find(':');
    if (Colon == std::string::npos) {
        return std::nullopt;
    }
    const std::string Kind = Text.substr(0, Colon);
    const std::string Rest = Text.substr(Colon + 1);
    TRegistryValue Value;
    if (Kind == "sz" || Kind == "expand_sz" || Kind == "multi_sz") {
        size_t Pos = 0;
        const std::optional<std::string> Data = ReadQuoted(Rest, Pos);
        if (!Data || Pos != Rest.size()) {
            return std::nullopt;
        }
        Value.Type = Kind == "sz" ? RegSz : (Kind == "expand_sz" ? RegExpandSz : RegMultiSz);
        // sz and expand_sz are stored with a final NUL that the text form leaves out; multi_sz
        // carries its own.
        Value.Data = Kind == "multi_sz" ? *Data : *Data + '\0';
        return Value;
    }
    if (Kind == "dword") {
        if (Rest.size() != 8) {
            return std::nullopt;
        }
        uint32_t Number = 0;
        for (char C : Rest) {
            const int Digit = HexValue(C);
            if (Digit < 0) {
                return std::nullopt;
            }
            Number = Number << 4 | static_cast<uint32_t>(Digit);
        }
        Value.Type = RegDword;
        for (int I = 0; I < 4; ++I) {
            Value.Data += static_cast<char>((Number >> (8 * I)) & 0xFF);
        }
        return Value;
    }
    if (Kind == "hex") {
        Value.Type = RegBinary;
    } else if (Kind.size() > 5 && Kind.compare(0, 4, "hex(") == 0 && Kind.back() == ')') {
        const std::string Number = Kind.substr(4, Kind.size() - 5);
        // At most ten digits keep std::stoull from overflowing; the test below then turns away
        // numbers above 32 bits, such as 4294967296.
        if (Number.empty() || Number.size() > 10 ||
            Number.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const unsigned long long Type = std::stoull(Number);
        if (Type > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        Value.Type = static_cast<uint32_t>(Type);
    } else {
        return std::nullopt;
    }
    const std::optional<std::string> Bytes = ReadHexBytes(Rest);
    if (!Bytes) {
        return std::nullopt;
    }
    Value.Data = *Bytes;
    return Value;
}

// Lines that cannot be read are passed over; the rest of the file still counts.
void ParseStore(const std::string& Text, TKey& Root) {
    TKey* Current = &Root;
    size_t From = 0;
    while (From < Text.size()) {
        size_t End = Text.find('\n', From);
        if (End == std::string::npos) {
            End = Text.size();
        }
        std::string Line = Text.substr(From, End - From);
        From = End + 1;
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        if (Line.empty() || Line[0] == ';') {
            continue;
        }
        if (Line[0] == '[') {
            // Cleared until the header proves readable, so values under a bad header are dropped
            // instead of landing in the key before it.
            Current = nullptr;
            if (Line.back() != ']') {
                continue;
            }
            std::vector<std::string> Parts;
            bool Good = true;
            for (const std::string& Part : SplitKey(Line.substr(1, Line.size() - 2))) {
                const std::optional<std::string> Name = UnescapeKeyPart(Part);
                Good = Good && Name.has_value();
                if (Name) {
                    Parts.push_back(*Name);
                }
            }
            // Creates the key even if no values follow, so empty keys survive a load and save;
            // "[]" gives no parts and selects Root.
            Current = Good ? Walk(Root, Parts, true) : nullptr;
            continue;
        }
        if (!Current) {
            continue;
        }
        size_t Pos = 0;
        std::string Name;
        if (Line[0] == '@') {
            Pos = 1;
        } else {
            const std::optional<std::string> Quoted = ReadQuoted(Line, Pos);
            if (!Quoted) {
                continue;
            }
            Name = *Quoted;
        }
        if (Pos >= Line.size() || Line[Pos] != '=') {
            continue;
        }
        const std::optional<TRegistryValue> Value = ParseData(Line.substr(Pos + 1));
        if (!Value) {
            continue;
        }
        // A name met twice keeps its first place and spelling and takes the later value.
        if (TRegistryValue* Old = Current->FindValue(Name)) {
            *Old = *Value;
        } else {
            Current->Values.emplace_back(Name, *Value);
        }
    }
}

// Writes a key, then its subkeys depth first, each under its full path. A key without values gets
// its header too, or it would be gone at the next load; only the root leaves out its "[]" when it
// has no values.
void WriteKey(const TKey& Key, const std::string& Path, std::string& Out) {
    if (!Path.empty() || !Key.Values.empty()) {
        Out += "\n[" + Path + "]\n";
    }
    for (const auto& [Name, Value] : Key.Values) {
        Out += (Name.empty() ? std::string("@") : "\"" + EscapeText(Name) + "\"") + "=" + ValueText(Value) +
               "\n";
    }
    for (const auto& Sub : Key.SubKeys) {
        WriteKey(*Sub, (Path.empty() ? "" : Path + "\\") + EscapeKeyPart(Sub->Name), Out);
    }
}

// ---- files and locks -----------------------------------------------------------------

const char* RootName(TRegistryRoot Root) {
    // These names form the store and lock file names, so changing one cuts a root off from its
    // saved data.
    switch (Root) {
    case TRegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case TRegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case TRegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case TRegistryRoot::Users:
        return "HKEY_USERS";
    }
    return "HKEY_UNKNOWN";
}

std::string HomeBased(const char* Variable, const char* Fallback) {
    if (const char* Value = std::getenv(Variable); Value && *Value) {
        return Value;
    }
    const char* Home = std::getenv("HOME");
    return std::string(Home ? Home : "") + Fallback;
}

// Locks a file of its own beside the store. The store cannot carry the lock: SaveRoot replaces it
// by rename, so a holder of the old file and a process opening the new one would lock different
// files.
class TRootLock {
public:
    TRootLock(TRegistryRoot Root, bool Exclusive) {
        const std::string Folder = RegistryFolder();
        if (Exclusive) {
            ForceFolders(Folder);
        }
        Fd = ::open((Folder + RootName(Root) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (Fd >= 0) {
            int Result;
            do {
                Result = ::flock(Fd, Exclusive ? LOCK_EX : LOCK_SH);
            } while (Result != 0 && errno == EINTR);
        }
    }
    ~TRootLock() {
        if (Fd >= 0) {
            ::close(Fd); // closing releases the lock
        }
    }
    TRootLock(const TRootLock&) = delete;
    TRootLock& operator=(const TRootLock&) = delete;
    bool Held() const { return Fd >= 0; }

private:
    int Fd = -1;
};

std::string RootPath(TRegistryRoot Root) {
    return RegistryFolder() + RegistryRootFileName(Root);
}

void LoadRoot(TRegistryRoot Root, TKey& Tree) {
    if (const std::optional<std::string> Text = ReadWholeFile(RootPath(Root))) {
        ParseStore(*Text, Tree);
    }
}

// write may take fewer bytes than asked, so the loop goes on from Done; an interrupted call is
// simply repeated.
bool WriteAll(int Fd, const std::string& Data) {
    size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    return true;
}

// Readers find either the whole old store or the whole new one, because rename swaps the finished
// temporary file in as one step. The temporary lies in the same folder since rename does not work
// across file systems.
bool SaveRoot(TRegistryRoot Root, const TKey& Tree) {
    std::string Text = std::string("; Registry store: ") + RootName(Root) + "\n";
    WriteKey(Tree, "", Text);
    const std::string Target = RootPath(Root);
    std::random_device Seed;
    const std::string Temporary = Target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Seed());
    const int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Fd < 0) {
        return false;
    }
    // fsync comes before the rename so that the new name does not lead to unwritten data after a
    // crash.
    const bool Written = WriteAll(Fd, Text) && ::fsync(Fd) == 0;
    const bool Closed = ::close(Fd) == 0;
    if (Written && Closed && WriteHook) {
        WriteHook();
    }
    if (!Written || !Closed || ::rename(Temporary.c_str(), Target.c_str()) != 0) {
        ::unlink(Temporary.c_str());
        return false;
    }
    return true;
}

// Runs Change on the root's tree under the root's exclusive lock and saves the tree
// when Change reports a change.
bool ChangeRoot(TRegistryRoot Root, const std::function<bool(TKey&)>& Change) {
    // The lock spans load, change and save; otherwise two writers could load the same tree and the
    // later save would drop the earlier one's change.
    TRootLock Lock(Root, true);
    if (!Lock.Held()) {
        return false;
    }
    TKey Tree;
    LoadRoot(Root, Tree);
    // false means either that Change declined or that saving failed; a declined change leaves the
    // file untouched.
    return Change(Tree) && SaveRoot(Root, Tree);
}

// Read runs after the lock is let go, on a private tree that ends with the call, so T must hold
// copies, not pointers into it. T is named at each call because a lambda does not let it be
// deduced.
template <typename T> T ReadRoot(TRegistryRoot Root, const std::function<T(TKey&)>& Read) {
    TKey Tree;
    {
        TRootLock Lock(Root, false);
        LoadRoot(Root, Tree);
    }
    return Read(Tree);
}

// Answers one value without the store: AppData in the current user's shell folders key, with key
// and name in any case. It is made on reading only, so RegistryValueNames does not list it and
// RegistryUpdateValue does not pass it to Change.
std::optional<TRegistryValue> DefaultValue(TRegistryRoot Root, const std::string& Key,
                                           const std::string& Name) {
    if (Root == TRegistryRoot::CurrentUser && SameName(Name, "AppData")) {
        std::vector<std::string> Parts = SplitKey(Key);
        std::vector<std::string> Wanted = SplitKey(ShellFoldersKey);
        if (Parts.size() == Wanted.size() &&
            std::equal(Parts.begin(), Parts.end(), Wanted.begin(), SameName)) {
            return TRegistryValue{RegSz, HomeBased("XDG_DATA_HOME", "/.local/share") + '\0'};
        }
    }
    return std::nullopt;
}

} // namespace

// The result ends with "/" because file names are appended straight to it: "/tmp/reg" becomes
// "/tmp/reg/".
std::string RegistryFolder() {
    if (const char* Dir = std::getenv("ZOR_REGISTRY_DIR"); Dir && *Dir) {
        std::string Folder = Dir;
        return Folder.back() == '/' ? Folder : Folder + "/";
    }
    return HomeBased("XDG_CONFIG_HOME", "/.config") + "/Vellicor/registry/";
}

std::string RegistryRootFileName(TRegistryRoot Root) {
    return std::string(RootName(Root)) + ".reg";
}

bool RegistryKeyExists(TRegistryRoot Root, const std::string& Key) {
    return ReadRoot<bool>(Root, [&](TKey& Tree) { return Walk(Tree, SplitKey(Key), false) != nullptr; });
}

// The first look spares an existing key a rewrite of the file. If another process makes the key
// between the two steps, Walk just finds it.
bool RegistryCreateKey(TRegistryRoot Root, const std::string& Key) {
    if (RegistryKeyExists(Root, Key)) {
        return true;
    }
    return ChangeRoot(Root, [&](TKey& Tree) { return Walk(Tree, SplitKey(Key), true) != nullptr; });
}

std::optional<TRegistryValue> RegistryReadValue(TRegistryRoot Root, const std::string& Key,
                                                const std::string& Name) {
    const std::optional<TRegistryValue> Stored =
        ReadRoot<std::optional<TRegistryValue>>(Root, [&](TKey& Tree) -> std::optional<TRegistryValue> {
            TKey* Found = Walk(Tree, SplitKey(Key), false);
            TRegistryValue* Value = Found ? Found->FindValue(Name) : nullptr;
            return Value ? std::optional<TRegistryValue>(*Value) : std::nullopt;
        });
    return Stored ? Stored : DefaultValue(Root, Key, Name);
}

bool RegistryWriteValue(TRegistryRoot Root, const std::string& Key, const std::string& Name,
                        const TRegistryValue& Value) {
    return RegistryUpdateValue(Root, Key, Name, [&](std::optional<TRegistryValue>& Current) {
        Current = Value;
        return true;
    });
}

// Change gets a copy of the value, or nothing when it is missing, and may set, alter or reset it.
// It runs under the exclusive lock, so it must not call a registry function for the same root:
// that call would wait for a lock its own caller holds.
bool RegistryUpdateValue(TRegistryRoot Root, const std::string& Key, const std::string& Name,
                         const std::function<bool(std::optional<TRegistryValue>&)>& Change) {
    return ChangeRoot(Root, [&](TKey& Tree) {
        TKey* Found = Walk(Tree, SplitKey(Key), false);
        TRegistryValue* Stored = Found ? Found->FindValue(Name) : nullptr;
        std::optional<TRegistryValue> Value = Stored ? std::optional<TRegistryValue>(*Stored) : std::nullopt;
        if (!Change(Value)) {
            return false;
        }
        if (Value) {
            Found = Walk(Tree, SplitKey(Key), true);
            if (TRegistryValue* Old = Found->FindValue(Name)) {
                *Old = *Value;
            } else {
                Found->Values.emplace_back(Name, *Value);
            }
        } else if (Stored) {
            // Change has reset the value: it goes, but the key stays even when this was its last
            // value.
            std::erase_if(Found->Values, [&](const auto& Item) { return SameName(Item.first, Name); });
        }
        return true;
    });
}

bool RegistryDeleteValue(TRegistryRoot Root, const std::string& Key, const std::string& Name) {
    bool Deleted = false;
    ChangeRoot(Root, [&](TKey& Tree) {
        TKey* Found = Walk(Tree, SplitKey(Key), false);
        // Declining here keeps the file from being rewritten when there is nothing to erase.
        if (!Found || !Found->FindValue(Name)) {
            return false;
        }
        std::erase_if(Found->Values, [&](const auto& Item) { return SameName(Item.first, Name); });
        Deleted = true;
        return true;
    });
    return Deleted;
}

// Removes a key with its values, but not one that has subkeys, nor the root. For "A\B" the parent
// "A" is found and "B" sought in it, because the parent's SubKeys owns the key.
bool RegistryDeleteKey(TRegistryRoot Root, const std::string& Key) {
    std::vector<std::string> Parts = SplitKey(Key);
    if (Parts.empty()) {
        return false;
    }
    const std::string Last = Parts.back();
    Parts.pop_back();
    return ChangeRoot(Root, [&](TKey& Tree) {
        TKey* Parent = Walk(Tree, Parts, false);
        TKey* Found = Parent ? Parent->Find(Last) : nullptr;
        if (!Found || !Found->SubKeys.empty()) {
            return false;
        }
        std::erase_if(Parent->SubKeys, [&](const auto& Sub) { return Sub.get() == Found; });
        return true;
    });
}

// nullopt means no such key; an empty list means a key without subkeys. Names come in NameLess
// order.
std::optional<std::vector<std::string>> RegistrySubKeys(TRegistryRoot Root, const std::string& Key) {
    return ReadRoot<std::optional<std::vector<std::string>>>(
        Root, [&](TKey& Tree) -> std::optional<std::vector<std::string>> {
            TKey* Found = Walk(Tree, SplitKey(Key), false);
            if (!Found) {
                return std::nullopt;
            }
            std::vector<std::string> Names;
            for (const auto& Sub : Found->SubKeys) {
                Names.push_back(Sub->Name);
            }
            return Names;
        });
}

// Names come in the order the values were first added, not sorted, with an empty text for the
// default value.
std::optional<std::vector<std::string>> RegistryValueNames(TRegistryRoot Root, const std::string& Key) {
    return ReadRoot<std::optional<std::vector<std::string>>>(
        Root, [&](TKey& Tree) -> std::optional<std::vector<std::string>> {
            TKey* Found = Walk(Tree, SplitKey(Key), false);
            if (!Found) {
                return std::nullopt;
            }
            std::vector<std::string> Names;
            for (const auto& Item : Found->Values) {
                Names.push_back(Item.first);
            }
            return Names;
        });
}

void SetRegistryWriteHookForTests(void (*Hook)()) {
    WriteHook = Hook;
}

/*
 * Exercises reading, changing and writing back ini files and registry values. An ini object loads
 * its file when it is made, answers from memory and writes changes on UpdateFile or when
 * destroyed; the cache holds such objects between calls until they are uncached or flushed. The
 * registry tests write values through the typed functions and read them back as type, size, raw
 * bytes and text. Names of sections, keys and values are matched without regard to case.
 */
#include "uninstall/qxIniFile.h"
#include "uninstall/qxRegIni.h"

#include "UninstallSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Puts | after each stored line, so a blank line shows up as two of them in a row.
std::string Dump(TqxIniFile& Ini) {
    std::vector<std::string> Lines;
    Ini.GetStrings(Lines);
    std::string Text;
    for (const std::string& Line : Lines) {
        Text += Line + "|";
    }
    return Text;
}

TEST(IniFile, ReadsLinesByItsRules) {
    TTempDrives Drives;
    struct TCase {
        std::string Bytes;
        const char* Stored;
    };
    // The stored lines are a cleaned copy: blanks around names and values go, and so does a pair
    // of quotes, but the lone quote of 'a stays. Lines before the first section, comments, lines
    // without = and sections without keys are left out. The \x1A line does not end the reading. A
    // second section of the same name is dropped whole, so z=4 is lost, while a repeated key is
    // kept.
    const TCase Cases[] = {
        {"[S]\r\n  Key  =  'a b'\r\nKey2='a\r\n=x\r\n\tT\t=\t\"q\"\r\n", "[S]|Key=a b|Key2='a|=x|T=q||"},
        {"k=before\r\n; c=1\r\n[S]\r\nnovalue\r\n\x1A\r\n  [ N ]  \r\nv= ''\r\n", "[ N ]|v=||"},
        {"[A]\r\nx=1\r\n[b]\r\ny=2\r\n[a]\r\nx=3\r\nz=4\r\n", "[A]|x=1||[b]|y=2||"},
        {"[S]\nk=v\nw=1", "[S]|k=v|w=1||"},
        {"[S]\rk=v\r", "[S]|k=v||"},
        {"[S]\r\nk=1\r\nK=2\r\n[E]\r\n", "[S]|k=1|K=2||"},
        {"", ""},
    };
    for (const TCase& C : Cases) {
        WriteTestFile(Drives.Root + "c/test.ini", C.Bytes);
        TqxIniFile Ini("C:\\test.ini", true);
        EXPECT_EQ(Dump(Ini), C.Stored) << C.Bytes;
    }
    WriteTestFile(Drives.Root + "c/test.ini",
                  "[S]\r\nK=first\r\nk=second\r\n[s]\r\nK=third\r\n[Nums]\r\n"
                  "a=0x1F\r\nb=0X1f\r\nc=$1F\r\nd=1F\r\ne=-5\r\nf=0x\r\ng=0x1FFFFFFFF\r\n");
    TqxIniFile Ini("C:\\test.ini", true);
    // Of keys that differ only in case the first one counts, and [s] with its third value was
    // dropped as a repeat of [S].
    EXPECT_EQ(Ini.ReadString("s", "k", "?"), "first");
    EXPECT_EQ(Ini.ReadString("S", "missing", "?"), "?");
    EXPECT_EQ(Ini.ReadString("Missing", "K", "?"), "?");
    struct TNumber {
        const char* Key;
        int32_t Value;
    };
    // 0x, 0X and $ mark hex digits, so 1F without a mark is no number and gives the default 7. The
    // same goes for 0x without digits, for 0x1FFFFFFFF, which needs more than 32 bits, and for h,
    // which the file does not have.
    const TNumber Numbers[] = {{"a", 31}, {"b", 31}, {"c", 31}, {"d", 7},
                               {"e", -5}, {"f", 7},  {"g", 7},  {"h", 7}};
    for (const TNumber& N : Numbers) {
        EXPECT_EQ(Ini.ReadInteger("Nums", N.Key, 7), N.Value) << N.Key;
    }
    EXPECT_TRUE(Ini.ReadBool("Nums", "a", false));
    EXPECT_TRUE(Ini.ReadBool("Nums", "h", true));
    std::vector<std::string> Names;
    Ini.ReadSection("S", Names);
    EXPECT_EQ(Names, (std::vector<std::string>{"K", "k"}));
    Ini.ReadSections(Names);
    EXPECT_EQ(Names, (std::vector<std::string>{"S", "Nums"}));
    std::vector<std::string> Values = {"keep=1", "K=old", "other"};
    Ini.ReadSectionValues("S", Values);
    // This call merges where ReadSections replaces: the section's lines come first, then the old
    // ones whose name the section lacks. K=old gives way to K=first, while keep=1 and other stay.
    // A missing section, as below, leaves the list as it was.
    EXPECT_EQ(Values, (std::vector<std::string>{"K=first", "k=second", "keep=1", "other"}));
    Ini.ReadSectionValues("Missing", Values);
    EXPECT_EQ(Values.size(), 4u);
}

TEST(IniFile, WritesBackOnlyWhatChanged) {
    TTempDrives Drives;
    const std::string Path = Drives.Root + "c/App/edit.ini";
    const std::string Base = "; head\r\n[S]\r\nA = 'x'\r\nB=2\r\n\r\n[T]\r\n; note\r\nC=3\r\n";
    struct TCase {
        const char* Name;
        std::string Old;
        std::function<void(TqxIniFile&)> Change;
        // The whole file with its line ends: a file of LF lines gets its new line with LF, and a
        // last line without an end is given one before n=1 follows.
        std::string New;
    };
    // Untouched lines keep their bytes, so comments and the blanks and quotes of A = 'x' survive a
    // change elsewhere, while a changed line is written plainly as A=y. A new key goes after the
    // last one of its section, before the blank line, and a new section ends with a blank line. An
    // empty key name erases the section with its comments. Where [A] and [a] both exist, only the
    // first is changed.
    const TCase Cases[] = {
        {"nothing", Base, [](TqxIniFile&) {}, Base},
        {"same value", Base,
         [](TqxIniFile& I) {
             // Values are compared without their quotes, so writing x over 'x' is no change and
             // the line keeps its form. The next case shows that another spelling of the name does
             // rewrite it.
             I.WriteString("s", "A", "x");
             EXPECT_FALSE(I.Modified);
         },
         Base},
        {"name in another case", Base, [](TqxIniFile& I) { I.WriteString("s", "a", "x"); },
         "; head\r\n[S]\r\na=x\r\nB=2\r\n\r\n[T]\r\n; note\r\nC=3\r\n"},
        {"changed value", Base, [](TqxIniFile& I) { I.WriteString("S", "A", "y"); },
         "; head\r\n[S]\r\nA=y\r\nB=2\r\n\r\n[T]\r\n; note\r\nC=3\r\n"},
        {"new key", Base, [](TqxIniFile& I) { I.WriteInteger("S", "N", 5); },
         "; head\r\n[S]\r\nA = 'x'\r\nB=2\r\nN=5\r\n\r\n[T]\r\n; note\r\nC=3\r\n"},
        {"new section", Base, [](TqxIniFile& I) { I.WriteBool("U", "k", true); },
         Base + "[U]\r\nk=1\r\n\r\n"},
        {"deleted key", Base, [](TqxIniFile& I) { I.DeleteKey("S", "B"); },
         "; head\r\n[S]\r\nA = 'x'\r\n\r\n[T]\r\n; note\r\nC=3\r\n"},
        {"erased section", Base, [](TqxIniFile& I) { I.WriteString("T", "", "x"); },
         "; head\r\n[S]\r\nA = 'x'\r\nB=2\r\n\r\n"},
        {"deleted key of a missing section", Base, [](TqxIniFile& I) { I.DeleteKey("Z", "B"); }, Base},
        {"duplicate section", "[A]\r\nx=1\r\n[a]\r\nx=3\r\n",
         [](TqxIniFile& I) { I.WriteString("A", "x", "2"); }, "[A]\r\nx=2\r\n[a]\r\nx=3\r\n"},
        {"LF file", "[S]\nk=v\n", [](TqxIniFile& I) { I.WriteString("S", "n", "1"); }, "[S]\nk=v\nn=1\n"},
        {"no last line end", "[S]\r\nk=v", [](TqxIniFile& I) { I.WriteString("S", "n", "1"); },
         "[S]\r\nk=v\r\nn=1\r\n"},
        {"section values", "[S]\r\na=1\r\n",
         [](TqxIniFile& I) {
             // The text is split at the first =, so b gets the value 2=3.
             I.WriteSectionValues("S", {"a=1", "b=2=3"});
         },
         "[S]\r\na=1\r\nb=2=3\r\n"},
        {"two updates", "[S]\r\na=1\r\n",
         [](TqxIniFile& I) {
             // The object stays usable after UpdateFile has written b; a=9 reaches the file only
             // through the destructor.
             I.WriteString("S", "b", "2");
             EXPECT_TRUE(I.UpdateFile());
             I.WriteString("S", "a", "9");
             I.WriteString("", "", "");
         },
         "[S]\r\na=9\r\nb=2\r\n"},
    };
    for (const TCase& C : Cases) {
        WriteTestFile(Path, C.Old);
        {
            // The inner block ends the life of Ini before the file is compared, because its
            // destructor does the writing.
            TqxIniFile Ini("C:\\App\\Edit.ini", false);
            C.Change(Ini);
        }
        EXPECT_EQ(ReadTestFile(Path), C.New) << C.Name;
    }
    std::filesystem::remove_all(Drives.Root + "c/App");
    {
        TqxIniFile Ini("C:\\App\\Sub\\new.ini", false);
        Ini.WriteString("S", "k", "v");
    }
    EXPECT_EQ(ReadTestFile(Drives.Root + "c/App/Sub/new.ini"), "[S]\r\nk=v\r\n\r\n");
}

TEST(IniFile, OpensByNameAndReportsWhatItCannotOpen) {
    TTempDrives Drives;
    WriteTestFile(Drives.Root + "c/Windows/win.ini", "[W]\r\nk=v\r\n");
    TqxIniFile Bare("WIN.INI", true);
    // A name without a folder is taken to lie in the Windows folder and keeps the caller's
    // spelling.
    EXPECT_EQ(Bare.FileName, "C:\\Windows\\WIN.INI");
    EXPECT_EQ(Bare.ReadString("W", "k", ""), "v");
    TqxIniFile Missing("C:\\none\\missing.ini", true);
    // Opened read-only, a missing file counts as an empty one, and its folder is not created.
    EXPECT_EQ(Missing.Sections.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(Drives.Root + "c/none"));
    // Root can open a file of mode 0, so the error can be provoked only as another user.
    if (::geteuid() != 0) {
        WriteTestFile(Drives.Root + "c/locked.ini", "[S]\r\n");
        ::chmod((Drives.Root + "c/locked.ini").c_str(), 0);
        try {
            TqxIniFile Locked("C:\\locked.ini", true);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& Error) {
            EXPECT_STREQ(Error.what(), "Cannot open file C:\\locked.ini");
        }
    }
}

TEST(IniCache, KeepsOneObjectPerFile) {
    TTempDrives Drives;
    WriteTestFile(Drives.Root + "c/App/MixedCase.ini", "[S]\r\nk=old\r\n");
    TqxIniFile* Read = GetCachedIniFile("C:\\App\\MixedCase.ini", true);
    EXPECT_EQ(Read->FileName, "C:\\App\\MixedCase.ini");
    EXPECT_EQ(GetCachedIniFile("c:\\app\\mixedcase.INI", true), Read);
    TqxIniFile* Write = GetCachedIniFile("C:\\App\\MixedCase.ini", false);
    // Once a writable object has been asked for, read requests get that same object too, so they
    // see changes that are not yet in the file.
    EXPECT_FALSE(Write->ReadOnly);
    EXPECT_EQ(GetCachedIniFile("C:\\APP\\MIXEDCASE.INI", false), Write);
    EXPECT_EQ(GetCachedIniFile("C:\\APP\\MIXEDCASE.INI", true), Write);
    EXPECT_EQ(IniReadString("C:\\App\\MixedCase.ini", "S", "k", ""), "old");
    EXPECT_TRUE(IniWriteString("C:\\App\\MixedCase.ini", "S", "k", "new"));
    IniDeleteKey("C:\\App\\MixedCase.ini", "S", "gone");
    // The write has changed only the cached object; the file follows when the object leaves the
    // cache.
    EXPECT_EQ(ReadTestFile(Drives.Root + "c/App/MixedCase.ini"), "[S]\r\nk=old\r\n");
    UncacheIniFile("C:\\APP\\MIXEDCASE.INI");
    EXPECT_EQ(ReadTestFile(Drives.Root + "c/App/MixedCase.ini"), "[S]\r\nk=new\r\n");
    // A folder that cannot be made is reported at once.
    WriteTestFile(Drives.Root + "c/file.txt", "");
    // Here file.txt is a file, so no folder of that name can be made. The failure has to show now,
    // because the writing itself waits for the flush.
    EXPECT_FALSE(IniWriteString("C:\\file.txt\\x.ini", "S", "k", "v"));
    EXPECT_TRUE(IniWriteString("C:\\New\\x.ini", "S", "k", "v"));
    std::vector<std::string> Lines;
    IniReadSectionValues("C:\\New\\x.ini", "S", Lines);
    EXPECT_EQ(Lines, (std::vector<std::string>{"k=v"}));
    FlushIniCache();
    EXPECT_EQ(ReadTestFile(Drives.Root + "c/New/x.ini"), "[S]\r\nk=v\r\n\r\n");
}

TEST(RegIni, SplitsPaths) {
    struct TCase {
        const char* Path;
        TRegistryRoot Root;
        const char* SubKey;
    };
    // Short root names are recognized in any case, and a backslash at the end is dropped. Any
    // other path belongs to the current user with its whole text as the key, even one that starts
    // with HKEY_LOCAL_MACHINE.
    const TCase Cases[] = {
        {"HKLM\\Software\\X\\", TRegistryRoot::LocalMachine, "Software\\X"},
        {"Software\\X", TRegistryRoot::CurrentUser, "Software\\X"},
        {"hkcr\\.txt", TRegistryRoot::ClassesRoot, ".txt"},
        {"HKU\\.DEFAULT", TRegistryRoot::Users, ".DEFAULT"},
        {"HKCU", TRegistryRoot::CurrentUser, ""},
        {"HKEY_LOCAL_MACHINE\\X", TRegistryRoot::CurrentUser, "HKEY_LOCAL_MACHINE\\X"},
    };
    for (const TCase& C : Cases) {
        TRegistryRoot Root = TRegistryRoot::Users;
        std::string SubKey = "?";
        RegSplitPath(C.Path, Root, SubKey);
        EXPECT_EQ(Root, C.Root) << C.Path;
        EXPECT_EQ(SubKey, C.SubKey) << C.Path;
    }
}

TEST(RegIni, WritesAndReadsTypedValues) {
    using namespace std::string_literals;
    TTempDrives Drives;
    const char* Key = "HKLM\\Software\\Test";
    struct TCase {
        uint32_t Type;
        const char* Data;
        bool Written;
        uint32_t StoredType;
        std::string Stored;
        const char* Read;
    };
    // The types are the Windows numbers: 1 string, 2 string with variables, 3 binary, 4 number, 7
    // list. Binary text is read as pairs of hex digits without the blanks: the odd C of ABC is
    // dropped and zz becomes 00. 12x is no number and is stored as 0. In a list each line becomes
    // a string with its NUL and one more NUL closes it, so an empty line survives the way back.
    // Type 5 is refused and leaves no value behind.
    const TCase Cases[] = {
        {1, "plain", true, 1, "plain\0"s, "plain"},
        {2, "%SystemRoot%\\x", true, 2, "%SystemRoot%\\x\0"s, "%SystemRoot%\\x"},
        {3, "0A 0b FF", true, 3, "\x0a\x0b\xff"s, "0A0BFF"},
        {3, "ABC", true, 3, "\xab"s, "AB"},
        {3, "zz01", true, 3, "\x00\x01"s, "0001"},
        {4, "4294967295", true, 4, "\xff\xff\xff\xff"s, "4294967295"},
        {4, "12x", true, 4, "\0\0\0\0"s, "0"},
        {7, "a\r\nb\r\n\r\nc", true, 7, "a\0b\0\0c\0\0"s, "a\r\nb\r\n\r\nc"},
        {7, "", true, 7, "\0"s, ""},
        {5, "x", false, 0, "", "default"},
    };
    for (const TCase& C : Cases) {
        const std::string Name = "v" + std::to_string(C.Type) + C.Data;
        EXPECT_EQ(RegWriteTyped(Key, Name, C.Type, C.Data), C.Written) << Name;
        EXPECT_EQ(RegGetValueType(Key, Name), C.StoredType) << Name;
        std::string Raw;
        EXPECT_EQ(RegReadBinary(Key, Name, Raw), C.Written) << Name;
        EXPECT_EQ(Raw, C.Stored) << Name;
        EXPECT_EQ(RegGetValueSize(Key, Name), C.Stored.size()) << Name;
        EXPECT_EQ(RegReadString(Key, Name, "default"), C.Read) << Name;
    }
    EXPECT_EQ(RegReadString(Key, "missing", "default"), "default");
    // Type 11 can be stored this way, but it has no text form, so reading it as text gives the
    // default.
    EXPECT_TRUE(RegWriteValue(Key, "odd", 11, "x"));
    EXPECT_EQ(RegReadString(Key, "odd", "default"), "default");
    EXPECT_TRUE(RegWriteBinary(Key, "long", "12345"));
    // Five bytes are too many for a number, so the default comes back; the single byte below is
    // widened to 2.
    EXPECT_EQ(RegReadDWord(Key, "long", 9), 9u);
    EXPECT_TRUE(RegWriteBinary(Key, "short", "\x02"));
    EXPECT_EQ(RegReadDWord(Key, "short", 9), 2u);
    EXPECT_TRUE(RegWriteDWord(Key, "NoRepair", 1));
    EXPECT_TRUE(RegReadBool(Key, "NoRepair", false));
    EXPECT_FALSE(RegReadBool(Key, "Missing", false));
    EXPECT_TRUE(RegReadBool(Key, "Missing", true));
    EXPECT_EQ(RegReadString(Key, "missing dword", "77"), "77");
    char Small[2];
    // Size goes in as the room available and comes back as the room needed: plain and its NUL take
    // 6 bytes, so a caller knows how large a buffer to bring.
    uint32_t Size = sizeof Small;
    EXPECT_FALSE(RegReadValue(Key, "v1plain", Small, Size));
    EXPECT_EQ(Size, 6u);
    EXPECT_TRUE(RegWriteMultiString(Key, "multi", {"x", "y"}));
    EXPECT_EQ(RegReadString(Key, "multi", ""), "x\r\ny");
    EXPECT_TRUE(RegRemoveValue(Key, "MULTI"));
    EXPECT_FALSE(RegRemoveValue(Key, "multi"));
    EXPECT_FALSE(RegRemoveValue("HKLM\\Software\\Nothing", "multi"));
}

TEST(RegIni, RemovesKeysDeepestFirst) {
    TTempDrives Drives;
    ASSERT_TRUE(RegWriteString("HKCU\\Software\\A\\B\\C", "v", "1"));
    ASSERT_TRUE(RegWriteString("HKCU\\Software\\A\\D", "", "2"));
    // The list is replaced, not added to, and a missing key empties it.
    std::vector<std::string> SubKeys = {"stale"};
    RegGetSubKeys("HKCU\\Software\\A", SubKeys);
    EXPECT_EQ(SubKeys, (std::vector<std::string>{"B", "D"}));
    RegGetSubKeys("HKCU\\Software\\None", SubKeys);
    EXPECT_TRUE(SubKeys.empty());
    EXPECT_FALSE(RegRemoveKey("HKCU\\Software\\A", false));
    // Without a root the path falls to HKCU, so this is the key refused above for having subkeys.
    // Windows deletes only keys without subkeys, so C must go before B, and B and D before A.
    EXPECT_TRUE(RegRemoveKey("Software\\A\\", true));
    RegGetSubKeys("HKCU\\Software", SubKeys);
    EXPECT_TRUE(SubKeys.empty());
    EXPECT_FALSE(RegRemoveKey("HKCU\\Software\\A", true));
    EXPECT_FALSE(RegRemoveKey("HKCU", true));
}

} // namespace

/*
 * Exercises a registry kept in files by writing values, keys and hand-made file text into a
 * temporary folder and reading them back. The fixture points ZOR_REGISTRY_DIR at a new folder
 * before a test body runs and removes it afterwards, so tests do not see each other's data. Checks
 * go through the store's own calls and, where the text format or an unchanged file matters,
 * through the raw bytes of a root's file. The last two tests fork children, which share that
 * folder with the parent but not its memory, to check a write cut short and two writers at once.
 */
#include "platform/os/RegistryStore.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the path must sit in a writable
        // string and Pattern holds the real name afterwards.
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_reg_XXXXXX").string();
        ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
        Folder = Pattern + "/";
        ::setenv("ZOR_REGISTRY_DIR", Folder.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ZOR_REGISTRY_DIR");
        std::filesystem::remove_all(Folder);
    }
    // Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an
    // empty string, not a failure.
    std::string ReadRootFile(TRegistryRoot Root) const {
        std::ifstream In(Folder + RegistryRootFileName(Root), std::ios::binary);
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }
    // Ends in a slash, because ReadRootFile appends the file name to it directly.
    std::string Folder;
};

TEST_F(RegistryStore, KeepsEveryTypeAndNameThroughItsFile) {
    using namespace std::string_literals;
    struct TCase {
        const char* Key;
        std::string Name;
        TRegistryValue Value;
    };
    // The s suffix keeps embedded and trailing zero bytes, which a plain literal would lose when
    // turned into a string. The last five rows hold the awkward forms: a one-byte dword, a string
    // without a terminator, a type number of 11, line breaks and high bytes in a name, and
    // brackets, a percent sign and a control byte in a key.
    const TCase Cases[] = {
        {"Software\\A", "Text", {RegSz, "hello \"world\"\\\0"s}},
        {"Software\\A", "", {RegSz, "default\0"s}},
        {"Software\\A", "Path", {RegExpandSz, "%ProgramFiles%\\x\0"s}},
        {"Software\\A", "Bytes", {RegBinary, "\x00\x0a\xff"s}},
        {"Software\\A", "Count", {RegDword, "\x2a\x00\x00\x80"s}},
        {"Software\\A", "List", {RegMultiSz, "a\0b c\0\0"s}},
        {"Software\\A", "Short", {RegDword, "\x01"s}},
        {"Software\\A", "Raw", {RegSz, "no terminator"s}},
        {"Software\\A", "Odd type", {11, "\x01\x02"s}},
        {"Software\\A", "line\r\nbreak \xE9", {RegSz, "caf\xE9\r\n\0"s}},
        {"Software\\100% [x]\\\x01", "v", {RegSz, "\0"s}},
    };
    for (const TCase& C : Cases) {
        ASSERT_TRUE(RegistryWriteValue(TRegistryRoot::LocalMachine, C.Key, C.Name, C.Value)) << C.Name;
    }
    // Reading starts after the last write, so a value damaged by a later write to the same key
    // shows up here.
    for (const TCase& C : Cases) {
        EXPECT_EQ(RegistryReadValue(TRegistryRoot::LocalMachine, C.Key, C.Name), C.Value) << C.Name;
    }
    const std::string Text = ReadRootFile(TRegistryRoot::LocalMachine);
    EXPECT_NE(Text.find("[Software\\A]\n"), std::string::npos) << Text;
    // The dword bytes are stored low byte first: 2a 00 00 80 becomes 8000002a in the text.
    EXPECT_NE(Text.find("\"Count\"=dword:8000002a\n"), std::string::npos) << Text;
    // An empty value name is written as @, and the string's closing zero byte does not appear in
    // the text.
    EXPECT_NE(Text.find("@=sz:\"default\"\n"), std::string::npos) << Text;
    EXPECT_FALSE(RegistryReadValue(TRegistryRoot::CurrentUser, "Software\\A", "Text"));
}

TEST_F(RegistryStore, NamesMatchWithoutCaseAndKeepTheirCase) {
    ASSERT_TRUE(RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora", "LangStr",
                                   {RegSz, std::string("ENU\0", 4)}));
    // This must replace the first value, not add a second one, and leave the spelling of the first
    // write in place. The lists below therefore still show Vellicor and LangStr.
    ASSERT_TRUE(RegistryWriteValue(TRegistryRoot::CurrentUser, "SOFTWARE\\vellicor\\zelmora", "LANGSTR",
                                   {RegSz, std::string("DEU\0", 4)}));
    ASSERT_TRUE(RegistryCreateKey(TRegistryRoot::CurrentUser, "software\\Alpha"));
    // A leading and a trailing backslash in the key path make no difference to the lookup.
    EXPECT_EQ(
        RegistryReadValue(TRegistryRoot::CurrentUser, "\\software\\VELLICOR\\Zelmora\\", "langstr")->Data,
        std::string("DEU\0", 4));
    // Alpha was created last but is listed first, so the list does not follow creation order.
    EXPECT_EQ(RegistrySubKeys(TRegistryRoot::CurrentUser, "SOFTWARE"),
              (std::vector<std::string>{"Alpha", "Vellicor"}));
    EXPECT_EQ(RegistryValueNames(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora"),
              (std::vector<std::string>{"LangStr"}));
    // A missing key gives no list at all, which a caller can tell from an empty list.
    EXPECT_FALSE(RegistrySubKeys(TRegistryRoot::CurrentUser, "Software\\Missing"));
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::CurrentUser, "SOFTWARE\\ALPHA"));
}

TEST_F(RegistryStore, DeletesValuesAndOnlyKeysWithoutSubkeys) {
    ASSERT_TRUE(
        RegistryWriteValue(TRegistryRoot::LocalMachine, "A\\B\\C", "v", {RegSz, std::string(1, '\0')}));
    EXPECT_TRUE(RegistryDeleteValue(TRegistryRoot::LocalMachine, "a\\b\\c", "V"));
    // The value went with the call before, so a second delete reports false.
    EXPECT_FALSE(RegistryDeleteValue(TRegistryRoot::LocalMachine, "A\\B\\C", "v"));
    EXPECT_FALSE(RegistryDeleteValue(TRegistryRoot::LocalMachine, "A\\X", "v"));
    struct TCase {
        const char* Key;
        bool Deleted;
    };
    // The order matters, as each step works on what the earlier ones left. A\B is refused while C
    // exists, then succeeds once C is gone, and A follows. The empty path, the root itself, is
    // refused.
    const TCase Steps[] = {
        {"A\\B", false}, {"A\\Missing", false}, {"", false}, {"A\\B\\C", true}, {"A\\B", true}, {"A", true},
    };
    for (const TCase& S : Steps) {
        EXPECT_EQ(RegistryDeleteKey(TRegistryRoot::LocalMachine, S.Key), S.Deleted) << S.Key;
    }
    EXPECT_FALSE(RegistryKeyExists(TRegistryRoot::LocalMachine, "A"));
}

TEST_F(RegistryStore, UpdateReadsAndWritesUnderOneLock) {
    // The callback gets an empty optional when the value does not exist yet. The first call
    // therefore stores "x" and the second appends to it, giving "xx".
    const auto Append = [](std::optional<TRegistryValue>& Value) {
        std::string Data = Value ? Value->Data : std::string();
        Value = TRegistryValue{RegMultiSz, Data + "x"};
        return true;
    };
    ASSERT_TRUE(RegistryUpdateValue(TRegistryRoot::LocalMachine, "K", "V", Append));
    ASSERT_TRUE(RegistryUpdateValue(TRegistryRoot::LocalMachine, "K", "V", Append));
    EXPECT_EQ(RegistryReadValue(TRegistryRoot::LocalMachine, "K", "V")->Data, "xx");
    EXPECT_TRUE(
        RegistryUpdateValue(TRegistryRoot::LocalMachine, "K", "V", [](std::optional<TRegistryValue>& V) {
            // Emptying the optional and returning true removes the stored value.
            V.reset();
            return true;
        }));
    EXPECT_FALSE(RegistryReadValue(TRegistryRoot::LocalMachine, "K", "V"));
}

TEST_F(RegistryStore, AppDataFallsBackToTheDataFolder) {
    const char* Key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    // Nothing is stored under this key yet, so the result comes from XDG_DATA_HOME. Its ten
    // characters plus the closing zero make the length 11.
    EXPECT_EQ(RegistryReadValue(TRegistryRoot::CurrentUser, Key, "AppData"),
              (TRegistryValue{RegSz, std::string("/data/home\0", 11)}));
    EXPECT_FALSE(RegistryReadValue(TRegistryRoot::LocalMachine, Key, "AppData"));
    // Once a value is stored it wins over the fallback, also when asked for in another case.
    ASSERT_TRUE(
        RegistryWriteValue(TRegistryRoot::CurrentUser, Key, "AppData", {RegSz, std::string("/x\0", 3)}));
    EXPECT_EQ(RegistryReadValue(TRegistryRoot::CurrentUser, Key, "appdata")->Data, std::string("/x\0", 3));
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(RegistryStore, PassesOverLinesItCannotRead) {
    {
        std::ofstream Out(Folder + RegistryRootFileName(TRegistryRoot::Users));
        // The bad lines are a value before any key, a dword of two digits, a hex digit g, a name
        // with a missing quote, plain garbage and a key with a broken % escape. The value "e"
        // follows that broken key and must not end up in Good, which is why Good lists just "a".
        Out << "; comment\n\"lost\"=sz:\"before any key\"\n[Good]\r\n\"a\"=sz:\"1\"\r\n\"b\"=dword:12\n"
               "\"c\"=hex:0g\n\"d=sz:\"x\"\ngarbage\n[Bad%zz]\n\"e\"=sz:\"2\"\n[Good\\Sub]\n@=hex(0):\n";
    }
    EXPECT_EQ(RegistryReadValue(TRegistryRoot::Users, "Good", "a")->Data, std::string("1\0", 2));
    EXPECT_EQ(RegistryValueNames(TRegistryRoot::Users, "Good"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(RegistryReadValue(TRegistryRoot::Users, "Good\\Sub", ""), (TRegistryValue{0, ""}));
}

// The status 9 tells the parent that the hook ran; a child whose write returned would exit with 0.
// _exit skips destructors and exit handlers, as a sudden death would.
void ExitAtOnce() {
    ::_exit(9);
}

TEST_F(RegistryStore, ACrashDuringAWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(
        RegistryWriteValue(TRegistryRoot::CurrentUser, "Keep", "v", {RegDword, std::string(4, '\1')}));
    const std::string Before = ReadRootFile(TRegistryRoot::CurrentUser);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // Set in the child after the fork, so the parent's later writes run without the hook.
        SetRegistryWriteHookForTests(ExitAtOnce);
        RegistryWriteValue(TRegistryRoot::CurrentUser, "Lost", "v", {RegDword, std::string(4, '\2')});
        ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 9);
    EXPECT_EQ(ReadRootFile(TRegistryRoot::CurrentUser), Before);
    // The dead writer's lock is gone with it: the next write goes through.
    EXPECT_TRUE(RegistryWriteValue(TRegistryRoot::CurrentUser, "Next", "v", {RegSz, std::string(1, '\0')}));
    EXPECT_TRUE(RegistryReadValue(TRegistryRoot::CurrentUser, "Keep", "v"));
    EXPECT_FALSE(RegistryReadValue(TRegistryRoot::CurrentUser, "Lost", "v"));
}

TEST_F(RegistryStore, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int Count = 60;
    pid_t Children[2];
    for (int Writer = 0; Writer < 2; ++Writer) {
        Children[Writer] = ::fork();
        ASSERT_GE(Children[Writer], 0);
        if (Children[Writer] == 0) {
            bool Ok = true;
            for (int I = 0; I < Count; ++I) {
                const std::string Name = "w" + std::to_string(Writer) + "_" + std::to_string(I);
                // The write stands left of && so that it still runs after an earlier one has
                // failed.
                Ok = RegistryWriteValue(TRegistryRoot::LocalMachine, "Shared\\Key", Name,
                                        {RegSz, Name + '\0'}) &&
                     Ok;
            }
            ::_exit(Ok ? 0 : 1);
        }
    }
    for (pid_t Child : Children) {
        int Status = 0;
        ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    }
    const std::optional<std::vector<std::string>> Names =
        RegistryValueNames(TRegistryRoot::LocalMachine, "Shared\\Key");
    ASSERT_TRUE(Names);
    // Two writers with 60 distinct names each must leave 120. A lost update would make the count
    // smaller.
    EXPECT_EQ(Names->size(), 2u * Count);
}

} // namespace

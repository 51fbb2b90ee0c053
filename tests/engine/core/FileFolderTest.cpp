/*
 * Tests the archive reader TFileFolder together with its writers, PackFolder and BuildArchive.
 * Archives are packed into a scratch folder, some have bytes of their header or directory altered
 * or their end cut off, and then they are opened and read by entry name. Where the log matters, a
 * TLogCapture is created before the TFileFolder, since opening reports its errors there instead of
 * throwing. The tests also fix how entry streams are reused, and what happens when the archive is
 * missing or disappears.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"

#include "platform/os/Files.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class TScratch {
public:
    TScratch() {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test processes running at the same time out of
        // each other's folders. A folder left under the same name by an earlier run is cleared
        // first.
        Root = fs::temp_directory_path() / ("zor_archive_" + std::to_string(::getpid()) + "_" + Info->name());
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    ~TScratch() { fs::remove_all(Root); }
    std::string Path(const std::string& Name) const { return (Root / Name).string(); }

    fs::path Root;
};

// Holds each byte value once, including zero, CR and LF, so that a reader or writer that stops at
// a zero or translates line ends would fail the comparison.
std::string AllBytes() {
    std::string S;
    for (int I = 0; I < 256; ++I) {
        S += static_cast<char>(I);
    }
    return S;
}

// The message of the failure that F raises, or "" when it raises none.
std::string FailureOf(const std::function<void()>& F) {
    // An exception with an empty message looks the same as no failure, and one not derived from
    // std::exception passes through to the test.
    try {
        F();
    } catch (const std::exception& E) {
        return E.what();
    }
    return "";
}

// Overwrites four bytes, lowest first, and does not grow the string, so At + 3 must lie inside it.
// The value is shifted as unsigned: -3 is stored as FD FF FF FF.
void PutLong(std::string& Archive, size_t At, int32_t V) {
    for (int I = 0; I < 4; ++I) {
        Archive[At + I] = static_cast<char>((static_cast<uint32_t>(V) >> (8 * I)) & 0xFF);
    }
}

// Where the fields of directory entry I lie in an archive.
size_t EntryAt(size_t I) {
    // The header takes 8 bytes and each entry 48, so entry 1 starts at 56, and EntryAt of the
    // entry count is where the data area begins.
    return HeaderSize + OneFileSize * I;
}
size_t OffsetAt(size_t I) {
    // The name fills the first 36 bytes of an entry: one length byte, then 35 bytes of characters.
    return EntryAt(I) + 36;
}
size_t SizeAt(size_t I) {
    return EntryAt(I) + 40;
}

TEST(FileFolder, PackedFolderReadsBackEntryByEntryByteForByte) {
    TScratch Scratch;
    // The longest name that the field can hold; the packer test below shows 36 characters being
    // refused.
    const std::string Long35(35, 'n');
    const std::vector<std::pair<std::string, std::string>> Files = {
        {"Windows.zw", "<ZorInterface/>\r\n"},
        {"Pictures/Sky.PNG", AllBytes()},
        {"Pictures/Deep/empty.txt", ""},
        {"Sounds/" + Long35, std::string(70000, 'x') + AllBytes()},
        {".hidden", "h"},
    };
    for (const auto& [Name, Bytes] : Files) {
        const fs::path P = Scratch.Root / "data" / Name;
        fs::create_directories(P.parent_path());
        ASSERT_TRUE(WriteWholeFile(P.string(), Bytes));
    }
    const std::string Archive = Scratch.Path("game.zxc");
    PackFolder(Scratch.Path("data"), Archive);

    TLogCapture Log;
    TFileFolder Folder(Archive);
    EXPECT_EQ(LogEngine->DefaultLogFile->ErrorsCount, 0);
    // Five entries give 8 + 48 * 5 = 248.
    EXPECT_EQ(Log.Count("TFileFolder.Create after DataBegin:=SizeOf(THeader)+SizeOf(TOneFile)*"
                        "Header.FileCount DataBegin=248"),
              1);
    ASSERT_EQ(Folder.Dir().size(), Files.size());
    EXPECT_EQ(Folder.DataBegin(), 8 + 48 * 5);

    for (const auto& [Name, Bytes] : Files) {
        // The archive keeps only the last part of each path, so entries are asked for without
        // their folders.
        const std::string Bare = fs::path(Name).filename().string();
        SCOPED_TRACE(Bare);
        TMemoryStream* S = Folder.GetFile(Bare);
        ASSERT_NE(S, nullptr);
        EXPECT_EQ(S->Position(), 0);
        EXPECT_EQ(S->Bytes(), Bytes);
    }
    // Names match without regard to ASCII case, and a request reads the entry anew
    // into the same stream.
    TMemoryStream* First = Folder.GetFile("windows.ZW");
    // Moves and overwrites the entry's stream, so that the next request must restore the content
    // from the archive to pass.
    First->SetPosition(5);
    First->WriteText("changed");
    EXPECT_EQ(Folder.GetFile("WINDOWS.zw"), First);
    EXPECT_EQ(First->Bytes(), "<ZorInterface/>\r\n");
    EXPECT_EQ(Folder.IndexOf("sky.png"), Folder.IndexOf("Sky.PNG"));
    // Only case is ignored: a trailing space makes it another name.
    EXPECT_EQ(Folder.IndexOf("Sky.png "), -1);

    EXPECT_EQ(Folder.GetFile("Missing.png"), nullptr);
    // For an unknown name GetFile returns null, while LoadFile throws.
    EXPECT_EQ(FailureOf([&] { Folder.LoadFile("Missing.png"); }), "Cannot load file (wrong file name)");
}

TEST(FileFolder, PackerRefusesWhatTheArchiveCannotHold) {
    const std::string Name36(36, 'a');
    const std::vector<std::pair<const char*, std::vector<TPackEntry>>> Cases = {
        {"name too long", {{Name36, "x"}}},
        {"empty name", {{"", "x"}}},
        {"name twice", {{"a.png", "1"}, {"A.PNG", "2"}}},
    };
    for (const auto& [What, Entries] : Cases) {
        SCOPED_TRACE(What);
        EXPECT_THROW(BuildArchive(Entries), std::runtime_error);
    }

    TScratch Scratch;
    fs::create_directories(Scratch.Root / "data" / "a");
    fs::create_directories(Scratch.Root / "data" / "b");
    // Folder names are dropped when packing, so these two files from different folders collide.
    // The refusal must also leave no archive behind.
    ASSERT_TRUE(WriteWholeFile(Scratch.Path("data/a/Same.xml"), "1"));
    ASSERT_TRUE(WriteWholeFile(Scratch.Path("data/b/same.XML"), "2"));
    EXPECT_THROW(PackFolder(Scratch.Path("data"), Scratch.Path("game.zxc")), std::runtime_error);
    EXPECT_FALSE(FileExists(Scratch.Path("game.zxc")));
    EXPECT_THROW(PackFolder(Scratch.Path("none"), Scratch.Path("game.zxc")), std::runtime_error);
}

// A damaged archive: what the log says on opening, and what each entry gives.
struct TDamageCase {
    const char* What;
    // Changes a copy of the intact archive in place before it is written to disk.
    std::function<void(std::string&)> Damage;
    std::vector<std::string> Errors;                        // logged on opening, in any order
    std::vector<std::pair<std::string, std::string>> Reads; // name -> bytes, or "!" + failure
};

// The leading mark selects the failure branch in the loop below, which strips it before comparing
// the message.
const std::string Wrong = "!Cannot load file (wrong file size)";

TEST(FileFolder, DamagedArchivesAreLoggedAndNeverReadOutsideTheFile) {
    const std::vector<TPackEntry> Entries = {
        {"one.txt", "11111"}, {"two.txt", "2222222"}, {"three.txt", "333"}};
    const std::string Good = BuildArchive(Entries);
    // 8 + 48 * 3 = 152. The data holds 5, 7 and 3 bytes in entry order, so keeping 9 of them
    // leaves one.txt whole and cuts two.txt, which ends at 12.
    const size_t DataBegin = EntryAt(3);
    const std::string Name255 = "abcdefghijklmnopqrstuvwxyz012345678"; // the 35 bytes of the field

    // An offset of -3 points to bytes that exist but belong to the directory, so it must be
    // refused as well. A size of 4 for three.txt passes the end by one byte, 12 + 4 against 15.
    // The largest 32-bit values would overflow if offset and size were added in 32 bits. With the
    // directory cut at 76 bytes, two.txt still has its length and name, though no data is left. A
    // wrong label, version or complement is logged, yet the entries stay readable.
    const std::vector<TDamageCase> Cases = {
        {"intact",
         [](std::string&) {},
         {},
         {{"one.txt", "11111"}, {"two.txt", "2222222"}, {"three.txt", "333"}}},
        {"data area cut short",
         [&](std::string& A) { A.resize(DataBegin + 9); },
         {},
         {{"one.txt", "11111"}, {"two.txt", Wrong}, {"three.txt", Wrong}}},
        {"negative offset",
         [](std::string& A) { PutLong(A, OffsetAt(1), -3); },
         {},
         {{"two.txt", Wrong}, {"three.txt", "333"}}},
        {"negative size", [](std::string& A) { PutLong(A, SizeAt(0), -1); }, {}, {{"one.txt", Wrong}}},
        {"size past the end", [](std::string& A) { PutLong(A, SizeAt(2), 4); }, {}, {{"three.txt", Wrong}}},
        {"offset at the largest value",
         [](std::string& A) { PutLong(A, OffsetAt(0), INT32_MAX); },
         {},
         {{"one.txt", Wrong}}},
        {"size at the largest value",
         [](std::string& A) { PutLong(A, SizeAt(0), INT32_MAX); },
         {},
         {{"one.txt", Wrong}}},
        {"name length beyond its field",
         [&](std::string& A) {
             // The length claims 255 characters, but the name must end with its 35-byte field. The
             // replacement stops just before the offset, so the entry's data can still be read.
             A[EntryAt(1)] = static_cast<char>(255);
             A.replace(EntryAt(1) + 1, 35, Name255);
         },
         {},
         {{Name255, "2222222"}, {"two.txt", "!"}}},
        {"directory cut short",
         [](std::string& A) { A.resize(EntryAt(1) + 20); },
         {"Cannot open Dir (wrong size)"},
         // The third entry lies wholly beyond the end of the file: it is not made.
         {{"one.txt", Wrong}, {"two.txt", Wrong}, {"", "!"}}},
        {"header cut short",
         [](std::string& A) { A.resize(5); },
         {"Cannot open FileFolder (wrong file size)", "Cannot open FileFolder (wrong sizing)",
          "Cannot open Dir (wrong size)"},
         {{"one.txt", "!"}}},
        {"wrong label",
         [](std::string& A) { A[0] = 1; },
         {"Cannot open FileFolder (broked label)"},
         {{"two.txt", "2222222"}}},
        {"wrong version",
         [](std::string& A) { A[2] = 1; },
         {"Cannot open FileFolder (wrong version)"},
         {{"three.txt", "333"}}},
        {"count and complement differ",
         [](std::string& A) { A[6] = 0; },
         {"Cannot open FileFolder (wrong sizing)"},
         {{"one.txt", "11111"}}},
    };

    TScratch Scratch;
    for (const TDamageCase& C : Cases) {
        SCOPED_TRACE(C.What);
        std::string Bytes = Good;
        C.Damage(Bytes);
        const std::string Archive = Scratch.Path("damaged.zxc");
        ASSERT_TRUE(WriteWholeFile(Archive, Bytes));

        TLogCapture Log;
        TFileFolder Folder(Archive);
        for (const std::string& E : C.Errors) {
            EXPECT_EQ(Log.Count("ERROR !!! " + E), 1) << E;
        }
        // The total shows that no error beyond the listed ones was logged.
        EXPECT_EQ(LogEngine->DefaultLogFile->ErrorsCount, static_cast<int>(C.Errors.size()));

        for (const auto& [Name, Expected] : C.Reads) {
            SCOPED_TRACE(Name);
            // The bare mark must be tested first, because it also begins with the character that
            // the next branch looks for.
            if (Expected == "!") {
                EXPECT_EQ(Folder.IndexOf(Name), -1);
                EXPECT_EQ(Folder.GetFile(Name), nullptr);
            } else if (Expected[0] == '!') {
                EXPECT_EQ(FailureOf([&] { Folder.GetFile(Name); }), Expected.substr(1));
                // A refused read must leave the entry's stream empty, with no partial or earlier
                // bytes in it.
                EXPECT_EQ(Folder.MemFiles()[Folder.IndexOf(Name)].MStream->Size(), 0);
            } else {
                TMemoryStream* S = Folder.GetFile(Name);
                ASSERT_NE(S, nullptr);
                EXPECT_EQ(S->Bytes(), Expected);
            }
        }
        fs::remove(Archive);
    }
}

TEST(FileFolder, CountBeyondTheFileMakesOnlyTheEntriesTheFileHolds) {
    // Archives of two entries ("a.txt", "b.txt") whose header claims more entries than
    // the file's size can hold: the log tells the full directory's size and what was
    // read, and only the entries whose bytes are in the file are made.
    const struct {
        const char* What;
        uint16_t Count;
        // 0 keeps the whole archive.
        size_t Length; // bytes of the archive kept
        // An entry counts once part of it is in the file, so the bytes after the header are
        // divided by 48 and rounded up: 108 bytes give 3 entries, 68 give 2, 96 give exactly 2 and
        // 0 give none.
        size_t Entries;
        bool DirError;
    } Cases[] = {
        {"as packed", 2, 0, 2, false},
        {"65,535 entries in 116 bytes", 65535, 116, 3, true}, // the data bytes read as a third
        {"65,535 entries, header only", 65535, 8, 0, true},
        {"three entries, the second cut", 3, EntryAt(1) + 20, 2, true},
        {"three entries, exactly two held", 3, EntryAt(2), 2, true},
    };
    TScratch Scratch;
    const std::string Good = BuildArchive({{"a.txt", "AAAA"}, {"b.txt", "BBBBBBBB"}});
    // 8 for the header, 96 for two entries and 12 for the data.
    ASSERT_EQ(Good.size(), 116u);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        std::string Bytes = Good;
        Bytes[4] = static_cast<char>(C.Count & 0xFF);
        Bytes[5] = static_cast<char>(C.Count >> 8);
        // The complement is kept in step with the claimed count, so the header passes its check
        // and the directory's size is the only error left to log.
        Bytes[6] = static_cast<char>(~C.Count & 0xFF);
        Bytes[7] = static_cast<char>((~C.Count >> 8) & 0xFF);
        if (C.Length != 0) {
            Bytes.resize(C.Length);
        }
        const std::string Archive = Scratch.Path("claims.zxc");
        ASSERT_TRUE(WriteWholeFile(Archive, Bytes));

        TLogCapture Log;
        TFileFolder Folder(Archive);
        EXPECT_EQ(Folder.Dir().size(), C.Entries);
        EXPECT_EQ(Folder.MemFiles().size(), C.Entries);
        EXPECT_EQ(Folder.DataBegin(), 8 + 48 * int64_t{C.Count});
        // What can be read is the smaller of the claimed directory and the bytes after the header:
        // for 65,535 entries in 116 bytes, 108 out of 3,145,680.
        const int64_t Read = std::min<int64_t>(48 * int64_t{C.Count}, static_cast<int64_t>(Bytes.size()) - 8);
        EXPECT_EQ(Log.Count("SizeOf(TOneFile)*Header.FileCount=" + std::to_string(48 * C.Count) +
                            " NumRead=" + std::to_string(Read)),
                  1);
        EXPECT_EQ(Log.Count("ERROR !!! Cannot open Dir (wrong size)"), C.DirError ? 1 : 0);
        EXPECT_EQ(LogEngine->DefaultLogFile->ErrorsCount, C.DirError ? 1 : 0);
        if (C.Entries > 0) {
            EXPECT_EQ(Folder.Dir()[0].Name, "a.txt");
        }
        // The entries' data area lies past the claimed directory, beyond the end.
        if (C.Count == 2) {
            EXPECT_EQ(Folder.GetFile("b.txt")->Bytes(), "BBBBBBBB");
        } else if (C.Entries > 0) {
            // With three entries claimed the data area would start at 152, already past the 116
            // bytes of the longest file here.
            EXPECT_EQ(FailureOf([&] { Folder.GetFile("a.txt"); }), Wrong.substr(1));
        }
        fs::remove(Archive);
    }
}

TEST(FileFolder, MissingOrEmptyArchiveHasNoEntries) {
    TScratch Scratch;
    {
        // The inner block ends this capture before the second one begins, so the errors of the
        // missing archive do not count against the empty one.
        TLogCapture Log;
        const std::string Missing = Scratch.Path("game.zxc");
        TFileFolder Folder(Missing);
        EXPECT_EQ(Log.Count("Warning! TFileFolder.Create (" + Missing + ") file not exist"), 1);
        EXPECT_EQ(Log.Count("ERROR !!! TFileFolder.Create (" + Missing + ")"), 1);
        EXPECT_TRUE(Folder.Dir().empty());
        EXPECT_EQ(Folder.GetFile(""), nullptr);
    }
    const std::string Empty = Scratch.Path("empty.zxc");
    ASSERT_TRUE(WriteWholeFile(Empty, BuildArchive({})));
    TLogCapture Log;
    TFileFolder Folder(Empty);
    EXPECT_EQ(LogEngine->DefaultLogFile->ErrorsCount, 0);
    EXPECT_EQ(Folder.DataBegin(), 8);
    // An empty name must give null like any other unknown name, even when there are no entries at
    // all.
    EXPECT_EQ(Folder.GetFile(""), nullptr);
    EXPECT_EQ(Folder.GetFile("a"), nullptr);
}

TEST(FileFolder, ArchiveGoneAfterOpeningFailsTheRead) {
    TScratch Scratch;
    const std::string Archive = Scratch.Path("game.zxc");
    ASSERT_TRUE(WriteWholeFile(Archive, BuildArchive({{"a.txt", "a"}})));
    TFileFolder Folder(Archive);
    // On POSIX systems a file held open stays readable after its removal, so the failure expected
    // next shows that the read opens the archive again by its path.
    fs::remove(Archive);
    EXPECT_THROW(Folder.GetFile("a.txt"), std::runtime_error);
}

TEST(FileFolder, BytesHeldElsewhereOutliveALaterRead) {
    TScratch Scratch;
    const std::string Archive = Scratch.Path("game.zxc");
    ASSERT_TRUE(WriteWholeFile(Archive, BuildArchive({{"Tune.ogg", std::string(4096, 't')}})));
    TFileFolder Folder(Archive);
    Folder.LoadFile("Tune.ogg");

    // A player keeps the bytes it plays from; reading the entry again leaves them be.
    const std::shared_ptr<TMemoryStream> Playing = Folder.MemFiles()[0].MStream;
    const char* Memory = Playing->Memory();
    TMemoryStream* Again = Folder.GetFile("tune.ogg");
    EXPECT_NE(Again, Playing.get());
    // The same address and the same bytes show that the held buffer was neither moved nor
    // refilled.
    EXPECT_EQ(Playing->Memory(), Memory);
    EXPECT_EQ(Playing->Bytes(), std::string(4096, 't'));
    EXPECT_EQ(Again->Bytes(), Playing->Bytes());
    // Once nobody else holds it, the entry's stream is refilled in place again.
    EXPECT_EQ(Folder.GetFile("Tune.ogg"), Again);
}

} // namespace

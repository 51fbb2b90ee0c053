#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/HighScores.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

// The game started over damaged saved files (cut short, empty, noise, unreadable, huge):
// it starts, tells the player what was set aside or not saved, loses no profile, reuses
// no player id and leaves sound files; and over a save folder it cannot write.

namespace {

std::string Scripts() {
    return TGameHarness::ProgramFolder() + "../GameFolder/Data/Scripts/";
}

std::string HolderText(TZorPropertyHolder& Holder) {
    Holder.SaveCurrentState();
    TMemoryStream Stream;
    Holder.States->SaveToStream(Stream);
    return Stream.Bytes();
}

// Two profiles: Anna in the third shop with 12,345 coins (id 3), and Ben (id 5).
std::string SoundPlayers(const std::string& AnnasName = "Anna") {
    TZorPropertyHolder Players;
    Players.SetByTemplateFromFile(Scripts() + "PlayersTemplate.xml");
    Players.AddState("Ben");
    Players.SetInteger("Player_id", 5, -1);
    Players.AddState(AnnasName);
    Players.SelectStateByName(AnnasName);
    Players.SetInteger("CurrentEpisod", 3, -1);
    Players.SetInteger("TotalCoins", 12345, -1);
    Players.SetInteger("Player_id", 3, -1);
    return HolderText(Players);
}

// The options with the next player id 6 and the music at 33.
std::string SoundOptions() {
    TZorPropertyHolder Options;
    Options.SetByTemplateFromFile(Scripts() + "OptionsTemplate.xml");
    Options.AddState("Options");
    Options.SetInteger("Player_id", 6, -1);
    Options.SetInteger("MusicVolume", 33, -1);
    return HolderText(Options);
}

std::string SoundScores() {
    THighScores Table;
    AddHighScore("Anna", "", 900, 0, {}, 3, Table, 1);
    AddHighScore("Ben", "", 400, 1, {}, 5, Table, 0);
    std::string Text;
    for (const THighScore& Entry : Table) {
        Text += HighScoreLine(Entry) + "\r\n";
    }
    return Text;
}

enum class TDamage { None, Truncated, Empty, Noise, Unreadable, Huge };

std::string Noise() {
    std::string Bytes(4096, '\0');
    uint32_t Seed = 12345;
    for (char& C : Bytes) {
        Seed = Seed * 134775813u + 1u;
        C = static_cast<char>(Seed >> 24);
    }
    return Bytes;
}

// What lies at the file's place: its sound bytes damaged so, or a folder that no one,
// root included, can read as a file.
void Damage(const std::string& Path, const std::string& Sound, TDamage Kind, bool Scores) {
    switch (Kind) {
    case TDamage::None:
        ASSERT_TRUE(WriteWholeFile(Path, Sound));
        break;
    case TDamage::Truncated:
        ASSERT_TRUE(WriteWholeFile(Path, Sound.substr(0, Sound.size() / 2 + 7)));
        break;
    case TDamage::Empty:
        ASSERT_TRUE(WriteWholeFile(Path, ""));
        break;
    case TDamage::Noise:
        ASSERT_TRUE(WriteWholeFile(Path, Noise()));
        break;
    case TDamage::Unreadable:
        ASSERT_TRUE(ForceFolders(Path));
        ASSERT_TRUE(WriteWholeFile(Path + "/inside", "x"));
        break;
    case TDamage::Huge: {
        // The scores: 100,000 good entries; a profile or options file: 20 MB.
        std::string Text;
        if (Scores) {
            THighScore Entry;
            Entry.Submit = true;
            for (int32_t I = 0; I < 100000; ++I) {
                Entry.Name = "Player" + std::to_string(I);
                Entry.Mode = I % kHighScoreModes;
                Entry.Score = I;
                Text += HighScoreLine(Entry) + "\r\n";
            }
        } else {
            const size_t End = Sound.rfind("</Root>");
            Text = Sound.substr(0, End) + "<!--" + std::string(size_t{20} << 20, ' ') + "-->\r\n" +
                   Sound.substr(End);
        }
        ASSERT_TRUE(WriteWholeFile(Path, Text));
        break;
    }
    }
}

// Damaged files are set aside; for the scores, an empty or huge file of good entries is
// a sound file.
bool SetAsideFor(TDamage Kind, bool Scores) {
    return Kind != TDamage::None && !(Scores && (Kind == TDamage::Empty || Kind == TDamage::Huge));
}

std::string Caption(const TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Caption").AsString();
}

// The names of the folder's entries that begin with Prefix.
std::vector<std::string> Entries(const std::string& Folder, const std::string& Prefix) {
    std::vector<std::string> Names;
    for (const TFolderEntry& Entry : ListFolder(Folder, Prefix + "*")) {
        Names.push_back(Entry.Name);
    }
    return Names;
}

// Reads the options and the profiles as the game would at its next start.
void ExpectSoundHolders(const std::string& Folder, TZorPropertyHolder& Options, TZorPropertyHolder& Players) {
    Options.SetByTemplateFromFile(Scripts() + "OptionsTemplate.xml");
    Players.SetByTemplateFromFile(Scripts() + "PlayersTemplate.xml");
    EXPECT_EQ(Options.LoadFromFile(Folder + "options.cfg"), TZorPropertyHolder::TLoadResult::Loaded);
    EXPECT_EQ(Players.LoadFromFile(Folder + "Players.dat"), TZorPropertyHolder::TLoadResult::Loaded);
    THighScores Table;
    EXPECT_FALSE(ReadHighScoreFile(Folder + "HighScores.dat", Table).Damaged());
}

// The highest player id among the profiles of the holder.
int32_t HighestProfileId(TZorPropertyHolder& Players) {
    int32_t Highest = -1;
    for (int32_t I = 0; I < Players.StatesCount; ++I) {
        Players.SelectStateByIndex(I);
        Highest = std::max(Highest, Players.GetInteger("Player_id", -1));
    }
    return Highest;
}

// Closes every notice on the title, each telling where its file went; gives how many.
int32_t CloseNotices(TGameHarness& H, const char* Frame) {
    int32_t Count = 0;
    const auto Settled = [&] {
        const std::string Top = TopName(H);
        return Top == "WFileNotice" || Top == "WYourName" ||
               (Top == "WTitle" && H.Form().FileNotices.empty());
    };
    while (H.RunUntil(Settled, 1400) && TopName(H) == "WFileNotice") {
        H.RunFrames(40);
        const std::string Text = Caption(H, "WFileNotice_LText");
        EXPECT_NE(Text.find(".damaged-"), std::string::npos) << Text;
        EXPECT_EQ(Text.find('%'), std::string::npos) << Text;
        if (Count == 0 && Frame) {
            EXPECT_TRUE(H.SaveFrame(Frame));
        }
        EXPECT_TRUE(H.ClickControl("WFileNotice_BOk"));
        H.RunFrames(30);
        ++Count;
    }
    return Count;
}

struct TDamageCase {
    const char* Name;
    TDamage Players, Options, Scores;
    const char* Frame;
};

const TDamageCase kDamageCases[] = {
    {"Truncated", TDamage::Truncated, TDamage::Truncated, TDamage::Truncated, "FileNoticeDamaged"},
    {"Empty", TDamage::Empty, TDamage::Empty, TDamage::Empty, nullptr},
    {"Noise", TDamage::Noise, TDamage::Noise, TDamage::Noise, nullptr},
    {"Unreadable", TDamage::Unreadable, TDamage::Unreadable, TDamage::Unreadable, nullptr},
    {"Huge", TDamage::Huge, TDamage::Huge, TDamage::Huge, nullptr},
    {"OptionsOnly", TDamage::None, TDamage::Noise, TDamage::None, nullptr},
    {"ScoresOnly", TDamage::None, TDamage::None, TDamage::Truncated, nullptr},
};

void PrintTo(const TDamageCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SavedFilesDamaged : public testing::TestWithParam<TDamageCase> {};

} // namespace

TEST_P(SavedFilesDamaged, AreSetAsideToldAndNothingIsLostOrReused) {
    SKIP_WITHOUT_DATA();
    const TDamageCase& C = GetParam();
    TGameHarness H;
    const std::string Folder = H.SaveFolder();
    const std::string OldPlayers = SoundPlayers();
    Damage(Folder + "Players.dat", OldPlayers, C.Players, false);
    Damage(Folder + "options.cfg", SoundOptions(), C.Options, false);
    Damage(Folder + "HighScores.dat", SoundScores(), C.Scores, true);
    const std::string Before = ReadWholeFile(Folder + "Players.dat").value_or("");
    // What a save cut short by a crash left behind.
    ASSERT_TRUE(WriteWholeFile(Folder + "Players.dat.tmp4242_17", "half"));

    H.Start();
    const int32_t Expected =
        SetAsideFor(C.Players, false) + SetAsideFor(C.Options, false) + SetAsideFor(C.Scores, true);
    EXPECT_EQ(CloseNotices(H, C.Frame), Expected);
    EXPECT_FALSE(PathExists(Folder + "Players.dat.tmp4242_17"));

    const bool PlayersLost = C.Players != TDamage::None;
    if (PlayersLost) {
        // A first start: the damaged profiles lie aside whole, the new one beside them.
        ASSERT_EQ(TopName(H), "WYourName");
        H.RunFrames(40);
        ASSERT_TRUE(H.ClickControl("WYourName_EYourName"));
        H.RunFrames(5);
        H.Type("Cleo");
        H.RunFrames(5);
        ASSERT_TRUE(H.ClickControl("WYourName_BOk"));
        ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WTitle"; }, 200));
        const std::vector<std::string> Aside = Entries(Folder, "Players.dat.damaged-");
        ASSERT_EQ(Aside.size(), 1u);
        if (C.Players == TDamage::Unreadable) {
            EXPECT_TRUE(FileExists(Folder + Aside[0] + "/inside"));
        } else {
            EXPECT_EQ(ReadWholeFile(Folder + Aside[0]).value_or("?"), Before);
        }
    } else {
        ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WTitle"; }, 1400));
        EXPECT_EQ(Caption(H, "WTitle_LPlayerName"), "Anna");
    }
    for (const char* File : {"options.cfg", "HighScores.dat"}) {
        const bool Damaged =
            std::string(File) == "options.cfg" ? SetAsideFor(C.Options, false) : SetAsideFor(C.Scores, true);
        EXPECT_EQ(Entries(Folder, std::string(File) + ".damaged-").size(), Damaged ? 1u : 0u) << File;
    }

    TZorPropertyHolder Options;
    TZorPropertyHolder Players;
    ExpectSoundHolders(Folder, Options, Players);
    const int32_t Highest = HighestProfileId(Players);
    EXPECT_GT(Options.GetInteger("Player_id", -1), Highest);
    if (PlayersLost) {
        EXPECT_EQ(Players.StatesCount, 1);
        EXPECT_GE(Players.FindStateByName("Cleo"), 0);
    } else {
        ASSERT_EQ(Players.StatesCount, 2);
        Players.SelectStateByName("Anna");
        EXPECT_EQ(Players.GetInteger("TotalCoins", -1), 12345);
        EXPECT_EQ(Players.GetInteger("CurrentEpisod", -1), 3);
    }
    if (C.Scores == TDamage::Huge) {
        THighScores Table;
        ReadHighScoreFile(Folder + "HighScores.dat", Table);
        EXPECT_EQ(Table.size(), kHighScoreModes * kHighScoresShownPerMode);
    }
    if (C.Scores == TDamage::Truncated) {
        THighScores Table;
        ReadHighScoreFile(Folder + "HighScores.dat", Table);
        ASSERT_EQ(Table.size(), 1u);
        EXPECT_EQ(Table[0].Name, "Anna");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedFilesDamaged, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<TDamageCase>& Info) { return Info.param.Name; });

TEST(SavedFiles, AVeryLongProfileNameIsCutToWhatTheNameFieldsTake) {
    SKIP_WITHOUT_DATA();
    const std::string Long(10000, 'Z');
    TGameHarness::TSettings Settings;
    Settings.PlayersDat = SoundPlayers(Long);
    TGameHarness H(Settings);
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WTitle"; }, 1400));
    H.RunFrames(40);
    EXPECT_EQ(Caption(H, "WTitle_LPlayerName"), std::string(20, 'Z'));
    TZorPropertyHolder Options;
    TZorPropertyHolder Players;
    ExpectSoundHolders(H.SaveFolder(), Options, Players);
    ASSERT_GE(Players.FindStateByName(std::string(20, 'Z')), 0);
    Players.SelectStateByName(std::string(20, 'Z'));
    EXPECT_EQ(Players.GetInteger("TotalCoins", -1), 12345);
}

TEST(SavedFiles, ASaveFolderThatCannotBeWrittenIsToldOnceAndOnStandardError) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    // A file where the save folder should be: nothing can be made in it, even by root.
    std::string Folder = H.SaveFolder();
    Folder.pop_back();
    std::filesystem::remove_all(Folder);
    ASSERT_TRUE(WriteWholeFile(Folder, "not a folder"));
    testing::internal::CaptureStderr();
    H.Start();
    // The options could not be written at the start: that is told, once.
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WFileNotice"; }, 1400));
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Said.find("cannot be written"), std::string::npos) << Said;
    H.RunFrames(40);
    EXPECT_EQ(Caption(H, "WFileNotice_LTitle"), "Not saved");
    EXPECT_NE(Caption(H, "WFileNotice_LText").find("The options could not be saved"), std::string::npos);
    EXPECT_TRUE(H.SaveFrame("FileNoticeNotSaved"));
    ASSERT_TRUE(H.ClickControl("WFileNotice_BOk"));

    // The new profile cannot be saved either; the game goes on without a second notice.
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WYourName"; }, 400));
    H.RunFrames(40);
    ASSERT_TRUE(H.ClickControl("WYourName_EYourName"));
    H.RunFrames(5);
    H.Type("Dora");
    H.RunFrames(5);
    ASSERT_TRUE(H.ClickControl("WYourName_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WTitle"; }, 200));
    H.RunFrames(150);
    EXPECT_EQ(TopName(H), "WTitle");
    EXPECT_EQ(Caption(H, "WTitle_LPlayerName"), "Dora");
}

#include "GameHarness.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorSound.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"
#include "platform/os/RegistryStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// The game on its data, played by input alone: the first name, the options window, the
// players window and play on a new profile; the title in German; and the players' and
// options files surviving a kill while they are written.

namespace {

std::string TopName(const TGameHarness& H) {
    const TZorForm* Top = H.Windows().GetTopModal();
    return Top ? Top->Name() : std::string();
}

// Runs until the window is on top and its opening has ended.
bool WaitFor(TGameHarness& H, const std::string& Window) {
    const bool Shown = H.RunUntil([&] { return TopName(H) == Window; }, 600);
    H.RunFrames(40);
    return Shown;
}

// Types into the edit after a click into it.
void TypeInto(TGameHarness& H, const std::string& Edit, const std::string& Text) {
    H.ClickControl(Edit);
    H.RunFrames(3);
    H.Type(Text);
    H.RunFrames(5);
}

// Starts the game and runs to the title with its name window.
void ToTheNameWindow(TGameHarness& H) {
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    ASSERT_TRUE(WaitFor(H, "WYourName"));
}

} // namespace

TEST(ProfilesOnTheData, ANameOptionsPlayersAndPlayOnANewProfile) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToTheNameWindow(H);
    TypeInto(H, "WYourName_EYourName", "Anna");
    ASSERT_TRUE(H.ClickControl("WYourName_BOk"));
    ASSERT_TRUE(WaitFor(H, "WTitle"));
    EXPECT_EQ(H.Windows().GetObjectValue("WTitle_LPlayerName", "Caption").AsString(), "Anna");
    EXPECT_TRUE(H.SaveFrame("TitleWithPlayer"));

    // Options: both sliders moved by clicks on their tracks, then OK.
    ASSERT_TRUE(H.ClickControl("WTitle_BOptions"));
    ASSERT_TRUE(WaitFor(H, "WOptions"));
    const auto* Track =
        dynamic_cast<const TZorInterfaceObject*>(H.Windows().GetObjectByName("WOptions_SSoundVolume"));
    ASSERT_NE(Track, nullptr);
    H.Click(Track->AbsX + 60, Track->AbsY + 15);
    H.RunFrames(5);
    ASSERT_TRUE(H.ClickControl("WOptions_CBHintsOff"));
    H.RunFrames(10);
    EXPECT_NE(SoundVolume, 80);
    EXPECT_TRUE(H.SaveFrame("Options"));
    ASSERT_TRUE(H.ClickControl("WOptions_BOk"));
    ASSERT_TRUE(WaitFor(H, "WTitle"));
    EXPECT_FALSE(H.Form().HintsOn);

    // Players: a new player, renamed, then deleted.
    ASSERT_TRUE(H.ClickControl("WTitle_BChangePlayer"));
    ASSERT_TRUE(WaitFor(H, "WChangePlayer"));
    ASSERT_TRUE(H.ClickControl("WChangePlayer_BNew"));
    ASSERT_TRUE(WaitFor(H, "WNewPlayer"));
    TypeInto(H, "WNewPlayer_ENewPlayer", "Ben");
    ASSERT_TRUE(H.ClickControl("WNewPlayer_BOk"));
    ASSERT_TRUE(WaitFor(H, "WChangePlayer"));
    ASSERT_TRUE(H.ClickControl("WChangePlayer_BRename"));
    ASSERT_TRUE(WaitFor(H, "WRenamePlayer"));
    TypeInto(H, "WRenamePlayer_EPlayerName", "Benedikt");
    ASSERT_TRUE(H.ClickControl("WRenamePlayer_BOk"));
    ASSERT_TRUE(WaitFor(H, "WChangePlayer"));
    EXPECT_GE(PlayersHolder->FindStateByName("Benedikt"), 0);
    ASSERT_TRUE(H.ClickControl("WChangePlayer_BNew"));
    ASSERT_TRUE(WaitFor(H, "WNewPlayer"));
    TypeInto(H, "WNewPlayer_ENewPlayer", "Cleo");
    ASSERT_TRUE(H.ClickControl("WNewPlayer_BOk"));
    ASSERT_TRUE(WaitFor(H, "WChangePlayer"));
    ASSERT_TRUE(H.ClickControl("WChangePlayer_BDelete"));
    ASSERT_TRUE(WaitFor(H, "WDelete"));
    ASSERT_TRUE(H.ClickControl("WDelete_BOk"));
    ASSERT_TRUE(WaitFor(H, "WChangePlayer"));
    EXPECT_LT(PlayersHolder->FindStateByName("Cleo"), 0);
    EXPECT_EQ(PlayersHolder->StatesCount, 2);
    EXPECT_TRUE(H.SaveFrame("Players"));
    ASSERT_TRUE(H.ClickControl("WChangePlayer_BDone"));
    ASSERT_TRUE(WaitFor(H, "WTitle"));

    // Play on the new profile starts the opening story over the play screen.
    ASSERT_TRUE(H.ClickControl("WTitle_BPlay"));
    EXPECT_TRUE(H.RunUntil([&] { return H.GameObject().State == TGameState::Dialog; }, 100));
    EXPECT_EQ(TopName(H), "WGame");
}

TEST(ProfilesOnTheData, TheTitleInGerman) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora", "LangStr",
                       {RegSz, std::string("DEU") + '\0'});
    ToTheNameWindow(H);
    TypeInto(H, "WYourName_EYourName", "Greta");
    ASSERT_TRUE(H.ClickControl("WYourName_BOk"));
    ASSERT_TRUE(WaitFor(H, "WTitle"));
    EXPECT_EQ(H.Windows().GetObjectValue("WTitle_BPlay", "Caption").AsString(), "Spielen");
    EXPECT_EQ(H.Windows().GetObjectValue("WTitle_LBanner", "Picture").AsString(), "Banner_DEU.png");
    EXPECT_TRUE(H.SaveFrame("TitleDEU"));
}

TEST(ProfilesOnTheData, ThePlayersAndOptionsFilesSurviveAKillWhileWritten) {
    SKIP_WITHOUT_DATA();
    const std::string Scripts = TGameHarness::ProgramFolder() + "../GameFolder/Data/Scripts/";
    char Pattern[] = "/tmp/zor_kill_XXXXXX";
    ASSERT_NE(::mkdtemp(Pattern), nullptr);
    const std::string Folder = std::string(Pattern) + "/";
    for (const char* Kind : {"Players", "Options"}) {
        SCOPED_TRACE(Kind);
        const bool IsPlayers = std::string(Kind) == "Players";
        const std::string File = Folder + (IsPlayers ? "Players.dat" : "options.cfg");
        const std::string Template = Scripts + (IsPlayers ? "PlayersTemplate.xml" : "OptionsTemplate.xml");
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            // Writes the file again and again, each time a little longer, until killed.
            TZorPropertyHolder Holder;
            Holder.SetByTemplateFromFile(Template);
            for (int I = 0;; ++I) {
                Holder.AddState("State" + std::to_string(I));
                Holder.SaveToFile(File);
            }
        }
        ::usleep(300000);
        ::kill(Child, SIGKILL);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        TZorPropertyHolder Read;
        Read.SetByTemplateFromFile(Template);
        Read.LoadFromFile(File);
        EXPECT_GT(Read.StatesCount, 0);
        const std::string Text = ReadWholeFile(File).value_or("");
        EXPECT_NE(Text.find("</Root>"), std::string::npos);
        EXPECT_GE(Read.FindStateByName("State" + std::to_string(Read.StatesCount - 1)), 0);
    }
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}

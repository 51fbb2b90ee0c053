/*
 * Plays the game from its start to the title through the harness and checks what the player sees
 * on the way. One helper makes the run, tests the game's state at the turning points and hands
 * back copies of the frames. The tests then judge those frames: one by saved pictures and
 * brightness, the other by comparing a run on the data folder with a run on the archive.
 */
#include "GameHarness.h"

#include "engine/core/ZorSound.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

namespace {

// The frames of a run from the start to the title, taken at the moments a player sees.
struct TStartFrames {
    std::vector<uint8_t> Splash;
    std::vector<uint8_t> Loading60;
    std::vector<uint8_t> TitleFadeIn;
    std::vector<uint8_t> Title;
    std::vector<uint8_t> YourName;
    bool SawTitleMusic = false;
    bool TitleMusicMade = false;
};

TStartFrames PlayToTheTitle(bool FromArchive) {
    TStartFrames Frames;
    TGameHarness::TSettings Settings;
    Settings.FromArchive = FromArchive;
    TGameHarness H(Settings);
    // Set before the start so that frames presented during loading reach it. The empty test keeps
    // the first frame presented at exactly 60 percent and ignores later ones.
    H.OnPresent = [&Frames](const TGameHarness& Run) {
        if (LoadingPercent == 60 && Frames.Loading60.empty()) {
            Frames.Loading60 = Run.FrameRGB();
        }
    };
    H.Start();
    EXPECT_EQ(H.GameObject().State, TGameState::Splash);
    H.RunFrames(50); // one second into the first splash: fully shown
    Frames.Splash = H.FrameRGB();
    EXPECT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 1000));
    EXPECT_EQ(H.GameObject().State, TGameState::Title);
    EXPECT_TRUE(H.LogContains("Run"));
    // Read once, so the waits to 340, 1500 and 3000 ms all count from the same moment even if the
    // global changes later.
    const int64_t BlockStart = InputBlockTime;
    H.RunUntil([&] { return H.Clock.NowMs() >= BlockStart + 340; }, 100);
    Frames.TitleFadeIn = H.FrameRGB();
    H.RunUntil([&] { return H.Clock.NowMs() >= BlockStart + 1500; }, 200);
    Frames.Title = H.FrameRGB();
    EXPECT_EQ(H.Windows().GetTopModal()->Name(), "WTitle");
    H.RunUntil([&] { return H.Clock.NowMs() >= BlockStart + 3000; }, 200);
    Frames.YourName = H.FrameRGB();
    EXPECT_EQ(H.Windows().GetTopModal()->Name(), "WYourName");
    // Two empty names would also compare equal, so a title without music must not count as heard.
    Frames.SawTitleMusic = CurrentMusic == MusicInTitle && !MusicInTitle.empty();
    Frames.TitleMusicMade =
        FileExists(TGameHarness::ProgramFolder() + "../GameFolder/Data/Music/" + MusicInTitle);
    return Frames;
}

} // namespace

TEST(GameOnItsData, StartsThroughSplashAndLoadingToTheTitle) {
    SKIP_WITHOUT_DATA();
    const TStartFrames Frames = PlayToTheTitle(false);
    if (Frames.TitleMusicMade) {
        EXPECT_TRUE(Frames.SawTitleMusic);
    }
    // Stops the test here if no frame was presented at 60 percent.
    ASSERT_FALSE(Frames.Loading60.empty());
    EXPECT_TRUE(TGameHarness::SavePicture("Splash", Frames.Splash));
    EXPECT_TRUE(TGameHarness::SavePicture("Loading60", Frames.Loading60));
    EXPECT_TRUE(TGameHarness::SavePicture("TitleFadeIn", Frames.TitleFadeIn));
    EXPECT_TRUE(TGameHarness::SavePicture("Title", Frames.Title));
    EXPECT_TRUE(TGameHarness::SavePicture("YourName", Frames.YourName));
    // The fade-in is darker than the title it brightens into.
    uint64_t Dark = 0;
    uint64_t Light = 0;
    for (size_t I = 0; I < Frames.Title.size(); ++I) {
        Dark += Frames.TitleFadeIn[I];
        Light += Frames.Title[I];
    }
    // With a Light of 1000 the fade-in must sum to between 251 and 749: neither black nor almost
    // finished.
    EXPECT_LT(Dark, Light / 2 + Light / 4);
    EXPECT_GT(Dark, Light / 4);
}

TEST(GameOnItsData, TheArchiveGivesTheSameTitleAsTheDataFolder) {
    SKIP_WITHOUT_DATA();
    const TStartFrames Folder = PlayToTheTitle(false);
    const TStartFrames Archive = PlayToTheTitle(true);
    ASSERT_EQ(Folder.Title.size(), Archive.Title.size());
    EXPECT_TRUE(Folder.Title == Archive.Title);
    EXPECT_TRUE(Folder.YourName == Archive.YourName);
}

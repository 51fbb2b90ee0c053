#include "ShellWindowsRig.h"
#include "VolumeRecorder.h"

#include "engine/core/ZorSound.h"

#include <gtest/gtest.h>

// The title without title music: the music that played before it ends, faded out on the
// way back from a level and at once at the start.

TEST(TitleMusic, WithoutTitleMusicTheLevelsMusicEnds) {
    SKIP_WITHOUT_WINDOWS();
    const std::string Kept = MusicInTitle;
    MusicInTitle.clear();
    for (const bool PlayNow : {false, true}) {
        SCOPED_TRACE(PlayNow ? "at once" : "faded");
        TShellWindowsRig Rig;
        auto Output = std::make_unique<TVolumeRecorder>();
        TVolumeRecorder* Recorder = Output.get();
        Sounds = new TZorSound();
        Sounds->Init(0, std::move(Output));
        Sounds->LoadMusicFromStream(std::make_shared<const std::string>("module"), "Level.mo3", 1);
        Sounds->PlayMusic("Level.mo3", 80, 100, true, true);
        const TAudioHandle Level = Sounds->GetMusicByName("Level.mo3");
        const int64_t Start = Rig.Clock.NowMs();
        Rig.Form().ShowTitle(PlayNow);
        EXPECT_EQ(Rig.Top(), "WTitle");
        if (!PlayNow) {
            // Half way through the fade the music plays at half the music volume.
            Rig.Clock.Set(Start + 500);
            Sounds->TickMusicTimer(Rig.Clock.NowMs());
            EXPECT_TRUE(Recorder->IsPlaying(Level));
            EXPECT_NEAR(Recorder->Volumes[Level], MusicVolume / 2.0, 1.0);
            Rig.Clock.Set(Start + 1001);
            Sounds->TickMusicTimer(Rig.Clock.NowMs());
        }
        EXPECT_FALSE(Recorder->IsPlaying(Level));
        delete Sounds;
        Sounds = nullptr;
        CurrentMusic.clear();
    }
    MusicInTitle = Kept;
}

#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/core/ZorSound.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

// What the player hears after the options window: Cancel gives the music and the sounds
// the volumes they had before it opened, and OK keeps them when nothing was moved.

namespace {

// The volume the mixer gives the music playing now.
int MusicGain(const TGameHarness& H) {
    return H.Mixer()->Volume(Sounds->GetMusicByName(CurrentMusic));
}

// The volume the mixer gave the last channel of the click sound played.
int ClickGain(const TGameHarness& H) {
    std::string File;
    Sounds->GetEventSoundName("Click", File);
    TAudioHandle Last = 0;
    for (const TOneMusic& Entry : Sounds->MusicList) {
        if (Entry.Name == File) {
            Last = Entry.Handle;
        }
    }
    return H.Mixer()->Volume(Last);
}

// The click sound played as the sound slider plays it.
void PlayAClick(TGameHarness& H) {
    Sounds->AddSoundEffect("Click", 100, -1, false, 0, 0, 0, 0, 0, 0);
    H.RunFrames(2);
}

void MoveSlider(TGameHarness& H, const std::string& Slider, int32_t Position) {
    // As a drag sets it: the position, then the slider's change script.
    H.Windows().SetObjectProperty(Slider, "Position", std::to_string(Position));
    H.Windows().RunScripts();
    H.RunFrames(5);
}

} // namespace

TEST(OptionsSound, CancelGivesTheMusicAndTheSoundsTheirVolumesBack) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (HasFatalFailure()) {
        return;
    }
    H.RunFrames(100); // the title music has come in
    ASSERT_NE(H.Mixer(), nullptr);
    PlayAClick(H);
    const int Music = MusicGain(H);
    const int Click = ClickGain(H);
    ASSERT_GT(Music, 0);
    ASSERT_GT(Click, 0);

    for (const char* Leave : {"WOptions_BCancel", "WOptions_BOk"}) {
        SCOPED_TRACE(Leave);
        ASSERT_TRUE(H.ClickControl("WTitle_BOptions"));
        ASSERT_TRUE(WaitForTopWindow(H, "WOptions"));
        if (std::string(Leave) == "WOptions_BCancel") {
            MoveSlider(H, "WOptions_SMusicVolume", 0);
            EXPECT_EQ(MusicGain(H), 0);
            MoveSlider(H, "WOptions_SSoundVolume", 0);
            EXPECT_EQ(ClickGain(H), 0);
        }
        ASSERT_TRUE(H.ClickControl(Leave));
        ASSERT_TRUE(WaitForTopWindow(H, "WTitle"));
        EXPECT_EQ(MusicGain(H), Music);
        PlayAClick(H);
        EXPECT_EQ(ClickGain(H), Click);
    }
}

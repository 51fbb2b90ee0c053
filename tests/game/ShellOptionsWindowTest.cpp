/*
 * Opens the options window by its handler, changes its controls by property name, and then looks
 * at the globals, the form and the stored options. The globals take effect while the window is
 * open and the stored values change with OK, so a test has to compare the two sides separately.
 * MusicVolume, SoundVolume, CurrentMusic and Sounds are shared with the rest of the program.
 */
#include "ShellWindowsRig.h"
#include "VolumeRecorder.h"

#include "engine/core/ZorSound.h"
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

// The options window's handlers on the real windows: what OK stores, what cancel
// restores, the depth and full-screen boxes, the volumes and the language button.

TEST(OptionsWindow, OkStoresTheWindowsChoicesAndTheyReadBack) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    TZorGameEngine& F = Rig.Form();
    Rig.Run("WTitle_BOptions_MouseUp");
    ASSERT_EQ(Rig.Top(), "WOptions");
    Rig.Set("WOptions_SMusicVolume", "Position", "30");
    Rig.Set("WOptions_SSoundVolume", "Position", "45");
    Rig.Set("WOptions_CBHintsOff", "Checked", "true");
    Rig.Run("WOptions_BOk_MouseUp");
    // The box says "off" and the field says "on", so a ticked box has to give false.
    EXPECT_FALSE(F.HintsOn);
    // Other values are put in first, so the 30 and 45 below can come only from what OK stored.
    MusicVolume = 1;
    SoundVolume = 2;
    F.LoadOptions("");
    EXPECT_EQ(MusicVolume, 30);
    EXPECT_EQ(SoundVolume, 45);
    EXPECT_EQ(Rig.StoredOption("MusicVolume"), 30);
    // The hints are not stored: a new run starts with them on.
    EXPECT_FALSE(F.FullScreenMode);
}

TEST(OptionsWindow, TheDepthAndFullScreenBoxesAsTheWindowModeAllows) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* What;
        bool FullScreen;
        int32_t Depth;
        const char* FullScreenBox;
        const char* DepthBox;
        bool FullScreenAfter;
        int32_t StoredDepth;
    };
    // Each row gives the starting mode and depth, the two boxes as the player leaves them, and the
    // mode and depth expected after OK.
    const TCase Cases[] = {
        {"unticking 32 bits in full screen stores 16", true, 32, "true", "false", true, 16},
        {"ticking 32 bits in full screen at 16 stores 32", true, 16, "true", "true", true, 32},
        {"ticking full screen in a window switches once", false, 32, "true", "true", true, 32},
        {"unticking full screen goes back to a window once", true, 32, "false", "true", false, 32},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TShellWindowsRig Rig;
        TZorGameEngine& F = Rig.Form();
        F.FullScreenMode = C.FullScreen;
        F.BitsPerPixel = C.Depth;
        Rig.Run("WTitle_BOptions_MouseUp");
        // The depth can be chosen only in full screen, so the box is disabled when the window
        // opens in a window.
        EXPECT_EQ(Rig.Get<TZorCheckBox>("WOptions_CB32bitColor").Enabled, C.FullScreen);
        Rig.Set("WOptions_CBFullScreen", "Checked", C.FullScreenBox);
        // Setting the property does not stand in for the click, so the handler is run after it.
        // The full-screen box goes first, because the mode decides what the depth box may do.
        Rig.Run("WOptions_CBFullScreen_MouseUp");
        Rig.Set("WOptions_CB32bitColor", "Checked", C.DepthBox);
        Rig.Run("WOptions_CB32bitColor_MouseUp");
        Rig.Run("WOptions_BOk_MouseUp");
        EXPECT_EQ(F.FullScreenMode, C.FullScreenAfter);
        EXPECT_EQ(Rig.StoredOption("FullScreenMode"), C.FullScreenAfter ? 1 : 0);
        EXPECT_EQ(Rig.StoredOption("BitsPerPixel"), C.StoredDepth);
    }
}

TEST(OptionsWindow, AWindowReadsTheStoredSixteenBitsAsThirtyTwo) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    // Written to the file and read back through LoadOptions, since the change from 16 to 32
    // happens on loading.
    OptionsHolder->SetInteger("BitsPerPixel", 16, -1);
    OptionsHolder->SaveToFile(Rig.Folder.Path + "options.cfg");
    Rig.Form().LoadOptions("");
    EXPECT_EQ(Rig.Form().BitsPerPixel, 32);
    Rig.Run("WTitle_BOptions_MouseUp");
    EXPECT_TRUE(Rig.Get<TZorCheckBox>("WOptions_CB32bitColor").Checked);
}

TEST(OptionsWindow, TheSlidersSetTheMusicAtOnceAndClickAtTheSoundLevel) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    auto Output = std::make_unique<TVolumeRecorder>();
    // Taken before the move below, after which Output is empty. The recorder then belongs to
    // Sounds, and the pointer holds only as long as that keeps it.
    TVolumeRecorder* Recorder = Output.get();
    Sounds = new TZorSound();
    Sounds->Init(0, std::move(Output));
    Sounds->LoadMusicFromStream(std::make_shared<const std::string>("module"), "Title.mo3", 1);
    // Names the music that the slider acts on. Its channel is looked up so that the recorded
    // volume can be found.
    CurrentMusic = "Title.mo3";
    const TAudioHandle Channel = Sounds->GetMusicByName("Title.mo3");
    Rig.Run("WTitle_BOptions_MouseUp");
    // Opening the window may have left effects in the list. Emptied here, it can hold a click only
    // from the sliders.
    Sounds->SoundEffects.clear();
    Rig.Set("WOptions_SMusicVolume", "Position", "25");
    EXPECT_EQ(MusicVolume, 25);
    EXPECT_EQ(Recorder->Volumes[Channel], 25);
    Rig.Set("WOptions_SSoundVolume", "Position", "60");
    EXPECT_EQ(SoundVolume, 60);
    ASSERT_FALSE(Sounds->SoundEffects.empty());
    EXPECT_EQ(Sounds->SoundEffects.back().Event, "Click");
    // Cancel goes back to what the file holds.
    Rig.Run("WOptions_BCancel_MouseUp");
    EXPECT_EQ(MusicVolume, Rig.StoredOption("MusicVolume"));
    EXPECT_EQ(SoundVolume, Rig.StoredOption("SoundVolume"));
    CurrentMusic.clear();
}

TEST(OptionsWindow, TheLanguageButtonOpensOnlyWithAChoiceOfLanguages) {
    SKIP_WITHOUT_WINDOWS();
    for (const bool BothShown : {true, false}) {
        SCOPED_TRACE(BothShown ? "two languages" : "one language");
        TShellWindowsRig Rig;
        // Hiding this button in the language window leaves one language to choose from, and the
        // options window reads that when it opens.
        Rig.Set("WLanguage_RBDEU", "Visible", BothShown ? "true" : "false");
        Rig.Run("WTitle_BOptions_MouseUp");
        EXPECT_EQ(Rig.Get<TZorLabel>("WOptions_BLanguage").Enabled, BothShown);
    }
}

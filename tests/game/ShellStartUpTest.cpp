#include "ShellRig.h"

#include "platform/os/InstanceLock.h"
#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <numbers>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// The save folder, the language code, one copy per user, the loading screen's ring of
// bags, the splash and the time text.

namespace {

// A registry store of the test's own for as long as the object lives.
class TRegistryFolder {
public:
    TRegistryFolder() { setenv("ZOR_REGISTRY_DIR", Folder.Path.c_str(), 1); }
    ~TRegistryFolder() { unsetenv("ZOR_REGISTRY_DIR"); }
    void SetText(const std::string& Key, const std::string& Name, const std::string& Text) {
        RegistryWriteValue(TRegistryRoot::CurrentUser, Key, Name, TRegistryValue{RegSz, Text + '\0'});
    }
    TTempFolder Folder;
};

const char* const kShellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

} // namespace

TEST(StartUp, TheSaveFolderLiesBelowAppData) {
    TRegistryFolder Registry;
    TTempFolder AppData;
    Registry.SetText(kShellFolders, "AppData", AppData.Path + "Roaming");
    TShellRig Rig;
    EXPECT_FALSE(Rig.Form().AlredyRun());
    EXPECT_EQ(Rig.Form().SaveFolder, AppData.Path + "Roaming/My Games/Vellicor/Zelmora/");
    EXPECT_TRUE(DirectoryExists(Rig.Form().SaveFolder));
    EXPECT_TRUE(FileExists(Rig.Form().SaveFolder + "Zelmora.lock"));
    // A second form of the same user finds the first holding the lock.
    TShellRig Second;
    EXPECT_TRUE(Second.Form().AlredyRun());
}

TEST(StartUp, TheLanguageCodeIsTheFirstThreeLettersInLowerCase) {
    struct TCase {
        const char* Value; // nullptr: no value
        const char* Code;
    };
    const TCase Cases[] = {{"deu", "deu"}, {"DEUTSCH", "deu"}, {"Fr", "fr"}, {nullptr, ""}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Value ? C.Value : "none");
        TRegistryFolder Registry;
        if (C.Value) {
            Registry.SetText("Software\\Vellicor\\Zelmora", "LangStr", C.Value);
        }
        TShellRig Rig;
        Rig.Form().LanguageCode = "xyz";
        Rig.Form().ReadLanguageCode();
        EXPECT_EQ(Rig.Form().LanguageCode, C.Code);
    }
}

TEST(StartUp, TheProgramRunWhileTheLockIsHeldEndsAtOnceWritingNothing) {
    TRegistryFolder Registry;
    TTempFolder AppData;
    Registry.SetText(kShellFolders, "AppData", AppData.Path);
    const std::string Save = AppData.Path + "My Games/Vellicor/Zelmora/";
    ASSERT_TRUE(ForceFolders(Save));
    TInstanceLock Lock;
    ASSERT_EQ(Lock.Acquire(Save + "Zelmora.lock"), TInstanceLock::TResult::Taken);
    const std::string Program = ProgramFolder() + "Zelmora";
    const char* Args[] = {Program.c_str(), nullptr};
    posix_spawn_file_actions_t Files;
    posix_spawn_file_actions_init(&Files);
    const std::string Out = AppData.Path + "out.txt";
    posix_spawn_file_actions_addopen(&Files, 1, Out.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&Files, 2, Out.c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t Child = 0;
    ASSERT_EQ(posix_spawn(&Child, Program.c_str(), &Files, nullptr, const_cast<char**>(Args), environ), 0);
    posix_spawn_file_actions_destroy(&Files);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_FALSE(FileExists(Save + "Zelmora.log"));
    EXPECT_FALSE(FileExists(Save + "options.cfg"));
    EXPECT_EQ(ReadWholeFile(Out).value_or("?"), "");
}

TEST(LoadingScreen, TheBagsStandOnARingFromTheTopClockwise) {
    TShellRig Rig(true);
    Rig.Form().CreateLoadingPakets();
    const auto& Bags = Game->LoadingPakets;
    EXPECT_EQ(Bags[1].X, 0);
    EXPECT_EQ(Bags[1].Y, -116);
    EXPECT_EQ(Bags[6].X, 116);
    EXPECT_EQ(Bags[6].Y, 0);
    EXPECT_EQ(Bags[11].X, 0);
    EXPECT_EQ(Bags[11].Y, 116);
    EXPECT_EQ(Bags[16].X, -116);
    EXPECT_EQ(Bags[2].X, 36); // 116 sin 18 degrees = 35.8
    EXPECT_EQ(Bags[2].Picture, "Bag_clothes.png");
    EXPECT_EQ(Bags[6].Picture, "Bag_boot.png");
    EXPECT_EQ(Bags[1].Picture, "Shop1_Bag_boot_m.png");
}

TEST(LoadingScreen, BagIShowsFromIFivePerCentOnAndARepeatDrawsNothing) {
    TShellRig Rig(true);
    TZorSurfaceEngine& Surfaces = *Rig.Form().SurfaceEngine;
    Surfaces.CreateSurface("BackGroundProc", 800, 600, "", 0, true, 255);
    Surfaces.FillSurfaceByValue("BackGroundProc", 0);
    for (const char* Name : {"Bag_boot.png", "Bag_clothes.png", "Bag_hat.png", "Shop1_Bag_boot_m.png",
                             "Shop1_Bag_clothes_m.png", "Shop1_Bag_hat_m.png"}) {
        Surfaces.CreateSurface(Name, 10, 10, "", 0, true, 255);
        Surfaces.FillSurfaceByValue(Name, 255);
    }
    Rig.Form().CreateLoadingPakets();
    LoadingPercent = 0;
    auto BagsShown = [&] {
        int32_t Count = 0;
        for (int32_t I = 1; I <= 20; ++I) {
            const TLoadingPaket& Bag = Game->LoadingPakets[I];
            Count += Rig.Pixel(400 + Bag.X, 300 + Bag.Y) != 0 ? 1 : 0;
        }
        return Count;
    };
    const std::pair<int32_t, int32_t> Steps[] = {{1, 0}, {10, 2}, {15, 3}, {20, 4}, {100, 20}};
    for (const auto& [Percent, Shown] : Steps) {
        LoadSceneTimerProc(Percent, 400, 300);
        EXPECT_EQ(BagsShown(), Shown) << Percent;
    }
    const int32_t Presents = Rig.Display().PresentCount();
    LoadSceneTimerProc(100, 400, 300);
    EXPECT_EQ(Rig.Display().PresentCount(), Presents);
    LoadingPercent = 0;
}

namespace {

// The splash rig: one white picture whose cover is black, shown 500 + 2000 + 500 ms.
void AddSplash(TShellRig& Rig, int32_t TimeStart, bool StopKey) {
    Rig.Form().SurfaceEngine->CreateSurface("S.png", 800, 600, "", 0, true, 255);
    Rig.Form().SurfaceEngine->FillSurfaceByValue("S.png", 255);
    TSplashItem Item;
    Item.Picture = "S.png";
    Item.TimeStart = TimeStart;
    Item.TimeShow = 2000;
    Item.TimeHide = 500;
    Item.StopKeyDown = StopKey;
    Rig.Form().Splashes = {Item, Item};
    Game->State = TGameState::Splash;
}

int32_t SplashGrey(TShellRig& Rig, int64_t Now) {
    Rig.Form().CurrentTime = Now;
    Rig.Form()._DrawMemorySurface_Splash();
    const TZorSurface* Memory = Rig.Form().SurfaceEngine->FindSurface("MemorySurface");
    return Memory->Pixels[(300 * 800 + 400) * 3];
}

} // namespace

TEST(Splash, TheCoverIsHeldToItsRangeAndTheStopCutsTheSplashShortOnce) {
    TShellRig Rig(true);
    AddSplash(Rig, 500, true);
    const int64_t S = Rig.Clock.NowMs();
    Rig.Form().SplashStart = S;
    EXPECT_EQ(SplashGrey(Rig, S - 20), 0); // the frame's time before the start: fully covered
    EXPECT_NEAR(SplashGrey(Rig, S + 250), 127, 2);
    EXPECT_EQ(SplashGrey(Rig, S + 1000), 255);
    EXPECT_NEAR(SplashGrey(Rig, S + 2750), 127, 2);
    EXPECT_EQ(SplashGrey(Rig, S + 3100), 0);

    // A key in the first second moves to the hide phase; a second key does nothing more.
    Rig.Clock.Set(S + 800);
    Rig.Form()._KeyDown_Splash();
    EXPECT_EQ(Rig.Form().SplashStart, S + 800 - 2500);
    Rig.Clock.Set(S + 900);
    Rig.Form()._KeyDown_Splash();
    EXPECT_EQ(Rig.Form().SplashStart, S + 800 - 2500);
    // Its end moves on to the next splash.
    Rig.Form().CurrentTime = S + 1400;
    Rig.Form()._TickTimer_Splash();
    EXPECT_EQ(Rig.Form().SplashIndex, 1);
}

TEST(Splash, WithoutAFadeThePictureShowsUncoveredFromTheFirstFrame) {
    TShellRig Rig(true);
    AddSplash(Rig, 0, false);
    Rig.Form().SplashStart = Rig.Clock.NowMs();
    EXPECT_EQ(SplashGrey(Rig, Rig.Clock.NowMs()), 255);
}

namespace {

// Shows frames of an opaque splash picture, with or without an alpha plane, under a cursor
// whose edge is soft, and checks what each frame brings to the screen.
void ShowSplashFrames(bool WithAlpha) {
    TShellRig Rig(true);
    TZorSurfaceEngine& Surfaces = *Rig.Form().SurfaceEngine;
    Surfaces.CreateSurface("S.jpg", 800, 600, "", 0, WithAlpha, 255);
    Surfaces.FillSurfaceByValue("S.jpg", 200);
    Surfaces.CreateSurface("Cursor.png", 4, 4, "", 0, true, 128);
    TSplashItem Item;
    Item.Picture = "S.jpg";
    Item.TimeShow = 2000;
    Item.TimeHide = 500;
    Rig.Form().Splashes = {Item};
    Rig.Form().SplashStart = Rig.Clock.NowMs();
    Game->State = TGameState::Splash;
    MousePos = {10, 10};
    const auto Frame = [&Rig](int64_t AfterMs) {
        Rig.Form().CurrentTime = Rig.Form().SplashStart + AfterMs;
        Rig.Form().DrawToMemorySurface(true);
        Rig.Form().SurfaceEngine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        Rig.Form().SurfaceEngine->DDrawBackToPrimary(0);
        EXPECT_EQ(Rig.Display().PresentedFrame(), Rig.Display().BackBuffer());
    };
    const uint32_t Grey = 0xC8C8C8;
    const uint32_t UnderCursor = 0x646464; // half of 200 over black
    TMemoryDisplay& Display = Rig.Display();

    Frame(100);
    EXPECT_EQ(Rig.Pixel(10, 10), UnderCursor);
    const uint64_t Writes = Display.BackBufferWrites();
    Frame(120);
    EXPECT_EQ(Display.BackBufferWrites(), Writes) << "the same frame is not converted again";
    EXPECT_EQ(Rig.Pixel(10, 10), UnderCursor);

    // The mouse moves: the cursor leaves its old place, not a second cursor over the first.
    MousePos = {100, 50};
    Frame(140);
    EXPECT_EQ(Rig.Pixel(10, 10), Grey);
    EXPECT_EQ(Rig.Pixel(100, 50), UnderCursor);
    // Text written on the back buffer is gone with the next frame.
    Display.OutText(0, 0, "FPS", 24, 0xFFFFFF);
    Frame(160);
    EXPECT_EQ(Rig.Pixel(1, 1), Grey);
    EXPECT_EQ(Rig.Pixel(2, 3), Grey);
    // The picture rewritten, and the memory surface written by another.
    Surfaces.FillSurfaceByValue("S.jpg", 40);
    Frame(180);
    EXPECT_EQ(Rig.Pixel(400, 300), 0x282828u);
    Surfaces.DrawRectangle("MemorySurface", nullptr, 0xFFFFFF, 255);
    Frame(200);
    EXPECT_EQ(Rig.Pixel(400, 300), 0x282828u);
    // The fade at the end covers the picture more with each frame.
    Frame(2250);
    EXPECT_EQ(Rig.Pixel(400, 300), 0x131313u);
    Frame(2250);
    EXPECT_EQ(Rig.Pixel(400, 300), 0x131313u);
}

} // namespace

TEST(Splash, AFrameLikeTheLastIsShownAgainWithoutComposingAndAnyChangeIsComposed) {
    for (const bool WithAlpha : {false, true}) {
        SCOPED_TRACE(WithAlpha ? "opaque alpha plane" : "no alpha plane");
        ShowSplashFrames(WithAlpha);
    }
    // A picture with a single pixel not opaque lets the last frame show through: each
    // frame is composed.
    TShellRig Rig(true);
    TZorSurfaceEngine& Surfaces = *Rig.Form().SurfaceEngine;
    Surfaces.CreateSurface("S.png", 800, 600, "", 0, true, 255);
    Surfaces.FindSurface("S.png")->Alpha[3 * (800 * 600 - 1)] = 254;
    Rig.Form().Splashes = {TSplashItem{"S.png", 0, 0, 0, 2000, 500}};
    Rig.Form().SplashStart = Rig.Clock.NowMs();
    Rig.Form().CurrentTime = Rig.Form().SplashStart + 100;
    Game->State = TGameState::Splash;
    uint64_t Writes = 0;
    for (int Frame = 0; Frame < 2; ++Frame) {
        Rig.Form().DrawToMemorySurface(false);
        Rig.Form().SurfaceEngine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        EXPECT_GT(Rig.Display().BackBufferWrites(), Writes);
        Writes = Rig.Display().BackBufferWrites();
    }
}

TEST(TimeText, MinutesAColonAndTwoDigitsOfSeconds) {
    const std::pair<int32_t, const char*> Cases[] = {
        {0, "0:00"}, {59999, "0:59"}, {60000, "1:00"}, {125000, "2:05"}, {3600000, "60:00"}};
    for (const auto& [Ms, Text] : Cases) {
        std::string Out;
        TZorGameEngine::TimeToText(Ms, Out);
        EXPECT_EQ(Out, Text) << Ms;
    }
}

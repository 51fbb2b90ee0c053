#include "game/FrameChecks.h"
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"

#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/RegistryStore.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

// The game played in German on the real sample data: each screen a player meets shows its
// German texts, every caption fits its place, and a frame of each is saved under
// build/golden/German/ for a player's eye.

namespace {

void ChooseGerman() {
    ForceFolders(GoldenFolder() + "German/");
    RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora", "LangStr",
                       {RegSz, std::string("DEU") + '\0'});
}

// The testing key wins a day; the debug mode stays off, as a player has it, so no debug
// control shows in the frames.
TGameHarness::TSettings WithTheTestingCode() {
    TGameHarness::TSettings Settings;
    Settings.OptionsCfg =
        "<Root CurrentState=\"0\"><State Name=\"Options\"><Version>1</Version><TestingMode>" +
        std::to_string(ZorSettings().TestingCode) + "</TestingMode></State></Root>";
    return Settings;
}

std::string Caption(const TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Caption").AsString();
}

bool WaitFor(TGameHarness& H, const std::string& Window) {
    const bool Shown = H.RunUntil([&] { return TopName(H) == Window; }, 600);
    H.RunFrames(40);
    return Shown;
}

// One screen: how it is opened from the title, the window it shows, a caption it must show
// in German, and how it is left again.
struct TScreen {
    const char* Frame;
    std::function<void(TGameHarness&)> Open;
    const char* Window;
    const char* Label;
    const char* German;
    std::function<void(TGameHarness&)> Close;
};

} // namespace

// Captions are UTF-8: a language file in another code page would lose its umlauts on
// the screen ("F higkeiten").
TEST(GermanOnTheData, EveryLanguageFileIsUtf8) {
    SKIP_WITHOUT_DATA();
    const std::string Folder = TGameHarness::ProgramFolder() + "lng/";
    const std::vector<TFolderEntry> Files = ListFolder(Folder, "*.lng");
    ASSERT_FALSE(Files.empty()) << Folder;
    for (const TFolderEntry& File : Files) {
        const std::optional<std::string> Text = ReadWholeFile(Folder + File.Name);
        ASSERT_TRUE(Text.has_value()) << File.Name;
        // Valid UTF-8 survives the way there and back unchanged.
        EXPECT_EQ(WideToUtf8(Utf8ToWide(*Text)), *Text) << File.Name;
    }
}

TEST(GermanOnTheData, EveryCaptionFitsItsPlace) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ChooseGerman();
    NewPlayerAtTheTitle(H, "Greta");
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(Caption(H, "WTitle_BPlay"), "Spielen");
    int32_t Checked = 0;
    for (const std::unique_ptr<TZorObject>& Object : H.Windows().Objects) {
        auto* Label = dynamic_cast<TZorLabel*>(Object.get());
        // The texts the game only reads by name are laid out where they are shown.
        if (!Label || Object->Name().starts_with("WResource") || Label->Width <= 0 || Label->Height <= 0) {
            continue;
        }
        ++Checked;
        const std::string Why = WhyItDoesNotFit(*Label);
        EXPECT_EQ(Why, "") << Object->Name() << ": \"" << WideToUtf8(Label->Text) << "\"";
    }
    EXPECT_GT(Checked, 300);
    // Each control lies inside its window's panel, "Können" of the game menu too.
    const TFrameCheck Windows = CheckAllWindows(H);
    std::string Faults;
    for (const std::string& Fault : Windows.Faults) {
        Faults += Fault + "\n";
    }
    EXPECT_EQ(Windows.Ok, Windows.Checked) << Faults;
}

TEST(GermanOnTheData, TheRoomsOfTheTitleAndTheMapShowGerman) {
    SKIP_WITHOUT_DATA();
    TGameHarness H(WithTheTestingCode());
    ChooseGerman();
    NewPlayerAtTheTitle(H, "Greta");
    if (HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    TGame& G = H.GameObject();
    const auto Nothing = [](TGameHarness&) {};
    const auto ToTitle = [](TGameHarness& T) { T.Form().ShowTitle(false); };
    const TScreen Screens[] = {
        {"Title", Nothing, "WTitle", "WTitle_BPlay", "Spielen", Nothing},
        {"Options", [](TGameHarness& T) { T.ClickControl("WTitle_BOptions"); }, "WOptions", "WOptions_LTitle",
         "Optionen", [](TGameHarness& T) { T.ClickControl("WOptions_BCancel"); }},
        {"Players", [](TGameHarness& T) { T.ClickControl("WTitle_BChangePlayer"); }, "WChangePlayer",
         "WChangePlayer_LTitle", "Spieler", [](TGameHarness& T) { T.ClickControl("WChangePlayer_BCancel"); }},
        {"HighScores", [](TGameHarness& T) { T.ClickControl("WTitle_BHighScores"); }, "WHighScores",
         "WHighScores_LTitle", "Bestenliste", [](TGameHarness& T) { T.ClickControl("WHighScores_BOk"); }},
        {"Awards", [](TGameHarness& T) { T.Form().WTitle_BPrizes_MouseUp(); }, "WDecorations",
         "WDecorations_LTitle", "Preiszimmer",
         [](TGameHarness& T) { T.ClickControl("WDecorations_BContinue"); }},
        {"Skills", [](TGameHarness& T) { T.GameObject().ShowSkillUpgrade(); }, "WSkillsUpgrade",
         "WSkillsUpgrade_LTitle", "Können der Heldin", ToTitle},
        {"Shop", [](TGameHarness& T) { T.GameObject().ShowShop(); }, "WShopUpgrade", "WShopUpgrade_BContinue",
         "Laden öffnen", ToTitle},
        {"Map", [](TGameHarness& T) { T.Form().WBeforeMap_BPlay_MouseUp(); }, "WMap", "WMap_TFStory_LTitle",
         "Dein Weg zum Ruhm", ToTitle},
    };
    // The first shop's scene, as the map's play button loads it.
    G.Player.CurrentEpisod = 1;
    G.ReLoadSurf();
    G.LoadEpisod("Scene1.xml", H.Form().ProgramFolder + "..\\GameFolder\\\\Data\\XMLS\\");
    for (const TScreen& Screen : Screens) {
        SCOPED_TRACE(Screen.Frame);
        // The first shop before its fourth day, with money for the upgrades.
        G.Player.CurrentEpisod = 1;
        G.Player.CurrentLevel = 3;
        G.Player.Upgrades = G.StartZones;
        G.Player.CurrentCoins = 1000;
        Screen.Open(H);
        EXPECT_TRUE(WaitFor(H, Screen.Window)) << TopName(H);
        EXPECT_EQ(Caption(H, Screen.Label), Screen.German);
        EXPECT_TRUE(H.SaveFrame(std::string("German/") + Screen.Frame));
        Screen.Close(H);
        H.RunFrames(40);
    }
    EXPECT_FALSE(H.LogContains("Error loading file"));
}

TEST(GermanOnTheData, ADayPlayedInGerman) {
    SKIP_WITHOUT_DATA();
    TGameHarness H(WithTheTestingCode());
    ChooseGerman();
    NewPlayerAtTheTitle(H, "Greta");
    if (HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    ASSERT_TRUE(H.ClickControl("WTitle_BPlay"));
    ASSERT_TRUE(H.RunUntil([&] { return InDialog(H); }, 100));
    H.RunFrames(60);
    EXPECT_TRUE(H.SaveFrame("German/Story"));
    ASSERT_TRUE(H.ClickControl("WGame_BSkip"));
    ASSERT_TRUE(H.RunUntil([&] { return !InDialog(H); }, 500));
    H.RunFrames(50);

    // The first shop's fourth day, whose invoice leads to the VIP round.
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 3;
    G.Player.Upgrades = G.StartZones;
    ASSERT_TRUE(G.LoadLevel(3));
    G.PreStartLevel();
    G.StartLevel();
    ASSERT_TRUE(WaitFor(H, "WBeforeLevel"));
    EXPECT_EQ(Caption(H, "WBeforeLevel_LDay"), "Donnerstag");
    EXPECT_EQ(Caption(H, "WBeforeLevel_LGoal"), "Ziel:");
    EXPECT_TRUE(H.SaveFrame("German/BeforeLevel"));
    ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    H.RunFrames(600);
    ASSERT_EQ(G.State, TGameState::GamePlay) << TopName(H);
    EXPECT_TRUE(H.SaveFrame("German/Play"));

    ASSERT_TRUE(H.ClickControl("WGame_BMenu"));
    ASSERT_TRUE(WaitFor(H, "WGameMenu"));
    EXPECT_EQ(Caption(H, "WGameMenu_BSkills"), "Können");
    EXPECT_TRUE(H.SaveFrame("German/GameMenu"));
    ASSERT_TRUE(H.ClickControl("WGameMenu_BResume"));
    H.RunFrames(30);
    ASSERT_EQ(G.State, TGameState::GamePlay) << TopName(H);

    H.Key(112); // F1
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WLevelComplete"; }, 1000));
    H.RunFrames(400); // the labels count up
    SendOnThePrizeAdvice(H);
    H.RunFrames(10);
    for (const auto& [Label, German] :
         {std::pair{"WLevelComplete_LCustomers", "Kunden"}, std::pair{"WLevelComplete_LRow3", "Schuhe"},
          std::pair{"WLevelComplete_LTotalMoney", "Gesamt:"}, std::pair{"WLevelComplete_BQuit", "Beenden"}}) {
        EXPECT_EQ(Caption(H, Label), German);
    }
    EXPECT_TRUE(H.SaveFrame("German/Invoice"));
    ASSERT_TRUE(H.ClickControl("WLevelComplete_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::Vip; }, 200)) << TopName(H);
    while (H.RunUntil([&] { return TopName(H) == "WGrannyAdvice"; }, 80)) {
        H.RunFrames(60);
        ASSERT_TRUE(H.ClickControl("WGrannyAdvice_BContinue"));
    }
    ASSERT_TRUE(WaitFor(H, "WVip")) << TopName(H);
    EXPECT_EQ(Caption(H, "WVip_BDone"), "Fertig");
    EXPECT_EQ(Caption(H, "WVip_LClockTitle"), "Restzeit");
    EXPECT_TRUE(H.SaveFrame("German/Vip"));
    EXPECT_FALSE(H.LogContains("Error loading file"));
}

// The instructions' demonstrations in German, with the outfit and hat windows they open.
TEST(GermanOnTheData, TheInstructionsAndTheChoiceWindows) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ChooseGerman();
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    H.GameObject().State = TGameState::Menu;
    H.Windows().ShowModal("WGameMenu");
    H.RunFrames(30);
    ASSERT_TRUE(H.ClickControl("WGameMenu_BInstructions"));
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WInstructions"; }, 50));
    H.RunFrames(170);
    EXPECT_TRUE(H.SaveFrame("German/Instructions"));
    ASSERT_TRUE(H.ClickControl("WInstructions_TFPage6_BNext"));
    for (const std::string Window : {"WSelectOutfits", "WSelectHat"}) {
        ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == Window; }, 1500)) << Window;
        H.RunFrames(20);
        EXPECT_TRUE(H.SaveFrame("German/" + Window));
    }
    EXPECT_FALSE(H.LogContains("Error loading file"));
}

/*
 * Creates, renames, deletes and selects player profiles through the handlers of the real windows.
 * The profiles live in PlayersHolder and are saved to Players.dat, the one in play is copied to
 * Game->Player, and the next free id is kept in OptionsHolder, so the tests compare these places
 * with each other and with the captions. The helpers follow a player's order of steps: open the
 * window, type or pick a row, then run the button's handler.
 */
#include "ShellWindowsRig.h"

#include "platform/os/CodePage.h"

#include <gtest/gtest.h>

// The player profiles on the real windows: the first player, new players and their
// ids, renaming, deleting, the grid's rows and names outside ASCII.

namespace {

// Makes the first player as the name window does.
void FirstPlayer(TShellWindowsRig& Rig, const std::u16string& Name) {
    // The title is shown first so that it lies under the name window and is on top again once a
    // name is accepted.
    Rig.Form().InterfaceEngine->ShowModal("WTitle");
    Rig.Form().InterfaceEngine->ShowModal("WYourName");
    Rig.Type("WYourName_EYourName", Name);
    Rig.Run("WYourName_BOk_MouseUp", "WYourName_BOk");
}

// Makes a further player through the players window.
void NewPlayer(TShellWindowsRig& Rig, const std::u16string& Name) {
    // Starts from the title on each call. If the name is taken, the new player window stays open
    // under the message about it.
    Rig.Run("WTitle_BChangePlayer_MouseUp");
    Rig.Form().InterfaceEngine->ShowModal("WChangePlayer");
    Rig.Run("WChangePlayer_BNew_MouseUp");
    Rig.Form().InterfaceEngine->ShowModal("WNewPlayer");
    Rig.Type("WNewPlayer_ENewPlayer", Name);
    Rig.Run("WNewPlayer_BOk_MouseUp");
}

void SelectRow(TShellWindowsRig& Rig, int32_t Row) {
    // Rows count from 0. Moving the position is not enough by itself: the handler run after it is
    // what a click on the grid would call.
    Rig.Get<TZorGrid>("WChangePlayer_GPlayers").SetPosition(Row);
    Rig.Run("WChangePlayer_GPlayers_MouseDown");
}

} // namespace

TEST(PlayerProfiles, TheFirstPlayerGetsTheNextIdAndTheTitleShowsTheName) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    // The option holds the id that the next player will get. It is read before the player is made,
    // because making one raises it by 1.
    const int32_t FirstId = OptionsHolder->GetInteger("Player_id", -1);
    FirstPlayer(Rig, u"  Anna ");
    EXPECT_EQ(PlayersHolder->FindStateByName("Anna"), 0);
    EXPECT_EQ(PlayersHolder->CurrentState, 0);
    EXPECT_EQ(Game->Player.Player_id, FirstId);
    EXPECT_EQ(OptionsHolder->GetInteger("Player_id", -1), FirstId + 1);
    EXPECT_EQ(Rig.Caption("WTitle_LPlayerName"), "Anna");
    EXPECT_EQ(Rig.Top(), "WTitle");
    EXPECT_EQ(Rig.SavedPlayers(), std::vector<std::string>{"Anna"});
    // The same name again changes nothing and keeps the window open.
    Rig.Form().InterfaceEngine->ShowModal("WYourName");
    // Without the spaces this is the name already stored, which also shows that the first one was
    // trimmed before saving.
    Rig.Type("WYourName_EYourName", u"Anna");
    Rig.Run("WYourName_BOk_MouseUp");
    EXPECT_EQ(Rig.Top(), "WYourName");
    EXPECT_EQ(OptionsHolder->GetInteger("Player_id", -1), FirstId + 1);
}

TEST(PlayerProfiles, TwoNewPlayersGetConsecutiveIdsAndATakenNameIsRefused) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    FirstPlayer(Rig, u"Anna");
    // If this is 2, Ben gets 2, Cleo gets 3 and the option ends at 4.
    const int32_t Next = OptionsHolder->GetInteger("Player_id", -1);
    NewPlayer(Rig, u"Ben");
    EXPECT_EQ(Game->Player.Player_id, Next);
    NewPlayer(Rig, u"Cleo");
    EXPECT_EQ(Game->Player.Player_id, Next + 1);
    EXPECT_EQ(OptionsHolder->GetInteger("Player_id", -1), Next + 2);
    EXPECT_EQ(Rig.SavedPlayers(), (std::vector<std::string>{"Anna", "Ben", "Cleo"}));
    // A refused name must not use up a profile: the count below stays at 3.
    NewPlayer(Rig, u"Ben");
    EXPECT_EQ(Rig.Top(), "WNameExist");
    Rig.Run("WNameExist_BOk_MouseUp");
    EXPECT_EQ(Rig.Top(), "WNewPlayer");
    EXPECT_EQ(PlayersHolder->StatesCount, 3);
}

TEST(PlayerProfiles, RenamingToItselfATakenNameOrBlanks) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* What;
        std::u16string NewName;
        std::vector<std::string> Saved;
        bool WindowClosed;
    };
    // A name may match the profile being renamed but not another one, and blanks count as no name.
    // In the two refused cases the window stays open for another try.
    const TCase Cases[] = {
        {"to its own name only closes the window", u"Anna", {"Anna", "Ben"}, true},
        {"to a taken name does nothing", u"Ben", {"Anna", "Ben"}, false},
        {"to blanks does nothing", u"   ", {"Anna", "Ben"}, false},
        {"to a new name renames", u"Annabel", {"Annabel", "Ben"}, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TShellWindowsRig Rig;
        FirstPlayer(Rig, u"Anna");
        NewPlayer(Rig, u"Ben");
        // The player made last is the current one, so Anna has to be picked before the rename.
        SelectRow(Rig, 0);
        Rig.Run("WChangePlayer_BRename_MouseUp");
        Rig.Form().InterfaceEngine->ShowModal("WRenamePlayer");
        Rig.Type("WRenamePlayer_EPlayerName", C.NewName);
        Rig.Run("WRenamePlayer_BOk_MouseUp");
        EXPECT_EQ(Rig.SavedPlayers(), C.Saved);
        EXPECT_EQ(Rig.Top() != "WRenamePlayer", C.WindowClosed);
    }
}

TEST(PlayerProfiles, DeletingTheOnlyProfileAsksForANameAtOnce) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    FirstPlayer(Rig, u"Anna");
    Rig.Run("WTitle_BChangePlayer_MouseUp");
    Rig.Form().InterfaceEngine->ShowModal("WChangePlayer");
    Rig.Run("WChangePlayer_BDelete_MouseUp");
    ASSERT_EQ(Rig.Top(), "WDelete");
    Rig.Run("WDelete_BOk_MouseUp");
    EXPECT_EQ(Rig.Top(), "WYourName");
    EXPECT_TRUE(Rig.SavedPlayers().empty());
    // -1 stands for no current profile, so the name window appears with nothing selected behind
    // it.
    EXPECT_EQ(PlayersHolder->CurrentState, -1);
}

TEST(PlayerProfiles, DeletingTheCurrentProfileLeavesNothingOfItInPlay) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    FirstPlayer(Rig, u"Anna");
    // The two players get different sums, 100 and 500, so the total read at the end tells whose
    // values were saved.
    Game->Player.TotalCoins = 100;
    Rig.Form().SavePlayer();
    NewPlayer(Rig, u"Ben");
    Game->Player.TotalCoins = 500;
    Rig.Form().SavePlayer();
    Rig.Run("WChangePlayer_BDone_MouseUp");
    ASSERT_EQ(Rig.Caption("WTitle_LPlayerName"), "Ben");
    // Row 1 is Ben, the current player. Deleting him has to bring Anna's values into play as well
    // as her name.
    SelectRow(Rig, 1);
    Rig.Run("WChangePlayer_BDelete_MouseUp");
    Rig.Run("WDelete_BOk_MouseUp");
    // The profile before it is current, in play and on the title.
    EXPECT_EQ(Game->Player.Name, u"Anna");
    EXPECT_EQ(Rig.Caption("WTitle_LPlayerName"), "Anna");
    // If the 500 coins were still in play, this would write them into Anna's profile. The file is
    // then read again, so the check sees what was saved.
    Rig.Form().SavePlayer();
    PlayersHolder->LoadFromFile(Rig.Folder.Path + "Players.dat");
    PlayersHolder->SelectStateByName("Anna");
    EXPECT_EQ(PlayersHolder->GetInteger("TotalCoins", -1), 100);
    EXPECT_EQ(Rig.SavedPlayers(), std::vector<std::string>{"Anna"});
}

TEST(PlayerProfiles, ANameOutsideAsciiIsKeptByteForByte) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    // Mixes a two-byte and a three-byte UTF-8 letter with characters that have a meaning in XML.
    const std::u16string Typed = u"Zo\u00EB \u674E & <Co>";
    const std::string Bytes = WideToUtf8(Typed);
    FirstPlayer(Rig, Typed);
    EXPECT_EQ(Rig.SavedPlayers(), std::vector<std::string>{Bytes});
    // Searches the raw file for the part before the & and the <, since those may be written
    // differently there. The whole name is checked through SavedPlayers.
    EXPECT_NE(ReadWholeFile(Rig.Folder.Path + "Players.dat")->find(WideToUtf8(u"Zo\u00EB \u674E")),
              std::string::npos);
    EXPECT_EQ(Game->Player.Name, Typed);
    EXPECT_EQ(Rig.Caption("WTitle_LPlayerName"), Bytes);
    EXPECT_EQ(Rig.Get<TZorGrid>("WChangePlayer_GPlayers").GetSelectedText(), Bytes);
    // Chosen again from the grid, it is still the same profile.
    Rig.Run("WChangePlayer_BDone_MouseUp");
    EXPECT_EQ(PlayersHolder->CurrentState, 0);
}

TEST(PlayerProfiles, TheGridShowsShopAndDayWithTheFinishedCampaignAtItsLastDay) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        int32_t Episode, Level;
        const char* Shown;
    };
    // The level is shown one higher than stored, so 3 and 4 read 3-5. By that rule a finished
    // campaign, 8 and 0, would read 8-1, a shop that does not exist, so it is shown as the last
    // day, 7-7.
    const TCase Cases[] = {{1, 0, "1-1"}, {3, 4, "3-5"}, {8, 0, "7-7"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Shown);
        TShellWindowsRig Rig;
        FirstPlayer(Rig, u"Anna");
        Game->Player.CurrentEpisod = C.Episode;
        Game->Player.CurrentLevel = C.Level;
        Game->Player.TotalCoins = 1234;
        // Saved before the window opens, because opening it fills the rows from the profiles.
        Rig.Form().SavePlayer();
        Rig.Run("WTitle_BChangePlayer_MouseUp");
        ASSERT_EQ(Game->PlayerRows.size(), 1u);
        EXPECT_EQ(Game->PlayerRows[0].EpisodeLevel, C.Shown);
        EXPECT_EQ(Rig.Caption("WChangePlayer_LLevelCount"), C.Shown);
        // The money here is TotalCoins, whereas the window for continuing shows CurrentCoins.
        EXPECT_EQ(Rig.Caption("WChangePlayer_LMoneyCount"), "1234");
    }
}

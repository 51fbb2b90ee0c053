/*
 * Keeps player profiles in step between the states of PlayersHolder, the live Game->Player and the
 * rows of the players grid. The holder's current state is the one that reads and writes address,
 * so LoadPlayers has to follow a change of state before SavePlayer runs, or one player's progress
 * would land in another's profile. The window handlers change the holder, save its file and then
 * refresh the grid. Ids for new profiles come from a counter in OptionsHolder, which is raised
 * after a profile has taken its value.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/CodePage.h"

// The player profiles: the states of the players' holder, the current one being the
// current player; the title's player line and the windows that make, choose, rename and
// delete profiles. Names are the UTF-8 bytes of the text typed.

namespace {

// The text without the blanks and control characters at its ends.
std::string Trimmed(const std::string& Text) {
    // First and Last bound a half-open range that shrinks from both ends. For "  Ann " they end at
    // 2 and 5, so three characters are kept; a text of blanks alone makes them meet and gives an
    // empty string.
    size_t First = 0;
    size_t Last = Text.size();
    // The cast matters for UTF-8: where char is signed, bytes from 0x80 up would be negative,
    // compare below the blank and be cut off.
    while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ') {
        ++First;
    }
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ') {
        --Last;
    }
    return Text.substr(First, Last - First);
}

// The text of a state's child element, or nothing when the element is missing.
const std::string* StateValue(const TZorXMLTag& State, const std::string& Key) {
    // The pointer leads into the tag itself, so it is valid only while State lives and is
    // unchanged. Null means the element is missing, which differs from an element with empty text.
    const TZorXMLTag* Tag = State.FindTag(Key);
    return Tag ? &Tag->Value : nullptr;
}

// One row of the players window from a state of the players' document.
TPlayerRow MakePlayerRow(const TZorXMLTag& State) {
    TPlayerRow Row;
    if (const TZorParserAttribute* Name = State.FindAttribute("Name")) {
        Row.Name = Name->Value;
    }
    const std::string* Episode = StateValue(State, "CurrentEpisod");
    const std::string* Level = StateValue(State, "CurrentLevel");
    if (Episode && Level) {
        // Levels are stored from zero and shown from one: episode 3 with level 4 reads "3-5". If
        // either element is missing, the text stays empty. Episode 8 with level 0 gives the "8-1"
        // replaced below.
        Row.EpisodeLevel = std::to_string(ValInt(*Episode)) + "-" + std::to_string(ValInt(*Level) + 1);
        // A finished campaign stands at the last level of the last shop.
        if (Row.EpisodeLevel == "8-1") {
            Row.EpisodeLevel = "7-7";
        }
    }
    const std::string* Score = StateValue(State, "CurrentScore");
    const std::string* Coins = StateValue(State, "TotalCoins");
    // Going through ValInt makes the text a plain number whatever the file held, and a missing
    // element counts as zero.
    Row.Score = Score ? std::to_string(ValInt(*Score)) : "0";
    Row.Coins = Coins ? std::to_string(ValInt(*Coins)) : "0";
    return Row;
}

} // namespace

// The strings are what the handlers are registered under, so renaming a method here does not
// change its registered name.
void TZorGameEngine::RegisterPlayersRoutines(TZorHandlerTable& Table) {
    Table.Add("WTitle_BChangePlayer_MouseUp", this, &TZorGameEngine::WTitle_BChangePlayer_MouseUp);
    Table.Add("WYourName_BOk_MouseUp", this, &TZorGameEngine::WYourName_BOk_MouseUp);
    Table.Add("WNewPlayer_BOk_MouseUp", this, &TZorGameEngine::WNewPlayer_BOk_MouseUp);
    Table.Add("WChangePlayer_BDone_MouseUp", this, &TZorGameEngine::WChangePlayer_BDone_MouseUp);
    Table.Add("WChangePlayer_GPlayers_DblClick", this, &TZorGameEngine::WChangePlayer_GPlayers_DblClick);
    Table.Add("WChangePlayer_BCancel_MouseUp", this, &TZorGameEngine::WChangePlayer_BCancel_MouseUp);
    Table.Add("WChangePlayer_BNew_MouseUp", this, &TZorGameEngine::WChangePlayer_BNew_MouseUp);
    Table.Add("WChangePlayer_GPlayers_MouseDown", this, &TZorGameEngine::WChangePlayer_GPlayers_MouseDown);
    Table.Add("WChangePlayer_BRename_MouseUp", this, &TZorGameEngine::WChangePlayer_BRename_MouseUp);
    Table.Add("WChangePlayer_BDelete_MouseUp", this, &TZorGameEngine::WChangePlayer_BDelete_MouseUp);
    Table.Add("WRenamePlayer_BOk_MouseUp", this, &TZorGameEngine::WRenamePlayer_BOk_MouseUp);
    Table.Add("WDelete_BOk_MouseUp", this, &TZorGameEngine::WDelete_BOk_MouseUp);
    Table.Add("WNameExist_BOk_MouseUp", this, &TZorGameEngine::WNameExist_BOk_MouseUp);
}

// Copies the holder's current state into Game->Player, replacing what was in play. Progress that
// should be kept has to be saved before the state is switched.
void TZorGameEngine::LoadPlayers() {
    try {
        TPlayer& Player = Game->Player;
        TZorPropertyHolder& Players = *PlayersHolder;
        Player.CurrentLevel = Players.GetInteger("CurrentLevel", -1);
        Player.CurrentEpisod = Players.GetInteger("CurrentEpisod", -1);
        std::string Name;
        // A negative CurrentState means no profile is selected, and the name is then left empty.
        if (Players.CurrentState >= 0) {
            Players.FindStateByIndex(Players.CurrentState, Name);
        }
        Player.Name = Utf8ToWide(Name);
        Player.TotalCoins = Players.GetInteger("TotalCoins", -1);
        Player.CurrentCoins = Players.GetInteger("CurrentCoins", -1);
        Player.Discount = Players.GetInteger("Discount", -1);
        Player.Player_id = Players.GetInteger("Player_id", -1);
        Players.GetIntegerArray("Upgrades", Player.Upgrades);
        Players.GetIntegerArray("Caps", Player.Caps);
        LogHint("TZorGameEngine.LoadPlayers - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadPlayer");
    }
}

// Writes into whichever state is current, so Game->Player must have been loaded from that state.
// The name is not among the values, because it is the state's own name and changes through
// RenameStateByName.
void TZorGameEngine::SavePlayer() {
    try {
        const TPlayer& Player = Game->Player;
        TZorPropertyHolder& Players = *PlayersHolder;
        Players.SetInteger("CurrentLevel", Player.CurrentLevel, -1);
        Players.SetInteger("CurrentEpisod", Player.CurrentEpisod, -1);
        Players.SetInteger("TotalCoins", Player.TotalCoins, -1);
        Players.SetInteger("CurrentCoins", Player.CurrentCoins, -1);
        Players.SetIntegerArray("Upgrades", Player.Upgrades);
        Players.SetInteger("Discount", Player.Discount, -1);
        Players.SetInteger("Player_id", Player.Player_id, -1);
        Players.SetIntegerArray("Caps", Player.Caps);
        SaveHolderFile(TSavedFile::Players);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.SavePlayer");
    }
}

// Resets the current profile's progress but carries three values over. They must be read before
// SetDefault overwrites them. Only the holder changes here: Game->Player and the players file are
// left alone.
void TZorGameEngine::ClearGamePlayer() {
    try {
        TZorPropertyHolder& Players = *PlayersHolder;
        const int32_t WinGame = Players.GetInteger("WinGame", -1);
        const int32_t ShowUltimateHint = Players.GetInteger("ShowUltimateHint", -1);
        const int32_t PlayerId = Players.GetInteger("Player_id", -1);
        Players.SetDefault();
        Players.SetInteger("WinGame", WinGame, -1);
        Players.SetInteger("ShowUltimateHint", ShowUltimateHint, -1);
        Players.SetInteger("Player_id", PlayerId, -1);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ClearGamePlayer");
    }
}

void TZorGameEngine::UpdateTitleWindow() {
    try {
        TZorInterfaceEngine& Windows = *InterfaceEngine;
        // The caption is set only when the label exists and is a TZorLabel.
        if (dynamic_cast<TZorLabel*>(Windows.GetObjectByName("WTitle_LPlayerName"))) {
            Windows.SetObjectProperty("WTitle_LPlayerName", "Caption", WideToUtf8(Game->Player.Name));
        }
        // The ultimate mode opens after the first shop or once the campaign was won.
        const bool Open = Game->Player.CurrentEpisod > 1 || PlayersHolder->GetInteger("WinGame", -1) == 1;
        // The button and its lock take opposite values from the same test. Since ClearGamePlayer
        // keeps WinGame, a player who has won still finds the mode open after a reset to episode
        // 1.
        Windows.SetObjectProperty("WTitle_BUltimateMode", "Enabled", Open ? "True" : "False");
        Windows.SetObjectProperty("WTitle_LLockOnUltimate", "Visible", Open ? "False" : "True");
    } catch (const std::exception&) {
        // The title stays as it is.
    }
}

// The grid held by Game is preferred, with a lookup by name as the fallback. The result can be
// null, so callers test it.
TZorGrid* TZorGameEngine::PlayersGridControl() const {
    if (Game && Game->PlayersGrid) {
        return Game->PlayersGrid;
    }
    return InterfaceEngine
               ? dynamic_cast<TZorGrid*>(InterfaceEngine->GetObjectByName("WChangePlayer_GPlayers"))
               : nullptr;
}

// A missing edit box and one holding only blanks both give an empty string, which the handlers
// treat as no name entered.
std::string TZorGameEngine::EditText(const std::string& Name) const {
    const auto* Edit = dynamic_cast<const TZorEdit*>(InterfaceEngine->GetObjectByName(Name));
    return Edit ? Trimmed(WideToUtf8(Edit->Text)) : std::string();
}

// Rebuilds PlayerRows and the grid in the order of the holder's states. That shared order is what
// lets CurrentState serve as the grid position further down. PlayerRows is filled even when there
// is no grid.
void TZorGameEngine::FillPlayersGrid() {
    try {
        TZorGrid* Grid = PlayersGridControl();
        if (Grid) {
            Grid->ClearRows();
        }
        Game->PlayerRows.clear();
        if (const TZorXMLTag* Root = PlayersHolder->DocumentElement()) {
            for (const std::unique_ptr<TZorXMLTag>& State : Root->Tags) {
                Game->PlayerRows.push_back(MakePlayerRow(*State));
                if (Grid) {
                    // The name goes inside a quoted value, so it is encoded first; a quotation
                    // mark typed by the player would otherwise end the value early.
                    Grid->SetAddCells("Text=\"" + EncodeXMLEntities(Game->PlayerRows.back().Name) + "\";");
                }
            }
        }
        if (Grid) {
            Grid->SetPosition(PlayersHolder->CurrentState);
        }
        // Called directly so that the level and money captions follow the row just selected,
        // without waiting for a press.
        WChangePlayer_GPlayers_MouseDown();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FillPlayersGrid");
    }
}

void TZorGameEngine::WChangePlayer_GPlayers_MouseDown() {
    try {
        const TZorGrid* Grid = PlayersGridControl();
        if (!Grid) {
            return;
        }
        const std::string Name = Grid->GetSelectedText();
        // Rows are matched by name, which works because adding and renaming both refuse a name
        // already in use. When nothing matches, the captions keep their previous text.
        for (const TPlayerRow& Row : Game->PlayerRows) {
            if (Row.Name == Name) {
                InterfaceEngine->SetObjectProperty("WChangePlayer_LLevelCount", "Caption", Row.EpisodeLevel);
                InterfaceEngine->SetObjectProperty("WChangePlayer_LMoneyCount", "Caption", Row.Coins);
                return;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WChangePlayer_GPlayers_MouseDown");
    }
}

// Returns false and leaves the holder unchanged when the name is taken. On success the new profile
// is the current one and is already saved, but Game->Player still holds the old values until
// LoadPlayers runs.
bool TZorGameEngine::AddPlayerProfile(const std::string& Name) {
    TZorPropertyHolder& Players = *PlayersHolder;
    if (Players.FindStateByName(Name) != -1) {
        return false;
    }
    Players.AddState(Name);
    // Selecting comes before the defaults and the id, as those go to the current state; in another
    // order they would overwrite the previous player's profile.
    Players.SelectStateByName(Name);
    Players.SetDefault();
    // The id is copied without raising the counter, so callers follow with CountPlayerId. With the
    // counter at 5, the profile gets 5 and the counter then goes to 6.
    Players.SetInteger("Player_id", OptionsHolder->GetInteger("Player_id", -1), -1);
    SaveHolderFile(TSavedFile::Players);
    return true;
}

// The counter is saved at once, so that the next start does not hand out the same id again.
void TZorGameEngine::CountPlayerId() {
    OptionsHolder->SetInteger("Player_id", OptionsHolder->GetInteger("Player_id", -1) + 1, -1);
    SaveOptions();
}

void TZorGameEngine::WTitle_BChangePlayer_MouseUp() {
    try {
        FillPlayersGrid();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WTitle_BChangePlayer_MouseUp");
    }
}

void TZorGameEngine::WYourName_BOk_MouseUp() {
    try {
        const std::string Name = EditText("WYourName_EYourName");
        // An empty or taken name returns before HideTopModal, so the window stays open for another
        // try.
        if (Name.empty() || !AddPlayerProfile(Name)) {
            return;
        }
        // This can stand before or after LoadPlayers, because the counter is in OptionsHolder
        // while LoadPlayers reads PlayersHolder.
        CountPlayerId();
        LoadPlayers();
        InterfaceEngine->HideTopModal();
        FillPlayersGrid();
        UpdateTitleWindow();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WYourName_BOk_MouseUp");
    }
}

void TZorGameEngine::WNewPlayer_BOk_MouseUp() {
    try {
        const std::string Name = EditText("WNewPlayer_ENewPlayer");
        if (Name.empty()) {
            return;
        }
        // Must come before AddPlayerProfile, which makes the new profile the current state.
        PlayersHolder->SaveCurrentState();
        if (!AddPlayerProfile(Name)) {
            // Here a taken name is reported in a window of its own, and WNewPlayer is not closed,
            // so the player can change the text.
            InterfaceEngine->ShowModal("WNameExist");
            return;
        }
        LoadPlayers();
        CountPlayerId();
        InterfaceEngine->HideTopModal();
        FillPlayersGrid();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WNewPlayer_BOk_MouseUp");
    }
}

void TZorGameEngine::WChangePlayer_BDone_MouseUp() {
    try {
        ChooseSelectedPlayer();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WChangePlayer_BDone_MouseUp");
    }
}

void TZorGameEngine::WChangePlayer_GPlayers_DblClick() {
    try {
        ChooseSelectedPlayer();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WChangePlayer_GPlayers_DblClick");
    }
}

// Shared by the Done button and the double click. The order matters: the selection sets the
// current state, LoadPlayers copies it to Game->Player, and the title takes its name from there.
// Without a grid the current profile is simply loaded again.
void TZorGameEngine::ChooseSelectedPlayer() {
    if (const TZorGrid* Grid = PlayersGridControl()) {
        PlayersHolder->SelectStateByName(Grid->GetSelectedText());
    }
    LoadPlayers();
    UpdateTitleWindow();
}

void TZorGameEngine::WChangePlayer_BCancel_MouseUp() {
    // The window's own script closes it; the current player stays.
}

void TZorGameEngine::WChangePlayer_BNew_MouseUp() {
    try {
        // Clears the box so that a name typed earlier is not offered again.
        InterfaceEngine->SetObjectProperty("WNewPlayer_ENewPlayer", "Caption", "");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WChangePlayer_BNew_MouseUp");
    }
}

void TZorGameEngine::WChangePlayer_BRename_MouseUp() {
    try {
        InterfaceEngine->SetObjectProperty("WRenamePlayer_EPlayerName", "Caption", "");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WChangePlayer_BRename_MouseUp");
    }
}

void TZorGameEngine::WChangePlayer_BDelete_MouseUp() {
    try {
        const TZorGrid* Grid = PlayersGridControl();
        // With no row selected there is nothing to confirm, so the window is not shown. The
        // deletion itself happens in WDelete_BOk_MouseUp.
        if (Grid && !Grid->GetSelectedText().empty()) {
            InterfaceEngine->ShowModal("WDelete");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WChangePlayer_BDelete_MouseUp");
    }
}

void TZorGameEngine::WRenamePlayer_BOk_MouseUp() {
    try {
        TZorGrid* Grid = PlayersGridControl();
        if (!Grid) {
            return;
        }
        const std::string OldName = Grid->GetSelectedText();
        const std::string NewName = EditText("WRenamePlayer_EPlayerName");
        if (NewName.empty()) {
            return;
        }
        // This test has to precede the search for duplicates, which would find the player's own
        // name and leave the window open. An unchanged name just closes it.
        if (NewName == OldName) {
            InterfaceEngine->HideTopModal();
            return;
        }
        // A name held by another profile changes nothing, and the window stays open.
        if (PlayersHolder->FindStateByName(NewName) != -1) {
            return;
        }
        // The holder takes wide names and stores them in the code page, which carries
        // every byte of the UTF-8 names through unchanged.
        PlayersHolder->RenameStateByName(CodePageToWide(OldName), CodePageToWide(NewName));
        SaveHolderFile(TSavedFile::Players);
        InterfaceEngine->HideTopModal();
        // FillPlayersGrid moves the selection to the current player, which need not be the renamed
        // one. With player 0 current and row 2 renamed, the position 2 is kept here and restored,
        // and the captions are then refreshed for that row.
        const int32_t Position = Grid->Position;
        FillPlayersGrid();
        Grid->SetPosition(Position);
        WChangePlayer_GPlayers_MouseDown();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WRenamePlayer_BOk_MouseUp");
    }
}

void TZorGameEngine::WDelete_BOk_MouseUp() {
    try {
        const TZorGrid* Grid = PlayersGridControl();
        const std::string Name = Grid ? Grid->GetSelectedText() : std::string();
        TZorPropertyHolder& Players = *PlayersHolder;
        const int32_t Index = Players.FindStateByName(Name);
        // Compared before the deletion, while Index and CurrentState still refer to the same list
        // of states.
        const bool WasCurrent = Index >= 0 && Index == Players.CurrentState;
        if (Index >= 0) {
            Players.DeleteState(Name);
        }
        // The deleted player's progress must not stay in play, nor its name on the
        // title, or the next save would write it over another profile.
        if (WasCurrent && Players.CurrentState >= 0) {
            LoadPlayers();
            UpdateTitleWindow();
        }
        SaveHolderFile(TSavedFile::Players);
        FillPlayersGrid();
        // WDelete is closed before WYourName can open, because HideTopModal acts on the topmost
        // window and would otherwise close the new one.
        InterfaceEngine->HideTopModal();
        // No current state is left after the deletion, so the player is asked for a name;
        // WYourName_BOk_MouseUp then creates the profile.
        if (Players.CurrentState < 0) {
            InterfaceEngine->ShowModal("WYourName");
            InterfaceEngine->SetObjectProperty("WYourName_EYourName", "Caption", "");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WDelete_BOk_MouseUp");
    }
}

void TZorGameEngine::WNameExist_BOk_MouseUp() {
    try {
        // The name is checked first so that this handler cannot close a different window that
        // happens to be on top.
        if (TopWindowName() == "WNameExist") {
            InterfaceEngine->HideTopModal();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WNameExist_BOk_MouseUp");
    }
}

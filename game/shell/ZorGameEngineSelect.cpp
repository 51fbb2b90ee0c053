/*
 * Puts the choice windows and the level invoice in touch with the running simulation.
 * RegisterSelectRoutines enters the handlers in a table by text name, and they act on the global
 * Game. The arrows and the mouse wheel turn the offers held in Game->SelectKostums and the OK
 * buttons confirm them, while a tick and a drawing handler keep the shop moving behind the window.
 * Once a level is complete, the invoice's OK handler books the result a single time, guarded by
 * InvoiceBooked, and then chooses the screen that follows.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorSound.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/HighScores.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/CodePage.h"

#include <algorithm>

// The main form's routines of the choice windows (arrows, OK buttons, the footwear order
// and the state Select) and of the level invoice (its drawing, OK and quit buttons).

namespace {

// The music of the screens between levels.
const char* const kWaitingRoomMusic = "WaitingRoom.ogg";

// Turns the part's offer one on (Step 1) or back (Step -1), wrapping at both ends.
void TurnPart(size_t Part, int32_t Step) {
    std::vector<TSelectKostum>& Parts = Game->SelectKostums;
    const int32_t Count = static_cast<int32_t>(Parts[Part].Items.size());
    // A part without items has nothing to turn to, and the remainder below would divide by zero.
    if (Count <= 0) {
        return;
    }
    int32_t& Current = Parts[Part].Current;
    // The remainder of a negative number is negative in C++, so Count is added before a second
    // remainder. With 5 items and Current 0, Step -1 gives -1, then (-1 + 5) % 5 = 4, the last
    // item; from 4, Step 1 gives 0.
    Current = ((Current + Step) % Count + Count) % Count;
}

// Looks the chosen zone up in the demo's own list and index while the demo plays, otherwise in the
// game's. An index outside the list, a negative one included, answers false and does not reach the
// vector.
bool ZoneIsFittingRoom() {
    const bool Demo = Game->State == TGameState::PlayDemo;
    const tZonesArr& Zones = Demo ? Game->ZonesDemo : Game->Zones;
    const int32_t Zone = Demo ? Game->SelectZoneDemo : Game->SelectZone;
    return Zone >= 0 && static_cast<size_t>(Zone) < Zones.size() &&
           Zones[static_cast<size_t>(Zone)].Type == ztKabinka;
}

// An arrow of the part: nothing without that many parts or without an open choice.
bool Arrow(size_t Part, int32_t Step) {
    // Part is an index, so a choice with one part accepts 0 and refuses 1.
    if (!Game || Game->SelectKostums.size() <= Part || !Game->ChoiceOpen()) {
        return false;
    }
    TurnPart(Part, Step);
    // Called after the turn, so it finds the new Current in place.
    Game->ChangeSelectKostums();
    // True means the press was accepted, even if the part had no items and nothing moved. The
    // first pair of outfit arrows uses this answer to decide whether the second part may follow.
    return true;
}

} // namespace

// The keys are plain text that the compiler does not compare with the methods, so a key and its
// method have to be kept in step by hand. The table is given this object as the target, which must
// therefore live as long as the entries are used.
void TZorGameEngine::RegisterSelectRoutines(TZorHandlerTable& Table) {
    Table.Add("WSelectOutfits_LLeft1_MouseUp", this, &TZorGameEngine::WSelectOutfits_LLeft1_MouseUp);
    Table.Add("WSelectOutfits_LRight1_MouseUp", this, &TZorGameEngine::WSelectOutfits_LRight1_MouseUp);
    Table.Add("WSelectOutfits_LLeft2_MouseUp", this, &TZorGameEngine::WSelectOutfits_LLeft2_MouseUp);
    Table.Add("WSelectOutfits_LRight2_MouseUp", this, &TZorGameEngine::WSelectOutfits_LRight2_MouseUp);
    Table.Add("WSelectHat_LLeft1_MouseUp", this, &TZorGameEngine::WSelectHat_LLeft1_MouseUp);
    Table.Add("WSelectHat_LRight1_MouseUp", this, &TZorGameEngine::WSelectHat_LRight1_MouseUp);
    Table.Add("WSelectOutfits_BOk_MouseUp", this, &TZorGameEngine::WSelectOutfits_BOk_MouseUp);
    Table.Add("WSelectHat_BOk_MouseUp", this, &TZorGameEngine::WSelectHat_BOk_MouseUp);
    Table.Add("WSelectFoot_BOk_MouseUp", this, &TZorGameEngine::WSelectFoot_BOk_MouseUp);
    Table.Add("_DrawMemorySurface_Select", this, &TZorGameEngine::_DrawMemorySurface_Select);
    Table.Add("_TickTimer_Select", this, &TZorGameEngine::_TickTimer_Select);
    Table.Add("_MouseWheel_Select", this, &TZorGameEngine::_MouseWheel_Select);
    Table.Add("_KeyDown_Select", this, &TZorGameEngine::_KeyDown_Select);
    Table.Add("_MouseDown_Select", this, &TZorGameEngine::_MouseDown_Select);
    Table.Add("_DrawMemorySurface_Complete", this, &TZorGameEngine::_DrawMemorySurface_Complete);
    Table.Add("WLevelComplete_BOk_MouseUp", this, &TZorGameEngine::WLevelComplete_BOk_MouseUp);
    Table.Add("WLevelComplete_BQuit_MouseUp", this, &TZorGameEngine::WLevelComplete_BQuit_MouseUp);
}

// ---- The arrows ----

void TZorGameEngine::WSelectOutfits_LLeft1_MouseUp() {
    // In a fitting room top and bottom turn together, from outfit to outfit.
    if (Arrow(0, -1) && ZoneIsFittingRoom()) {
        // The first part has turned by now. The second goes through its own handler, so Arrow
        // checks again that such a part exists and a choice with one part is left as it is.
        WSelectOutfits_LLeft2_MouseUp();
    }
}

// Arrow stands first in the condition because it does the turning: part 0 moves in whatever zone,
// and the zone test decides just whether part 1 goes along.
void TZorGameEngine::WSelectOutfits_LRight1_MouseUp() {
    if (Arrow(0, 1) && ZoneIsFittingRoom()) {
        WSelectOutfits_LRight2_MouseUp();
    }
}

// Turns part 1 alone. It also runs as the second half of the first left arrow, and so from the
// mouse wheel too.
void TZorGameEngine::WSelectOutfits_LLeft2_MouseUp() {
    Arrow(1, -1);
}

void TZorGameEngine::WSelectOutfits_LRight2_MouseUp() {
    Arrow(1, 1);
}

// The hat window uses index 0 of the same SelectKostums as the first outfit arrows, but has no
// second part to take along, so the zone is not asked for.
void TZorGameEngine::WSelectHat_LLeft1_MouseUp() {
    Arrow(0, -1);
}

void TZorGameEngine::WSelectHat_LRight1_MouseUp() {
    Arrow(0, 1);
}

// ---- The OK buttons ----

void TZorGameEngine::WSelectOutfits_BOk_MouseUp() {
    try {
        // The flag tells the two windows apart: false from the outfits, true from the hats.
        Game->ConfirmChoice(false);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSelectOutfits_BOk_MouseUp");
    }
}

void TZorGameEngine::WSelectHat_BOk_MouseUp() {
    try {
        Game->ConfirmChoice(true);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSelectHat_BOk_MouseUp");
    }
}

void TZorGameEngine::WSelectFoot_BOk_MouseUp() {
    try {
        Game->ConfirmFootwear();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSelectFoot_BOk_MouseUp");
    }
}

// ---- The state Select: the shop lives on behind the window ----

void TZorGameEngine::_TickTimer_Select() {
    try {
        TGame& G = *Game;
        // One reading of the time serves the whole tick, so the clock, the door, the persons and
        // the lists agree on the moment.
        const int64_t Now = CurrentTime;
        // In the first level the clock stands while a window is open.
        if (!(G.Player.CurrentEpisod == 1 && G.Player.CurrentLevel == 0)) {
            // Milliseconds left: the start plus the level's length in seconds times 1000, less
            // now. A start at 10000, a LevelTime of 120 and a time of 40000 give 10000 + 120000 -
            // 40000 = 90000. The sum is made in 64 bits and narrowed at the end; it turns negative
            // once the time is over.
            G.LevelTimeLeft =
                static_cast<int32_t>(G.LevelStartTime + static_cast<int64_t>(G.Level.LevelTime) * 1000 - Now);
        }
        // Comes after LevelTimeLeft is renewed, so this tick's value is the one in place when the
        // end is checked.
        G.CheckEndLevel();
        G.TickDoorAndLift(Now);
        G.TickPers(Now);
        if (G.CharLady.TimeBusy == 0) {
            G.ActionCharLady();
        }
        UpdateList("Basic", Now);
        UpdateList("Coins", Now);
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Select");
    }
}

void TZorGameEngine::_DrawMemorySurface_Select() {
    try {
        TGame& G = *Game;
        // The shop below the choice window leaves out what the window paints over.
        TCoveredDrawing Covered(*InterfaceEngine);
        // The background goes in first and later calls paint over earlier ones, so the order of
        // these calls decides what hides what.
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        DrawList("Basic");
        G.DrawLift();
        G.DrawPersons(0, true);
        G.DrawDoor();
        G.DrawPictures();
        G.DrawPersonsAndZones();
        G.DrawDiscount();
        DrawList("Coins");
        // Ended before DrawInterface, since the window itself must not be left out of the area it
        // covers.
        Covered.End();
        InterfaceEngine->DrawInterface();
        G.DrawProgress();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Select");
    }
}

void TZorGameEngine::_MouseWheel_Select() {
    try {
        // The wheel follows the window on top, so another window lying over the choice stops it.
        // It acts as the first pair of arrows, which means that in a fitting room both parts turn
        // with it.
        if (TopWindowName() == "WSelectOutfits") {
            if (WheelDelta > 0) {
                WSelectOutfits_LRight1_MouseUp();
            } else {
                WSelectOutfits_LLeft1_MouseUp();
            }
        }
        if (TopWindowName() == "WSelectHat") {
            if (WheelDelta > 0) {
                WSelectHat_LRight1_MouseUp();
            } else {
                WSelectHat_LLeft1_MouseUp();
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseWheel_Select");
    }
}

void TZorGameEngine::_KeyDown_Select() {
    try {
        // F4 in the debug mode: the level and every customer's patience ten seconds on.
        if (LastKey == 115 && DebugMode == ZorSettings().DebugCode) {
            for (tPerson& Person : Game->Persons) {
                Person.TimeStart -= 10000;
            }
            // Moving the start back has the effect of time gone by: the next tick works
            // LevelTimeLeft out from it and finds 10000 ms less, except in the first level, where
            // that tick leaves the clock alone.
            Game->LevelStartTime -= 10000;
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._KeyDown_Select");
    }
}

void TZorGameEngine::_MouseDown_Select() {
    try {
        // A press in this state is passed on without a test here of the place or of the window on
        // top.
        Game->WGrannyAdvice_BNext_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Select");
    }
}

// ---- The invoice ----

void TZorGameEngine::_DrawMemorySurface_Complete() {
    try {
        TGame& G = *Game;
        // The first invoice with awards points at them once.
        if (!G.UltimateMode && G.Player.NewAwards > 0 && CurrentTime - G.InvoiceStart > 2000 &&
            PlayersHolder && PlayersHolder->GetInteger("ShowPrizeHint", -1) == 0) {
            // Set and saved before the hint opens, so the next frame finds 1 in place of 0 and
            // does not open it again. The wait counts from InvoiceStart: with a start at 5000 the
            // hint comes in the first frame after 7000.
            PlayersHolder->SetInteger("ShowPrizeHint", 1, -1);
            SavePlayer();
            G.ShowHints(38, 0, 0, -1, -1);
            // Written after ShowHints, so this step stands whatever that call leaves there.
            G.HintStep = 950;
        }
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        DrawList("Basic");
        G.DrawLift();
        G.DrawPersons(0, true);
        G.DrawDoor();
        G.DrawPictures();
        G.DrawPersonsAndZones();
        G.DrawDiscount();
        InterfaceEngine->DrawInterface();
        G.DrawProgress();
        // The figures are drawn after the interface and so lie on top of the window.
        if (G.UltimateMode) {
            G.DrawGraphInvoice();
        } else {
            G.DrawSurfInvoice();
        }
        // Here the coins come last, above the window and the figures; in the state Select they are
        // drawn before the window and lie under it.
        DrawList("Coins");
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Complete");
    }
}

// Leaves the invoice by one of two roads. An ultimate run goes into the high scores and returns
// early. A campaign level is booked and saved, and then the first that applies is taken: a VIP
// visit, a skill upgrade, the next shop or the end of the campaign, or else the map.
void TZorGameEngine::WLevelComplete_BOk_MouseUp() {
    try {
        TGame& G = *Game;
        // Only the open invoice hands the level over: a second click books nothing twice.
        if (G.State != TGameState::Complete || G.InvoiceBooked || !PlayersHolder) {
            return;
        }
        // Set before the work and not after it, so an exception further down still leaves a second
        // click with nothing to book.
        G.InvoiceBooked = true;
        TPlayer& Player = G.Player;
        TZorPropertyHolder& Players = *PlayersHolder;
        const int64_t Now = Clock().NowMs();

        if (G.UltimateMode) {
            // The run enters the local high scores, which are shown over the map.
            LoadHighScore(SaveFolder + "HighScores.dat", G.HighScores);
            std::string Name = WideToCodePage(Player.Name);
            if (Name.empty()) {
                Name = "Player";
            }
            // The two arrays may differ in length: the loop stops at the shorter one, and the
            // braces leave the remaining counters at zero.
            THighScoreCaps Caps{};
            for (size_t I = 0; I < Caps.size() && I < Player.Caps.size(); ++I) {
                Caps[I] = Player.Caps[I];
            }
            // The table was read from the file just above, so the run joins the entries kept there
            // before the whole is written back.
            AddHighScore(Name, "", Player.Revenue, Player.UltimateShop, Caps,
                         Players.GetInteger("Player_id", -1), G.HighScores, 0);
            SaveHighScore(SaveFolder + "HighScores.dat");
            // Called before the flag is set, so whatever it reads cannot undo ShowUltimateHint.
            LoadPlayers();
            Players.SetInteger("ShowUltimateHint", 1, -1);
            SavePlayer();
            G.ShowMap(false, false);
            InterfaceEngine->SetObjectProperty("WHighScores_TFLocal", "Visible", "True");
            FillHighScores(Player.UltimateShop, false);
            LoadSurfFromFileOrFileFolder("ScreenWindow.jpg");
            InterfaceEngine->ShowModal("WHighScores");
            // A list left from an earlier showing is removed, so that the one added below starts
            // afresh.
            if (SurfaceEngine->GetEffectListIndex("HighScores") >= 0) {
                SurfaceEngine->DeleteEffectList("HighScores");
            }
            SurfaceEngine->AddEffectList("HighScores");
            return;
        }

        // 1 to 5. The money and the level are booked and the player saved.
        const int32_t Index = Player.CurrentLevel + Player.CurrentEpisod * 7 - 7;
        // Index was taken before this step and so names the level just played, with seven places
        // to a shop: shop 1, level 0 gives 0 + 7 - 7 = 0, and shop 2, level 3 gives 3 + 14 - 7 =
        // 10. From here on CurrentLevel is the next level, and the tests below count on that.
        Player.CurrentLevel += 1;
        Player.TotalCoins += Player.Revenue;
        Player.CurrentCoins += Player.Revenue;
        if (Player.Revenue >= G.Level.ExGoal && Index >= 0) {
            TIntegers Levels;
            Players.GetIntegerArray("Levels", Levels);
            // A shorter array grows up to Index with zeros between: 3 entries and an Index of 5
            // make 6 entries, of which 3 and 4 stay 0 and 5 becomes 1.
            if (Levels.size() <= static_cast<size_t>(Index)) {
                Levels.resize(static_cast<size_t>(Index) + 1, 0);
            }
            Levels[static_cast<size_t>(Index)] = 1;
            // Levels is a local vector, so the change has to be handed back to the holder.
            Players.SetIntegerArray("Levels", Levels);
        }
        Players.SetInteger("ShowInHighScores", 1, -1);
        Players.SetInteger("Submit", 0, -1);
        // A running sum over the campaign: this level's three counts are added to the stored
        // value, which the closing window shows at the end.
        Players.SetInteger("PersCount",
                           Players.GetInteger("PersCount", -1) + Player.HappyCount + Player.PleasedCount +
                               Player.SullenCount,
                           -1);
        // The saving comes before the music and the next screens, so an exception there finds the
        // level already booked.
        SavePlayer();
        G.EndLevel_ReLoadSurf();

        // 6. The waiting room's music.
        if (Sounds) {
            // A negative index means the music is not loaded yet, so it is fetched on first need,
            // from the archive if that is in use and otherwise from the folder.
            if (Sounds->FindMusicByName(kWaitingRoomMusic) < 0) {
                if (FromFileFolder == 1 && FileFolder) {
                    Sounds->LoadSoundsOrMusicFromFolder(kWaitingRoomMusic, FileFolder.get());
                } else {
                    Sounds->LoadSoundsOrMusicFromDir(kWaitingRoomMusic,
                                                     ProgramFolder + "..\\GameFolder\\Data\\Music\\");
                }
            }
            Sounds->ChangeMusic(kWaitingRoomMusic, 1000, 1000, 0, 0);
        }

        // 7, 8. The first VIP round comes after the fourth day of the first shop.
        if (Player.CurrentEpisod == 1 && Player.CurrentLevel == 4 && G.Level.VipSatisfied.empty() &&
            !G.Level.VipTypes.empty()) {
            // CurrentLevel has been raised already, so 4 means that level 3 was just played.
            // Filling the list here makes the next test succeed.
            G.Level.VipSatisfied.push_back(G.Level.VipTypes.front());
        }
        if (!G.Level.VipSatisfied.empty() ||
            (DebugMode == ZorSettings().DebugCode && !G.Level.VipTypes.empty())) {
            // The VIP visit takes over, and the fade and the choice of the next screen below are
            // skipped. In the debug mode a level with VIP types comes here even if none was
            // satisfied.
            G.ShowVip();
            return;
        }

        // 9. The screen fades into the next one.
        for (const char* Surface : {"ChangeState1", "ChangeState2", "ChangeState3"}) {
            DeleteSurf(Surface);
        }
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState1", "MemorySurface");
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState2", "BackGround");
        // The copy of BackGround supplies the size, and the zeros turn it into the black picture
        // the fade ends in.
        SurfaceEngine->FillSurfaceByValue("ChangeState2", 0);
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState3", "MemorySurface");
        // Blocks until the fade is over and deletes the three surfaces itself.
        DrawChangeState("ChangeState1", "ChangeState2", 700, "ChangeState3");
        G.FadeActive = true;
        G.FadeInStart = Now;
        G.FadeInEnd = Now + 700;

        // 10. The next screen.
        if (G.Level.NeedUpgrade) {
            G.ShowSkillUpgrade();
        } else if (Player.CurrentLevel > G.LevelCount - 1) {
            // The level number has passed the last index: with a LevelCount of 7, level 6 became
            // 7, and 7 > 6 leads to level 0 of the next shop.
            Player.CurrentLevel = 0;
            Player.CurrentEpisod += 1;
            if (Player.CurrentEpisod <= 7) {
                // Saved once more, because the saving above still held the level number from
                // before the change of shop.
                SavePlayer();
                G.ShowBeforeMap();
            } else {
                // The campaign is won: the closing advice over the map and the last figures.
                G.ShowMap(true, true);
                InterfaceEngine->SetObjectProperty("WMap_TFStory", "Visible", "True");
                InterfaceEngine->SetObjectProperty("WMap_TFStory", "Visible", "False");
                const int32_t VipMoney = Players.GetInteger("VipMoneyCount", -1);
                const auto Set = [&](const char* Label, int32_t Value) {
                    InterfaceEngine->SetObjectProperty(Label, "Caption", std::to_string(Value));
                };
                // VIP money has a line of its own and is taken out of this one. With TotalCoins
                // 9000, VipMoney 1500 and 3 prizes the window shows 7500, 1500 and 300, and a
                // total of 9300.
                Set("WGameComplete_LMoneyCount", Player.TotalCoins - VipMoney);
                InterfaceEngine->SetObjectProperty("WGameComplete_EName", "Caption", WideToUtf8(Player.Name));
                Set("WGameComplete_LVIPCount", Players.GetInteger("VipCount", -1));
                Set("WGameComplete_LVIPMoneyCount", VipMoney);
                Set("WGameComplete_LCustomersCount", Players.GetInteger("PersCount", -1));
                int32_t Prizes = 0;
                for (int32_t Count : Player.Caps) {
                    Prizes += Count;
                }
                Set("WGameComplete_LPrizesCount", Prizes);
                Set("WGameComplete_LPrizesMoneyCount", Prizes * 100);
                // Added after the money line is set and before the total, so the total and the
                // saved player include the prize money.
                Player.TotalCoins += Prizes * 100;
                Set("WGameComplete_LTotalCount", Player.TotalCoins);
                SavePlayer();
            }
        } else {
            InterfaceEngine->SetObjectProperty("WMap_TFStory", "Visible", "True");
            // Set before ShowMap, so the flag is already on when the map is built.
            G.ShowJenInMap = true;
            G.ShowMap(false, true);
            // The level number is the raised one, so this is the moment after the first level of
            // the second shop. The prize room opens through its button's handler, once the map is
            // there.
            if (Player.CurrentEpisod == 2 && Player.CurrentLevel == 1) {
                WMap_BPrizesRoom_MouseUp();
                G.ShowHints(23, 0, 0, -1, -1);
                G.HintStep = 150;
            }
        }
    } catch (const std::exception&) {
        LogError("WLevelComplete_BOk_MouseUp");
    }
}

void TZorGameEngine::WLevelComplete_BQuit_MouseUp() {
    try {
        // Takes the same road as giving up the level from the game menu; this method books nothing
        // of the invoice.
        WGameMenu_BAbortLevel_MouseUp();
    } catch (const std::exception&) {
        LogError("WLevelComplete_BQuit_MouseUp");
    }
}

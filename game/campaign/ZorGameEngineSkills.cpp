/*
 * Carries the player through the skills room: a cup is selected, its information window opens with
 * award effects and sounds, the skill may be learned and saved, and the player is sent back to
 * where the room was opened from. The steps talk to one another through fields of Game:
 * SkillSelect1 holds the selection, SkillShown the skill on the information window, and
 * ReturnState decides what leaving shows. The openers must therefore set ReturnState and clear the
 * selection before the player can act. Drawing, ticking and presses of the Upgrade state work on
 * the same effect list "Skills" that the information window fills.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/SkillsTable.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Clock.h"

#include <initializer_list>
#include <stdexcept>

// The main form's routines of the skills room: the cups, the cup's information, learning
// a skill, leaving, the openers for viewing and the state Upgrade's frame, tick and press.

namespace {

// The area handlers: a cup chosen by the skill number of its row.
void SelectCup(int32_t Skill) {
    // The area handlers below have no try of their own, so a std::exception from the selection is
    // stopped here for all eleven.
    try {
        Game->SelectTrophy(Skill);
    } catch (const std::exception&) {
        LogError("");
    }
}

// The names are stopped in the list "Skills", the same list the information window starts its own
// effects in.
void RemoveEffects(std::initializer_list<const char*> Names) {
    for (const char* Name : Names) {
        LevelServices::StopEffect(Name, "Skills");
    }
}

} // namespace

// In the five pairs that follow, area 1 passes an even number and area 2 the next odd one. The
// information window tells plain from pro skills by that parity, so the numbers cannot be
// reordered freely.
void TZorGameEngine::WSkillsUpgrade_LAreaClothes1_MouseUp() {
    SelectCup(0);
}
void TZorGameEngine::WSkillsUpgrade_LAreaClothes2_MouseUp() {
    SelectCup(1);
}
void TZorGameEngine::WSkillsUpgrade_LAreaHat1_MouseUp() {
    SelectCup(2);
}
void TZorGameEngine::WSkillsUpgrade_LAreaHat2_MouseUp() {
    SelectCup(3);
}
void TZorGameEngine::WSkillsUpgrade_LAreaAcc1_MouseUp() {
    SelectCup(4);
}
void TZorGameEngine::WSkillsUpgrade_LAreaAcc2_MouseUp() {
    SelectCup(5);
}
void TZorGameEngine::WSkillsUpgrade_LAreaSpeed1_MouseUp() {
    SelectCup(6);
}
void TZorGameEngine::WSkillsUpgrade_LAreaSpeed2_MouseUp() {
    SelectCup(7);
}
void TZorGameEngine::WSkillsUpgrade_LAreaFoot1_MouseUp() {
    SelectCup(8);
}
void TZorGameEngine::WSkillsUpgrade_LAreaFoot2_MouseUp() {
    SelectCup(9);
}
// Ten is the last of the eleven skill numbers. It is even, so this cup gets the plain label
// whatever RelationsSkill is.
void TZorGameEngine::WSkillsUpgrade_LAreaLocked_MouseUp() {
    SelectCup(10);
}

// With nothing selected (-1, as OpenSkillsForViewing leaves it) a press renews the effect list and
// goes no further. The modal list is hidden before the continue routine runs, because that routine
// shows WCupInfo and hiding afterwards would take the new window away too.
void TZorGameEngine::WSkillsUpgrade_BVisit_MouseUp() {
    try {
        LevelServices::RenewEffectList("Skills");
        if (Game->SkillSelect1 >= 0) {
            InterfaceEngine->HideModalList();
            WSkillSelect_BContinue_MouseUp();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSkillsUpgrade_BVisit_MouseUp");
    }
}

void TZorGameEngine::WSkillSelect_BContinue_MouseUp() {
    try {
        RemoveEffects({"efCapLeftOn.xml", "efCapRightOn.xml", "efCapLeft.xml", "efCapRight.xml"});
        InterfaceEngine->ShowModal("WCupInfo");
        // The selection is copied because learning reads SkillShown: what is saved is the skill
        // whose information was opened, even if SkillSelect1 changes meanwhile.
        Game->SkillShown = Game->SkillSelect1;
        const int32_t N = Game->SkillShown;
        // The window is already up at this point. For a number outside 0 to SkillCount - 1 its
        // labels stay as they were and no effects start; the learning routine repeats the check
        // before it saves.
        if (N < 0 || N >= SkillCount) {
            return;
        }
        const TSkillRow& Row = SkillRows[static_cast<size_t>(N)];
        // Odd numbers below RelationsSkill are the pro skills: 3 gives remainder 1 and shows
        // WCupInfo_LSkillPro, while 4 gives 0 and shows WCupInfo_LSkill. Exactly one of the two
        // labels is made visible.
        const bool Pro = N % 2 == 1 && N < RelationsSkill;
        LevelServices::SetVisible("WCupInfo_LSkillPro", Pro);
        LevelServices::SetVisible("WCupInfo_LSkill", !Pro);

        // The text lives in a label of the resource window, and the row supplies the last word of
        // that label's name. If the label is missing, a warning is logged and the old caption
        // stays, but the rest of the window is still filled.
        const std::string NameControl = std::string("WResource_TFSkillsNames_L") + Row.NameWord;
        if (InterfaceEngine->GetObjectByName(NameControl)) {
            InterfaceEngine->SetObjectProperty("WCupInfo_LSkillName", "Caption",
                                               LevelServices::Caption(NameControl));
        } else {
            LogWarning("ZorGameEngine.InterfaceEngine.GetObjectByName(SkillName)=nil");
        }
        // The description has its own word in the row, separate from the name's, so both must
        // match existing resource labels.
        const std::string InfoControl = std::string("WResource_TFSkillsDescriptions_L") + Row.DescriptionWord;
        if (InterfaceEngine->GetObjectByName(InfoControl)) {
            InterfaceEngine->SetObjectProperty("WCupInfo_LSkillInfo", "Caption",
                                               LevelServices::Caption(InfoControl));
        } else {
            LogWarning("ZorGameEngine.InterfaceEngine.GetObjectByName(SkillInfo)=nil");
        }
        InterfaceEngine->SetObjectProperty("WCupInfo_LPercentCount", "Caption", std::to_string(Row.Percent));

        RemoveEffects({"efCapRaysLeft.xml", "efCapRaysRight.xml", "efCaps.xml", "efCapsCaptions.xml"});
        // One reading of the clock serves the effects and sounds below, so their offsets stay
        // exact relative to each other: the second ribbon starts 1100 ms after the first, and the
        // last sound comes at 3100 ms.
        const int64_t T = Clock().NowMs();
        // Game->Skills can be shorter than the table of rows. A null pointer then means that the
        // effects still start but are given no pictures of the skill.
        const TSkill* Skill =
            static_cast<size_t>(N) < Game->Skills.size() ? &Game->Skills[static_cast<size_t>(N)] : nullptr;
        const auto Add = [](const char* Name, int64_t Start) {
            LevelServices::StartEffect(Name, "Skills", Name, Start, 0, 0);
        };
        const auto Picture = [](const char* Name, const std::string& Value) {
            LevelServices::SetEffectResource(Name, "Skills", "Picture", Value);
        };
        Add("efAwardRibbon1.xml", T);
        Add("efAwardRibbon2.xml", T + 1100);
        Add("efAwardSofites.xml", T);
        Add("efLeftCapCaptionToCenter.xml", T);
        Add("efLeftCapToCenter.xml", T);
        Add("efCapSparkle.xml", T + 500);
        // The pictures are set after the effects are started, since Picture addresses an effect by
        // its name in the list. The caption takes CaptionPicture; the cup and its sparkle share
        // Picture.
        if (Skill) {
            Picture("efLeftCapCaptionToCenter.xml", Skill->CaptionPicture);
            Picture("efLeftCapToCenter.xml", Skill->Picture);
            Picture("efCapSparkle.xml", Skill->Picture);
        }
        LevelServices::PlaySound("Winner", T + 100);
        LevelServices::PlaySound("AvardsWin", T + 2000);
        LevelServices::PlaySound("Winner2", T + 3100);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSkillSelect_BContinue_MouseUp");
    }
}

void TZorGameEngine::WGetUpgrade_BContinue_MouseUp() {
    try {
        // Only the room's eleven skills can be learned; "none" (-1) learns nothing.
        const int32_t N = Game->SkillShown;
        if (N >= 0 && N < SkillCount && PlayersHolder) {
            // Writes the value 1 at index N of the property "Skills", so learning the same skill
            // again changes nothing.
            PlayersHolder->SetInteger("Skills", 1, N);
            SavePlayer();
        }
        // Leaving happens whether or not a skill was learned. It comes after SavePlayer, so the
        // skill is stored before the windows and the state change.
        WSkillsUpgrade_BContinue_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGetUpgrade_BContinue_MouseUp");
    }
}

void TZorGameEngine::WSkillsUpgrade_BContinue_MouseUp() {
    try {
        // ReturnState was set by whichever opener showed the room; the three viewing openers use
        // the three named cases, and any other value takes the faded way to the map.
        switch (Game->ReturnState) {
        case TGameState::Title:
            InterfaceEngine->HideTopModal();
            InterfaceEngine->ShowModal("WTitle");
            Game->State = TGameState::Title;
            break;
        case TGameState::GamePlay:
            InterfaceEngine->HideTopModal();
            InterfaceEngine->ShowModal("WGame");
            // Shown after WGame so that the menu lies on top. The state becomes Menu, not
            // GamePlay, because the room was opened from that menu's button.
            InterfaceEngine->ShowModal("WGameMenu");
            Game->State = TGameState::Menu;
            break;
        case TGameState::Map:
            InterfaceEngine->HideTopModal();
            InterfaceEngine->ShowModal("WMap");
            Game->State = TGameState::Map;
            break;
        default:
            // Surfaces left by an earlier change are deleted first, as the same names are created
            // again just below.
            DeleteSurf("ChangeState1");
            DeleteSurf("ChangeState2");
            SurfaceEngine->CreateSurfaceAsCopy("ChangeState1", "MemorySurface");
            SurfaceEngine->CreateSurfaceAsCopy("ChangeState2", "BackGround");
            // The copy of BackGround only provides a surface of the right size; its contents are
            // overwritten with 0 at once.
            SurfaceEngine->FillSurfaceByValue("ChangeState2", 0);
            DrawChangeState("ChangeState1", "ChangeState2", 700, "ChangeState3");
            Game->FadeActive = true;
            Game->FadeInStart = Clock().NowMs();
            // The 700 matches the one given to DrawChangeState, and the two must be kept equal. A
            // start at 10000 ends at 10700.
            Game->FadeInEnd = Game->FadeInStart + 700;
            LevelServices::SetVisible("WMap_TFStory", true);
            // Set before ShowMap so that the flag is in place when the map is shown.
            Game->ShowJenInMap = true;
            Game->ShowMap(false, true);
            break;
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSkillsUpgrade_BContinue_MouseUp");
    }
}

// Prepares the room for looking only: the visit button is hidden and the continue button shown.
// There is no try here, so a failure reaches the calling opener, which logs it under its own name.
// ShowRoom is false when something else shows the window.
void TZorGameEngine::OpenSkillsForViewing(TGameState Return, bool ShowRoom) {
    LevelServices::RenewEffectList("Skills");
    LoadSurfFromFileOrFileFolder("SkillsUpgrade.png");
    Game->FillSkillUpgrade();
    Game->ReturnState = Return;
    LevelServices::SetVisible("WSkillsUpgrade_BVisit", false);
    LevelServices::SetVisible("WSkillsUpgrade_Label2", false);
    LevelServices::SetVisible("WSkillsUpgrade_BContinue", true);
    Game->State = TGameState::Upgrade;
    // Hidden before the room is shown; the other way round the room itself would be hidden.
    InterfaceEngine->HideModalList();
    if (ShowRoom) {
        InterfaceEngine->ShowModal("WSkillsUpgrade");
    }
    // Drops a selection from an earlier visit, since the visit routine acts on any number from 0
    // up.
    Game->SkillSelect1 = -1;
}

void TZorGameEngine::WTitle_BSkills_MouseUp() {
    try {
        OpenSkillsForViewing(TGameState::Title, true);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WTitle_BSkills_MouseUp");
    }
}

void TZorGameEngine::WMap_BSkills_MouseUp() {
    try {
        // With Map as the return state, leaving simply shows WMap again, without the fade or the
        // call of ShowMap.
        OpenSkillsForViewing(TGameState::Map, true);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WMap_BSkills_MouseUp");
    }
}

void TZorGameEngine::WGameMenu_BSkills_MouseUp() {
    try {
        // The button's own script shows the room.
        OpenSkillsForViewing(TGameState::GamePlay, false);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGameMenu_BSkills_MouseUp");
    }
}

void TZorGameEngine::_DrawMemorySurface_Upgrade() {
    try {
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        const std::string Top = TopWindowName();
        // During hint steps 130 to 133 the adviser's window may be on top without the room in the
        // modal list, so the room's background is drawn for that case as well.
        const bool Room = InterfaceEngine->IsInModalList("WSkillsUpgrade") ||
                          (Top == "WGrannyAdvice" && Game->HintStep >= 130 && Game->HintStep <= 133);
        if (Room) {
            if (SurfaceEngine->GetSurfaceIndex("DecorationsBack.jpg") >= 0) {
                // The tile moves one step every 30 ms and starts over after 600 steps, that is
                // 18000 ms: at 9000 the offset is 300. The remainder is taken before the cast, so
                // a large time still fits in 32 bits.
                SurfaceEngine->DrawFlatTile("DecorationsBack.jpg", "MemorySurface", 0,
                                            static_cast<int32_t>((CurrentTime / 30) % 600));
            }
            if (SurfaceEngine->GetSurfaceIndex("SkillsUpgrade.png") >= 0) {
                SurfaceEngine->Draw("SkillsUpgrade.png", "MemorySurface", 0, 0, 255);
            }
        }
        // Drawn after the room so that the award background covers it when both apply.
        if (InterfaceEngine->IsInModalList("WCupInfo") &&
            SurfaceEngine->GetSurfaceIndex("AwardsBack.jpg") >= 0) {
            SurfaceEngine->Draw("AwardsBack.jpg", "MemorySurface", 0, 0, 255);
        }
        // The effects go over the backgrounds but under the interface, so labels and buttons stay
        // readable above them.
        DrawList("Skills");
        InterfaceEngine->DrawInterface();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Upgrade");
    }
}

void TZorGameEngine::_TickTimer_Upgrade() {
    try {
        UpdateList("Skills", CurrentTime);
        TGame& G = *Game;
        // Runs once per tutorial: step 130 is required and becomes 131 below. As 131 is still
        // within 130 to 133, the room stays drawn behind the adviser.
        if (G.Player.CurrentEpisod == 1 && G.Player.CurrentLevel == 3 && G.HintStep == 130 &&
            CurrentTime > G.SkillsRoomTime) {
            for (const char* Name : SkillsTutorialLabels) {
                LevelServices::SetVisible(std::string("WSkillsUpgrade_") + Name, false);
            }
            G.ShowHints(210, 0, 0, 0, 0);
            G.HintStep = 131;
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Upgrade");
    }
}

void TZorGameEngine::_MouseDown_Upgrade() {
    try {
        // A press in this state counts as the adviser's next button, wherever it lands.
        Game->WGrannyAdvice_BNext_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Upgrade");
    }
}

void TZorGameEngine::RegisterSkillsRoutines(TZorHandlerTable& Table) {
    // Each string repeats the name of the method beside it. The compiler checks the method but not
    // the string, so a rename has to change both.
    Table.Add("WSkillsUpgrade_LAreaClothes1_MouseUp", this,
              &TZorGameEngine::WSkillsUpgrade_LAreaClothes1_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaClothes2_MouseUp", this,
              &TZorGameEngine::WSkillsUpgrade_LAreaClothes2_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaHat1_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_LAreaHat1_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaHat2_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_LAreaHat2_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaAcc1_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_LAreaAcc1_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaAcc2_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_LAreaAcc2_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaSpeed1_MouseUp", this,
              &TZorGameEngine::WSkillsUpgrade_LAreaSpeed1_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaSpeed2_MouseUp", this,
              &TZorGameEngine::WSkillsUpgrade_LAreaSpeed2_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaFoot1_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_LAreaFoot1_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaFoot2_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_LAreaFoot2_MouseUp);
    Table.Add("WSkillsUpgrade_LAreaLocked_MouseUp", this,
              &TZorGameEngine::WSkillsUpgrade_LAreaLocked_MouseUp);
    Table.Add("WSkillsUpgrade_BVisit_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_BVisit_MouseUp);
    Table.Add("WSkillSelect_BContinue_MouseUp", this, &TZorGameEngine::WSkillSelect_BContinue_MouseUp);
    Table.Add("WGetUpgrade_BContinue_MouseUp", this, &TZorGameEngine::WGetUpgrade_BContinue_MouseUp);
    Table.Add("WSkillsUpgrade_BContinue_MouseUp", this, &TZorGameEngine::WSkillsUpgrade_BContinue_MouseUp);
    Table.Add("WTitle_BSkills_MouseUp", this, &TZorGameEngine::WTitle_BSkills_MouseUp);
    Table.Add("WMap_BSkills_MouseUp", this, &TZorGameEngine::WMap_BSkills_MouseUp);
    Table.Add("WGameMenu_BSkills_MouseUp", this, &TZorGameEngine::WGameMenu_BSkills_MouseUp);
    Table.Add("_DrawMemorySurface_Upgrade", this, &TZorGameEngine::_DrawMemorySurface_Upgrade);
    Table.Add("_TickTimer_Upgrade", this, &TZorGameEngine::_TickTimer_Upgrade);
    Table.Add("_MouseDown_Upgrade", this, &TZorGameEngine::_MouseDown_Upgrade);
}

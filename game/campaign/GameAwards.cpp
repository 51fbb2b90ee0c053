/*
 * Shows awards in two places, the level's invoice and the awards room, and draws the bar chart of
 * the ultimate invoice. The table kAwards ties an award to its labels and effects, and its row
 * number also picks the player's count and the test for having won it. The routines that open the
 * room fill it, hide the open windows and note in ReturnState where the player came from; the
 * room's continue button reads ReturnState to bring the right windows back. RegisterAwardsRoutines
 * enters the engine's routines in the handler table by name, which is how they can be called.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

// The awards of a level: the invoice lights its award labels once their fly-in effects
// have played, the first press finishes its count-ups; the awards room shows what the
// player has won over the whole game; the ultimate invoice draws its chart.

namespace {

// One of the six awards a level can give, with its invoice label and effects.
struct TAward {
    const char* Label;  // on the invoice
    const char* Effect; // the fly-in effect in the list "Coins"
    const char* Flash;  // the awards room's flash
    const char* Cup;    // the room's cup
    const char* Count;  // the room's count
};

// The order of the rows is fixed by two other places: row N goes with Player.Caps[N] in
// FillDecorations and with case N in AwardWon. Moving a row alone would show one award's cup for
// another's count.
constexpr TAward kAwards[6] = {
    {"WLevelComplete_LAllHappy", "efInvoiceAllHappy.xml", "efFlashAllHappy.xml", "WDecorations_LAllHappy",
     "WDecorations_LAllHappyCount"},
    {"WLevelComplete_LAllVeryHappy", "efInvoiceAllVeryHappy.xml", "efFlashAllVeryHappy.xml",
     "WDecorations_LAllVeryHappy", "WDecorations_LAllVeryHappyCount"},
    {"WLevelComplete_LCombo2", "efInvoiceCombo2.xml", "efFlashCombo2.xml", "WDecorations_LDoubleCombo",
     "WDecorations_LDoubleComboCount"},
    {"WLevelComplete_LCombo3", "efInvoiceCombo3.xml", "efFlashCombo3.xml", "WDecorations_LTripleCombo",
     "WDecorations_LTripleComboCount"},
    {"WLevelComplete_LDoubleGoal", "efInvoiceDoubleGoal.xml", "efFlashDoubleGoal.xml",
     "WDecorations_LDoubleGoal", "WDecorations_LDoubleGoalCount"},
    {"WLevelComplete_L5Items", "efInvoice5Items.xml", "efFlash5Items.xml", "WDecorations_L5Items",
     "WDecorations_L5ItemsCount"},
};

// Whether the level just won gave award N (0..5).
bool AwardWon(const TGame& G, int N) {
    switch (N) {
    case 0:
        // Awards 0 and 1 shut each other out: the first needs AwardAllVeryHappy at -1, the second
        // needs it at 0.
        return G.AwardAllHappy == 0 && G.AwardAllVeryHappy == -1;
    case 1:
        return G.AwardAllVeryHappy == 0;
    case 2:
        // The combos are counters, so one is enough; the last two awards below are tested for
        // exactly 1.
        return G.AwardCombo2 > 0;
    case 3:
        return G.AwardCombo3 > 0;
    case 4:
        return G.AwardDoubleGoal == 1;
    case 5:
        return G.Award5Items == 1;
    default:
        return false;
    }
}

// The form's engines; a form without them fails the guarded operation that asked.
TZorSurfaceEngine& Surfaces() {
    // The pointer to the engine is tested before its member is read. The callers run inside a try
    // block, so the throw ends in a log entry.
    if (!ZorGameEngine || !ZorGameEngine->SurfaceEngine) {
        throw std::runtime_error("no surface engine");
    }
    return *ZorGameEngine->SurfaceEngine;
}

TZorInterfaceEngine& Windows() {
    if (!ZorGameEngine || !ZorGameEngine->InterfaceEngine) {
        throw std::runtime_error("no interface engine");
    }
    return *ZorGameEngine->InterfaceEngine;
}

// The awards room over whatever was shown; where it returns to is set by the caller.
void OpenDecorations(TGame& G) {
    // The labels are filled before the windows change, so the room never appears with old counts.
    // A failure in the filling is logged there and does not stop the room from opening.
    G.FillDecorations();
    Windows().HideModalList();
}

} // namespace

// ---- The awards room ------------------------------------------------------------------------

void TGame::FillDecorations() {
    try {
        TZorInterfaceEngine& W = Windows();
        // A count missing from the list reads as 0, so a list shorter than the seven entries used
        // here is no error.
        const auto Cap = [this](size_t N) { return N < Player.Caps.size() ? Player.Caps[N] : 0; };
        for (size_t N = 0; N < 6; ++N) {
            const int32_t Value = Cap(N);
            W.SetObjectProperty(kAwards[N].Count, "Caption", std::to_string(Value));
            // The number appears only from 2 on; a single award shows its cup alone.
            W.SetObjectProperty(kAwards[N].Count, "Visible", Value > 1 ? "True" : "False");
            W.SetObjectProperty(kAwards[N].Cup, "Visible", Value > 0 ? "True" : "False");
        }
        // The VIP cup counts tens of VIP customers served.
        const int32_t Vip = Cap(6);
        W.SetObjectProperty("WDecorations_LVIPCount", "Caption", std::to_string(Vip / 10));
        W.SetObjectProperty("WDecorations_LVIPCount", "Visible", Vip >= 20 ? "True" : "False");
        W.SetObjectProperty("WDecorations_LVIP", "Visible", Vip >= 10 ? "True" : "False");
        ZorGameEngine->LoadSurfFromFileOrFileFolder("DecorationsTop.png");
        ZorGameEngine->LoadSurfFromFileOrFileFolder("DecorationsBack.jpg");
    } catch (const std::exception&) {
        LogError("TGame.FillDecorations");
    }
}

// ---- The ultimate invoice's chart -------------------------------------------------------------

void TGame::DrawGraphInvoice() {
    DrawGraphInvoice("MemorySurface");
}

void TGame::DrawGraphInvoice(const std::string& Surface) {
    try {
        TZorSurfaceEngine& S = Surfaces();
        // Drawn first, since the bars and the end line lie on top of it.
        S.Draw("UltimateChart.png", Surface, 140, 142, 255);
        for (size_t I = 0; I < UltimateResults.size(); ++I) {
            // Results above 200 are cut to the full height of the chart.
            const int32_t Value = std::min(UltimateResults[I], 200);
            // The foot of the chart is at 310 and 200 points take up 170 pixels. A result of 100
            // gives a Y of 225 and a height of 85; 200 gives 140 and 170.
            const int32_t Y = Round(310.0 - Value / 200.0 * 170.0);
            const int32_t Height = 310 - Y;
            // The limits are in pixels, not points. Worked back, the bar is red up to a result of
            // 44, yellow up to 88, green up to 133 and elite from 134.
            const char* Bar = Height < 38    ? "UltimateBarRed.png"
                              : Height < 76  ? "UltimateBarYellow.png"
                              : Height < 114 ? "UltimateBarGreen.png"
                                             : "UltimateBarElite.png";
            // The upper part of the bar's picture, as tall as the bar, so drawn from Y it ends at
            // the foot. A result of 0 still takes one row, so the part is never empty.
            const TRect Part{0, 0, 28, std::max(1, std::min(180, Height))};
            S.Draw(Bar, Surface, 150 + 24 * static_cast<int32_t>(I) + 2, Y, 255, 0, 0, &Part);
        }
        // The line marks where the next bar would start. With 20 results that is 630; with more it
        // is left out.
        if (UltimateResults.size() <= 20) {
            S.Draw("UltimateEndLine.png", Surface, 150 + 24 * static_cast<int32_t>(UltimateResults.size()),
                   161, 255);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawGraphInvoice (" + Surface + ")");
    }
}

void TGame::DrawSurfInvoice() {}

void TGame::DrawSurfInvoice(const std::string& Surface) {}

// ---- The invoice in the state Complete ----------------------------------------------------

void TZorGameEngine::_TickTimer_Complete() {
    try {
        TZorSurfaceEngine& S = *SurfaceEngine;
        // Without the list no effect is looked up, and the loop passes over all the awards.
        const bool Coins = S.GetEffectListIndex("Coins") >= 0;
        for (const TAward& Award : kAwards) {
            const TZorParticleEffect* Effect = Coins ? S.GetEffectFromList(Award.Effect, "Coins") : nullptr;
            if (!Effect) {
                continue;
            }
            // The current time is cut to 32 bits to match the clock of the effect's start, then
            // widened, so an effect that starts in the future gets a negative age and is left
            // alone.
            const int64_t Age = static_cast<int64_t>(static_cast<uint32_t>(CurrentTime)) - Effect->StartTime;
            // After a second the label takes over from the effect. Deleting the effect also makes
            // this happen once, because the next tick no longer finds it.
            if (Age > 1000) {
                InterfaceEngine->SetObjectProperty(Award.Label, "Enabled", "True");
                InterfaceEngine->SetObjectProperty(Award.Label, "PictureAlpha", "255");
                S.DeleteEffectFromList(Award.Effect, "Coins");
            }
        }
        UpdateList("Coins", Clock().NowMs());
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Complete");
    }
}

void TZorGameEngine::_MouseDown_Complete() {
    try {
        // Called on each press, also after the count-ups have been stopped.
        Game->WGrannyAdvice_BNext_MouseUp();
        // The flag lets only the first press stop the count-ups. It is set before the call, so a
        // failure there does not make the next press try again.
        if (!Game->InvoiceStopped) {
            Game->InvoiceStopped = true;
            StopTickInterfaceElement();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Complete");
    }
}

void TZorGameEngine::_KeyDown_Complete() {
    try {
        // The keys work only while the debug mode matches the code in the settings; otherwise the
        // labels are not touched either.
        if (DebugMode != ZorSettings().DebugCode) {
            return;
        }
        TGame& G = *Game;
        struct TKeyRow {
            char Plus;
            char Minus;
            int32_t* Value;
        };
        // Each row points straight at a field of the running game, so a key changes the layout at
        // once: T adds 1 to PosOutfits.X and R takes 1 off.
        const TKeyRow Rows[] = {
            {'T', 'R', &G.PosOutfits.X},   {'A', 'Q', &G.PosOutfits.Y},   {'G', 'F', &G.PosHats.X},
            {'S', 'W', &G.PosHats.Y},      {'B', 'V', &G.PosFoots.X},     {'D', 'E', &G.PosFoots.Y},
            {'C', 'X', &G.ShiftOutfits.X}, {'H', 'Y', &G.ShiftOutfits.Y}, {'P', 'O', &G.ShiftHats.X},
            {'J', 'U', &G.ShiftHats.Y},    {'M', 'N', &G.ShiftFoots.X},   {'K', 'I', &G.ShiftFoots.Y},
        };
        const auto Key = static_cast<char>(LastKey & 0xFF);
        for (const TKeyRow& Row : Rows) {
            if (Key == Row.Plus) {
                ++*Row.Value;
            } else if (Key == Row.Minus) {
                --*Row.Value;
            }
        }
        // Z is not used in the table above, so saving never shifts a label. In episode 2 the file
        // is Scene2.xml.
        if (Key == 'Z') {
            G.SaveEpisod("Scene" + std::to_string(G.Player.CurrentEpisod) + ".xml",
                         ProgramFolder + "..\\GameFolder\\" + "Data\\XMLS\\");
        }
        const auto Value = [&](const char* Prop) {
            return static_cast<int32_t>(InterfaceEngine->GetObjectValue("WLevelComplete", Prop).AsInteger());
        };
        // The labels are placed in screen coordinates, so the window's own corner is added: a
        // position of 50 with a shift of 3 in a window at 100 gives 153.
        const int32_t Left = Value("Left");
        const int32_t Top = Value("Top");
        const auto Place = [&](const char* Label, const TPoint& Pos, const TPoint& Shift) {
            InterfaceEngine->SetObjectProperty(Label, "Left", std::to_string(Pos.X + Shift.X + Left));
            InterfaceEngine->SetObjectProperty(Label, "Top", std::to_string(Pos.Y + Shift.Y + Top));
        };
        // Done after any key, also one that changed nothing, so the labels always match the
        // current values.
        Place("WLevelComplete_LClothesCount", G.PosOutfits, G.ShiftOutfits);
        Place("WLevelComplete_LHatsCount", G.PosHats, G.ShiftHats);
        Place("WLevelComplete_LBootsCount", G.PosFoots, G.ShiftFoots);
    } catch (const std::exception&) {
        LogError("TZorGameEngine._KeyDown_Complete");
    }
}

// ---- Opening and leaving the awards room ------------------------------------------------------

void TZorGameEngine::WLevelComplete_BDecorations_MouseUp() {
    try {
        TGame& G = *Game;
        OpenDecorations(G);
        InterfaceEngine->ShowModal("WDecorations");
        // WDecorations_BContinue_MouseUp reads this to find the way back to the invoice.
        G.ReturnState = TGameState::Complete;
        G.State = TGameState::Menu;

        TZorSurfaceEngine& S = *SurfaceEngine;
        // A list left from an earlier visit is thrown away, so its flashes do not play again among
        // the new ones.
        if (S.GetEffectListIndex("Decoration") >= 0) {
            S.DeleteEffectList("Decoration");
        }
        S.AddEffectList("Decoration");
        // Counted afresh on each opening, so looking at the room twice does not double the number.
        G.Player.NewAwards = 0;
        // At this point the new list stays empty and NewAwards stays 0.
        if (G.Player.CurrentEpisod == 1 && G.Player.CurrentLevel == 0) {
            return;
        }
        // The awards of this level flash one after another, 125 ms apart.
        int64_t Start = Clock().NowMs();
        for (int N = 0; N < 6; ++N) {
            if (!AwardWon(G, N)) {
                continue;
            }
            // A flash that is not loaded is logged, but its award still counts and still takes its
            // place in time.
            if (S.GetEffectIndex(kAwards[N].Flash) >= 0) {
                S.AddEffectToList(kAwards[N].Flash, "Decoration", kAwards[N].Flash,
                                  static_cast<uint32_t>(Start), 0, 0);
            } else {
                LogError("TZorGameEngine.WLevelComplete_BDecorations_MouseUp " +
                         std::string(kAwards[N].Flash));
            }
            // Awards not won take no time: if only 1, 3 and 5 were won, their flashes start at 0,
            // 125 and 250 ms.
            Start += 125;
            ++G.Player.NewAwards;
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WLevelComplete_BDecorations_MouseUp");
    }
}

// A click on an award's label does the same as the decorations button. The label has a routine of
// its own because handlers are found by name; the five below work alike.
void TZorGameEngine::WLevelComplete_LAllHappy_MouseUp() {
    WLevelComplete_BDecorations_MouseUp();
}

void TZorGameEngine::WLevelComplete_LAllVeryHappy_MouseUp() {
    WLevelComplete_BDecorations_MouseUp();
}

void TZorGameEngine::WLevelComplete_LCombo2_MouseUp() {
    WLevelComplete_BDecorations_MouseUp();
}

void TZorGameEngine::WLevelComplete_LCombo3_MouseUp() {
    WLevelComplete_BDecorations_MouseUp();
}

void TZorGameEngine::WLevelComplete_LDoubleGoal_MouseUp() {
    WLevelComplete_BDecorations_MouseUp();
}

void TZorGameEngine::WLevelComplete_L5Items_MouseUp() {
    WLevelComplete_BDecorations_MouseUp();
}

void TZorGameEngine::WGameMenu_BDecorations_MouseUp() {
    try {
        OpenDecorations(*Game);
        // Unlike the other ways in, this one leaves State alone and does not show the window
        // itself. The GamePlay case in WDecorations_BContinue_MouseUp matches it and does not set
        // State either.
        Game->ReturnState = TGameState::GamePlay;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGameMenu_BDecorations_MouseUp");
    }
}

void TZorGameEngine::WMap_BPrizesRoom_MouseUp() {
    try {
        OpenDecorations(*Game);
        // Opening the room turns State into Menu, so the state to come back to has to be kept
        // apart from it.
        Game->ReturnState = TGameState::Map;
        Game->State = TGameState::Menu;
        InterfaceEngine->ShowModal("WDecorations");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WMap_BPrizesRoom_MouseUp");
    }
}

void TZorGameEngine::WTitle_BPrizes_MouseUp() {
    try {
        OpenDecorations(*Game);
        Game->ReturnState = TGameState::Title;
        Game->State = TGameState::Menu;
        InterfaceEngine->ShowModal("WDecorations");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WTitle_BPrizes_MouseUp");
    }
}

void TZorGameEngine::WDecorations_BContinue_MouseUp() {
    try {
        TGame& G = *Game;
        TZorInterfaceEngine& W = *InterfaceEngine;
        switch (G.ReturnState) {
        case TGameState::GamePlay:
            // Each case clears all windows before it shows its own, and shows them from the bottom
            // up: here the game first, then its menu over it.
            W.HideModalList();
            W.ShowModal("WGame");
            W.ShowModal("WGameMenu");
            break;
        case TGameState::Map:
            W.HideModalList();
            G.State = TGameState::Map;
            W.ShowModal("WMap");
            break;
        case TGameState::Title:
            W.HideModalList();
            G.State = TGameState::Title;
            W.ShowModal("WTitle");
            break;
        case TGameState::Complete:
            W.HideModalList();
            G.State = TGameState::Complete;
            W.ShowModal("WGame");
            // The invoice comes back as it stood, without its opening effect.
            W.SetObjectProperty("WLevelComplete", "OpeningEffectName", "");
            W.ShowModal("WLevelComplete");
            break;
        default:
            // Any other return state leaves the windows and the state untouched, so the room is
            // not shown again either.
            return;
        }
        // The room goes on top again; its button's script closes it over the restored windows.
        W.ShowModal("WDecorations");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WDecorations_BContinue_MouseUp");
    }
}

// The other button's routine is called through the handler table by its name, not directly, so
// that name has to be registered when this runs.
void TZorGameEngine::WUltimateInvoice_BOK_MouseUp() {
    try {
        // The level invoice's own OK button does the rest.
        HandlerTable.Call("WLevelComplete_BOk_MouseUp");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WUltimateInvoice_BOK_MouseUp");
    }
}

// The names are plain strings: renaming a method does not change them, and whatever calls a
// handler by name must use the same spelling. The entries are bound to this engine, which has to
// live as long as the table is used.
void TZorGameEngine::RegisterAwardsRoutines(TZorHandlerTable& Table) {
    Table.Add("_TickTimer_Complete", this, &TZorGameEngine::_TickTimer_Complete);
    Table.Add("_MouseDown_Complete", this, &TZorGameEngine::_MouseDown_Complete);
    Table.Add("_KeyDown_Complete", this, &TZorGameEngine::_KeyDown_Complete);
    Table.Add("WLevelComplete_BDecorations_MouseUp", this,
              &TZorGameEngine::WLevelComplete_BDecorations_MouseUp);
    Table.Add("WLevelComplete_LAllHappy_MouseUp", this, &TZorGameEngine::WLevelComplete_LAllHappy_MouseUp);
    Table.Add("WLevelComplete_LAllVeryHappy_MouseUp", this,
              &TZorGameEngine::WLevelComplete_LAllVeryHappy_MouseUp);
    Table.Add("WLevelComplete_LCombo2_MouseUp", this, &TZorGameEngine::WLevelComplete_LCombo2_MouseUp);
    Table.Add("WLevelComplete_LCombo3_MouseUp", this, &TZorGameEngine::WLevelComplete_LCombo3_MouseUp);
    Table.Add("WLevelComplete_LDoubleGoal_MouseUp", this,
              &TZorGameEngine::WLevelComplete_LDoubleGoal_MouseUp);
    Table.Add("WLevelComplete_L5Items_MouseUp", this, &TZorGameEngine::WLevelComplete_L5Items_MouseUp);
    Table.Add("WGameMenu_BDecorations_MouseUp", this, &TZorGameEngine::WGameMenu_BDecorations_MouseUp);
    Table.Add("WMap_BPrizesRoom_MouseUp", this, &TZorGameEngine::WMap_BPrizesRoom_MouseUp);
    Table.Add("WTitle_BPrizes_MouseUp", this, &TZorGameEngine::WTitle_BPrizes_MouseUp);
    Table.Add("WDecorations_BContinue_MouseUp", this, &TZorGameEngine::WDecorations_BContinue_MouseUp);
    Table.Add("WUltimateInvoice_BOK_MouseUp", this, &TZorGameEngine::WUltimateInvoice_BOK_MouseUp);
}

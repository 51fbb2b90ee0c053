/*
 * Runs the VIP bonus round from dressing to payment. The tick is the centre: it counts the time
 * down and, from the moments stored in VipDoneTime and VipInvoiceTime, clears the stars, advances
 * the queue, brings the next VIP or opens the invoice. Confirming the invoice credits the revenue,
 * saves and hands over, whereas skipping hands over without crediting. The bonus menu saves the
 * state and stops the timers, and resuming must undo both.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"

// The main form's routines of the VIP round.

void TZorGameEngine::RegisterVipRoutines(TZorHandlerTable& Table) {
    Table.Add("WVip_BDone_MouseUp", this, &TZorGameEngine::WVip_BDone_MouseUp);
    Table.Add("WVip_BMenu_MouseUp", this, &TZorGameEngine::WVip_BMenu_MouseUp);
    Table.Add("WGameMenuBonus_BResume_MouseUp", this, &TZorGameEngine::WGameMenuBonus_BResume_MouseUp);
    Table.Add("WGameMenuBonus_BSkipBonusLevel_MouseUp", this,
              &TZorGameEngine::WGameMenuBonus_BSkipBonusLevel_MouseUp);
    Table.Add("WSkip_BCancel_MouseUp", this, &TZorGameEngine::WSkip_BCancel_MouseUp);
    Table.Add("WSkip_BOk_MouseUp", this, &TZorGameEngine::WSkip_BOk_MouseUp);
    Table.Add("WVipInvoice_BOK_MouseUp", this, &TZorGameEngine::WVipInvoice_BOK_MouseUp);
    Table.Add("_TickTimer_Vip", this, &TZorGameEngine::_TickTimer_Vip);
    Table.Add("_DrawMemorySurface_Vip", this, &TZorGameEngine::_DrawMemorySurface_Vip);
    // For the MenuBonus state only the drawing is registered here; the tick, key and press
    // routines belong to Vip.
    Table.Add("_DrawMemorySurface_MenuBonus", this, &TZorGameEngine::_DrawMemorySurface_MenuBonus);
    Table.Add("_KeyDown_Vip", this, &TZorGameEngine::_KeyDown_Vip);
    Table.Add("_MouseDown_Vip", this, &TZorGameEngine::_MouseDown_Vip);
    Table.Add("WVip_BLeftHat_MouseUp", this, &TZorGameEngine::WVip_BLeftHat_MouseUp);
    Table.Add("WVip_BRightHat_MouseUp", this, &TZorGameEngine::WVip_BRightHat_MouseUp);
    Table.Add("WVip_BLeftGlasses_MouseUp", this, &TZorGameEngine::WVip_BLeftGlasses_MouseUp);
    Table.Add("WVip_BRightGlasses_MouseUp", this, &TZorGameEngine::WVip_BRightGlasses_MouseUp);
    Table.Add("WVip_BLeftTop_MouseUp", this, &TZorGameEngine::WVip_BLeftTop_MouseUp);
    Table.Add("WVip_BRightTop_MouseUp", this, &TZorGameEngine::WVip_BRightTop_MouseUp);
    Table.Add("WVip_BLeftBottom_MouseUp", this, &TZorGameEngine::WVip_BLeftBottom_MouseUp);
    Table.Add("WVip_BRightBottom_MouseUp", this, &TZorGameEngine::WVip_BRightBottom_MouseUp);
    Table.Add("WVip_BLeftShoes_MouseUp", this, &TZorGameEngine::WVip_BLeftShoes_MouseUp);
    Table.Add("WVip_BRightShoes_MouseUp", this, &TZorGameEngine::WVip_BRightShoes_MouseUp);
}

void TZorGameEngine::WVip_BDone_MouseUp() {
    try {
        // The tick makes this same call when the time runs out. What follows a finished VIP is
        // paced by the tick, not by this button.
        Game->VipDone();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WVip_BDone_MouseUp");
    }
}

void TZorGameEngine::_TickTimer_Vip() {
    try {
        TGame& G = *Game;
        // The time is read once so that the comparisons of one tick agree with each other.
        const int64_t Now = CurrentTime;
        const std::string Top = TopWindowName();
        if (Top == "WVip" && !G.Level.VipTypes.empty()) {
            // Recomputed from the start time rather than counted down, and only while WVip is on
            // top with VIPs remaining; under another window the last value stands. With a start at
            // 10000, VipTime 60 and Now 25000, 45000 ms are left.
            G.LevelTimeLeft = static_cast<int32_t>(G.LevelStartTime + G.Level.VipTime * 1000LL - Now);
        }
        // The clock hint is removed once the time is up or the invoice is on top. The list's index
        // is tested first because the search for the effect needs it.
        if (SurfaceEngine->GetEffectListIndex("Coins") >= 0 &&
            SurfaceEngine->GetEffectIndexInList("efVIPClockHint.xml",
                                                SurfaceEngine->GetEffectListIndex("Coins")) >= 0 &&
            (G.LevelTimeLeft <= 0 || Top == "WVipInvoice")) {
            SurfaceEngine->DeleteEffectFromList("efVIPClockHint.xml", "Coins");
        }
        // A pending invoice keeps this branch running after the time is up, so the last effects
        // can play out and the VIP is not scored again on the next tick.
        if (G.LevelTimeLeft > 0 || G.VipInvoiceTime != 0) {
            if (G.VipInvoiceTime > 0 && G.VipInvoiceTime < Now) {
                // Cleared before the invoice opens, so later ticks do not open it again.
                G.VipInvoiceTime = 0;
                G.ShowVipInvoice();
            }
            if (G.VipDoneTime > 0) {
                // The steps after a finished VIP are measured from VipDoneTime. If it is 10000,
                // the stars go on the first tick after 11200, the queue shifts after 12000 and the
                // next VIP comes after 12500.
                if (G.VipDoneTime + 1200 < Now) {
                    const int32_t Coins = SurfaceEngine->GetEffectListIndex("Coins");
                    for (int K = 0; K <= 4 && Coins >= 0; ++K) {
                        // The number follows the extension, giving names from efVipStar.xml0 to
                        // efVipStar.xml4. This loop repeats on later ticks until VipDoneTime is
                        // cleared, so each star is looked up before it is deleted.
                        const std::string Star = "efVipStar.xml" + std::to_string(K);
                        if (SurfaceEngine->GetEffectIndexInList(Star, Coins) >= 0) {
                            SurfaceEngine->DeleteEffectFromList(Star, "Coins");
                        }
                    }
                }
                // VipQueueShifted limits this to one removal. Without it, every tick until the
                // next VIP is chosen would drop another entry from the front of the queue.
                if (G.VipQueueShifted == 0 && G.VipDoneTime + 2000 < Now) {
                    if (!G.VipQueue.empty()) {
                        G.VipQueue.erase(G.VipQueue.begin());
                    }
                    G.VipQueueShifted = 1;
                }
                // While an invoice is pending, no next VIP is brought in.
                if (G.VipDoneTime + 2500 < Now && G.VipInvoiceTime == 0) {
                    if (!G.Level.VipTypes.empty()) {
                        G.ChangeSelectVip();
                        G.CreateModelSurf(false);
                        // Zero ends the timed steps for this VIP, so the block is skipped until a
                        // new time is set.
                        G.VipDoneTime = 0;
                        G.VipNextTime = Now + 500;
                    } else if (TopWindowName() != "WVipInvoice") {
                        // The top window is asked for again just above, because the invoice may
                        // have been opened earlier in this same tick and Top would be out of date.
                        G.ShowVipInvoice();
                    }
                }
            }
            UpdateList("Coins", Now);
            UpdateList("Basic", Now);
        } else if (Top != "WVipInvoice") {
            // Time is up: the VIP being dressed is scored as it stands and the invoice
            // follows.
            G.VipInvoiceTime = Now + 3000;
            // The invoice time is set before this call, so the next tick takes the branch above
            // instead of ending the round twice. If the time runs out at 50000, the invoice is due
            // after 53000.
            G.VipDone();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Vip");
    }
}

void TZorGameEngine::_DrawMemorySurface_Vip() {
    try {
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        // The interface is drawn before the figure and the effects, the reverse of the skills
        // room, so the VIP and the coins appear over the window.
        InterfaceEngine->DrawInterface();
        DrawList("Basic");
        Game->DrawPersInVip("MemorySurface");
        Game->DrawProgressVip("MemorySurface");
        Game->DrawAddPicture("MemorySurface");
        DrawList("Coins");
        Game->DrawMoneyEffect("MemorySurface");
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Vip");
    }
}

void TZorGameEngine::_DrawMemorySurface_MenuBonus() {
    try {
        // The same picture as in the round, but without the added picture, the "Coins" effects and
        // the money effect.
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        InterfaceEngine->DrawInterface();
        DrawList("Basic");
        Game->DrawPersInVip("MemorySurface");
        Game->DrawProgressVip("MemorySurface");
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_MenuBonus");
    }
}

void TZorGameEngine::_KeyDown_Vip() {
    // Both conditions must hold: the debug code from the settings and the one key. Otherwise the
    // press is ignored.
    if (DebugMode != ZorSettings().DebugCode || LastKey != 118) {
        return;
    }
    // Reloads the order card's light pattern from the program folder.
    const std::string Path = ProgramFolder + "VIPBump.png";
    // Tested before anything is deleted, so a missing file leaves the current pattern in use.
    if (!FileExists(Path)) {
        return;
    }
    // The order matters: the old surface frees the name, the new one is loaded under it and
    // converted to a normal map, and only then are the light surfaces made again.
    SurfaceEngine->DeleteSurface("BasicBump");
    SurfaceEngine->CreateSurfaceFromFile("BasicBump", Path);
    SurfaceEngine->ConvertSurfaceToNormalMap("BasicBump");
    Game->MakeVipLightSurfaces();
}

void TZorGameEngine::_MouseDown_Vip() {
    try {
        Game->WGrannyAdvice_BNext_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Vip");
    }
}

void TZorGameEngine::WVip_BMenu_MouseUp() {
    try {
        // Saved before State is overwritten, because resuming restores the state from PrevState.
        Game->PrevState = Game->State;
        Game->State = TGameState::MenuBonus;
        InterfaceEngine->ShowModal("WGameMenuBonus");
        Game->StopTimers();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WVip_BMenu_MouseUp");
    }
}

void TZorGameEngine::WGameMenuBonus_BResume_MouseUp() {
    try {
        Game->ReInitTimers();
        Game->State = Game->PrevState;
        // Another window may lie on top of the menu, and hiding the top one blindly would close
        // that instead.
        if (TopWindowName() == "WGameMenuBonus") {
            InterfaceEngine->HideTopModal();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGameMenuBonus_BResume");
    }
}

void TZorGameEngine::WGameMenuBonus_BSkipBonusLevel_MouseUp() {
    try {
        // The question opens over the bonus menu and the state stays as it is, so cancelling only
        // has to hide the top window to return to the menu.
        InterfaceEngine->ShowModal("WSkip");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGameMenuBonus_BSkipBonusLevel_MouseUp");
    }
}

void TZorGameEngine::WSkip_BCancel_MouseUp() {
    try {
        InterfaceEngine->HideTopModal();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSkip_BCancel_MouseUp");
    }
}

void TZorGameEngine::WSkip_BOk_MouseUp() {
    try {
        // Nothing of the round is credited or saved; an award counted stays.
        Game->VipHandOver();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WSkip_BOk_MouseUp");
    }
}

void TZorGameEngine::WVipInvoice_BOK_MouseUp() {
    try {
        // The revenue is added to running totals, so a press that arrives when the invoice is not
        // on top must not be counted.
        if (TopWindowName() != "WVipInvoice") {
            return;
        }
        TPlayer& Player = Game->Player;
        // Both totals grow by the same amount: with a revenue of 120, totals of 1000 and 300
        // become 1120 and 420.
        Player.TotalCoins += Player.Revenue;
        Player.CurrentCoins += Player.Revenue;
        if (PlayersHolder) {
            const auto Add = [](const char* Key, int32_t Amount) {
                // Only a counter the player's properties already contain is raised; a missing one
                // is not created.
                if (PlayersHolder->IndexOfProperty(Key) >= 0) {
                    PlayersHolder->SetInteger(Key, PlayersHolder->GetInteger(Key, 0) + Amount, 0);
                }
            };
            Add("VipCount", static_cast<int32_t>(Game->Level.VipSatisfied.size()));
            Add("VipMoneyCount", Player.Revenue);
        }
        // Saved once the coins and counters are raised and before the hand-over moves the game on.
        SavePlayer();
        Game->VipHandOver();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WVipInvoice_BOK_MouseUp");
    }
}

// ---- The arrows: each steps its selector; none works while a VIP leaves ----

#define ZOR_VIP_ARROW(Name, Number, Step, ErrorText)                                                         \
    void TZorGameEngine::Name() {                                                                            \
        try {                                                                                                \
            Game->StepVipSelector(Number, Step);                                                             \
        } catch (const std::exception&) {                                                                    \
            LogError(ErrorText);                                                                             \
        }                                                                                                    \
    }

// The number picks the selector, from 0 for the hat to 4 for the shoes, and the step is -1 for a
// left arrow and 1 for a right one. The error text is passed separately, so a renamed handler
// needs its text changed too.
ZOR_VIP_ARROW(WVip_BLeftHat_MouseUp, 0, -1, "TZorGameEngine.WVip_BLeftHat_MouseUp")
ZOR_VIP_ARROW(WVip_BRightHat_MouseUp, 0, 1, "TZorGameEngine.WVip_BRightHat_MouseUp")
ZOR_VIP_ARROW(WVip_BLeftGlasses_MouseUp, 1, -1, "TZorGameEngine.WVip_BLeftGlasses_MouseUp")
ZOR_VIP_ARROW(WVip_BRightGlasses_MouseUp, 1, 1, "TZorGameEngine.WVip_BRightGlasses_MouseUp")
ZOR_VIP_ARROW(WVip_BLeftTop_MouseUp, 2, -1, "TZorGameEngine.WVip_BLeftTop_MouseUp")
ZOR_VIP_ARROW(WVip_BRightTop_MouseUp, 2, 1, "TZorGameEngine.WVip_BRightTop_MouseUp")
ZOR_VIP_ARROW(WVip_BLeftBottom_MouseUp, 3, -1, "TZorGameEngine.WVip_BLeftBottom_MouseUp")
ZOR_VIP_ARROW(WVip_BRightBottom_MouseUp, 3, 1, "TZorGameEngine.WVip_BRightBottom_MouseUp")
ZOR_VIP_ARROW(WVip_BLeftShoes_MouseUp, 4, -1, "TZorGameEngine.WVip_BLeftShoes_MouseUp")
// This one's error line carries no class name.
ZOR_VIP_ARROW(WVip_BRightShoes_MouseUp, 4, 1, "WVip_BRightShoes_MouseUp")

#undef ZOR_VIP_ARROW

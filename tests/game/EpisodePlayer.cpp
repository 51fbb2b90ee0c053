#include "EpisodePlayer.h"

#include "HarnessSteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/DialogEngine.h"
#include "game/simulation/Game.h"

#include <map>
#include <vector>

namespace {

// A customer standing free, at the entrance or in a zone she is done with, with a wish for
// another zone.
bool IsFree(TGame& G, const tPerson& P) {
    const int32_t Z = G.GetZoneByID(P.ZoneID);
    return P.Graph == 1 && !P.Walking && !P.WaitJen && !P.WaitKassa && !P.NoPlace && Z >= 0 &&
           P.WantZone != ztNone && P.WantZone != ztKassa &&
           G.Zones[static_cast<size_t>(Z)].Type != P.WantZone;
}

bool Shown(const TGameHarness& H, const std::string& Control) {
    return ControlMiddle(H, Control).X >= 0 && H.Windows().GetObjectValue(Control, "Visible").AsBoolean();
}

} // namespace

bool TEpisodePlayer::Done() const {
    const TGame& G = H.GameObject();
    return G.Player.CurrentEpisod == 2 && G.Player.CurrentLevel >= LastLevel + 1 &&
           G.State == TGameState::Map && TopName(H) == "WMap";
}

std::string TEpisodePlayer::Where() const {
    const TGame& G = H.GameObject();
    return "shop " + std::to_string(G.Player.CurrentEpisod) + " level " +
           std::to_string(G.Player.CurrentLevel) + ", state " + std::to_string(static_cast<int>(G.State)) +
           ", window " + TopName(H) + ", step " + std::to_string(G.HintStep) + ", revenue " +
           std::to_string(G.Player.Revenue) + ", at " + std::to_string(H.Elapsed()) + " ms";
}

bool TEpisodePlayer::Move() {
    TGame& G = H.GameObject();
    const std::string Top = TopName(H);
    if (Top == "WYourName") {
        H.RunFrames(40);
        R.ClickControl("WYourName_EYourName");
        H.RunFrames(5);
        R.Type(Name);
        H.RunFrames(5);
        return R.ClickControl("WYourName_BOk");
    }
    if (Top == "WTitle") {
        H.RunFrames(30);
        return R.ClickControl("WTitle_BPlay");
    }
    if (Top == "WGrannyAdvice" && G.HintClickRect.Right > G.HintClickRect.Left) {
        // The adviser is read, then her continue button pressed.
        H.RunFrames(40);
        R.Click(Middle(G.HintClickRect));
        H.RunFrames(10);
        return true;
    }
    if (InDialog(H)) {
        return MoveInDialog();
    }
    if (Top == "WGame" && G.State == TGameState::GamePlay) {
        return MoveInPlay();
    }
    return AnswerWindow(Top);
}

bool TEpisodePlayer::MoveInDialog() {
    TGame& G = H.GameObject();
    const TDialog* D = G.Level.Dialog.get();
    if (D && D->DialogName == "Dialog_1") {
        // The tutorial dialog is read to its end, a click a line.
        H.RunFrames(60);
        R.Click({400, 300});
        return true;
    }
    // A story is skipped.
    H.RunFrames(60);
    for (const char* Button : {"WGame_BSkip", "WGame_BSkipDialog"}) {
        if (Shown(H, Button)) {
            return R.ClickControl(Button);
        }
    }
    return false;
}

bool TEpisodePlayer::MoveInPlay() {
    TGame& G = H.GameObject();
    if (G.DragPers[0] >= 0) {
        return false;
    }
    // A discount for a customer losing patience, once the lesson on discounts is over.
    if (G.Player.Discount > 0 && (G.HintStep >= 203 || G.HintStep < 200)) {
        for (const tPerson& P : G.Persons) {
            if (P.Graph == 1 && !P.Paid && TGame::Mood(P) < 70) {
                R.Click({40, 550});
                H.RunFrames(10);
                return true;
            }
        }
    }
    return ServeTheFloor(H, R, IsFree);
}

void TEpisodePlayer::TurnToTheWish(const std::string& Top) {
    // The customer's bubble shows what she asks for: the arrows are turned until the
    // window shows it, the first pair turning a whole outfit, the second its lower part.
    TGame& G = H.GameObject();
    // What the window shows against what she asks for, read anew after every turn: -1
    // when the window or the customer is gone.
    const auto Off = [&G](size_t J) -> int32_t {
        if (G.State != TGameState::Select || G.SelectPers < 0 ||
            static_cast<size_t>(G.SelectPers) >= G.Persons.size() || J >= G.SelectKostums.size()) {
            return -1;
        }
        const std::vector<int32_t>& Wish = G.Persons[static_cast<size_t>(G.SelectPers)].Wish;
        return J < Wish.size() && G.SelectKostums[J].Current != Wish[J] ? 1 : 0;
    };
    const size_t Parts = Top == "WSelectHat" ? 1 : 2;
    for (size_t J = 0; J < Parts; ++J) {
        const std::string Arrow = Top + "_LRight" + std::to_string(J + 1);
        for (int32_t Turn = 0; Turn < 12 && Off(J) == 1; ++Turn) {
            if (!R.ClickControl(Arrow)) {
                return;
            }
            H.RunFrames(5);
        }
    }
}

bool TEpisodePlayer::AnswerWindow(const std::string& Top) {
    static const std::map<std::string, std::vector<const char*>> Answers = {
        {"WBeforeLevel", {"WBeforeLevel_BOk"}},
        {"WLevelComplete", {"WLevelComplete_BOk"}},
        {"WBeforeMap", {"WBeforeMap_BNext", "WBeforeMap_BPlay"}},
        {"WShopUpgrade", {"WShopUpgrade_BContinue"}},
        {"WBuyQuestion", {"WBuyQuestion_BCancel"}},
        {"WNotEnoughMoney", {"WNotEnoughMoney_BOk"}},
        {"WCupInfo", {"WCupInfo_BContinue"}},
        {"WDecorations", {"WDecorations_BContinue"}},
        {"WVip", {"WVip_BDone"}},
        {"WVipInvoice", {"WVipInvoice_BOK"}},
        {"WSkillsUpgrade", {"WSkillsUpgrade_BVisit", "WSkillsUpgrade_BContinue"}},
        {"WSelectOutfits", {"WSelectOutfits_BOk"}},
        {"WSelectHat", {"WSelectHat_BOk"}},
        {"WMap", {"WMap_BPlay"}},
        {"WGameOver", {"WGameOver_BOk"}},
        {"WInstructions",
         {"WInstructions_TFPage6_BClose", "WInstructions_TFPage7_BClose", "WInstructions_TFPage8_BClose",
          "WInstructions_TFPage9_BClose", "WInstructions_TFPage4_BClose"}},
    };
    const auto Found = Answers.find(Top);
    if (Found == Answers.end()) {
        return false;
    }
    if (Done()) {
        return false;
    }
    // A window is looked at for two seconds before it is answered.
    H.RunFrames(50);
    if (Top == "WSelectOutfits" || Top == "WSelectHat") {
        TurnToTheWish(Top);
    }
    for (const char* Button : Found->second) {
        if (Shown(H, Button)) {
            R.ClickControl(Button);
            H.RunFrames(20);
            return true;
        }
    }
    return false;
}

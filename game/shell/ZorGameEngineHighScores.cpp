/*
 * Fills one grid with either the local high scores or a global table fetched through OnlineScore.
 * Game->HighScores is the shared working table: a local build or a server reply is put there, and
 * FillHighScores turns it into grid rows. The handlers first set which page is visible and which
 * period is checked, because the loading code reads its source and period back from those
 * controls. HighScoreMode selects the page, and Game->Player carries the submit texts and the
 * player's row between handlers.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/display/Display.h"
#include "platform/os/Clock.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <stdexcept>

// The high-score window: the local table of the file and the profiles, the global
// tables of the score server by period, the submit with a comment, the place and the
// find-me mark, the clear window and the game's end.

TOnlineScoreEx* OnlineScore = nullptr;

namespace {

// The order matters: a button's position here is the period index used for OnlineScore->Tables and
// PeriodWord, so index 0 is the last 24 hours.
const char* const kPeriodButtons[kScorePeriods] = {
    "WHighScores_TFGlobal_RBLast24Hours", "WHighScores_TFGlobal_RBThisWeek",
    "WHighScores_TFGlobal_RBThisMonth", "WHighScores_TFGlobal_RBAllTime"};
// Indexed by HighScoreMode; FillHighScores shows the page at that index and hides the others.
const char* const kModePages[kHighScoreModes] = {"WHighScores_TFStandartMode", "WHighScores_TFUltimate1",
                                                 "WHighScores_TFUltimate2",    "WHighScores_TFUltimate3",
                                                 "WHighScores_TFUltimate4",    "WHighScores_TFUltimate5",
                                                 "WHighScores_TFUltimate6",    "WHighScores_TFUltimate7"};
// Serves as both the effect's file and its name in the list, so the find-me handler and
// FillHighScores must look it up by this same string.
const char* const kFindMeEffect = "efOnHighscore.xml";
// Comment lines of the grid are no wider than this.
constexpr int32_t kCommentWidth = 300;

std::string BoolText(bool Value) {
    return Value ? "True" : "False";
}

// What the exchange reads of the game: the main form's fields, options and profiles.
class TFormScoreHost : public IOnlineScoreHost {
public:
    // The form is held by reference, so it must outlive this host.
    explicit TFormScoreHost(TZorGameEngine& AForm) : Form(AForm) {}

    std::string GameName() const override { return Form.GameName; }
    std::string LanguageCode() const override { return Form.LanguageCode; }
    bool InDebugMode() const override { return Form.DebugMode == ZorSettings().DebugCode; }
    std::string SaveFolder() const override { return Form.SaveFolder; }
    TZorPropertyHolder& Options() override { return Holder(OptionsHolder); }
    void SaveOptions() override { Form.SaveOptions(); }
    // With no news object the held numbers are an empty list, not an error.
    TIntegers HeldNewsNumbers() const override { return Form.News ? Form.News->HeldNumbers() : TIntegers(); }
    void FromParserToNewsArray(const TZorParser& Document) override { Form.FromParserToNewsArray(Document); }
    // The method returns a reference, so the fallback has to be a member; a temporary table would
    // be gone before the caller could read it.
    const THighScores& HighScores() const override { return Game ? Game->HighScores : Empty; }
    int32_t HighScoreMode() const override { return Form.HighScoreMode; }
    // The profile keeps its texts wide; the exchange gets them as UTF-8. Without a game the text
    // is empty.
    std::string PlayerName() const override { return Game ? WideToUtf8(Game->Player.Name) : std::string(); }
    // -1 stands for no player when there is no game.
    int32_t PlayerId() const override { return Game ? Game->Player.Player_id : -1; }
    std::string SubmitName() const override {
        return Game ? WideToUtf8(Game->Player.SubmitName) : std::string();
    }
    std::string SubmitComment() const override {
        return Game ? WideToUtf8(Game->Player.SubmitComment) : std::string();
    }
    TZorPropertyHolder& Players() override { return Holder(PlayersHolder); }

private:
    // Turns a missing holder into an exception, since the callers receive a reference and could
    // not test it for null.
    static TZorPropertyHolder& Holder(TZorPropertyHolder* Holder) {
        if (!Holder) {
            throw std::runtime_error("the settings are not made yet");
        }
        return *Holder;
    }

    TZorGameEngine& Form;
    THighScores Empty;
};

} // namespace

// Each key repeats the name of its method. The keys are plain strings, so the compiler does not
// notice when a renamed control or method no longer matches.
void TZorGameEngine::RegisterHighScoresRoutines(TZorHandlerTable& Table) {
    Table.Add("WTitle_BHighScores_MouseUp", this, &TZorGameEngine::WTitle_BHighScores_MouseUp);
    Table.Add("WHighScores_BLeft_MouseUp", this, &TZorGameEngine::WHighScores_BLeft_MouseUp);
    Table.Add("WHighScores_BRight_MouseUp", this, &TZorGameEngine::WHighScores_BRight_MouseUp);
    Table.Add("WHighScores_BClear_MouseUp", this, &TZorGameEngine::WHighScores_BClear_MouseUp);
    Table.Add("WClearHighScores_BOk_MouseUp", this, &TZorGameEngine::WClearHighScores_BOk_MouseUp);
    Table.Add("WGameComplete_BOK_MouseUp", this, &TZorGameEngine::WGameComplete_BOK_MouseUp);
    Table.Add("WHighScores_TFLocal_BViewGlobal_MouseUp", this,
              &TZorGameEngine::WHighScores_TFLocal_BViewGlobal_MouseUp);
    Table.Add("WHighScores_TFGlobal_BViewLocal_MouseUp", this,
              &TZorGameEngine::WHighScores_TFGlobal_BViewLocal_MouseUp);
    Table.Add("WHighScores_TFBadConnect_BViewLocal_MouseUp", this,
              &TZorGameEngine::WHighScores_TFBadConnect_BViewLocal_MouseUp);
    Table.Add("WHighScores_TFGlobal_RBLast24Hours_MouseUp", this,
              &TZorGameEngine::WHighScores_TFGlobal_RBLast24Hours_MouseUp);
    Table.Add("WHighScores_TFGlobal_RBThisWeek_MouseUp", this,
              &TZorGameEngine::WHighScores_TFGlobal_RBThisWeek_MouseUp);
    Table.Add("WHighScores_TFGlobal_RBThisMonth_MouseUp", this,
              &TZorGameEngine::WHighScores_TFGlobal_RBThisMonth_MouseUp);
    Table.Add("WHighScores_TFGlobal_RBAllTime_MouseUp", this,
              &TZorGameEngine::WHighScores_TFGlobal_RBAllTime_MouseUp);
    Table.Add("WHighScores_BOk_MouseUp", this, &TZorGameEngine::WHighScores_BOk_MouseUp);
    Table.Add("WHighScores_TFLocal_BSubmit_MouseUp", this,
              &TZorGameEngine::WHighScores_TFLocal_BSubmit_MouseUp);
    Table.Add("WHighScores_TFGlobal_BSubmit_MouseUp", this,
              &TZorGameEngine::WHighScores_TFGlobal_BSubmit_MouseUp);
    Table.Add("WPlayerComments_BOk_MouseUp", this, &TZorGameEngine::WPlayerComments_BOk_MouseUp);
    Table.Add("WHighScores_TFGlobal_BFindMe_MouseUp", this,
              &TZorGameEngine::WHighScores_TFGlobal_BFindMe_MouseUp);
}

// Makes the exchange once. Without the early return a second call would replace ScoreHost and
// destroy the host that the existing exchange was built on.
void TZorGameEngine::CreateOnlineScore() {
    if (OnlineScore) {
        return;
    }
    // The host comes first because the exchange is constructed from it.
    ScoreHost = std::make_unique<TFormScoreHost>(*this);
    OnlineScore = new TOnlineScoreEx(*ScoreHost);
    // The exchange holds the loop; a close of the window ends it rather than waiting on.
    OnlineScore->Abandon = [this] {
        // Either the surface engine or its display may be missing; the exchange is then not told
        // to stop.
        IDisplay* Display = SurfaceEngine ? SurfaceEngine->Display.get() : nullptr;
        return Display && Display->QuitWaiting();
    };
}

// ---- Helpers ----------------------------------------------------------------------------

void TZorGameEngine::Guarded(const char* Name, const std::function<void()>& Body) {
    try {
        Body();
    } catch (const std::exception&) {
        LogError(std::string("TZorGameEngine.") + Name);
    }
}

// A name that is not found, or an object of another type, makes the cast give null and counts as
// not visible.
bool TZorGameEngine::ControlVisible(const std::string& Name) const {
    const auto* Control = dynamic_cast<const TZorInterfaceObject*>(InterfaceEngine->GetObjectByName(Name));
    return Control && Control->Visible;
}

void TZorGameEngine::SetControlVisible(const std::string& Name, bool Visible) {
    InterfaceEngine->SetObjectProperty(Name, "Visible", BoolText(Visible));
}

// An unknown name counts as not checked; the index is tested before the value is asked for.
bool TZorGameEngine::ControlChecked(const std::string& Name) const {
    if (InterfaceEngine->GetObjectIndexByName(Name) < 0) {
        return false;
    }
    return InterfaceEngine->GetObjectValue(Name, "Checked").AsBoolean();
}

// ---- The table and its file -------------------------------------------------------------

void TZorGameEngine::LoadHighScore(const std::string& FileName, THighScores& Table) {
    ::LoadHighScore(FileName, Table);
}

void TZorGameEngine::SaveHighScore(const std::string& FileName) {
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    // A failed write is reported through SaveFailed and does not throw here.
    if (!::SaveHighScore(FileName, Game->HighScores)) {
        SaveFailed(TSavedFile::Scores);
    }
}

// Puts the local table into Game->HighScores, the same place a global reply is read into, so
// callers must be finished with whatever rows were there.
void TZorGameEngine::MakeHighScores() {
    ::MakeHighScores(SaveFolder, ZorSettings().DataKey, Game->HighScores);
}

// Does nothing until the profiles are loaded into PlayersHolder.
void TZorGameEngine::ChangeHighScoreState() {
    if (PlayersHolder) {
        ::ChangeHighScoreState(SaveFolder, ZorSettings().DataKey, Game->HighScores, *PlayersHolder);
    }
}

// Called from LoadGlobalHighScores after a send. It must run while Game->HighScores still holds
// the local entries, because it marks them in place and then writes that table to the file.
void TZorGameEngine::SetHighScoresSubmit(const TIntegers& Modes) {
    try {
        // Only what the request carried becomes submitted, and only the current profile
        // gets its mark: other players' entries were never sent.
        const bool OwnTotalSent = MarkSubmitted(Game->HighScores, Modes, Game->Player.Player_id,
                                                HighScoreMode, WideToCodePage(Game->Player.SubmitName),
                                                WideToCodePage(Game->Player.SubmitComment));
        if (OwnTotalSent && PlayersHolder) {
            // The window's handlers offer the submit controls while this setting is 0, so 1
            // withdraws them for this profile.
            PlayersHolder->SetInteger("Submit", 1, -1);
        }
        SaveHighScore(SaveFolder + "HighScores.dat");
        SavePlayer();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.SetHighScoresSubmit");
    }
}

// ---- Filling the grid -------------------------------------------------------------------

bool TZorGameEngine::FillHighScores(int32_t Mode, bool Reload) {
    // Becomes true just when a reload of the global page succeeds. A local fill, a fill without
    // reload and a failure before the load all return false, so callers use the result to judge
    // the connection and nothing else.
    bool Fetched = false;
    try {
        const int32_t ListIndex = SurfaceEngine->GetEffectListIndex("HighScores");
        // A running find-me effect belongs to the old rows and is removed before they change.
        if (ListIndex >= 0 && SurfaceEngine->GetEffectIndexInList(kFindMeEffect, ListIndex) >= 0) {
            SurfaceEngine->DeleteEffectFromList(kFindMeEffect, "HighScores");
        }
        // Reset first, so that if anything below throws, the find-me button has no row to go to.
        Game->Player.HighScoreRow = -1;
        // The modes form a ring: the left button at mode 0 passes -1 and lands on 7, and the right
        // button at 7 passes 8 and lands on 0.
        if (Mode < 0) {
            Mode = 7;
        } else if (Mode > 7) {
            Mode = 0;
        }
        HighScoreMode = Mode;
        for (int32_t M = 0; M < kHighScoreModes; ++M) {
            SetControlVisible(kModePages[M], M == Mode);
        }
        LoadSurfFromFileOrFileFolder("GridTextPad.png");
        LoadSurfFromFileOrFileFolder("GridTextPadLong.png");
        TZorGridPlus* Grid = Game->HighScoresGrid;
        if (Grid) {
            Grid->ClearRows();
        }
        // Without reload the rows already in Game->HighScores are shown as they are. The submit
        // handler relies on this after its own load, since a reload would drop the submit texts
        // and replace the rows.
        if (Reload) {
            Game->Player.SubmitName.clear();
            Game->Player.SubmitComment.clear();
            // The visible page decides the source, so callers set the page before they ask for a
            // reload.
            if (ControlVisible("WHighScores_TFGlobal")) {
                Fetched = LoadGlobalHighScores(false, true, false);
                if (!Fetched) {
                    // A failed fetch can leave local rows in the table; clearing keeps them off
                    // the global page.
                    Game->HighScores.clear();
                }
            } else {
                // Any page other than the global one gets the local table.
                MakeHighScores();
            }
        }
        const int32_t Place = OnlineScore ? OnlineScore->Place : 0;
        // Places up to 500 add no row here. At place 501, for example, a row is inserted from the
        // profile's online name and total coins.
        if (Place > 500) {
            // The player's own row, at its score among the others.
            const int32_t Index =
                AddHighScore(WideToCodePage(Game->Player.OnlineName), "", Game->Player.TotalCoins,
                             HighScoreMode, THighScoreCaps{}, Game->Player.Player_id, Game->HighScores, 0);
            // AddHighScore returns the index of the inserted row, and that row is flagged as made
            // here.
            Game->HighScores[static_cast<size_t>(Index)].Derived = true;
        }
        // The wrapping has to measure with the font of the second column, or lines could break at
        // the wrong width; this name serves when the grid or column gives none.
        std::string Font = "ZorUnicode";
        if (Grid && Grid->ColumnList.size() > 1 && !Grid->ColumnList[1].FontName.empty()) {
            Font = Grid->ColumnList[1].FontName;
        }
        // A comment's own line breaks stay; each of its lines is broken to the width.
        const TWrapText Wrap = [&](const std::string& Text) {
            std::string Result;
            size_t Start = 0;
            // The test is <= so that an empty text, or the empty line after a final break, still
            // passes through once. For "ab\r\ncd" the first pass has Start 0, End 3 and Stop 2,
            // giving "ab"; the second has Start 4 and End 6, giving "cd"; then Start is 7 and the
            // loop ends.
            while (Start <= Text.size()) {
                size_t End = Text.find('\n', Start);
                if (End == std::string::npos) {
                    End = Text.size();
                }
                // Leaves out the \r of a \r\n pair. End > Start keeps an empty line from looking
                // at the character before its own start, which at the beginning of the text would
                // be out of range.
                const size_t Stop = End > Start && Text[End - 1] == '\r' ? End - 1 : End;
                std::u16string Lines;
                FontEngine->WrapText(Font, kCommentWidth, CodePageToWide(Text.substr(Start, Stop - Start)),
                                     Lines);
                // The breaks go back in as \r\n, before each line but the first, so the source may
                // use \n or \r\n.
                Result += (Start == 0 ? "" : "\r\n") + WideToCodePage(Lines);
                Start = End + 1;
            }
            return Result;
        };
        const THighScoresGrid Rows = BuildHighScoresGrid(Game->HighScores, HighScoreMode, Place,
                                                         ControlVisible("WHighScores_TFLocal"), Wrap);
        if (Grid) {
            Grid->SetAddCells(Rows.Cells);
        }
        InterfaceEngine->SetObjectProperty("WHighScores_BClear", "Enabled", BoolText(Rows.AnyEntry));
        if (Grid) {
            Grid->Refresh();
            Grid->SetPosition(0);
        }
        // Stored last, once the grid holds the rows this number refers to; the find-me handler
        // reads it later.
        Game->Player.HighScoreRow = Rows.PlayerRow;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FillHighScores");
    }
    return Fetched;
}

// Shows the place controls for a place above 0 and hides them otherwise. The count's caption is
// written in both cases.
void TZorGameEngine::ShowPlace() {
    const int32_t Place = OnlineScore ? OnlineScore->Place : 0;
    for (const char* Name :
         {"WHighScores_TFGlobal_Figure13", "WHighScores_TFGlobal_BFindMe", "WHighScores_TFGlobal_LPlace"}) {
        SetControlVisible(Name, Place > 0);
    }
    InterfaceEngine->SetObjectProperty("WHighScores_TFGlobal_LPlaceCount", "Caption", std::to_string(Place));
}

// ---- Fetching a global table ------------------------------------------------------------

bool TZorGameEngine::LoadGlobalHighScores(bool AllModes, bool WantReply, bool SendPlayers) {
    bool Result = false;
    try {
        TIntegers Modes;
        if (AllModes) {
            for (int32_t M = 0; M < kHighScoreModes; ++M) {
                Modes.push_back(M);
            }
        } else {
            Modes.push_back(HighScoreMode);
        }
        // If several buttons were checked the last would win, as the loop runs on; with none
        // checked Period stays -1.
        int32_t Period = -1;
        for (int32_t P = 0; P < kScorePeriods; ++P) {
            if (ControlChecked(kPeriodButtons[P])) {
                Period = P;
            }
        }
        // This leaves Game->HighScores untouched, so both callers clear it themselves when the
        // result is false.
        if (Period < 0 || !OnlineScore) {
            return false;
        }
        TOnlineScoreEx& Online = *OnlineScore;
        // A kept table saves the exchange, and with it any sending. Callers that need a new
        // request have to drop the table first.
        if (Online.Tables[static_cast<size_t>(HighScoreMode)][static_cast<size_t>(Period)]) {
            // The reading below finds its document through CurMode and CurPeriod, so they are
            // pointed at the kept table.
            Online.CurMode = HighScoreMode;
            Online.CurPeriod = Period;
            Result = true;
        } else {
            // The entries to send are those of the local table as it is now.
            MakeHighScores();
            Online.Connection(Modes, PeriodWord(Period), SendPlayers, WantReply);
            Online.StopThread();
            bool Read = true;
            // Caught separately so that a reply that cannot be decoded does not skip the marking
            // below: the entries were sent all the same.
            try {
                Online.DecodeXMLData();
            } catch (const std::exception&) {
                LogError("TZorGameEngine.LoadGlobalHighScores");
                Read = false;
            }
            // Comes before the clear below; the other way round, an empty table would be marked
            // and saved over the score file.
            if (SendPlayers && Online.Sent) {
                SetHighScoresSubmit(Modes);
            }
            // All three are needed: request sent, reply received and reply decoded.
            Result = Online.Sent && Online.Received && Read;
        }
        Game->HighScores.clear();
        const TZorParser* Document =
            Online.Tables[static_cast<size_t>(Online.CurMode)][static_cast<size_t>(Online.CurPeriod)].get();
        // No document, or one with no first tag, leaves the table empty and the online name as it
        // was.
        const TZorXMLTag* Element = Document ? Document->GetTag(0) : nullptr;
        if (Element) {
            std::string OnlineName;
            // An error while reading the rows is logged here and does not change Result, which is
            // already settled.
            try {
                ReadScoreReply(*Element, Game->HighScores, Online.Place, OnlineName);
            } catch (const std::exception&) {
                LogError("TZorGameEngine.LoadGlobalHighScores");
            }
            Game->Player.OnlineName = Utf8ToWide(OnlineName);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadGlobalHighScores");
    }
    return Result;
}

// ---- Handlers of the window -------------------------------------------------------------

void TZorGameEngine::WTitle_BHighScores_MouseUp() {
    // Opening from the title starts afresh: the kept global tables are dropped, the local page is
    // chosen, the effect list is remade and mode 0 is filled.
    Guarded("WTitle_BHighScores_MouseUp", [&] {
        if (OnlineScore) {
            OnlineScore->FreeTables();
        }
        LoadSurfFromFileOrFileFolder("ScreenWindow.jpg");
        InterfaceEngine->ShowModal("WHighScores");
        SetControlVisible("WHighScores_TFLocal", true);
        // A profile setting of exactly 0 allows a submit; without profiles the controls stay
        // hidden.
        const bool MaySubmit = PlayersHolder && PlayersHolder->GetInteger("Submit", -1) == 0;
        for (const char* Name : {"WHighScores_TFLocal_BSubmit", "WHighScores_TFLocal_Label15",
                                 "WHighScores_TFGlobal_BSubmit", "WHighScores_TFGlobal_Label3"}) {
            SetControlVisible(Name, MaySubmit);
        }
        // An existing list is deleted first so its old effects are not carried into the newly
        // opened window.
        if (SurfaceEngine->GetEffectListIndex("HighScores") >= 0) {
            SurfaceEngine->DeleteEffectList("HighScores");
        }
        SurfaceEngine->AddEffectList("HighScores");
        FillHighScores(0, true);
    });
}

void TZorGameEngine::WHighScores_BLeft_MouseUp() {
    Guarded("WHighScores_BLeft_MouseUp", [&] {
        FillHighScores(HighScoreMode - 1, true);
        ShowPlace();
    });
}

void TZorGameEngine::WHighScores_BRight_MouseUp() {
    Guarded("WHighScores_BRight_MouseUp", [&] {
        FillHighScores(HighScoreMode + 1, true);
        ShowPlace();
    });
}

void TZorGameEngine::WHighScores_BClear_MouseUp() {
    Guarded("WHighScores_BClear_MouseUp", [&] { InterfaceEngine->ShowModal("WClearHighScores"); });
}

void TZorGameEngine::WClearHighScores_BOk_MouseUp() {
    Guarded("WClearHighScores_BOk_MouseUp", [&] {
        // Runs before the erase, while the table still contains the entries about to go.
        ChangeHighScoreState();
        // A negative mode is treated as mode 0.
        const int32_t Mode = std::max(HighScoreMode, 0);
        THighScores& Table = Game->HighScores;
        // remove_if moves the kept entries to the front and erase cuts off the rest, so entries of
        // other modes stay in their order.
        Table.erase(
            std::remove_if(Table.begin(), Table.end(), [&](const THighScore& E) { return E.Mode == Mode; }),
            Table.end());
        SaveHighScore(SaveFolder + "HighScores.dat");
        if (Game->HighScoresGrid) {
            Game->HighScoresGrid->ClearRows();
        }
        InterfaceEngine->SetObjectProperty("WHighScores_BClear", "Enabled", "False");
        // The reload rebuilds the rows and also sets the clear button again from what is left.
        FillHighScores(HighScoreMode, true);
    });
}

// Ends the campaign: adds the finished run to the saved table, records the win in the profile and
// opens the high scores.
void TZorGameEngine::WGameComplete_BOK_MouseUp() {
    Guarded("WGameComplete_BOK_MouseUp", [&] {
        InterfaceEngine->HideModalList();
        ShowTitle(false);
        // Used when the name box is missing or left empty.
        std::string Name = "Player";
        if (const auto* Edit =
                dynamic_cast<const TZorEdit*>(InterfaceEngine->GetObjectByName("WGameComplete_EName"));
            Edit && !Edit->GetCaption().empty()) {
            Name = WideToCodePage(Edit->GetCaption());
        }
        THighScoreCaps Caps{};
        // Copies up to the shorter of the two lengths; further entries of Caps stay zero from the
        // initialisation.
        for (size_t K = 0; K < Caps.size() && K < Game->Player.Caps.size(); ++K) {
            Caps[K] = Game->Player.Caps[K];
        }
        // The saved table is read in first, so the new entry is added to the file's entries and
        // not to whatever rows were in memory.
        LoadHighScore(SaveFolder + "HighScores.dat", Game->HighScores);
        AddHighScore(Name, "", Game->Player.TotalCoins, 0, Caps, Game->Player.Player_id, Game->HighScores, 0);
        SaveHighScore(SaveFolder + "HighScores.dat");
        if (PlayersHolder) {
            // Set before SavePlayer, so the profile is saved after the win is recorded.
            PlayersHolder->SetInteger("WinGame", 1, -1);
            PlayersHolder->SetInteger("ShowInHighScores", 0, -1);
        }
        SavePlayer();
        LoadSurfFromFileOrFileFolder("ScreenWindow.jpg");
        FillHighScores(0, true);
        InterfaceEngine->ShowModal("WHighScores");
        if (SurfaceEngine->GetEffectListIndex("HighScores") >= 0) {
            SurfaceEngine->DeleteEffectList("HighScores");
        }
        SurfaceEngine->AddEffectList("HighScores");
    });
}

void TZorGameEngine::WHighScores_TFLocal_BViewGlobal_MouseUp() {
    Guarded("WHighScores_TFLocal_BViewGlobal_MouseUp", [&] {
        // The connecting page is on the screen while the exchange blocks.
        SetControlVisible("WHighScores_TFTryConnect", true);
        FormPaint();
        // The global page must be visible before the fill, or FillHighScores would build the local
        // table instead.
        SetControlVisible("WHighScores_TFGlobal", true);
        const bool MaySubmit = PlayersHolder && PlayersHolder->GetInteger("Submit", -1) == 0;
        SetControlVisible("WHighScores_TFGlobal_BSubmit", MaySubmit);
        SetControlVisible("WHighScores_TFGlobal_Label3", MaySubmit);
        if (ControlVisible("WHighScores_TFGlobal")) {
            // A period has to be checked, otherwise LoadGlobalHighScores gives up before
            // connecting.
            InterfaceEngine->SetObjectProperty(kPeriodButtons[0], "Checked", "True");
        }
        if (FillHighScores(HighScoreMode, true)) {
            ShowPlace();
        } else {
            // A failed fetch has no place to show, so its controls are hidden directly and the
            // bad-connection page is raised.
            for (const char* Name : {"WHighScores_TFGlobal_Figure13", "WHighScores_TFGlobal_BFindMe",
                                     "WHighScores_TFGlobal_LPlace"}) {
                SetControlVisible(Name, false);
            }
            SetControlVisible("WHighScores_TFBadConnect", true);
        }
    });
}

// Shared by the way back from the global page and from the bad-connection page. Dropping the
// tables means that the next visit to the global page asks the server again.
void TZorGameEngine::ShowLocalHighScores() {
    if (OnlineScore) {
        OnlineScore->FreeTables();
    }
    SetControlVisible("WHighScores_TFLocal", true);
    FillHighScores(HighScoreMode, true);
}

void TZorGameEngine::WHighScores_TFGlobal_BViewLocal_MouseUp() {
    Guarded("WHighScores_TFGlobal_BViewLocal_MouseUp", [&] { ShowLocalHighScores(); });
}

void TZorGameEngine::WHighScores_TFBadConnect_BViewLocal_MouseUp() {
    Guarded("WHighScores_TFBadConnect_BViewLocal_MouseUp", [&] { ShowLocalHighScores(); });
}

// The name serves the log alone. The period itself is read from the checked button during the
// fill, so the four handlers below share this body.
void TZorGameEngine::PeriodChosen(const char* Name) {
    Guarded(Name, [&] {
        FillHighScores(HighScoreMode, true);
        ShowPlace();
    });
}

void TZorGameEngine::WHighScores_TFGlobal_RBLast24Hours_MouseUp() {
    PeriodChosen("WHighScores_TFGlobal_RBLast24Hours_MouseUp");
}

void TZorGameEngine::WHighScores_TFGlobal_RBThisWeek_MouseUp() {
    PeriodChosen("WHighScores_TFGlobal_RBThisWeek_MouseUp");
}

void TZorGameEngine::WHighScores_TFGlobal_RBThisMonth_MouseUp() {
    PeriodChosen("WHighScores_TFGlobal_RBThisMonth_MouseUp");
}

void TZorGameEngine::WHighScores_TFGlobal_RBAllTime_MouseUp() {
    PeriodChosen("WHighScores_TFGlobal_RBAllTime_MouseUp");
}

void TZorGameEngine::WHighScores_BOk_MouseUp() {
    Guarded("WHighScores_BOk_MouseUp", [&] {
        if (OnlineScore) {
            // Frees the fetched tables, so a later look at the global page does not show old
            // results.
            OnlineScore->FreeTables();
        }
    });
}

// Offers the profile's name and an empty comment. WPlayerComments_BOk_MouseUp reads both boxes
// back when the player confirms.
void TZorGameEngine::OpenPlayerComments() {
    InterfaceEngine->ShowModal("WPlayerComments");
    if (auto* Edit = dynamic_cast<TZorEdit*>(InterfaceEngine->GetObjectByName("WPlayerComments_EYourName"))) {
        Edit->SetCaption(Game->Player.Name);
    }
    if (auto* Memo = dynamic_cast<TZorMemo*>(InterfaceEngine->GetObjectByName("WPlayerComments_Memo5"))) {
        Memo->SetCaption(u"");
    }
}

void TZorGameEngine::WHighScores_TFLocal_BSubmit_MouseUp() {
    Guarded("WHighScores_TFLocal_BSubmit_MouseUp", [&] { OpenPlayerComments(); });
}

void TZorGameEngine::WHighScores_TFGlobal_BSubmit_MouseUp() {
    Guarded("WHighScores_TFGlobal_BSubmit_MouseUp", [&] {
        if (OnlineScore && HighScoreMode >= 0 && HighScoreMode < kHighScoreModes) {
            // Drops the kept table of the last 24 hours, the period the confirm handler checks. If
            // it stayed, LoadGlobalHighScores would answer from it and send nothing. The range
            // test protects the index.
            OnlineScore->Tables[static_cast<size_t>(HighScoreMode)][0].reset();
        }
        OpenPlayerComments();
    });
}

void TZorGameEngine::WPlayerComments_BOk_MouseUp() {
    Guarded("WPlayerComments_BOk_MouseUp", [&] {
        SetControlVisible("WHighScores_TFLocal", true);
        InterfaceEngine->SetObjectProperty(kPeriodButtons[0], "Checked", "True");
        const TZorForm* Top = InterfaceEngine->GetTopModal();
        // The top window is hidden only if it is the comment window, so another modal is not
        // closed by mistake.
        if (Top && Top->Name() == "WPlayerComments") {
            InterfaceEngine->HideTopModal();
        }
        SetControlVisible("WHighScores_TFTryConnect", true);
        // Paints at once, because the load below blocks and the connecting page would otherwise
        // not be seen.
        FormPaint();
        InterfaceEngine->SetObjectProperty(kPeriodButtons[0], "Checked", "True");
        // Cleared first, so a missing box gives an empty text and not the one from an earlier
        // submit.
        Game->Player.SubmitName.clear();
        Game->Player.SubmitComment.clear();
        if (const auto* Edit = dynamic_cast<const TZorEdit*>(
                InterfaceEngine->GetObjectByName("WPlayerComments_EYourName"))) {
            Game->Player.SubmitName = Edit->GetCaption();
        }
        if (const auto* Memo =
                dynamic_cast<const TZorMemo*>(InterfaceEngine->GetObjectByName("WPlayerComments_Memo5"))) {
            Game->Player.SubmitComment = Memo->GetCaption();
        }
        // Asks for all modes, a reply and the sending of the players. The submit texts must be in
        // place by now, as the host hands them to the exchange.
        if (LoadGlobalHighScores(true, true, true)) {
            FillHighScores(HighScoreMode, false);
            SetControlVisible("WHighScores_TFGlobal", true);
            // The scores have just been submitted, so the submit controls are taken off the page.
            SetControlVisible("WHighScores_TFGlobal_BSubmit", false);
            SetControlVisible("WHighScores_TFGlobal_Label3", false);
            ShowPlace();
        } else {
            // The load may have left local rows behind; they are cleared so that the fill shows an
            // empty grid.
            Game->HighScores.clear();
            FillHighScores(HighScoreMode, false);
            SetControlVisible("WHighScores_TFBadConnect", true);
        }
    });
}

void TZorGameEngine::WHighScores_TFGlobal_BFindMe_MouseUp() {
    Guarded("WHighScores_TFGlobal_BFindMe_MouseUp", [&] {
        const int32_t ListIndex = SurfaceEngine->GetEffectListIndex("HighScores");
        const bool Playing =
            ListIndex >= 0 && SurfaceEngine->GetEffectIndexInList(kFindMeEffect, ListIndex) >= 0;
        TZorGridPlus* Grid = Game->HighScoresGrid;
        const int32_t Row = Game->Player.HighScoreRow;
        // Nothing happens while the effect is still in the list, when the player has no row, or
        // without a grid.
        if (Playing || Row < 0 || !Grid) {
            return;
        }
        const int32_t PageSize = Grid->Slider ? Grid->Slider->PageSize : 0;
        const int32_t V = std::max(0, std::min(501 - PageSize, Row));
        Grid->SetPosition(V);
        // Measured after SetPosition, from where the grid really stopped. With V 20, Position 15
        // and rows 18 high, the effect starts 90 below the top of the grid; when the grid reaches
        // V it starts at the top.
        const int32_t Y = Grid->Top + Grid->RowsHeight * (V - Grid->Position);
        const int32_t X = Grid->Left;
        // The list may be missing, and the effect is added to it by name.
        if (ListIndex < 0) {
            SurfaceEngine->AddEffectList("HighScores");
        }
        SurfaceEngine->AddEffectToList(kFindMeEffect, "HighScores", kFindMeEffect,
                                       static_cast<uint32_t>(Clock().NowMs()), X, Y);
    });
}

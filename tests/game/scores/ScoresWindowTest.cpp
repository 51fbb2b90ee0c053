/*
 * The tests put scores where the game looks for them (profiles in PlayersHolder, lines in
 * HighScores.dat, parsed replies in OnlineScore->Tables), run a window handler by its name and
 * read the outcome back from the grid, the controls, the files or a local server's request list.
 * All of this hangs on globals such as Game, OnlineScore, PlayersHolder and MousePos, so a test
 * builds its TScoresRig before it touches them. Tables is indexed by mode and then by period, with
 * 0 for the last 24 hours and 1 for this week. The news tests use the same rig for its engine and
 * replace the engine's News with their own items.
 */
#include "game/ScoreServerSupport.h"
#include "game/ShellWindowsRig.h"

#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

// The high-score window's handlers and the title's news on the real window file: modes,
// clearing, the world tables and their cache, the submit, find-me, the game's end, the
// news labels and the news click.

namespace {

// The windows with the exchange, the grid and the effect of find-me; the current player
// is Anna, id 5, with a total of Total in her profile.
class TScoresRig : public TShellWindowsRig {
public:
    // The same name, id and total go into both the saved profile and Game->Player, because the
    // handlers may read either. The window is opened last, once the score exchange, the grid
    // pointer, the effect list and the profile it may need are in place.
    explicit TScoresRig(int32_t Total = 0) {
        Form().CreateOnlineScore();
        Game->HighScoresGrid = &Get<TZorGridPlus>("WHighScores_GHighScores");
        const std::string Effects = TGameHarness::ProgramFolder() + "../GameFolder/Data/Effects/";
        Form().SurfaceEngine->LoadEffectFromFile("efOnHighscore.xml", Effects + "efOnHighscore.xml");
        Form().SurfaceEngine->AddEffectList("HighScores");
        AddProfile("Anna", 5, Total);
        Game->Player.Name = u"Anna";
        Game->Player.Player_id = 5;
        Game->Player.TotalCoins = Total;
        Form().InterfaceEngine->ShowModal("WHighScores");
    }

    // The setters write to the selected state, so the profile is selected before its values are
    // set. It stays selected afterwards: a test that adds a second profile must select the first
    // again if it is to remain the current one.
    static void AddProfile(const std::string& Name, int32_t Id, int32_t Total) {
        PlayersHolder->AddState(Name);
        PlayersHolder->SelectStateByName(Name);
        PlayersHolder->SetInteger("Player_id", Id, -1);
        PlayersHolder->SetInteger("TotalCoins", Total, -1);
        PlayersHolder->SaveCurrentState();
        PlayersHolder->SaveToFile(Path("Players.dat"));
    }

    static std::string Path(const std::string& Name) { return ZorGameEngine->SaveFolder + Name; }
    bool Shown(const std::string& Name) const { return Get<TZorInterfaceObject>(Name).Visible; }
    TZorGridPlus& Grid() const { return Get<TZorGridPlus>("WHighScores_GHighScores"); }
    // The grid numbers its cells in one run, three to a row: row 1, column 2 is cell 5. The
    // columns hold the place, the name and the score.
    std::u16string Cell(int32_t Row, int32_t Column) const { return Grid().CellText(Row * 3 + Column); }
    // With the global page visible and the day chosen, a following fill of mode M shows
    // Tables[M][0] instead of the local file.
    void ShowGlobalPage() {
        Set("WHighScores_TFGlobal", "Visible", "True");
        Set("WHighScores_TFGlobal_RBLast24Hours", "Checked", "True");
    }
    void UseServer(int Port) {
        OnlineScore->Server.Host = "127.0.0.1";
        OnlineScore->Server.Port = Port;
        OnlineScore->SendLimitMs = 300;
    }
    // Reads the file from disk again, so a test sees what a handler really wrote and not what the
    // game still holds in memory.
    static std::vector<THighScore> FileEntries() {
        THighScores Table;
        LoadHighScore(Path("HighScores.dat"), Table);
        return Table;
    }
};

// The text comes from the game's own HighScoreLine, so the fixtures follow the file format if it
// changes. Entries of people without a profile, such as Clara and Dora, are given the id -1.
std::string Line(const std::string& Name, int32_t Score, int32_t Mode, int32_t Id,
                 const std::string& Message = "") {
    THighScore E;
    E.Name = Name;
    E.Score = Score;
    E.Mode = Mode;
    E.Id = Id;
    E.Message = Message;
    return HighScoreLine(E) + "\r\n";
}

// Gives the caller a document of its own to move into a slot of OnlineScore->Tables, where it
// stands for a reply that has already arrived.
std::unique_ptr<TZorParser> Parse(const std::string& Text) {
    auto Document = std::make_unique<TZorParser>();
    TMemoryStream Stream(Text);
    Document->LoadFromStream(Stream);
    return Document;
}

} // namespace

// There are eight modes, 0 to 7: left from 0 comes round to 7 and right from 7 comes round to 0.
TEST(ScoresWindow, TheArrowsWrapAndShowTheirModesPage) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        int32_t From;
        const char* Handler;
        int32_t To;
        const char* Page;
    };
    const TCase Cases[] = {
        {0, "WHighScores_BLeft_MouseUp", 7, "WHighScores_TFUltimate7"},
        {7, "WHighScores_BRight_MouseUp", 0, "WHighScores_TFStandartMode"},
        {3, "WHighScores_BRight_MouseUp", 4, "WHighScores_TFUltimate4"},
        {1, "WHighScores_BLeft_MouseUp", 0, "WHighScores_TFStandartMode"},
    };
    TScoresRig Rig;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Handler) + " from " + std::to_string(C.From));
        // The mode is set directly, so no case depends on where the one before it ended.
        Rig.Form().HighScoreMode = C.From;
        Rig.Run(C.Handler);
        EXPECT_EQ(Rig.Form().HighScoreMode, C.To);
        EXPECT_TRUE(Rig.Shown(C.Page));
        // These three stand for the pages that must be hidden. The case that ends on mode 4 finds
        // all three hidden; the others skip the page they have just shown.
        const std::string Others[] = {"WHighScores_TFStandartMode", "WHighScores_TFUltimate1",
                                      "WHighScores_TFUltimate7"};
        for (const std::string& Other : Others) {
            if (Other != C.Page) {
                EXPECT_FALSE(Rig.Shown(Other)) << Other;
            }
        }
    }
}

TEST(ScoresWindow, TheTitleButtonShowsTheLocalTableOfTheCampaign) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig(900);
    ASSERT_TRUE(WriteWholeFile(TScoresRig::Path("HighScores.dat"),
                               Line("Clara", 1500, 0, -1) + Line("Anna", 300, 3, 5)));
    // A cached world table and a mode other than 0 are planted so that the handler's resetting of
    // both can be seen.
    OnlineScore->Tables[0][0] = Parse("<R/>");
    Rig.Form().HighScoreMode = 3;
    Rig.Run("WTitle_BHighScores_MouseUp");
    EXPECT_EQ(Rig.Top(), "WHighScores");
    EXPECT_TRUE(Rig.Shown("WHighScores_TFLocal"));
    EXPECT_TRUE(Rig.Shown("WHighScores_TFLocal_BSubmit")); // the profile's Submit is 0
    EXPECT_EQ(OnlineScore->Tables[0][0], nullptr);
    EXPECT_EQ(Rig.Form().HighScoreMode, 0);
    // The file's entry and the profile's total, in score order; filler from 3 on.
    EXPECT_EQ(Rig.Cell(0, 1), u" Clara");
    // Anna's 300 in the file belongs to mode 3, so her row in mode 0 can come only from the
    // profile's total of 900.
    EXPECT_EQ(Rig.Cell(1, 1), u" Anna");
    EXPECT_EQ(Rig.Cell(1, 2), u"900");
    EXPECT_EQ(Rig.Cell(2, 0), u"3");
    // Two real rows are still filled up to the grid's least count of 13.
    EXPECT_EQ(Rig.Grid().RowCount, 13);
}

// Clara's entry is in mode 0, so mode 3 has nothing to list although the file is not empty.
TEST(ScoresWindow, AnEmptyModeShowsThirteenFillerRowsAndNothingToClear) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig;
    ASSERT_TRUE(WriteWholeFile(TScoresRig::Path("HighScores.dat"), Line("Clara", 1500, 0, -1)));
    Rig.Form().FillHighScores(3, true);
    EXPECT_EQ(Rig.Grid().RowCount, 13);
    for (int32_t Row = 0; Row < 13; ++Row) {
        EXPECT_EQ(Rig.Cell(Row, 0), Utf8ToWide(std::to_string(Row + 1)));
        EXPECT_EQ(Rig.Cell(Row, 1), u"----------------------");
    }
    EXPECT_FALSE(Rig.Form().InterfaceEngine->GetObjectValue("WHighScores_BClear", "Enabled").AsBoolean());
    // The same file has an entry for mode 0, so the button must come back on and not stay as the
    // last fill left it.
    Rig.Form().FillHighScores(0, true);
    EXPECT_TRUE(Rig.Form().InterfaceEngine->GetObjectValue("WHighScores_BClear", "Enabled").AsBoolean());
}

TEST(ScoresWindow, ClearingModeTwoKeepsTheOtherModesAndHidesEveryProfile) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig(700);
    TScoresRig::AddProfile("Ben", 6, 400);
    // Adding Ben left him selected; Anna has to be the current player again before the handlers
    // run.
    PlayersHolder->SelectStateByName("Anna");
    ASSERT_TRUE(WriteWholeFile(TScoresRig::Path("HighScores.dat"),
                               Line("Clara", 1500, 0, -1) + Line("Anna", 800, 2, 5) + Line("Ben", 600, 2, 6) +
                                   Line("Dora", 90, 5, -1)));
    Rig.Form().FillHighScores(2, true);
    // The first press only opens the question; the entries go when its own button is pressed.
    Rig.Run("WHighScores_BClear_MouseUp");
    EXPECT_EQ(Rig.Top(), "WClearHighScores");
    Rig.Run("WClearHighScores_BOk_MouseUp");
    std::vector<std::string> Left;
    for (const THighScore& E : TScoresRig::FileEntries()) {
        Left.push_back(E.Name + "/" + std::to_string(E.Mode));
    }
    EXPECT_EQ(Left, (std::vector<std::string>{"Clara/0", "Dora/5"}));
    // Every profile leaves the tables, in the file and in the holder.
    const std::string Players = ReadWholeFile(TScoresRig::Path("Players.dat")).value_or("");
    EXPECT_EQ(Players.find("<ShowInHighScores>1"), std::string::npos) << Players;
    EXPECT_EQ(PlayersHolder->GetInteger("ShowInHighScores", -1), 0);
    // GetInteger reads the selected profile, so Ben has to be selected to check his flag as well.
    PlayersHolder->SelectStateByName("Ben");
    EXPECT_EQ(PlayersHolder->GetInteger("ShowInHighScores", -1), 0);
    Rig.Form().FillHighScores(0, true);
    // Clara's 1500 is still in row 0. Anna's 700 would have come next in row 1, so filler there
    // shows that her total is left out.
    EXPECT_EQ(Rig.Cell(1, 1), u"----------------------"); // no profile totals any more
}

TEST(ScoresWindow, ACachedTableIsShownWithoutAFetchAndNoPeriodMeansNoTable) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig;
    TScoreServer Server;
    Rig.UseServer(Server.Port());
    Rig.ShowGlobalPage();
    // The slot is mode 0 of this week, the period ticked just below. The server is listening, so a
    // needless fetch would show up in its request list.
    OnlineScore->Tables[0][1] =
        Parse("<R><Mode name=\"0\"><Player name=\"Mira\" score=\"50\" id=\"1\"/></Mode></R>");
    Rig.Set("WHighScores_TFGlobal_RBThisWeek", "Checked", "True");
    EXPECT_TRUE(Rig.Form().FillHighScores(0, true));
    EXPECT_EQ(OnlineScore->CurPeriod, 1);
    EXPECT_EQ(Rig.Cell(0, 1), u" Mira");
    EXPECT_TRUE(Server.Requests().empty());
    // With none of the four periods ticked there is no table to ask for: the load must return
    // false without sending a request.
    for (const char* Button : {"WHighScores_TFGlobal_RBLast24Hours", "WHighScores_TFGlobal_RBThisWeek",
                               "WHighScores_TFGlobal_RBThisMonth", "WHighScores_TFGlobal_RBAllTime"}) {
        Rig.Set(Button, "Checked", "False");
    }
    EXPECT_FALSE(Rig.Form().LoadGlobalHighScores(false, true, false));
    EXPECT_TRUE(Server.Requests().empty());
}

TEST(ScoresWindow, FindMeScrollsToThePlayersRowOfPlace750AndMarksItOnce) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig(40);
    // In the CurrentPlayer element the score attribute carries the place, here 750, and not the
    // points; the player's points are the 40 of the rig's total.
    std::string Reply = "<R><Mode name=\"0\"><CurrentPlayer score=\"750\" name=\"Anna &amp; Co\"/>";
    // The scores run from 10000 down to 9481, all above Anna's 40, so her own row is added after
    // the 520 others as row 520 and makes 521 rows.
    for (int K = 0; K < 520; ++K) {
        Reply += "<Player name=\"P" + std::to_string(K) + "\" score=\"" + std::to_string(10000 - K) + "\"/>";
    }
    OnlineScore->Tables[0][0] = Parse(Reply + "</Mode></R>");
    Rig.ShowGlobalPage();
    ASSERT_TRUE(Rig.Form().FillHighScores(0, true));
    Rig.Form().ShowPlace();
    EXPECT_EQ(
        Rig.Form().InterfaceEngine->GetObjectValue("WHighScores_TFGlobal_LPlaceCount", "Caption").AsString(),
        "750");
    EXPECT_TRUE(Rig.Shown("WHighScores_TFGlobal_BFindMe"));
    // Rows beyond the 500th show the place; the player's own row is last, by its score.
    EXPECT_EQ(Game->Player.HighScoreRow, 500);
    EXPECT_EQ(Rig.Cell(499, 0), u"500");
    EXPECT_EQ(Rig.Cell(500, 0), u"750");
    EXPECT_EQ(Rig.Cell(520, 1), u" Anna & Co");
    EXPECT_EQ(Rig.Grid().RowCount, 521);

    Rig.Run("WHighScores_TFGlobal_BFindMe_MouseUp");
    const int32_t Scrolled = Rig.Grid().Position;
    // The bound is loose on purpose of the check: it asks for a scroll near row 500, not for an
    // exact position.
    EXPECT_GT(Scrolled, 400);
    TZorSurfaceEngine& Surfaces = *Rig.Form().SurfaceEngine;
    const int32_t List = Surfaces.GetEffectListIndex("HighScores");
    EXPECT_GE(Surfaces.GetEffectIndexInList("efOnHighscore.xml", List), 0);
    // While the mark plays a second press does nothing.
    Rig.Grid().SetPosition(0);
    Rig.Run("WHighScores_TFGlobal_BFindMe_MouseUp");
    EXPECT_EQ(Rig.Grid().Position, 0);
    // A new fill takes the mark away.
    Rig.Form().FillHighScores(0, false);
    EXPECT_LT(Surfaces.GetEffectIndexInList("efOnHighscore.xml", List), 0);
}

TEST(ScoresWindow, ASubmitOfModeFourSendsOnlyThePlayersEntriesAndFilesTheReplyUnderTheDay) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig;
    TScoreServer Server;
    // The reply has a table for mode 4 alone, with Anna in second place, and Mira's name occurs
    // nowhere in the local file, so seeing her in the grid proves that the reply is on show.
    Server.SetScoreReply(
        "<R copy_number=\"9\"><Mode name=\"4\"><CurrentPlayer score=\"2\" name=\"Anna\"/>"
        "<Player name=\"Mira\" score=\"900\" id=\"1\"/><Player name=\"Anna\" score=\"500\" id=\"5\"/>"
        "</Mode></R>");
    Rig.UseServer(Server.Port());
    // The three entries separate the rules: Anna's in the chosen mode, another player's in the
    // same mode, and Anna's in a different mode.
    ASSERT_TRUE(WriteWholeFile(TScoresRig::Path("HighScores.dat"),
                               Line("Anna", 500, 4, 5) + Line("Ben", 450, 4, 6) + Line("Anna", 300, 0, 5)));
    Rig.Form().FillHighScores(4, true);
    Rig.Run("WHighScores_TFLocal_BSubmit_MouseUp");
    EXPECT_EQ(Rig.Top(), "WPlayerComments");
    EXPECT_EQ(Rig.Get<TZorEdit>("WPlayerComments_EYourName").GetCaption(), u"Anna");
    Rig.Get<TZorMemo>("WPlayerComments_Memo5").SetCaption(u"Great fun");
    Rig.Run("WPlayerComments_BOk_MouseUp");

    const std::vector<TScoreServer::TRequest> Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 1u);
    const std::string& Sent = Requests[0].Plain;
    EXPECT_NE(Sent.find("modes=\"8\""), std::string::npos) << Sent;
    EXPECT_NE(Sent.find("extracts=\"Day\""), std::string::npos);
    // The comment travels inside the name attribute, wrapped in small tags whose angle brackets
    // are escaped to keep the request well formed.
    EXPECT_NE(Sent.find("name=\"Anna&lt;small&gt;Great fun&lt;/small&gt;\" id=\"5\" score=\"500\""),
              std::string::npos)
        << Sent;
    EXPECT_EQ(Sent.find("Ben"), std::string::npos);
    // The reply lies in slot 0 of the day although mode 4 was submitted, and slot 4 stays empty.
    // The grid still shows it now, but a later fill of mode 4 finds nothing cached.
    EXPECT_NE(OnlineScore->Tables[0][0], nullptr);
    EXPECT_EQ(OnlineScore->Tables[4][0], nullptr);
    EXPECT_TRUE(Rig.Shown("WHighScores_TFGlobal"));
    EXPECT_FALSE(Rig.Shown("WHighScores_TFGlobal_BSubmit"));
    EXPECT_EQ(Rig.Cell(0, 1), u" Mira");

    // Anna's entries went and are marked; Ben's did not and stays unsubmitted.
    std::vector<std::string> Marks;
    for (const THighScore& E : TScoresRig::FileEntries()) {
        Marks.push_back(E.Name + "/" + std::to_string(E.Mode) + "/" + (E.Submit ? "1" : "0") + "/" +
                        E.Message);
    }
    // Anna's entry of mode 0 is marked as sent too, but the comment is stored only with the entry
    // of the mode it was written for.
    EXPECT_EQ(Marks, (std::vector<std::string>{"Anna/4/1/Great fun", "Ben/4/0/", "Anna/0/1/"}));

    // The day's table of mode 4 is asked for again.
    Rig.Form().FillHighScores(4, true);
    // The count goes from one to two because the day's slot of mode 4 was still empty.
    EXPECT_EQ(Server.Requests().size(), 2u);
}

TEST(ScoresWindow, AFailedSubmitLeavesTheEntriesUnsubmitted) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig;
    // Nothing listens on this port, so the exchange fails at the connection.
    Rig.UseServer(ClosedLocalPort());
    // The text is kept to compare the whole file afterwards: a failed submit may not change a
    // single byte of it.
    const std::string File = Line("Anna", 500, 0, 5);
    ASSERT_TRUE(WriteWholeFile(TScoresRig::Path("HighScores.dat"), File));
    Rig.Run("WHighScores_TFLocal_BSubmit_MouseUp");
    Rig.Run("WPlayerComments_BOk_MouseUp");
    EXPECT_EQ(ReadWholeFile(TScoresRig::Path("HighScores.dat")).value_or(""), File);
    EXPECT_TRUE(Rig.Shown("WHighScores_TFBadConnect"));
    EXPECT_EQ(Rig.Cell(0, 1), u"----------------------");
    EXPECT_EQ(PlayersHolder->GetInteger("Submit", -1), 0);
}

TEST(ScoresWindow, TheGamesEndListsTheTotalOnceFromTheFile) {
    SKIP_WITHOUT_WINDOWS();
    // The total is both in the profile and, after the handler, in the file; the test makes sure
    // that the two do not become two rows.
    TScoresRig Rig(20000);
    // The title reads the player back from the profile, caps and all.
    PlayersHolder->SetIntegerArray("Caps", {1, 2, 3, 4, 5, 6, 7, 8});
    Game->Player.Caps = {1, 2, 3, 4, 5, 6, 7, 8};
    Rig.Form().InterfaceEngine->ShowModal("WGameComplete");
    Rig.Type("WGameComplete_EName", u"Anna");
    Rig.Run("WGameComplete_BOK_MouseUp");
    EXPECT_EQ(Rig.Top(), "WHighScores");
    const std::vector<THighScore> File = TScoresRig::FileEntries();
    ASSERT_EQ(File.size(), 1u);
    EXPECT_EQ(File[0].Score, 20000);
    EXPECT_EQ(File[0].Id, 5);
    // The player has eight caps but a score entry keeps the first seven, so the 8 is dropped.
    EXPECT_EQ(File[0].Caps, (THighScoreCaps{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(PlayersHolder->GetInteger("WinGame", -1), 1);
    // With the profile's flag at 0 its total is no longer listed beside the file's entry, which is
    // why row 1 below is filler.
    EXPECT_EQ(PlayersHolder->GetInteger("ShowInHighScores", -1), 0);
    EXPECT_EQ(Rig.Cell(0, 2), u"20000");
    EXPECT_EQ(Rig.Cell(1, 1), u"----------------------");
}

// The name field is left as it is, so the handler has to put in a name of its own.
TEST(ScoresWindow, TheGamesEndWithoutANameEntersPlayer) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig(10);
    Rig.Run("WGameComplete_BOK_MouseUp");
    const std::vector<THighScore> File = TScoresRig::FileEntries();
    ASSERT_EQ(File.size(), 1u);
    EXPECT_EQ(File[0].Name, "Player");
}

TEST(NewsOnTheTitle, AClickInsideAnElementWithALinkOpensIt) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig;
    TZorGameEngine& F = Rig.Form();
    F.News = std::make_unique<TZorNews>(*F.SurfaceEngine, F.SaveFolder + "NEWs/");
    F.News->Items.resize(2);
    TNewsElement Plain;
    Plain.X = 10;
    Plain.Y = 10;
    Plain.Width = 50;
    Plain.Height = 50;
    // The linked elements are in the second news item, so the click has to be looked for beyond
    // the first.
    TNewsElement Linked;
    Linked.X = 100;
    Linked.Y = 200;
    Linked.Width = 300;
    Linked.Height = 40;
    Linked.U = "https://example.com/a";
    // The copy keeps the place across and the size, and covers y from 300 to 340; only its link
    // has another scheme.
    TNewsElement Local = Linked;
    Local.Y = 300;
    Local.U = "file:///etc/passwd";
    F.News->Items[0].Elements = {Plain};
    F.News->Items[1].Elements = {Linked, Local};
    std::vector<std::string> Opened;
    // Takes the place of the real opener, so no browser starts. The address is the second
    // argument, after the command.
    F.UrlOpener = [&](const std::vector<std::string>& Argv) {
        Opened.push_back(Argv.at(1));
        return true;
    };
    struct TCase {
        int32_t X, Y;
        bool Opens;
    };
    // Both edges belong to the element: x from 100 to 400 and y from 200 to 240, so 400,240 opens
    // and 401,220 does not. The click at 30,30 hits the element without a link, and 200,320 hits
    // the file link, which must not be opened.
    const TCase Cases[] = {{350, 220, true}, {400, 240, true}, {100, 200, true}, {401, 220, false},
                           {99, 220, false}, {30, 30, false},  {200, 320, false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
        Opened.clear();
        // The handler takes no arguments and reads the pointer from this global, so it is set
        // before the call.
        MousePos = {C.X, C.Y};
        F._MouseDown_Title();
        EXPECT_EQ(Opened,
                  C.Opens ? std::vector<std::string>{"https://example.com/a"} : std::vector<std::string>{});
    }
}

TEST(NewsOnTheTitle, LabelsTakeTheWiderOfPictureAndCaption) {
    SKIP_WITHOUT_WINDOWS();
    TScoresRig Rig;
    TZorGameEngine& F = Rig.Form();
    F.FontEngine->LoadFromFile(TGameHarness::ProgramFolder() + "../GameFolder/Data/Fonts/AvantGarde_18.xml");
    F.SurfaceEngine->CreateSurface("narrow.png", 20, 10, "", 0, true, 255);
    F.SurfaceEngine->CreateSurface("wide.png", 600, 10, "", 0, true, 255);
    F.News = std::make_unique<TZorNews>(*F.SurfaceEngine, F.SaveFolder + "NEWs/");
    F.News->Items.resize(1);
    TNewsElement Narrow;
    Narrow.Picture = Narrow.MouseOverPicture = "narrow.png";
    Narrow.PictureWidth = 20;
    Narrow.PictureHeight = 10;
    Narrow.Text = u"A caption wider than its picture";
    Narrow.Alignment = 2;
    // The copy has the same caption, so the picture's width, 20 against 600, is what decides
    // between the two labels.
    TNewsElement Wide = Narrow;
    Wide.Picture = Wide.MouseOverPicture = "wide.png";
    Wide.PictureWidth = 600;
    F.News->Items[0].Elements = {Narrow, Wide};
    F.CreateLabelForNews();
    // Labels are named after the item and the element, both from 0: New0_1 is the second element
    // of the first item.
    const auto& First = Rig.Get<TZorLabel>("New0_0");
    const auto& Second = Rig.Get<TZorLabel>("New0_1");
    // The picture is 20 by 10, so a width above 100 and a height of 18 or more can come only from
    // the caption. The second label is exactly as wide as its picture.
    EXPECT_GT(First.Width, 100);
    EXPECT_GE(First.Height, 18);
    EXPECT_EQ(Second.Width, 600);
    // Alignment 2 of a news element becomes right alignment on the label.
    EXPECT_EQ(First.Alignment, TTextAlignment::taRight);
    EXPECT_TRUE(First.Visible);
    EXPECT_EQ(First.Parent, Rig.Form().InterfaceEngine->GetObjectByName("WTitle"));
    // Loading the cache again takes the labels away with the news they showed.
    ASSERT_TRUE(ForceFolders(F.SaveFolder + "NEWs"));
    // The folder holds no news, so the list ends up empty. First and Second refer to labels that
    // this call removes and must not be read after it.
    F.LoadNEWs(F.SaveFolder + "NEWs");
    EXPECT_EQ(F.InterfaceEngine->GetObjectIndexByName("New0_0"), -1);
    EXPECT_TRUE(F.News->Items.empty());
}

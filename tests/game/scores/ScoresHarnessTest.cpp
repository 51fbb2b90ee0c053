/*
 * Plays the game through TGameHarness by clicks and keys, then checks controls, grid cells, saved
 * files and the requests a TScoreServer received. The tests reach the title by ToTheTitle, which
 * names the player Anna, the name WorldTable puts third. The news test sets its server through
 * TServerSetting before the game starts, because the news is asked for at the start; the world
 * table tests change OnlineScore once the title is up. A click is followed by some frames before
 * its effect is checked.
 */
#include "game/GameHarness.h"
#include "game/ScoreServerSupport.h"

#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/RegistryStore.h"
#include "platform/vcl/Streams.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The title's news and the high-score window on the sample data, against the score
// server in the test process: what the player sees and what goes over the wire.

namespace {

// Empty when no modal window is open, so a comparison with a window's name then fails.
std::string TopName(const TGameHarness& H) {
    const TZorForm* Top = H.Windows().GetTopModal();
    return Top ? Top->Name() : std::string();
}

// Waits at most 600 frames, 12 seconds of play at 20 ms a frame, for the window to come on top.
// The 40 frames after that run in either case, and the answer is the one from before them.
bool WaitFor(TGameHarness& H, const std::string& Window) {
    const bool Shown = H.RunUntil([&] { return TopName(H) == Window; }, 600);
    H.RunFrames(40);
    return Shown;
}

// False for a hidden control, and also when the lookup gives null or an object that is not a
// TZorInterfaceObject.
bool Visible(const TGameHarness& H, const std::string& Name) {
    const auto* Control = dynamic_cast<const TZorInterfaceObject*>(H.Windows().GetObjectByName(Name));
    return Control && Control->Visible;
}

// The game talks to Server from its start on; the setting goes back to offline after.
class TServerSetting {
public:
    // Declare it after the server and before the harness. Locals are destroyed in reverse order,
    // so the game goes first, then the setting, then the server whose address it named.
    explicit TServerSetting(const TScoreServer& Server) {
        ::setenv("ZOR_SCORES_SERVER", Server.Address().c_str(), 1);
        ReloadZorSettingsForTests();
    }
    ~TServerSetting() {
        ::unsetenv("ZOR_SCORES_SERVER");
        ReloadZorSettingsForTests();
    }
};

// The hexadecimal text of a picture file of the data folder, as a news element carries it.
std::string PictureHex(const std::string& File) {
    TMemoryStream Bytes;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so compiles only
    // in a function returning void.
    EXPECT_TRUE(
        Bytes.LoadFromFile(TGameHarness::ProgramFolder() + "../GameFolder/Data/Pictures/Interface/" + File));
    TZorXMLTag Tag;
    Tag.LoadValueFromStream(&Bytes);
    return Tag.Value;
}

// Starts the game and names the first player at the name window; ends on the title.
void ToTheTitle(TGameHarness& H) {
    // Loading gets up to 2000 frames to begin, then the name window has WaitFor's own limit.
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    ASSERT_TRUE(WaitFor(H, "WYourName"));
    H.ClickControl("WYourName_EYourName");
    // The click on the edit field is handled in these frames, before the first letter comes.
    H.RunFrames(3);
    H.Type("Anna");
    H.RunFrames(5);
    ASSERT_TRUE(H.ClickControl("WYourName_BOk"));
    ASSERT_TRUE(WaitFor(H, "WTitle"));
}

// Five entries of the campaign, one with a comment of two lines, and one of shop 2.
const char* const kLocalTable =
    "<High name=\"Clara\" Message=\"\" score=\"15200\" Ultimate=\"0\" Caps=\"0 0 0 0 0 0 0 \" Id=\"-1\" "
    "Submit=\"0\" />\r\n"
    "<High name=\"Anna\" Message=\"My first week in the boutique!&#13;&#10;Next time more hats.\" "
    "score=\"12050\" Ultimate=\"0\" Caps=\"1 0 2 0 0 0 0 \" Id=\"0\" Submit=\"0\" />\r\n"
    "<High name=\"Dora\" Message=\"\" score=\"9800\" Ultimate=\"0\" Caps=\"\" Id=\"-1\" Submit=\"0\" />\r\n"
    "<High name=\"Emil\" Message=\"\" score=\"7310\" Ultimate=\"0\" Caps=\"\" Id=\"-1\" Submit=\"0\" />\r\n"
    "<High name=\"Frida\" Message=\"\" score=\"4020\" Ultimate=\"0\" Caps=\"\" Id=\"-1\" Submit=\"0\" />\r\n"
    "<High name=\"Anna\" Message=\"\" score=\"3100\" Ultimate=\"2\" Caps=\"\" Id=\"0\" Submit=\"0\" />\r\n";

// A world table of the campaign for the day: fifteen players, Anna third.
std::string WorldTable() {
    const char* const Names[] = {"Mira", "Jonas", "Anna", "Theo", "Lina", "Paul",  "Greta", "Oskar",
                                 "Ida",  "Felix", "Mats", "Rosa", "Ben",  "Luise", "Hanna"};
    // The score of CurrentPlayer is her place in the table, not her points: the 3 here is what
    // LPlaceCount must show.
    std::string Xml = "<HighestScores copy_number=\"42\"><Mode name=\"0\">"
                      "<CurrentPlayer score=\"3\" name=\"Anna\"/>";
    // Scores fall by 2750 a player: Mira 48000, Jonas 45250, Anna 42500, down to Hanna with 9500.
    // The ids are the scores modulo 97, which differ for all fifteen: 82 for Mira, 48 for Jonas.
    int Score = 48000;
    for (const char* Name : Names) {
        std::string Shown = Name;
        // A player's comment travels inside the name attribute as an escaped small element. The
        // grid shows it on a row of its own, which moves the players after Jonas down by one.
        if (Shown == "Jonas") {
            Shown += "&lt;small&gt;Hats all day long&lt;/small&gt;";
        }
        Xml += "<Player name=\"" + Shown + "\" score=\"" + std::to_string(Score) + "\" id=\"" +
               std::to_string(Score % 97) + "\"/>";
        Score -= 2750;
    }
    return Xml + "</Mode></HighestScores>";
}

} // namespace

TEST(ScoresOnTheData, TheTitleShowsTheServersNewsAndAClickOpensItsLink) {
    SKIP_WITHOUT_DATA();
    TScoreServer Server;
    // One item with two elements: a plate with its picture as hexadecimal text and a link, and a
    // plain text with neither.
    Server.SetNewsReply(
        "<News><Item I=\"7\">"
        "<E N=\"news_plate.png\" P=\"540,92\" S=\"10,10\" T=\"New: the hat shop opens!\" "
        "F=\"AvantGarde_18\" A=\"taCenter\" L=\"tlCenter\" C=\"$10364F\" C2=\"$1A4BA0\" C3=\"$60C0FF\" "
        "CP=\"90\" U=\"https://example.com/hats\">" +
        PictureHex("ModePlate.png") +
        "</E>"
        "<E N=\"\" P=\"16,86\" S=\"0,0\" T=\"Tips on the shop's pages\" F=\"AvantGarde_18\" "
        "A=\"taLeft\" L=\"tlTop\" C=\"$6B3A14\" C2=\"$1A4BA0\" C3=\"0\" CP=\"0\" U=\"\"/>"
        "</Item></News>");
    // Must stand before H starts the game, or the request at the start would not go to this
    // server.
    const TServerSetting Setting(Server);
    TGameHarness H;
    ToTheTitle(H);

    // One news request at the start, listing no items held.
    const std::vector<TScoreServer::TRequest> Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Path, "/scores/news.php");
    EXPECT_NE(Requests[0].Plain.find("n=\"\""), std::string::npos) << Requests[0].Plain;

    ASSERT_NE(H.Form().News, nullptr);
    // The two elements belong to one item, so Items holds one entry, while each element has its
    // own control, New0_0 and New0_1.
    ASSERT_EQ(H.Form().News->Items.size(), 1u);
    EXPECT_TRUE(Visible(H, "New0_0"));
    EXPECT_TRUE(Visible(H, "New0_1"));
    // The item's file takes its number from I="7"; the picture keeps the name its element gave it.
    EXPECT_TRUE(FileExists(H.SaveFolder() + "NEWs/new7.xml"));
    EXPECT_TRUE(FileExists(H.SaveFolder() + "NEWs/news_plate.png"));
    EXPECT_GE(H.Form().SurfaceEngine->GetSurfaceIndex("MouseOvernews_plate.png"), 0);
    EXPECT_TRUE(H.SaveFrame("NewsTitle"));

    // A click on the plate hands its link to the opener; one on the plain text opens nothing.
    std::vector<std::vector<std::string>> Opened;
    // Stands in for the real opener, so the test starts no browser and can look at the command
    // line it would have got.
    H.Form().UrlOpener = [&](const std::vector<std::string>& Argv) {
        Opened.push_back(Argv);
        return true;
    };
    // The plate was placed at 540,92, so this click falls 120 to the right of its corner and 18
    // below. The later one at 40,94 falls 24 right of and 8 below the text's 16,86.
    H.Click(660, 110);
    H.RunFrames(5);
    H.Click(40, 94);
    H.RunFrames(5);
    // Checked after both clicks: a count of one shows that the plain text added nothing, and makes
    // Opened[0] valid below.
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], (std::vector<std::string>{"xdg-open", "https://example.com/hats"}));
}

TEST(ScoresOnTheData, TheLocalTableOfTheCampaign) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToTheTitle(H);
    // Written before the window is opened, so that the entries are there when the table is shown.
    ASSERT_TRUE(WriteWholeFile(H.SaveFolder() + "HighScores.dat", kLocalTable));
    ASSERT_TRUE(H.ClickControl("WTitle_BHighScores"));
    ASSERT_TRUE(WaitFor(H, "WHighScores"));
    EXPECT_TRUE(Visible(H, "WHighScores_TFLocal"));
    EXPECT_TRUE(Visible(H, "WHighScores_TFStandartMode"));
    const TZorGridPlus* Grid = H.GameObject().HighScoresGrid;
    ASSERT_NE(Grid, nullptr);
    // Five entries, the two comment lines, and filler rows 6 to 11.
    EXPECT_EQ(Grid->RowCount, 13);
    // Cells are counted row by row, three to a row, so 3 * 2 + 1 is row 2, column 1. Clara has row
    // 0, Anna row 1 and her comment rows 2 and 3. The last row, 12, shows place 11, because the
    // two comment rows take no number.
    EXPECT_EQ(Grid->CellText(3 * 2 + 1), u" My first week in the boutique!");
    EXPECT_EQ(Grid->CellText(3 * 12), u"11");
    EXPECT_TRUE(H.Windows().GetObjectValue("WHighScores_BClear", "Enabled").AsBoolean());
    EXPECT_TRUE(H.SaveFrame("HighScoresLocal"));

    // The right arrow shows shop 1, empty: filler rows only and nothing to clear.
    ASSERT_TRUE(H.ClickControl("WHighScores_BRight"));
    H.RunFrames(5);
    EXPECT_EQ(H.Form().HighScoreMode, 1);
    EXPECT_TRUE(Visible(H, "WHighScores_TFUltimate1"));
    EXPECT_FALSE(Visible(H, "WHighScores_TFStandartMode"));
    EXPECT_FALSE(H.Windows().GetObjectValue("WHighScores_BClear", "Enabled").AsBoolean());

    ASSERT_TRUE(H.ClickControl("WHighScores_BOk"));
    EXPECT_TRUE(WaitFor(H, "WTitle"));
}

TEST(ScoresOnTheData, TheWorldTableOfTheDayWithThePlayersPlace) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToTheTitle(H);
    TScoreServer Server;
    Server.SetScoreReply(WorldTable());
    // No TServerSetting here: the server is set after the title is reached, so no news request is
    // among those counted below.
    OnlineScore->Server.Host = "127.0.0.1";
    OnlineScore->Server.Port = Server.Port();

    // The connecting page is on the screen before the request goes out.
    bool ConnectingShownFirst = false;
    H.OnPresent = [&](const TGameHarness& G) {
        // Looked at on each present, because by the time RunFrames returns the reply is in and the
        // connecting page has given way to the table.
        if (Visible(G, "WHighScores_TFTryConnect") && Server.Requests().empty()) {
            ConnectingShownFirst = true;
        }
    };
    ASSERT_TRUE(H.ClickControl("WTitle_BHighScores"));
    ASSERT_TRUE(WaitFor(H, "WHighScores"));
    ASSERT_TRUE(H.ClickControl("WHighScores_TFLocal_BViewGlobal"));
    H.RunFrames(20);
    EXPECT_TRUE(ConnectingShownFirst);
    // The callback refers to Server and ConnectingShownFirst, which are declared after H and so
    // are destroyed before it; it is taken off once its work is done.
    H.OnPresent = nullptr;

    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_NE(Server.Requests()[0].Plain.find("extracts=\"Day\""), std::string::npos);
    EXPECT_TRUE(Visible(H, "WHighScores_TFGlobal"));
    EXPECT_TRUE(Visible(H, "WHighScores_TFGlobal_LPlace"));
    EXPECT_EQ(H.Windows().GetObjectValue("WHighScores_TFGlobal_LPlaceCount", "Caption").AsString(), "3");
    // From copy_number in the root element of the reply.
    EXPECT_EQ(OnlineScore->CopyNumber, 42);
    EXPECT_EQ(H.GameObject().Player.HighScoreRow, 3); // Jonas's comment takes a row
    const TZorGridPlus* Grid = H.GameObject().HighScoresGrid;
    ASSERT_NE(Grid, nullptr);
    // Mira has row 0 and Jonas row 1, whose name is cell 3 * 1 + 1 = 4. His comment fills row 2,
    // which puts Anna, third by place, on row 3.
    EXPECT_EQ(Grid->CellText(4), u" Jonas");
    EXPECT_EQ(Grid->CellText(3 * 2 + 1), u" Hats all day long");
    EXPECT_TRUE(H.SaveFrame("HighScoresGlobal"));

    // The week is fetched once, however often it is chosen.
    ASSERT_TRUE(H.ClickControl("WHighScores_TFGlobal_RBThisWeek"));
    H.RunFrames(5);
    ASSERT_TRUE(H.ClickControl("WHighScores_TFGlobal_RBThisWeek"));
    H.RunFrames(5);
    // One request for the day and one for the week; the second click on the week added none.
    ASSERT_EQ(Server.Requests().size(), 2u);
    EXPECT_NE(Server.Requests()[1].Plain.find("extracts=\"Week\""), std::string::npos);

    // Back to the local table, the cache is gone: the next world view asks again.
    ASSERT_TRUE(H.ClickControl("WHighScores_TFGlobal_BViewLocal"));
    H.RunFrames(5);
    EXPECT_TRUE(Visible(H, "WHighScores_TFLocal"));
    // Every slot of every mode must be empty, not just the day and week that were fetched.
    for (const auto& Mode : OnlineScore->Tables) {
        for (const auto& Slot : Mode) {
            EXPECT_EQ(Slot, nullptr);
        }
    }
    ASSERT_TRUE(H.ClickControl("WHighScores_TFLocal_BViewGlobal"));
    H.RunFrames(5);
    // Day, week, and the new request that the emptied cache makes necessary.
    EXPECT_EQ(Server.Requests().size(), 3u);
}

TEST(ScoresOnTheData, AServerThatCannotBeReachedShowsTheFailurePage) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToTheTitle(H);
    ASSERT_TRUE(WriteWholeFile(H.SaveFolder() + "HighScores.dat", kLocalTable));
    OnlineScore->Server.Host = "127.0.0.1";
    // A port of this machine where nothing listens, so the connection fails without any outside
    // network.
    OnlineScore->Server.Port = ClosedLocalPort();
    OnlineScore->SendLimitMs = 300;
    ASSERT_TRUE(H.ClickControl("WTitle_BHighScores"));
    ASSERT_TRUE(WaitFor(H, "WHighScores"));
    ASSERT_TRUE(H.ClickControl("WHighScores_TFLocal_BViewGlobal"));
    H.RunFrames(20);
    EXPECT_TRUE(Visible(H, "WHighScores_TFBadConnect"));
    EXPECT_FALSE(Visible(H, "WHighScores_TFGlobal_BFindMe"));
    // Row 0, column 1 holds filler dashes, although the local table has entries: the failure page
    // does not leave them standing in the grid.
    EXPECT_EQ(H.GameObject().HighScoresGrid->CellText(1), u"----------------------");
    EXPECT_TRUE(H.SaveFrame("HighScoresBadConnect"));
    // Neither file changed.
    EXPECT_EQ(ReadWholeFile(H.SaveFolder() + "HighScores.dat").value_or(""), kLocalTable);

    ASSERT_TRUE(H.ClickControl("WHighScores_TFBadConnect_BViewLocal"));
    H.RunFrames(5);
    EXPECT_TRUE(Visible(H, "WHighScores_TFLocal"));
    // The same cell as above now holds the first local entry again, so the way back refills the
    // grid.
    EXPECT_EQ(H.GameObject().HighScoresGrid->CellText(1), u" Clara");
}

TEST(ScoresOnTheData, TheWorldPageInGerman) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    // Written after the harness is made but before ToTheTitle starts the game, so the language is
    // in place at the start. The added '\0' puts the terminating zero into the data, as registry
    // strings carry it: four bytes for DEU.
    RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora", "LangStr",
                       {RegSz, std::string("DEU") + '\0'});
    ToTheTitle(H);
    TScoreServer Server;
    Server.SetScoreReply(WorldTable());
    OnlineScore->Server.Host = "127.0.0.1";
    OnlineScore->Server.Port = Server.Port();
    ASSERT_TRUE(H.ClickControl("WTitle_BHighScores"));
    ASSERT_TRUE(WaitFor(H, "WHighScores"));
    EXPECT_EQ(H.Windows().GetObjectValue("WHighScores_LTitle", "Caption").AsString(), "Bestenliste");
    ASSERT_TRUE(H.ClickControl("WHighScores_TFLocal_BViewGlobal"));
    H.RunFrames(20);
    // A caption of the world page, besides the window's title above, so both the window and the
    // page reached from it are checked for German text.
    EXPECT_EQ(H.Windows().GetObjectValue("WHighScores_TFGlobal_RBThisWeek", "Caption").AsString(),
              "Diese Woche");
    EXPECT_TRUE(H.SaveFrame("HighScoresGlobalDEU"));
}

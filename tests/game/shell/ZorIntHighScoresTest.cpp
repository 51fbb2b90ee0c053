/*
 * Tests the score exchange from its smallest parts up: scrambling and markup removal, then the
 * documents built and decoded, then whole exchanges over HTTP with a local server, and last the
 * settings from the environment. FormXMLTabl writes the request into Data, and the reply is in
 * Data when DecodeXMLData files it under the mode and period of that request. Tests that read a
 * real reply call Connection, StopThread and DecodeXMLData in this order. TExchangeTest builds on
 * TOnlineScoreTest, adding the server's address and a client that records each attempt.
 */
#include "game/shell/ZorIntHighScores.h"

#include "engine/core/ZorParser.h"
#include "game/ScoreServerSupport.h"
#include "game/shell/ZorIntHighScoresSupport.h"
#include "game/shell/ZorSettings.h"
#include "platform/http/HttpClient.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The steady clock cannot be set back, so differences between two calls are true durations. A
// single value means nothing by itself.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Each byte is combined by XOR with a key that starts at 90 and grows by one per byte, then
// written as two hex digits. For "AB" that is 41^5A = 1B and 42^5B = 19.
TEST(WireScrambler, ScramblesAsTheServerDoes) {
    struct TCase {
        const char* Name;
        std::string Plain;
        std::string Wire;
    };
    const TCase Cases[] = {
        {"empty", "", ""},
        {"two bytes, key rolling up", "AB", "1B19"},
        {"upper-case digits", std::string(1, '\xff'), "A5"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(ScrambleWire(C.Plain, 90), C.Wire);
        EXPECT_EQ(UnscrambleWire(C.Wire, 90), C.Plain);
    }
    std::string All;
    // 37 is odd, so K * 37 runs through all 256 byte values before it repeats. 600 bytes also take
    // the key past its wrap twice.
    for (int K = 0; K < 600; ++K) {
        All += static_cast<char>((K * 37) & 255);
    }
    const std::string Wire = ScrambleWire(All, 90);
    EXPECT_EQ(Wire.size(), All.size() * 2);
    EXPECT_EQ(Wire.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(UnscrambleWire(Wire, 90), All);
    // The test server has its own scrambler. Both must agree, or the exchange tests below would
    // compare garbage.
    EXPECT_EQ(TScoreServer::Scramble(All, 90), Wire);
    // The key wraps after 256 bytes: byte 257 uses the key of the first byte again.
    const std::string Zeros = ScrambleWire(std::string(257, '\0'), 90);
    // Scrambled zero bytes show the key itself. Offset 512 is the byte with index 256, where the
    // key is 90 again; offset 510 is the one before, with key 89.
    EXPECT_EQ(Zeros.substr(512, 2), Zeros.substr(0, 2));
    EXPECT_NE(Zeros.substr(510, 2), Zeros.substr(0, 2));
}

TEST(WireScrambler, UnscramblingToleratesOddAndForeignDigits) {
    EXPECT_EQ(UnscrambleWire("1B1", 90), "A");                         // a last unpaired character is ignored
    EXPECT_EQ(UnscrambleWire("1b19", 90), "AB");                       // lower case reads too
    EXPECT_EQ(UnscrambleWire("G0", 90), std::string(1, char(0 ^ 90))); // a foreign digit reads as 0
    EXPECT_EQ(UnscrambleWire("1G", 90), std::string(1, char(0x10 ^ 90)));
}

// A run needs its "<" before the first ">". In "x>y<z>" the first ">" comes too early, so the text
// stays whole, and "a<b" has no close at all.
TEST(RemoveMarkup, DropsEachRunFromTheFirstOpenToTheFirstClose) {
    struct TCase {
        const char* Text;
        const char* Result;
    };
    const TCase Cases[] = {
        {"a<b>c", "ac"}, {"x>y<z>", "x>y<z>"}, {"<a><b>", ""}, {"plain", "plain"}, {"a<b", "a<b"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(RemoveMarkup(C.Text), C.Result) << C.Text;
    }
}

class TOnlineScoreTest : public ::testing::Test {
protected:
    // Online keeps working with Host, so Host is declared before it and outlives it. With the
    // server's host empty no address is set; the start key 90 is the one the expected wire texts
    // are worked out with.
    TOnlineScoreTest() : Online(Host) {
        Online.Server.Host.clear();
        Online.Server.WireStart = 90;
    }
    TLogCapture Log;
    TFakeScoreHost Host;
    TOnlineScoreEx Online;
};

// News requests carry neither modes nor a period. The 3 in b="3" and in the birthmark is the
// host's Version option, and CopyNumber takes the default -1 of Copy_n.
TEST_F(TOnlineScoreTest, NewsRequestsListTheItemsHeld) {
    Online.News = true;
    Online.FormXMLTabl({}, "");
    EXPECT_EQ(Online.Data, "<Q G=\"Zelmora\" L=\"ENU\" r=\"1\" p=\"PC\" b=\"3\" k=\"VR\" n=\"\" />\r\n");
    EXPECT_EQ(Online.Birthmark, "Real Eng 3");
    EXPECT_EQ(Online.CopyNumber, -1);
    // Held numbers are joined with a blank, and an empty language code is sent as "ENG".
    Host.Held = {3, 7};
    Host.Language = "";
    Online.FormXMLTabl({}, "");
    EXPECT_EQ(Online.Data, "<Q G=\"Zelmora\" L=\"ENG\" r=\"1\" p=\"PC\" b=\"3\" k=\"VR\" n=\"3 7\" />\r\n");
}

// SendPlayers is not set here, so Anna's unsubmitted entry stays out and the Mode tag has no
// length attribute. The table slot is filled all the same, before any reply exists.
TEST_F(TOnlineScoreTest, ScoreRequestForOneModeWithoutPlayers) {
    Host.AddPlayer("Anna", 5);
    Host.Name = "Anna";
    Host.Id = 5;
    AddHighScore("Anna", "", 100, 0, {}, 5, Host.Table, 0);
    Host.OptionsHolder.SetInteger("Copy_n", 42, -1);
    Online.FormXMLTabl({0}, "Day");
    EXPECT_EQ(Online.Data,
              "<HighestScores application=\"Zelmora\" sender_name=\"\" sender_id=\"5\" modes=\"1\" "
              "extracts=\"Day\" birthmark=\"Real Eng 3\" copy_number=\"42\" betta_mark=\"0\">\r\n"
              "\t<Mode name=\"0\" />\r\n"
              "</HighestScores>\r\n");
    EXPECT_NE(Online.Tables[0][0], nullptr);
}

TEST_F(TOnlineScoreTest, ScoreRequestForAllModesCarriesThePlayersUnsubmittedEntries) {
    Host.AddPlayer("Anna", 5);
    Host.AddPlayer("Bert", 6);
    // AddPlayer leaves the newest profile selected, so after Bert the sender has to be selected
    // again.
    Host.PlayersHolder.SelectStateByName("Anna");
    Host.Name = "Anna";
    Host.Id = 5;
    Host.Mode = 0;
    // The markup in both typed texts is removed before use: "Ann<b>a" is sent as "Anna" and the
    // comment as "Hi there". The <small> pair around the comment is added afterwards and therefore
    // survives, escaped as an attribute value.
    Host.Submit = "Ann<b>a";
    Host.Comment = "Hi <i>there</i>";
    AddHighScore("Anna", "", 100, 0, {}, 5, Host.Table, 0);          // typed name and comment
    AddHighScore("Anna", "old & good", 50, 2, {}, 5, Host.Table, 0); // its own message
    AddHighScore("Anna", "", 40, 0, {}, 5, Host.Table, 1);           // submitted already
    AddHighScore("Bert", "", 30, 0, {}, 6, Host.Table, 0);           // another player's
    AddHighScore("Gone", "", 20, 2, {}, 5, Host.Table, 0);           // a name without a profile
    Online.SendPlayers = true;
    Online.FormXMLTabl({0, 1, 2, 3, 4, 5, 6, 7}, "Week");
    // Of the five entries three are sent: 100 in mode 0, 50 and 20 in mode 2. The 40 is marked as
    // submitted and the 30 has Bert's id. "Gone" goes out with id -1, although its entry was
    // stored with 5, because no profile has that name. Modes without entries are still listed,
    // with length 0.
    EXPECT_EQ(
        Online.Data,
        "<HighestScores application=\"Zelmora\" sender_name=\"Anna&lt;small&gt;Hi there&lt;/small&gt;\" "
        "sender_id=\"5\" modes=\"8\" extracts=\"Week\" birthmark=\"Real Eng 3\" copy_number=\"-1\" "
        "betta_mark=\"0\">\r\n"
        "\t<Mode name=\"0\" length=\"1\">\r\n"
        "\t\t<Player name=\"Anna&lt;small&gt;Hi there&lt;/small&gt;\" id=\"5\" score=\"100\" />\r\n"
        "\t</Mode>\r\n"
        "\t<Mode name=\"1\" length=\"0\" />\r\n"
        "\t<Mode name=\"2\" length=\"2\">\r\n"
        "\t\t<Player name=\"Anna&lt;small&gt;old &amp; good&lt;/small&gt;\" id=\"5\" score=\"50\" />\r\n"
        "\t\t<Player name=\"Gone\" id=\"-1\" score=\"20\" />\r\n"
        "\t</Mode>\r\n"
        "\t<Mode name=\"3\" length=\"0\" />\r\n"
        "\t<Mode name=\"4\" length=\"0\" />\r\n"
        "\t<Mode name=\"5\" length=\"0\" />\r\n"
        "\t<Mode name=\"6\" length=\"0\" />\r\n"
        "\t<Mode name=\"7\" length=\"0\" />\r\n"
        "</HighestScores>\r\n");
    // Filed under mode 0 of the period until the reply replaces it.
    EXPECT_EQ(Online.CurMode, 0);
    // The second index of Tables is the period: Day is 0, Week 1, Month 2.
    EXPECT_EQ(Online.CurPeriod, 1);
    ASSERT_NE(Online.Tables[0][1], nullptr);
}

TEST_F(TOnlineScoreTest, ACommentKeepsTheTextBeforeItsEndWithin247Characters) {
    Host.Id = 5;
    Host.Name = "Someone";
    // 233 characters of name and 7 of "<small>" make 240, which leaves 7 for the comment:
    // "0123456" is kept and "789" is cut. The closing "</small>" is added after the cut and does
    // not count.
    const std::string Name(233, 'n'); // with "<small>" 240 characters
    AddHighScore(Name, "0123456789", 10, 0, {}, 5, Host.Table, 0);
    AddHighScore("Caf\xe9", "\xe9t\xe9", 9, 0, {}, 5, Host.Table, 0);
    Online.SendPlayers = true;
    Online.FormXMLTabl({0}, "All");
    TZorParser Sent;
    TMemoryStream Stream(Online.Data);
    Sent.LoadFromStream(Stream);
    const TZorXMLTag* Mode = Sent.GetTag(0)->FindTag("Mode");
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(Mode->GetTag(0)->FindAttribute("name")->Value, Name + "<small>0123456</small>");
    // Byte E9 is sent as the numeric reference &#233;. Parsing the document turns &lt; back into
    // "<" but leaves this reference as text, so it is expected here literally.
    EXPECT_EQ(Mode->GetTag(1)->FindAttribute("name")->Value, "Caf&#233;<small>&#233;t&#233;</small>");
}

TEST_F(TOnlineScoreTest, AScoreReplyFillsItsSlotAndKeepsTheCopyNumber) {
    Host.OptionsHolder.SetInteger("Copy_n", 7, -1);
    // This call sets the slot for the reply, mode 3 and period 2. It also writes the request into
    // Data, so the reply has to be put there afterwards.
    Online.FormXMLTabl({3}, "Month");
    Online.Received = true;
    Online.Data = "<R><Mode name=\"3\"><Player name=\"A\" score=\"5\" id=\"1\" /></Mode></R>";
    Online.DecodeXMLData();
    ASSERT_NE(Online.Tables[3][2], nullptr);
    EXPECT_EQ(Online.Tables[3][2]->GetTag(0)->Name, "R");
    EXPECT_EQ(Online.CopyNumber, 7);
    EXPECT_EQ(Host.OptionsSaved, 1); // saved without a copy number in the reply too
    EXPECT_EQ(Host.OptionsHolder.GetInteger("Copy_n", -1), 7);

    // No new request is formed, so this reply goes to the same slot, [3][2]. Its copy_number
    // replaces the 7 both in CopyNumber and in the options.
    Online.Data = "<R copy_number=\"99\" />";
    Online.DecodeXMLData();
    EXPECT_EQ(Online.CopyNumber, 99);
    EXPECT_EQ(Host.OptionsHolder.GetInteger("Copy_n", -1), 99);
    EXPECT_EQ(Host.OptionsSaved, 2);

    // Nothing received leaves the slot empty and the options alone.
    Online.Received = false;
    Online.Data.clear();
    Online.DecodeXMLData();
    EXPECT_EQ(Online.Tables[3][2], nullptr);
    EXPECT_EQ(Host.OptionsSaved, 2);

    // A reply that is not XML reaches the caller.
    Online.Received = true;
    Online.Data = "\x01\x02";
    EXPECT_ANY_THROW(Online.DecodeXMLData());
}

TEST_F(TOnlineScoreTest, DebugModeDumpsTheDocumentsIntoTheSaveFolder) {
    Host.Debug = true;
    // File names are appended to the folder as it stands, so the folder has to end with a
    // separator.
    Host.Folder = Log.Path();
    Online.FormXMLTabl({0}, "Day");
    EXPECT_TRUE(FileExists(Log.Path() + "online_score_send_0_Day.xml"));
    Online.News = true;
    Online.FormXMLTabl({}, "");
    EXPECT_TRUE(FileExists(Log.Path() + "SendNEWs.xml"));
    // A dump that cannot be written is logged and nothing more: the request in Data is still
    // complete, so debugging cannot stop an exchange.
    Host.Folder = Log.Path() + "missing/folder/";
    Online.FormXMLTabl({}, "");
    EXPECT_TRUE(Log.Contains("TOnlineScoreEx.FormXMLTabl"));
    EXPECT_FALSE(Online.Data.empty());
}

// ---- The exchange against the test server -------------------------------------------

// Forwards to the real client and notes when each attempt began.
class TCountingClient : public IHttpClient {
public:
    THttpResult Post(const THttpRequest& Request) override {
        // Noted before the request is forwarded, so attempts that fail count too. Starts and Lefts
        // get one value each per attempt and share their index.
        Starts.push_back(NowMs());
        Lefts.push_back(Request.SendTimeLeftMs);
        // HttpClient() returns the installed client, which is this object. Without stepping aside
        // for the call, Post would call itself without end.
        ReplaceHttpClientForTests(nullptr);
        THttpResult Result = HttpClient().Post(Request);
        ReplaceHttpClientForTests(this);
        return Result;
    }
    std::vector<int64_t> Starts;
    std::vector<int64_t> Lefts;
};

class TExchangeTest : public TOnlineScoreTest {
protected:
    // Runs after the base constructor, which emptied the host, and after Server is built, so its
    // port is known. The short stall limit keeps the test with a silent server quick.
    TExchangeTest() {
        Online.Server.Host = "127.0.0.1";
        Online.Server.Port = Server.Port();
        Online.StallLimitMs = 300;
        ReplaceHttpClientForTests(&Counter);
    }
    // Takes Counter out of use before the members are destroyed, so the next test does not post
    // through a dead object.
    ~TExchangeTest() override { ReplaceHttpClientForTests(nullptr); }
    TScoreServer Server;
    TCountingClient Counter;
};

TEST_F(TExchangeTest, NewsGoPlainAndComeBackAsADocument) {
    Server.SetNewsReply("<News><I I=\"4\" /></News>");
    std::string Element;
    // DecodeXMLData passes the parsed news to the host, and this keeps the name of the first
    // element as proof that a document arrived.
    Host.OnNews = [&](const TZorParser& D) { Element = D.GetTag(0) ? D.GetTag(0)->Name : ""; };
    Online.News = true;
    EXPECT_TRUE(Online.Connection({}, "", false, true));
    Online.StopThread();
    Online.DecodeXMLData();
    EXPECT_EQ(Element, "News");
    const std::vector<TScoreServer::TRequest> Seen = Server.Requests();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Path, "/scores/news.php");
    EXPECT_EQ(Seen[0].Agent, "Mozilla/4.0 (compatible; MSIE 6.0b; Windows NT 5.0; .NET CLR 1.0.2914)");
    EXPECT_EQ(Seen[0].ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(Seen[0].Plain, "<Q G=\"Zelmora\" L=\"ENU\" r=\"1\" p=\"PC\" b=\"3\" k=\"VR\" n=\"\" />\r\n");
}

TEST_F(TExchangeTest, ScoresGoAndComeBackScrambled) {
    Server.SetScoreReply("<R copy_number=\"12\"><Mode name=\"0\" /></R>");
    EXPECT_TRUE(Online.Connection({0}, "Day", false, true));
    Online.StopThread();
    Online.DecodeXMLData();
    // Data holds the reply in plain text again, although it crossed the wire as hex digits.
    EXPECT_EQ(Online.Data, "<R copy_number=\"12\"><Mode name=\"0\" /></R>");
    EXPECT_EQ(Online.CopyNumber, 12);
    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Server.Requests()[0].Path, "/scores/vellicor.php");
    EXPECT_NE(Server.Requests()[0].Plain.find("<HighestScores application=\"Zelmora\""), std::string::npos);
}

TEST_F(TExchangeTest, RepliesThatFallShortAreNotReceived) {
    const TScoreServer::TMode Modes[] = {TScoreServer::TMode::NotFound, TScoreServer::TMode::ServerError,
                                         TScoreServer::TMode::Empty, TScoreServer::TMode::Oversized,
                                         TScoreServer::TMode::Stall};
    for (const TScoreServer::TMode Mode : Modes) {
        SCOPED_TRACE(static_cast<int>(Mode));
        Server.SetMode(Mode);
        // The server takes a while to make the oversized reply on a busy machine; only the
        // stalling server is meant to trip the short stall limit.
        Online.StallLimitMs = Mode == TScoreServer::TMode::Oversized ? 10000 : 300;
        // All ten rounds use the same Online and Host, so NewsReplies staying 0 covers every round
        // so far.
        for (const bool News : {true, false}) {
            Online.News = News;
            EXPECT_FALSE(Online.Connection({0}, "Day", false, true));
            // The request did reach the server in each of these cases. Sent therefore stays true
            // and only Received tells of the failure.
            EXPECT_TRUE(Online.Sent);
            EXPECT_FALSE(Online.Received);
            EXPECT_TRUE(Online.Data.empty());
            // Decoding after a failed exchange must neither throw on the empty Data nor leave the
            // request's own document in the slot.
            Online.DecodeXMLData();
            EXPECT_EQ(Host.NewsReplies, 0);
            EXPECT_EQ(Online.Tables[0][0], nullptr);
        }
    }
    EXPECT_TRUE(Log.Contains("reply larger than"));
}

TEST_F(TExchangeTest, AClosedPortIsRetriedWithPausesUntilTheDeadline) {
    Online.Server.Port = ClosedLocalPort();
    Online.SendLimitMs = 1000;
    const int64_t Start = NowMs();
    EXPECT_FALSE(Online.Connection({0}, "Day", false, true));
    const int64_t Took = NowMs() - Start;
    EXPECT_FALSE(Online.Sent);
    EXPECT_TRUE(Online.Data.empty());
    // The bounds are wide for a busy machine. With at least 190 ms between starts, a seventh
    // attempt would begin no earlier than 1140 ms, past the 1000 ms limit, hence at most six.
    EXPECT_GE(Took, 700);
    EXPECT_LT(Took, 1600);
    ASSERT_GE(Counter.Starts.size(), 3u);
    EXPECT_LE(Counter.Starts.size(), 6u);
    for (size_t K = 1; K < Counter.Starts.size(); ++K) {
        EXPECT_GE(Counter.Starts[K] - Counter.Starts[K - 1], 190);
        EXPECT_LT(Counter.Lefts[K], Counter.Lefts[K - 1]); // each attempt only gets the time left
    }
}

// The player closes the window while the exchange holds the loop: a server that trickles
// and a port that refuses (retried until the sending limit) both end at the close, long
// before their limits, and the exchange counts as no connection.
TEST_F(TExchangeTest, AnAbandonedExchangeEndsAtOnce) {
    Server.SetMode(TScoreServer::TMode::Trickle);
    Server.SetTricklePause(200);
    // With all three limits at 30 seconds, only Abandon can end the exchange within the 5 seconds
    // checked below.
    Online.DeadlineMs = 30000;
    Online.SendLimitMs = 30000;
    Online.StallLimitMs = 30000;
    for (const bool Refused : {false, true}) {
        SCOPED_TRACE(Refused ? "a refused port" : "a trickling server");
        Online.Server.Port = Refused ? ClosedLocalPort() : Server.Port();
        Counter.Starts.clear();
        // The close comes only once the exchange is under way: after the first attempt began for
        // the refused port, after the request arrived for the trickling server. Starts is cleared
        // for each round, so the second does not see the first one's attempt.
        Online.Abandon = [&] { return Refused ? !Counter.Starts.empty() : !Server.Requests().empty(); };
        const int64_t Start = NowMs();
        EXPECT_FALSE(Online.Connection({0}, "Day", false, true));
        EXPECT_LT(NowMs() - Start, 5000);
        // Unlike a bad reply, an abandoned exchange counts as not sent even when the server
        // already has the request.
        EXPECT_FALSE(Online.Sent);
        EXPECT_TRUE(Online.Data.empty());
        EXPECT_LE(Counter.Starts.size(), 1u);
    }
    EXPECT_TRUE(Log.Contains("abandoned: the window was closed"));
    // A closed window must not be logged as a failure to send.
    EXPECT_FALSE(Log.Contains("not sent"));
}

TEST_F(TExchangeTest, OfflineSendsNothingAndReturnsAtOnce) {
    // Both signs of being offline are given, an empty host and the true passed as third argument.
    Online.Server.Host.clear();
    // Offline returns at once: no attempt is started, so nothing can wait.
    EXPECT_FALSE(Online.Connection({0}, "Day", true, true));
    EXPECT_TRUE(Counter.Starts.empty());
    EXPECT_TRUE(Server.Requests().empty());
    EXPECT_FALSE(Online.Sent);
}

TEST(ScoreServerSettings, ReadFromTheEnvironment) {
    struct TCase {
        const char* Server;
        const char* Wire;
        std::string Host;
        int Port;
        int Start;
    };
    // Without a port 80 is used, and a port that is too large drops the host as well: "host:99999"
    // gives an empty host and 80. In "[::1]:81" only the colon after the bracket separates the
    // port. A start key that is no number, or too large like 300, falls back to 90.
    const TCase Cases[] = {
        {"", "90", "", 80, 90},
        {"scores.example", "7", "scores.example", 80, 7},
        {"127.0.0.1:8080", "300", "127.0.0.1", 8080, 90},
        {"[::1]:81", "x", "[::1]", 81, 90},
        {"host:99999", "90", "", 80, 90},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Server);
        ::setenv("ZOR_SCORES_SERVER", C.Server, 1);
        ::setenv("ZOR_WIRE_START", C.Wire, 1);
        // Reloaded after both variables are set, so that the read below sees this case's values
        // and not those of the case before.
        ReloadZorSettingsForTests();
        const TScoreServerSettings S = ReadScoreServerSettings();
        EXPECT_EQ(S.Host, C.Host);
        EXPECT_EQ(S.Port, C.Port);
        EXPECT_EQ(S.WireStart, C.Start);
        EXPECT_EQ(S.ScoresPath, "scores/vellicor.php");
        EXPECT_EQ(S.NewsPath, "scores/news.php");
    }
    ::unsetenv("ZOR_SCORES_SERVER");
    ::unsetenv("ZOR_WIRE_START");
    // Reloaded once more with both variables gone, so the last case's values do not reach later
    // tests in the same process.
    ReloadZorSettingsForTests();
}

} // namespace

/*
 * Builds an XML request for scores or news, posts it scrambled and takes in the reply. Connection
 * has FormXMLTabl fill Data, then ConnectionThread replaces Data with the reply; DecodeXMLData is
 * a separate step that turns it into a cached table or hands it to the host as news. Data is
 * therefore request and reply in turn. News must be set before Connection, since it picks the
 * document, the path, the sending limit and whether the reply is unscrambled. CurMode and
 * CurPeriod, set while a score request is formed, choose the slot its reply goes to.
 */
#include "game/shell/ZorIntHighScores.h"

#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "game/shell/ZorSettings.h"
#include "platform/http/HttpClient.h"
#include "platform/os/CodePage.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

const char* const kAgent = "Mozilla/4.0 (compatible; MSIE 6.0b; Windows NT 5.0; .NET CLR 1.0.2914)";
const char* const kPeriodWords[kScorePeriods] = {"Day", "Week", "Month", "All"};

// The steady clock does not jump when the system time is changed, so differences between two calls
// can be used for deadlines; a single value means nothing by itself.
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<int> PortNumber(const std::string& Text) {
    const std::optional<int64_t> Value = ParseDecimalInteger(Text);
    // A sign is refused even when the number would fit: "80" is a port, "+80" is not. Text[0] is
    // only looked at once the parse has given a value.
    if (!Value || *Value < 1 || *Value > 65535 || Text[0] == '+' || Text[0] == '-') {
        return std::nullopt;
    }
    return static_cast<int>(*Value);
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') {
        return C - '0';
    }
    if (C >= 'A' && C <= 'F') {
        return C - 'A' + 10;
    }
    if (C >= 'a' && C <= 'f') {
        return C - 'a' + 10;
    }
    return 0;
}

// Changes only a to z and leaves other bytes as they are, whatever the locale.
std::string UpperAscii(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; });
    return Text;
}

// The Player_id kept in the profile of that state name, -1 when there is none.
int32_t ProfileId(TZorPropertyHolder& Players, const std::string& StateName) {
    const TZorXMLTag* Root = Players.DocumentElement();
    if (!Root) {
        return -1;
    }
    for (const std::unique_ptr<TZorXMLTag>& State : Root->Tags) {
        const TZorParserAttribute* Name = State->FindAttribute("Name");
        if (Name && Name->Value == StateName) {
            const TZorXMLTag* Id = State->FindTag("Player_id");
            // The first state with the name decides: if it has no Player_id the answer is -1, and
            // later states are not looked at.
            return Id ? ValInt(Id->Value) : -1;
        }
    }
    return -1;
}

// A name and, when there is one, its comment, as the request carries them: within 247
// characters before "</small>".
std::string NameWithComment(const std::u16string& Name, const std::u16string& Comment) {
    std::string Text = WideToEntities(Name, 10000);
    if (!Comment.empty()) {
        // The 7 is the length of "<small>". A name that encodes to 40 characters leaves 247 - 47 =
        // 200 for the comment.
        const int32_t Left = 247 - static_cast<int32_t>(Text.size() + 7);
        Text += "<small>" + WideToEntities(Comment, Left) + "</small>";
    }
    return Text;
}

} // namespace

TScoreServerSettings ReadScoreServerSettings() {
    const TZorSettings& Settings = ZorSettings();
    TScoreServerSettings S;
    std::string Server = Settings.ScoresServer;
    S.ScoresPath = Settings.ScoresPath;
    S.NewsPath = Settings.NewsPath;
    // Checked before the cast, which would otherwise wrap: 256 would become 0. When the value is
    // refused, S keeps its default.
    if (Settings.WireStart >= 0 && Settings.WireStart <= 255) {
        S.WireStart = static_cast<uint8_t>(Settings.WireStart);
    } else {
        LogWarning("ZOR_WIRE_START is not a byte value (0 to 255): " + std::to_string(Settings.WireStart) +
                   "; 90 is used");
    }
    // host, host:port, [v6 address] or [v6 address]:port
    std::string PortText;
    const size_t Close = Server.rfind(']');
    const size_t Colon = Server.rfind(':');
    // A colon before the closing bracket belongs to the address. In "[::1]:8080" the last colon is
    // at 5 and the bracket at 4, so "8080" is split off and the host stays "[::1]", brackets
    // included.
    if (Colon != std::string::npos && (Close == std::string::npos || Colon > Close)) {
        PortText = Server.substr(Colon + 1);
        Server.resize(Colon);
    }
    if (!PortText.empty() || Colon != std::string::npos) {
        const std::optional<int> Port = PortNumber(PortText);
        if (!Port) {
            LogWarning("ZOR_SCORES_SERVER has no valid port: \"" + PortText + "\"; the game stays offline");
            // Host has not been assigned yet, so it goes back empty, which ConnectionThread takes
            // as offline.
            return S;
        }
        S.Port = *Port;
    }
    S.Host = Server;
    return S;
}

const char* PeriodWord(int32_t Period) {
    // An index outside 0 to 3 gives "Day".
    return Period >= 0 && Period < kScorePeriods ? kPeriodWords[Period] : kPeriodWords[0];
}

std::string RemoveMarkup(const std::string& Text) {
    std::string Result = Text;
    for (;;) {
        const size_t Open = Result.find('<');
        const size_t Close = Result.find('>');
        // With "a>b<i>c" the first ">" comes before the first "<", so the text comes back
        // unchanged. Otherwise each pass removes at least two characters, so the loop ends.
        if (Open == std::string::npos || Close == std::string::npos || Close < Open) {
            return Result;
        }
        Result.erase(Open, Close - Open + 1);
    }
}

std::string ScrambleWire(const std::string& Text, uint8_t Start) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string Out;
    Out.reserve(Text.size() * 2);
    // One byte wide on purpose of the arithmetic: after 255 the key goes on from 0. From 90, "AB"
    // becomes 41 xor 5A = 1B and 42 xor 5B = 19 in hexadecimal, so "1B19".
    uint8_t Key = Start;
    for (const char C : Text) {
        const uint8_t X = static_cast<uint8_t>(static_cast<uint8_t>(C) ^ Key);
        Out += Digits[X >> 4];
        Out += Digits[X & 15];
        ++Key;
    }
    return Out;
}

std::string UnscrambleWire(const std::string& Text, uint8_t Start) {
    std::string Out;
    Out.reserve(Text.size() / 2);
    uint8_t Key = Start;
    // The key moves on once per pair, in step with ScrambleWire, so "1B19" from 90 gives "AB"
    // again. Writing the test as K + 1 keeps it right for an empty text, where size() - 1 would
    // wrap.
    for (size_t K = 0; K + 1 < Text.size(); K += 2) {
        const int Value = HexDigit(Text[K]) * 16 + HexDigit(Text[K + 1]);
        Out += static_cast<char>(static_cast<uint8_t>(Value) ^ Key);
        ++Key;
    }
    return Out;
}

// ---- TInternetCore ------------------------------------------------------------------

TInternetCore::TInternetCore()
    : Server(ReadScoreServerSettings()), DeadlineMs(ZorSettings().ExchangeDeadlineMs) {}

// Replaces Data in place and doubles its length. It is its own step before sending; a second call
// would scramble the scrambled text again.
void TInternetCore::EncodeData() {
    Data = ScrambleWire(Data, Server.WireStart);
}

void TInternetCore::DecodeData() {
    Data = UnscrambleWire(Data, Server.WireStart);
}

// Blocks the caller until the exchange is over. True means the request was sent and, if a reply
// was wanted, that it arrived; the reply is then left in Data.
bool TInternetCore::Connection(const TIntegers& Items, const std::string& Extracts, bool ASendPlayers,
                               bool AWantReply) {
    try {
        LogHint("TInternetCore.Connection - Start");
        // Both flags have to be set before the calls below: FormScoreRequest reads SendPlayers,
        // and ConnectionThread reads WantReply.
        SendPlayers = ASendPlayers;
        WantReply = AWantReply;
        FormXMLTabl(Items, Extracts);
        LogHint("TInternetCore.Connection - 1");
        ConnectionThread();
        return Sent && (!WantReply || Received);
    } catch (const std::exception&) {
        LogError("TInternetCore.Connection");
        return false;
    }
}

void TInternetCore::ConnectionThread() {
    // Serves the log only: it holds the stage last begun, so the message in the handler tells how
    // far the exchange got.
    int Step = -1;
    try {
        Sent = false;
        Received = false;
        if (Server.Host.empty()) {
            // Offline: nothing is sent and nothing is waited for.
            Data.clear();
            return;
        }
        Step = 3;
        EncodeData();
        Step = 4;
        THttpRequest Request;
        Request.Host = Server.Host;
        Request.Port = Server.Port;
        Request.Path = News ? Server.NewsPath : Server.ScoresPath;
        Request.Agent = kAgent;
        Request.ContentType = "application/x-www-form-urlencoded";
        // Data consists of hexadecimal digits by now, so it can stand in a form body without
        // percent-encoding.
        Request.Body = "dat=" + Data;
        Request.WantReply = WantReply;
        Request.ReplyCap = ReplyCap;
        Request.StallLimitMs = StallLimitMs;
        Request.Abandon = Abandon;

        // Attempts keep to one sending limit from the first, each with the time left, with
        // a pause between them; there is always at least one. The whole exchange keeps to
        // its deadline, which bounds the sending limit too.
        const int64_t Began = SteadyMs();
        const int64_t End = Began + std::max<int64_t>(1, DeadlineMs);
        // With the default limits, scores have min(8000, 15000) = 8000 ms to be sent and news
        // min(8000, 5000) = 5000 ms, while End is at 8000 ms for both.
        const int64_t Deadline = std::min(End, Began + (News ? NewsSendLimitMs : SendLimitMs));
        THttpResult Result;
        for (;;) {
            const int64_t Now = SteadyMs();
            // Recomputed for each attempt, and held to at least 1 so that a limit already used up
            // does not turn into zero or a negative time.
            Request.SendTimeLeftMs = std::max<int64_t>(1, Deadline - Now);
            Request.DeadlineMs = std::max<int64_t>(1, End - Now);
            Result = HttpClient().Post(Request);
            Sent = Result.Sent;
            // The client may report the abandonment itself; after a failed attempt the callback is
            // asked here too, before another pause. An empty std::function throws when called,
            // hence the test first. Clearing Sent makes Connection return false even if the
            // request had gone out.
            if (Result.Abandoned || (!Sent && Abandon && Abandon())) {
                LogHint("TInternetCore.ConnectionThread - abandoned: the window was closed");
                Sent = false;
                Data.clear();
                return;
            }
            // Stops when the pause alone would reach the limit: with 8000 ms and a pause of 200, a
            // failure at 7850 ms is the last attempt.
            if (Sent || SteadyMs() + RetryPauseMs >= Deadline) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(RetryPauseMs));
        }
        Step = 6;
        if (!Sent) {
            LogWarning("TInternetCore.ConnectionThread - not sent: " + Result.Error);
            Data.clear();
            return;
        }
        if (WantReply) {
            Received = Result.Received;
            if (!Received) {
                LogWarning("TInternetCore.ConnectionThread - no reply: " + Result.Error);
            }
            // A failed reply empties Data, so the request cannot be taken for an answer in
            // DecodeXMLData.
            Data = Received ? std::move(Result.Body) : std::string();
        } else {
            // With no reply wanted, Data still holds the scrambled request; for scores, DecodeData
            // below turns it back into the plain document.
            Received = true;
        }
        Step = 8;
        // News requests go out scrambled like score requests, but news replies are used as they
        // arrive.
        if (!News) {
            DecodeData();
        }
        Step = 9;
    } catch (const std::exception&) {
        LogError("TInternetCore.ConnectionThread Ex= " + std::to_string(Step));
    }
}

// ---- TOnlineScoreEx -----------------------------------------------------------------

TOnlineScoreEx::TOnlineScoreEx(IOnlineScoreHost& AHost) : Host(AHost) {}

// Defined here because the header only declares TZorParser, and destroying the unique_ptr slots of
// Tables needs the complete type.
TOnlineScoreEx::~TOnlineScoreEx() = default;

// Destroys the cached documents, so pointers to their tags must not be used afterwards.
void TOnlineScoreEx::FreeTables() {
    for (auto& Mode : Tables) {
        for (auto& Slot : Mode) {
            Slot.reset();
        }
    }
}

bool TOnlineScoreEx::LoadCopyNumber() {
    // -1 stands for a number not yet stored in the options.
    CopyNumber = Host.Options().GetInteger("Copy_n", -1);
    return true;
}

// Keeps the number for the next score request, which loads it again and sends it as copy_number.
bool TOnlineScoreEx::SaveCopyNumber() {
    Host.Options().SetInteger("Copy_n", CopyNumber, -1);
    Host.SaveOptions();
    return true;
}

// Joined with single spaces: version 12 gives "Real Eng 12". FormScoreRequest calls it before
// writing the birthmark attribute.
void TOnlineScoreEx::SetBirthmark(const std::string& Edition, const std::string& Language,
                                  const std::string& Version) {
    Birthmark = Edition + " " + Language + " " + Version;
}

void TOnlineScoreEx::SaveDebugDocument(TZorParser& Document, const std::string& FileName,
                                       const std::string& Error) {
    if (!Host.InDebugMode()) {
        return;
    }
    // A copy that cannot be written is logged and dropped here, so it does not stop the exchange.
    try {
        Document.SaveToFile(Host.SaveFolder() + FileName);
    } catch (const std::exception&) {
        LogError(Error);
    }
}

void TOnlineScoreEx::FormXMLTabl(const TIntegers& Items, const std::string& Extracts) {
    try {
        if (News) {
            FormNewsRequest();
        } else {
            FormScoreRequest(Items, Extracts);
        }
    } catch (const std::exception&) {
        LogError("TOnlineScoreEx.FormXMLTabl");
    }
}

void TOnlineScoreEx::FormNewsRequest() {
    const std::string Version = std::to_string(Host.Options().GetInteger("Version", -1));
    SetBirthmark("Real", "Eng", Version);
    LoadCopyNumber();
    TZorParser Document;
    Document.AddTag("Q", "");
    TZorXMLTag& Q = *Document.LastTag();
    const std::string Language = Host.LanguageCode();
    std::string Held;
    for (const int32_t I : Host.HeldNewsNumbers()) {
        // The separator goes before each number but the first: 3 and 7 give "3 7", and no items
        // give an empty attribute.
        Held += (Held.empty() ? "" : " ") + std::to_string(I);
    }
    Q.AddAttribute("G", Host.GameName());
    Q.AddAttribute("L", Language.empty() ? "ENG" : Language);
    Q.AddAttribute("r", "1");
    Q.AddAttribute("p", "PC");
    Q.AddAttribute("b", Version);
    Q.AddAttribute("k", "VR");
    Q.AddAttribute("n", Held);
    SaveDebugDocument(Document, "SendNEWs.xml", "TOnlineScoreEx.FormXMLTabl");
    TMemoryStream Stream;
    Document.SaveToStream(Stream);
    Data = Stream.Bytes();
}

void TOnlineScoreEx::FormScoreRequest(const TIntegers& Items, const std::string& Extracts) {
    SetBirthmark("Real", "Eng", std::to_string(Host.Options().GetInteger("Version", -1)));
    const std::string Word = UpperAscii(Extracts);
    // Upper or lower case makes no difference, and a word other than these three, "Day" included,
    // gives 0. The numbers match those of PeriodWord.
    const int32_t Period = Word == "ALL" ? 3 : Word == "MONTH" ? 2 : Word == "WEEK" ? 1 : 0;
    // Only the first item picks the table slot; the loop below still writes a Mode tag for each
    // item.
    const int32_t Mode = Items.empty() ? 0 : Items[0];
    // Checked before CurMode changes, because CurMode later indexes Tables without another check,
    // here and in DecodeXMLData.
    if (Mode < 0 || Mode >= kHighScoreModes) {
        throw std::out_of_range("high-score mode");
    }
    CurMode = Mode;
    CurPeriod = Period;
    LoadCopyNumber();
    auto& Slot = Tables[static_cast<size_t>(CurMode)][static_cast<size_t>(CurPeriod)];
    // The slot holds the request for now, and a table cached there before is gone. DecodeXMLData
    // later clears it and puts the reply in its place.
    Slot = std::make_unique<TZorParser>();
    Slot->AddTag("HighestScores", "");
    TZorXMLTag& Root = *Slot->LastTag();

    const std::string SubmitName = RemoveMarkup(Host.SubmitName());
    const std::string SubmitComment = RemoveMarkup(Host.SubmitComment());
    std::string Sender = SubmitName;
    if (!Host.SubmitComment().empty()) {
        Sender += "<small>" + SubmitComment + "</small>";
    }
    Root.AddAttribute("application", Host.GameName());
    Root.AddAttribute("sender_name", Utf8ToCodePage(Sender));
    Root.AddAttribute("sender_id", std::to_string(Host.PlayerId()));
    Root.AddAttribute("modes", std::to_string(Items.size()));
    Root.AddAttribute("extracts", Extracts);
    Root.AddAttribute("birthmark", Birthmark);
    Root.AddAttribute("copy_number", std::to_string(CopyNumber));
    Root.AddAttribute("betta_mark", std::to_string(BettaMark));

    // Converted because stored entry names are in the code page; comparing them with UTF-8 would
    // miss names with non-ASCII letters.
    const std::string PlayerName = Utf8ToCodePage(Host.PlayerName());
    // Collects the modes for the debug file's name: items 0 and 2 with "All" give
    // "online_score_send_0_2_All.xml".
    std::string DumpName = "online_score_send_";
    for (const int32_t M : Items) {
        DumpName += std::to_string(M) + "_";
        Root.AddTag("Mode", "");
        TZorXMLTag& ModeTag = *Root.LastTag();
        ModeTag.AddAttribute("name", std::to_string(M));
        // A request that only asks for tables has bare Mode tags, with neither Player tags nor a
        // length.
        if (!SendPlayers) {
            continue;
        }
        int32_t Count = 0;
        for (const THighScore& Entry : Host.HighScores()) {
            if (!EntryGoesWithRequest(Entry, M, Host.PlayerId())) {
                continue;
            }
            std::string Name;
            // Entries of other names or other modes go with their stored name and message. The
            // current player's entries in the current mode take the name and comment given for
            // submission instead.
            if (Entry.Name != PlayerName || Entry.Mode != Host.HighScoreMode()) {
                const std::string Message = RemoveMarkup(Entry.Message);
                Name = NameWithComment(CodePageToWide(Entry.Name),
                                       Entry.Message.empty() ? std::u16string() : CodePageToWide(Message));
            } else {
                Name = NameWithComment(Utf8ToWide(SubmitName), Host.SubmitComment().empty()
                                                                   ? std::u16string()
                                                                   : Utf8ToWide(SubmitComment));
            }
            ModeTag.AddTag("Player", "");
            TZorXMLTag& Player = *ModeTag.LastTag();
            Player.AddAttribute("name", Name);
            // Profiles are looked up by UTF-8 name, so the entry's name is converted first; a name
            // without a profile is sent with id -1.
            Player.AddAttribute("id", std::to_string(ProfileId(Host.Players(), CodePageToUtf8(Entry.Name))));
            Player.AddAttribute("score", std::to_string(Entry.Score));
            ++Count;
        }
        // Written after the loop because only then is it known how many entries passed the filter.
        ModeTag.AddAttribute("length", std::to_string(Count));
    }
    SaveDebugDocument(*Slot, DumpName + Extracts + ".xml", "TOnlineScoreEx.FormXMLTabl");
    TMemoryStream Stream;
    Slot->SaveToStream(Stream);
    Data = Stream.Bytes();
}

// Belongs after Connection, as it relies on Data, Received, CurMode and CurPeriod from that
// exchange.
void TOnlineScoreEx::DecodeXMLData() {
    if (News) {
        // Without a reply the host is not called, so its news stays as it is.
        if (Data.empty()) {
            return;
        }
        TZorParser Document;
        try {
            TMemoryStream Stream(Data);
            Document.LoadFromStream(Stream);
        } catch (const std::exception&) {
            LogError("TOnlineScoreEx.DecodeXMLData sParser.LoadFromStream(MS)");
        }
        SaveDebugDocument(Document, "LoadNEWs.xml", "TOnlineScoreEx.DecodeXMLData sParser.SaveToFile");
        Host.FromParserToNewsArray(Document);
        return;
    }
    auto& Slot = Tables[static_cast<size_t>(CurMode)][static_cast<size_t>(CurPeriod)];
    Slot.reset();
    if (!Received || Data.empty()) {
        // Nothing came: the slot stays empty, so the table is asked for again.
        return;
    }
    // Loaded into a local document and moved into the slot only on success. If loading throws, the
    // exception goes to the caller and the slot stays empty rather than half filled.
    auto Document = std::make_unique<TZorParser>();
    TMemoryStream Stream(Data);
    Document->LoadFromStream(Stream);
    Slot = std::move(Document);
    SaveDebugDocument(*Slot,
                      "online_score_get_" + std::to_string(CurMode) + "_" + PeriodWord(CurPeriod) + ".xml",
                      "TOnlineScoreEx.DecodeXMLData");
    const TZorXMLTag* Element = Slot->GetTag(0);
    if (Element) {
        if (const TZorParserAttribute* Copy = Element->FindAttribute("copy_number")) {
            // The server's number replaces ours; when the attribute is absent, the present number
            // is kept and saved again.
            CopyNumber = ValInt(Copy->Value);
        }
    }
    SaveCopyNumber();
}

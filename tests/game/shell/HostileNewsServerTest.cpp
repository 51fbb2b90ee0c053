#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/ScoreServerSupport.h"
#include "game/shell/News.h"
#include "game/shell/ZorIntHighScoresSupport.h"
#include "platform/os/Files.h"
#include "platform/picture/Picture.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

// The news exchange against a server that trickles its reply, sends a picture declaring a
// huge size, or names thousands of items and pictures: each exchange ends within its
// deadline, memory stays bounded and the cache holds no more than the title shows.

namespace {

constexpr int64_t kDeadlineMs = 1500;
constexpr int64_t kMemoryCapMb = 300;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The process's peak resident memory starts again from what it holds now; false where
// the system cannot do that.
bool ResetPeakMemory() {
    std::ofstream ClearRefs("/proc/self/clear_refs");
    ClearRefs << "5";
    ClearRefs.flush();
    return static_cast<bool>(ClearRefs);
}

// A "kB" line of the process's status, in MB.
int64_t StatusMb(const std::string& Key) {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line)) {
        if (Line.rfind(Key + ":", 0) == 0) {
            std::istringstream Value(Line.substr(Key.size() + 1));
            int64_t Kb = 0;
            Value >> Kb;
            return Kb / 1024;
        }
    }
    return -1;
}

std::string Hex(const std::string& Bytes) {
    TMemoryStream Stream(Bytes);
    TZorXMLTag Tag;
    Tag.LoadValueFromStream(&Stream);
    return Tag.Value;
}

std::string SmallPng() {
    TPicture P;
    P.Width = 2;
    P.Height = 2;
    P.Channels = 3;
    P.Bytes.assign(12, 200);
    std::vector<uint8_t> Out;
    std::string Error;
    EXPECT_TRUE(EncodePng(P, Out, Error)) << Error;
    return std::string(Out.begin(), Out.end());
}

// A small PNG whose header declares 16384 x 16384.
std::string HugePng() {
    std::string Bytes = SmallPng();
    const std::string Side("\0\0\x40\0", 4);
    Bytes.replace(16, 4, Side);
    Bytes.replace(20, 4, Side);
    return Bytes;
}

std::string NewsElement(const std::string& Name, const std::string& PictureHex) {
    return "<E N=\"" + Name + "\" P=\"10,10\" S=\"2,2\" T=\"\" CP=\"20\">" + PictureHex + "</E>";
}

std::string ManyPictures(int Items, int PicturesPerItem) {
    const std::string Picture = Hex(SmallPng());
    std::string Xml = "<News>";
    int Count = 0;
    for (int I = 0; I < Items; ++I) {
        Xml += "<Item I=\"" + std::to_string(I) + "\">";
        for (int P = 0; P < PicturesPerItem; ++P) {
            Xml += NewsElement("p" + std::to_string(Count++) + ".png", Picture);
        }
        Xml += "</Item>";
    }
    return Xml + "</News>";
}

struct THostileCase {
    const char* What;
    TScoreServer::TMode Mode;
    std::string Reply;
};

} // namespace

TEST(HostileNewsServer, EachExchangeEndsInTimeWithinMemoryAndTheCacheStaysSmall) {
    const THostileCase Cases[] = {
        {"a reply trickled a byte at a time", TScoreServer::TMode::Trickle, ManyPictures(1, 1)},
        {"a picture declaring 16384 x 16384", TScoreServer::TMode::Normal,
         "<News><Item I=\"1\">" + NewsElement("huge.png", Hex(HugePng())) + "</Item></News>"},
        {"one item of 20,000 pictures", TScoreServer::TMode::Normal, ManyPictures(1, 20000)},
        {"20,000 items of one picture", TScoreServer::TMode::Normal, ManyPictures(20000, 1)},
    };
    const size_t MostFiles = kMaxNewsItems + kMaxNewsElements;
    for (const THostileCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TLogCapture Log;
        const std::string Folder = Log.Path() + "NEWs/";
        TScoreServer Server;
        Server.SetMode(C.Mode);
        Server.SetTricklePause(100); // well within the stall limit: only the deadline ends it
        Server.SetNewsReply(C.Reply);
        TFakeScoreHost Host;
        TOnlineScoreEx Online(Host);
        Online.Server.Host = "127.0.0.1";
        Online.Server.Port = Server.Port();
        Online.DeadlineMs = kDeadlineMs;
        TZorSurfaceEngine Surfaces;
        TZorNews News(Surfaces, Folder);
        Host.OnNews = [&](const TZorParser& D) { News.FromParserToNewsArray(D); };

        const bool PeakReset = ResetPeakMemory();
        // What the exchange adds to what the process held before it: a build with the
        // address checker holds far more from the start.
        const int64_t Before = StatusMb("VmRSS");
        const int64_t Start = NowMs();
        Online.News = true;
        const bool Received = Online.Connection({}, "", false, true);
        const int64_t Exchange = NowMs() - Start;
        Online.DecodeXMLData();
        Online.News = false;
        News.SaveNews();
        const int64_t Peak = StatusMb("VmHWM");

        EXPECT_LE(Exchange, kDeadlineMs + 1000); // the deadline and a busy machine's slack
        EXPECT_EQ(Received, C.Mode != TScoreServer::TMode::Trickle);
        if (PeakReset) {
            EXPECT_LT(Peak - Before, kMemoryCapMb) << "peak resident memory in MB above " << Before;
        }
        EXPECT_LE(News.Items.size(), kMaxNewsItems);
        size_t Elements = 0;
        for (const TNewsItem& Item : News.Items) {
            Elements += Item.Elements.size();
            for (const TNewsElement& E : Item.Elements) {
                EXPECT_LE(E.PictureWidth, kMaxNewsPictureSide);
                EXPECT_LE(E.PictureHeight, kMaxNewsPictureSide);
            }
        }
        EXPECT_LE(Elements, kMaxNewsElements);
        const std::vector<TFolderEntry> Files =
            DirectoryExists(Folder) ? ListFolder(Folder, "*") : std::vector<TFolderEntry>();
        EXPECT_LE(Files.size(), MostFiles);
        EXPECT_FALSE(FileExists(Folder + "huge.png"));
    }
}

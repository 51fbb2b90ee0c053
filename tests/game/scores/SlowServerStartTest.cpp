#include "game/GameHarness.h"
#include "game/ScoreServerSupport.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "platform/http/HttpClient.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

// The game's start against a news server that keeps the line alive a byte at a time: the
// exchange gives up at its deadline and the game goes on to its first window.

namespace {

// The game talks to Server with a short deadline; the settings go back after.
class TSlowServerSettings {
public:
    explicit TSlowServerSettings(const TScoreServer& Server) {
        ::setenv("ZOR_SCORES_SERVER", Server.Address().c_str(), 1);
        ::setenv("ZOR_EXCHANGE_DEADLINE_MS", "1500", 1);
        ReloadZorSettingsForTests();
    }
    ~TSlowServerSettings() {
        ::unsetenv("ZOR_SCORES_SERVER");
        ::unsetenv("ZOR_EXCHANGE_DEADLINE_MS");
        ReloadZorSettingsForTests();
    }
};

int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Forwards to the real client and keeps how long each attempt took.
class TTimedClient : public IHttpClient {
public:
    TTimedClient() { ReplaceHttpClientForTests(this); }
    ~TTimedClient() override { ReplaceHttpClientForTests(nullptr); }
    THttpResult Post(const THttpRequest& Request) override {
        const int64_t Began = WallMs();
        ReplaceHttpClientForTests(nullptr);
        THttpResult Result = HttpClient().Post(Request);
        ReplaceHttpClientForTests(this);
        Took.push_back(WallMs() - Began);
        return Result;
    }
    std::vector<int64_t> Took;
};

} // namespace

TEST(SlowServerStart, TheNewsExchangeGivesUpAtItsDeadlineAndTheGameGoesOn) {
    SKIP_WITHOUT_DATA();
    TScoreServer Server;
    Server.SetMode(TScoreServer::TMode::Trickle);
    Server.SetTricklePause(200);
    Server.SetNewsReply("<News></News>");
    const TSlowServerSettings Settings(Server);
    TTimedClient Client;
    TGameHarness H;
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    ASSERT_TRUE(H.RunUntil(
        [&] {
            const TZorForm* Top = H.Windows().GetTopModal();
            return Top && Top->Name() == "WYourName";
        },
        600));
    EXPECT_EQ(Server.Requests().size(), 1u);
    EXPECT_TRUE(H.LogContains("no whole reply within the deadline of 1500 ms")) << H.Log();
    // The exchange ended at its deadline, although the server would have trickled for
    // ever; the rest of the start does not count, as it depends on the machine's load.
    ASSERT_EQ(Client.Took.size(), 1u);
    EXPECT_GE(Client.Took[0], 1400);
    EXPECT_LT(Client.Took[0], 1500 + 2000);
}

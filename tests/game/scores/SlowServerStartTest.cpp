#include "game/GameHarness.h"
#include "game/ScoreServerSupport.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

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

} // namespace

TEST(SlowServerStart, TheNewsExchangeGivesUpAtItsDeadlineAndTheGameGoesOn) {
    SKIP_WITHOUT_DATA();
    TScoreServer Server;
    Server.SetMode(TScoreServer::TMode::Trickle);
    Server.SetTricklePause(200);
    Server.SetNewsReply("<News></News>");
    const TSlowServerSettings Settings(Server);
    TGameHarness H;
    const int64_t Before = WallMs();
    H.Start();
    const int64_t Took = WallMs() - Before;
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    ASSERT_TRUE(H.RunUntil(
        [&] {
            const TZorForm* Top = H.Windows().GetTopModal();
            return Top && Top->Name() == "WYourName";
        },
        600));
    EXPECT_EQ(Server.Requests().size(), 1u);
    EXPECT_TRUE(H.LogContains("no whole reply within the deadline of 1500 ms")) << H.Log();
    // The start-up waited for the exchange no longer than its deadline and the rest of the
    // start; a server that trickles for ever would hold it for ever.
    EXPECT_LT(Took, 1500 + 15000);
}

#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/replay/RecordingSupport.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Recorded play as regression tests: levels of the first shop played through the
// harness by a simple player, its input written as a timed list from the moment the
// level's opening window shows, kept under tests/fixtures/replay/ with the result the
// level reached. Each list is replayed into a fresh game started the same way with the
// same seed, which must reach the same result. How to record again is in the README
// beside the lists.

namespace {

// What a level ends with: revenue, customers by mood and the awards earned.
std::string ResultOf(const TGame& G) {
    const TPlayer& P = G.Player;
    std::ostringstream Out;
    Out << "Revenue " << P.Revenue << " Persons " << P.PersCount << " Happy " << P.HappyCount << " Pleased "
        << P.PleasedCount << " Sullen " << P.SullenCount << " Gone " << P.GoneCount << " AllHappy "
        << G.AwardAllHappy << " AllVeryHappy " << G.AwardAllVeryHappy << " Combo2 " << G.AwardCombo2
        << " Combo3 " << G.AwardCombo3 << " DoubleGoal " << G.AwardDoubleGoal << " FiveItems "
        << G.Award5Items;
    return Out.str();
}

// The shop has opened, then closed, and the last customer has gone (or the level is
// lost): the level's result stands. Before the level runs the shop counts as closed.
class TLevelEnd {
public:
    explicit TLevelEnd(const TGame& AG) : G(AG) {}
    bool operator()() {
        Opened = Opened || (G.State == TGameState::GamePlay && !G.ShopClosed);
        if (!Opened) {
            return false;
        }
        if (G.LevelComplete || G.GameOverTime > 0 || G.State == TGameState::Lose) {
            return true;
        }
        if (!G.ShopClosed) {
            return false;
        }
        for (const tPerson& Person : G.Persons) {
            if (Person.Graph == 1 || Person.ArriveState == 2) {
                return false;
            }
        }
        return true;
    }

private:
    const TGame& G;
    bool Opened = false;
};

bool IsFree(TGame& G, const tPerson& P) {
    const int32_t Z = G.GetZoneByID(P.ZoneID);
    return P.Graph == 1 && !P.Walking && !P.WaitJen && !P.WaitKassa && !P.NoPlace && Z >= 0 &&
           G.Zones[static_cast<size_t>(Z)].Type == ztBegin && P.WantZone != ztNone;
}

// One move of the simple player, from what the game shows; false when it had nothing to do.
bool PlayOneMove(TGameHarness& H, TRecorder& R) {
    TGame& G = H.GameObject();
    const std::string Top = TopName(H);
    if (Top != "WGame") {
        // A choice window, advice or the level's opening window: taken as it stands.
        for (const char* Button : {"_BOk", "_BContinue"}) {
            const TPoint Ok = ControlMiddle(H, Top + Button);
            if (Ok.X >= 0) {
                R.Click(Ok);
                H.RunFrames(20);
                return true;
            }
        }
        return false;
    }
    if (G.State != TGameState::GamePlay || G.DragPers[0] >= 0) {
        return false;
    }
    return ServeTheFloor(H, R, IsFree);
}

struct TRecordedLevel {
    int32_t Level;
    const char* File;
};
const TRecordedLevel kLevels[] = {{2, "Level2.txt"}, {4, "Level4.txt"}};

std::string FixtureFolder() {
    return std::string(ZOR_FIXTURES) + "/replay/";
}

// The result line kept at the end of a list: "# Result: ...".
std::string KeptResult(const std::string& Text) {
    const std::string Key = "# Result: ";
    const size_t At = Text.rfind(Key);
    if (At == std::string::npos) {
        return {};
    }
    const size_t End = Text.find_first_of("\r\n", At);
    return Text.substr(At + Key.size(), End == std::string::npos ? std::string::npos : End - At - Key.size());
}

constexpr int32_t kFrameLimit = 12000; // four minutes of play at 20 ms a frame

} // namespace

// Records the lists again when ZOR_RECORD_PLAY names a folder (see the README beside the
// lists); otherwise skipped.
TEST(RecordedPlay, RecordsTheLevelsAgain) {
    SKIP_WITHOUT_DATA();
    const char* Out = std::getenv("ZOR_RECORD_PLAY");
    if (!Out || !*Out) {
        GTEST_SKIP() << "set ZOR_RECORD_PLAY to a folder to record the lists again";
    }
    for (const TRecordedLevel& Level : kLevels) {
        SCOPED_TRACE(Level.File);
        TGameHarness H;
        ToFirstShopLevel(H, Level.Level);
        if (HasFatalFailure()) {
            return;
        }
        H.RunFrames(60);
        const std::string File = std::string(Out) + "/" + Level.File;
        TInputScriptWriter Writer;
        std::string Error;
        ASSERT_TRUE(Writer.Open(File, Error)) << Error;
        TRecorder R(H, Writer);
        TGame& G = H.GameObject();
        int32_t Frames = 0;
        TLevelEnd LevelOver(G);
        bool Over = false;
        while (!(Over = LevelOver()) && Frames < kFrameLimit) {
            if (!PlayOneMove(H, R)) {
                H.RunFrames(10);
                Frames += 10;
            } else {
                Frames += 3;
            }
        }
        Writer.Close();
        ASSERT_TRUE(Over) << "top " << TopName(H) << ", state " << static_cast<int>(G.State) << ", closed "
                          << G.ShopClosed << ", time left " << G.LevelTimeLeft << ", persons "
                          << G.Persons.size() << ", hint step " << G.HintStep << ", elapsed " << H.Elapsed();
        std::ofstream(File, std::ios::app) << "# Result: " << ResultOf(G) << "\n";
    }
}

TEST(RecordedPlay, EachRecordedLevelReachesTheSameResult) {
    SKIP_WITHOUT_DATA();
    for (const TRecordedLevel& Level : kLevels) {
        SCOPED_TRACE(Level.File);
        const std::string File = FixtureFolder() + Level.File;
        const std::string Expected = KeptResult(ReadWholeFile(File).value_or(""));
        ASSERT_FALSE(Expected.empty()) << File << " keeps no result";
        TGameHarness H;
        ToFirstShopLevel(H, Level.Level);
        if (HasFatalFailure()) {
            return;
        }
        H.RunFrames(60);
        std::string Error;
        ASSERT_TRUE(H.LoadInput(File, Error, H.Elapsed())) << Error;
        TGame& G = H.GameObject();
        TLevelEnd LevelOver(G);
        ASSERT_TRUE(H.RunUntil([&] { return LevelOver(); }, kFrameLimit));
        EXPECT_EQ(ResultOf(G), Expected);
        EXPECT_GT(G.Player.Revenue, 0);
        EXPECT_FALSE(H.LogContains("TGame.LeftMouseDownInGame"));
    }
}

#include "game/EpisodePlayer.h"
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/replay/RecordingSupport.h"

#include "game/campaign/DialogEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The first shop played from the title to the map of the second shop by input alone, on
// the real data and without the testing code, and on through the second shop's first day
// and the awards room after it, back to its map: the player's input is kept as a timed list
// under tests/fixtures/episode1/ and replayed into a fresh game with the same seed and
// clock. On the way the lessons must reach their steps in order, the log must stay free
// of errors, and a frame of each screen and level is saved under build/golden/Episode1/.
// How to record the list again is in the README beside it.

namespace {

constexpr int32_t kFrameMs = 40;
constexpr int32_t kFrameLimit = 45000; // 30 minutes of game time

TGameHarness::TSettings Settings() {
    TGameHarness::TSettings S;
    S.FrameStepMs = kFrameMs;
    S.Seed = 1;
    return S;
}

std::string ListFile() {
    return std::string(ZOR_FIXTURES) + "/episode1/Episode1.txt";
}

// Watches every frame: the lesson steps as they change, and a frame of each screen saved
// once it has stood for a while.
class TWatcher {
public:
    explicit TWatcher(TGameHarness& H) {
        ForceFolders(GoldenFolder() + "Episode1/");
        H.OnPresent = [this](const TGameHarness& Harness) { Look(Harness); };
    }

    std::vector<int32_t> Steps;
    std::vector<std::string> Frames;
    bool Verbose = false; // each new screen and step printed
    int32_t Lost = 0;     // levels lost on the way
    // Days played, a day played again counted again.
    int32_t Played() const { return static_cast<int32_t>(Days.size()) + Lost; }

private:
    bool WasOver = false;
    std::set<std::pair<int32_t, int32_t>> Days; // shop and day of every day whose shop opened

    void Look(const TGameHarness& H) {
        const TGame& G = H.GameObject();
        // A lost level is counted once, when its window comes up.
        const bool Over = TopName(H) == "WGameOver";
        Lost += Over && !WasOver ? 1 : 0;
        WasOver = Over;
        // A day counts as played once its shop has opened, and again for every retry.
        if (G.State == TGameState::GamePlay && !G.ShopClosed) {
            Days.insert({G.Player.CurrentEpisod, G.Player.CurrentLevel});
        }
        if ((Steps.empty() || Steps.back() != G.HintStep)) {
            Steps.push_back(G.HintStep);
            if (Verbose) {
                std::printf("  step %d at %lld ms\n", G.HintStep, static_cast<long long>(H.Elapsed()));
            }
        }
        const std::string Key = ScreenOf(H);
        const bool Playing = TopName(H) == "WGame" && G.State == TGameState::GamePlay;
        if (Playing && !Key.empty() && G.HintStep != LessonStep) {
            // Each step of a lesson on the play screen (a label, the customer it is about).
            LessonStep = G.HintStep;
            LessonSince = 0;
        }
        if (Playing && !Key.empty() && G.HintStep < 1000 && ++LessonSince == 15) {
            const std::string Name = Key + "_Step" + std::to_string(G.HintStep);
            if (Saved.insert(Name).second && H.SaveFrame("Episode1/" + Name)) {
                Frames.push_back(Name);
            }
        }
        if (Playing && !Key.empty()) {
            // Play is looked at once the shop has been busy for a while, however often a
            // window came between.
            if (++PlayFrames[Key] == 300 && Saved.insert(Key).second && H.SaveFrame("Episode1/" + Key)) {
                Frames.push_back(Key);
            }
        }
        if (Key != Current) {
            Current = Key;
            Since = 0;
            if (Verbose) {
                std::printf("screen %s at %lld ms, revenue %d\n", Key.c_str(),
                            static_cast<long long>(H.Elapsed()), G.Player.Revenue);
            }
            return;
        }
        // A story is looked at once a line of it stands typed out in its balloon; a
        // window once its fade is over.
        const TDialog* D = G.Level.Dialog.get();
        const bool Story = G.State == TGameState::Dialog && D && D->Kind == 2;
        if (Story && D->FindObject("WGame_LDialog1_") < 0) {
            return;
        }
        if (++Since == (Story ? 60 : 15) && !Playing && !Key.empty() && Saved.insert(Key).second) {
            if (H.SaveFrame("Episode1/" + Key)) {
                Frames.push_back(Key);
            }
        }
    }

    static std::string ScreenOf(const TGameHarness& H) {
        const TGame& G = H.GameObject();
        const std::string Top = TopName(H);
        if (Top.empty()) {
            return {};
        }
        const std::string Shop = "Shop" + std::to_string(G.Player.CurrentEpisod);
        const std::string Level = Shop + "_Level" + std::to_string(G.Player.CurrentLevel);
        if (Top == "WGame") {
            if (G.State == TGameState::GamePlay) {
                return G.ShopClosed ? std::string() : Level;
            }
            if (G.State == TGameState::Dialog) {
                const TDialog* D = G.Level.Dialog.get();
                return Level + "_" + (D ? D->DialogName : std::string("Story"));
            }
            return {};
        }
        if (Top == "WGrannyAdvice") {
            return Level + "_Advice" + std::to_string(G.HintStep);
        }
        if (Top == "WTitle" || Top == "WYourName" || Top == "WLoading") {
            return Top.substr(1);
        }
        if (Top == "WMap" || Top == "WBeforeMap") {
            return Shop + "_" + Top.substr(1);
        }
        return Level + "_" + Top.substr(1);
    }

    std::string Current;
    int32_t Since = 0;
    std::map<std::string, int32_t> PlayFrames;
    int32_t LessonStep = -1;
    int32_t LessonSince = 0;
    std::set<std::string> Saved;
};

// Whether Wanted appears in Seen in its order (other values may come between).
bool InOrder(const std::vector<int32_t>& Seen, const std::vector<int32_t>& Wanted) {
    size_t Next = 0;
    for (int32_t Step : Seen) {
        if (Next < Wanted.size() && Step == Wanted[Next]) {
            ++Next;
        }
    }
    return Next == Wanted.size();
}

std::string Joined(const std::vector<int32_t>& Steps) {
    std::string Out;
    for (int32_t Step : Steps) {
        Out += std::to_string(Step) + " ";
    }
    return Out;
}

} // namespace

// Records the list again when ZOR_RECORD_EPISODE names a folder (see the README beside
// the list); otherwise skipped.
TEST(EpisodeOne, RecordsTheRunAgain) {
    SKIP_WITHOUT_DATA();
    const char* Out = std::getenv("ZOR_RECORD_EPISODE");
    if (!Out || !*Out) {
        GTEST_SKIP() << "set ZOR_RECORD_EPISODE to a folder to record the list again";
    }
    TGameHarness H(Settings());
    TWatcher Watch(H);
    Watch.Verbose = true;
    TInputScriptWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(std::string(Out) + "/Episode1.txt", Error)) << Error;
    TRecorder R(H, Writer);
    TEpisodePlayer Player(H, R);
    Player.LastLevel = 0; // and the second shop's first day, for the awards room after it
    H.Start();
    while (!Player.Done() && H.Elapsed() < static_cast<int64_t>(kFrameLimit) * kFrameMs) {
        if (!Player.Move()) {
            H.RunFrames(5);
        }
    }
    Writer.Close();
    ASSERT_TRUE(Player.Done()) << Player.Where() << "; steps " << Joined(Watch.Steps);
    std::printf("recorded %d events, %lld ms; steps %s\n", Writer.Count(),
                static_cast<long long>(H.Elapsed()), Joined(Watch.Steps).c_str());
}

TEST(EpisodeOne, ByRecordedInput) {
    SKIP_WITHOUT_DATA();
    TGameHarness H(Settings());
    TWatcher Watch(H);
    std::string Error;
    ASSERT_TRUE(H.LoadInput(ListFile(), Error)) << Error;
    H.Start();
    TGame& G = H.GameObject();
    // Shop 2's map, then its first day and the awards room after it, back to its map.
    bool SawShopTwosMap = false;
    const auto AfterShopTwosFirstDay = [&] {
        const bool OnMap = G.Player.CurrentEpisod == 2 && G.State == TGameState::Map && TopName(H) == "WMap";
        SawShopTwosMap = SawShopTwosMap || (OnMap && G.Player.CurrentLevel == 0);
        return OnMap && G.Player.CurrentLevel == 1;
    };
    ASSERT_TRUE(H.RunUntil(AfterShopTwosFirstDay, kFrameLimit))
        << "shop " << G.Player.CurrentEpisod << " level " << G.Player.CurrentLevel << ", window "
        << TopName(H) << ", step " << G.HintStep << "; steps " << Joined(Watch.Steps);
    H.RunFrames(40);
    const std::vector<int32_t>& Seen = Watch.Steps;
    SCOPED_TRACE("steps " + Joined(Seen));
    // Level 0: the first customer served, then the day's own customers. Step 3 lasts until
    // the next person tick and step 130 one frame of the skills room, less than a frame
    // here, so neither is seen.
    EXPECT_TRUE(InOrder(Seen, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Level 1 cleaning, level 2 discounts, level 3 VIP customers.
    EXPECT_TRUE(InOrder(Seen, {15, 100, 101, 102, 103, 104}));
    // The upgrade shop before level 2, the skills room after it, the VIP round after
    // level 3.
    EXPECT_TRUE(InOrder(Seen, {104, 120, 121, 122, 200, 201, 202, 203}));
    EXPECT_TRUE(InOrder(Seen, {203, 131, 132, 133, 134, 300, 301, 302}));
    EXPECT_TRUE(InOrder(Seen, {302, 110, 111, 112}));
    EXPECT_TRUE(SawShopTwosMap);
    // Shop 2's first day (its new goods), then the awards room.
    EXPECT_TRUE(InOrder(Seen, {112, 400, 401, 402, 150, 151}));
    // Every day is won at the first try: the first shop's seven and the second shop's first.
    std::printf("NEW PLAYER: %d of %d days won on the first try\n", Watch.Played() - Watch.Lost,
                Watch.Played());
    EXPECT_EQ(Watch.Lost, 0);
    EXPECT_GE(Watch.Played(), 8);
    EXPECT_TRUE(H.SaveFrame("Episode1/Shop2_MapAfterItsFirstDay"));
    ExpectACleanLog(H.Log());
}

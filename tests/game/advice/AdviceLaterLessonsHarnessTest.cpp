#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The lessons after the first shop's, on the real sample data: level 0 of shops 2, 3 and
// 4, shop 3's level 1 (two customers carried at once) and the first ultimate game. The
// level is reached the way the map's play button starts it; the lesson itself is played
// by input: clicks on the advice, customers carried to their zones, the heroine sent to
// them. A frame of each advice is saved under build/golden/Lessons/.

namespace {

// From the start to a player on the title, then level Level of shop Shop started as the
// map starts it (the shop's first level with the shop's own starting zones), up to the
// level's first frames of play.
void ToShopLevel(TGameHarness& H, int32_t Shop, int32_t Level, bool Ultimate = false) {
    if (H.SaveFolder().empty() || !ReadWholeFile(H.SaveFolder() + "Players.dat")) {
        NewPlayerAtTheTitle(H, "Anna");
    } else {
        // The player of an earlier game comes back.
        H.Start();
        ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WTitle"; }, 1400)) << "top " << TopName(H);
    }
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    TGame& G = H.GameObject();
    StartShopLevel(H, Shop, Level, Ultimate);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    if (Ultimate) {
        // An ultimate round opens on the play screen at once.
        ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::GamePlay; }, 200)) << "top " << TopName(H);
        return;
    }
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WBeforeLevel"; }, 200)) << "top " << TopName(H);
    H.RunFrames(30);
    ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) != "WBeforeLevel"; }, 100));
}

// The lesson steps that wait for a click on the adviser's window.
bool WaitsForAClick(int32_t Step) {
    static const std::set<int32_t> Steps = {103, 401, 501, 504, 601, 703, 708, 801, 803, 805, 1200, 1300};
    return Steps.count(Step) > 0;
}

bool IsFree(TGame& G, const tPerson& P) {
    const int32_t Z = G.GetZoneByID(P.ZoneID);
    if (Z < 0) {
        return false;
    }
    // At her seat, or standing in a zone whose service is over and wishing for another.
    const tZoneTypes Here = G.Zones[static_cast<size_t>(Z)].Type;
    return P.Graph == 1 && !P.Walking && !P.WaitJen && !P.WaitKassa && !P.NoPlace &&
           (!P.InZone || Here == ztBegin) && Here != ztKassa && P.WantZone != ztNone &&
           P.WantZone != ztKassa && P.WantZone != Here;
}

// A free zone for the wish; any goods zone for a customer who wants any.
int32_t ZoneForWish(TGame& G, tZoneTypes Wish) {
    for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
        const TZones& Zone = G.Zones[Z];
        const bool Goods = Zone.Type != ztBegin && Zone.Type != ztKassa && Zone.Type != ztNone &&
                           Zone.Type < ztAny && !Zone.PictureFrame.empty();
        if (Zone.Installed && !Zone.Busy && !Zone.Dirty && (Zone.Type == Wish || (Wish == ztAny && Goods))) {
            return static_cast<int32_t>(Z);
        }
    }
    return -1;
}

TPoint Middle(const TRect& R) {
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// A simple player on the shop floor: one move from what the game shows; false when there
// was nothing to do.
bool ServeOnce(TGameHarness& H, bool ServeDesk, tZoneTypes Hold) {
    TGame& G = H.GameObject();
    if (TopName(H) != "WGame" || G.State != TGameState::GamePlay || G.DragPers[0] >= 0) {
        return false;
    }
    if (!G.Jen.Walking && !G.Jen.InZone && G.JenActionList.empty()) {
        for (const tPerson& P : G.Persons) {
            if (P.Graph == 1 && !P.Walking && (P.WaitJen || P.WaitKassa)) {
                const int32_t Z = G.GetZoneByID(P.ZoneID);
                const tZoneTypes Type = Z >= 0 ? G.Zones[static_cast<size_t>(Z)].Type : ztNone;
                if (Z >= 0 && (ServeDesk || Type != ztKassa) && Type != Hold) {
                    ClickAt(H, Middle(G.Zones[static_cast<size_t>(Z)].Rect));
                    return true;
                }
            }
        }
        // Customers done with their wishes queue at the cash desk: the heroine takes the
        // money at its first place.
        for (const tPerson& P : G.Persons) {
            const int32_t Z = G.GetZoneByID(P.ZoneID);
            if (ServeDesk && P.Graph == 1 && !P.Walking && P.WantZone == ztNone && Z >= 0 &&
                G.Zones[static_cast<size_t>(Z)].Type == ztKassa) {
                for (const TZones& Desk : G.Zones) {
                    if (Desk.Installed && Desk.Type == ztKassa) {
                        ClickAt(H, Middle(Desk.Rect));
                        H.RunFrames(20);
                        return true;
                    }
                }
            }
        }
        for (const TZones& Zone : G.Zones) {
            if (Zone.Installed && Zone.Dirty && !Zone.Busy) {
                ClickAt(H, Middle(Zone.Rect));
                return true;
            }
        }
    }
    for (size_t I = 0; I < G.Persons.size(); ++I) {
        if (!IsFree(G, G.Persons[I])) {
            continue;
        }
        const int32_t Z = ZoneForWish(G, G.Persons[I].WantZone);
        if (Z < 0) {
            continue;
        }
        ClickAt(H, SpriteMiddle(G, static_cast<int32_t>(I)));
        if (G.DragPers[0] < 0) {
            return true;
        }
        ClickAt(H, CarriedOver(ZoneMiddle(G, Z)));
        return true;
    }
    return false;
}

// Plays on until Done holds or Frames have run: windows over play are answered, each
// advice that waits for a click is saved as a frame (Lessons/<Prefix>_<step>) and
// clicked, and the shop is served. The steps passed, in order, are kept in Steps.
// Special, when set, is offered each step first and returns true when it acted.
struct TLessonRun {
    // Every frame's step is noted, so that a step that lasts one tick is seen too.
    TLessonRun(TGameHarness& AH, std::string APrefix) : H(AH), Prefix(std::move(APrefix)) {
        H.OnPresent = [this](const TGameHarness&) { Note(); };
    }
    ~TLessonRun() { H.OnPresent = nullptr; }
    TLessonRun(const TLessonRun&) = delete;
    TLessonRun& operator=(const TLessonRun&) = delete;

    TGameHarness& H;
    std::string Prefix;
    std::vector<int32_t> Steps;
    std::vector<std::string> Frames;
    std::function<bool(int32_t Step)> Special;
    bool ServeDesk = true;
    tZoneTypes Hold = ztNone; // the heroine does not serve in zones of this type

    bool Until(const std::function<bool()>& Done, int32_t Frames) {
        TGame& G = H.GameObject();
        for (int32_t Ran = 0; Ran < Frames; Ran += 5) {
            Note();
            if (Done()) {
                return true;
            }
            if (Special && Special(G.HintStep)) {
                continue;
            }
            const std::string Top = TopName(H);
            if (Top == "WGrannyAdvice" && WaitsForAClick(G.HintStep) && G.HintClickRect.Right < 800) {
                H.RunFrames(40);
                Save("Advice" + std::to_string(G.HintStep));
                ClickTheAdvice(H);
                H.RunFrames(5);
                continue;
            }
            if (Top != "WGame" && Top != "WGrannyAdvice" && !Top.empty()) {
                for (const char* Button : {"_BOk", "_BOK", "_BContinue", "_BPlay"}) {
                    const std::string Name = Top + Button;
                    if (H.Windows().GetObjectValue(Name, "Visible").AsString() == "True" &&
                        H.ClickControl(Name)) {
                        break;
                    }
                }
                H.RunFrames(5);
                continue;
            }
            if (!ServeOnce(H, ServeDesk, Hold)) {
                H.RunFrames(5);
            }
        }
        Note();
        if (!Done()) {
            const TRect& R = G.HintClickRect;
            std::printf("[%s] stopped at step %d, top %s, paused %d, click area %d,%d,%d,%d\n",
                        Prefix.c_str(), G.HintStep, TopName(H).c_str(), G.Paused ? 1 : 0, R.Left, R.Top,
                        R.Right, R.Bottom);
            for (const tPerson& P : G.Persons) {
                std::printf("  person graph %d zone %d walking %d want %d arrive %d\n", P.Graph, P.ZoneID,
                            P.Walking ? 1 : 0, static_cast<int>(P.WantZone), P.ArriveState);
            }
        }
        return Done();
    }

    void Note() {
        const int32_t Step = H.GameObject().HintStep;
        if (Steps.empty() || Steps.back() != Step) {
            std::printf("[%s] step %d at %lld ms, state %d, top %s\n", Prefix.c_str(), Step,
                        static_cast<long long>(H.Elapsed()), static_cast<int>(H.GameObject().State),
                        TopName(H).c_str());
            Steps.push_back(Step);
        }
    }

    void Save(const std::string& Name) {
        const std::string Full = "Lessons/" + Prefix + "_" + Name;
        if (std::find(Frames.begin(), Frames.end(), Full) == Frames.end() && H.SaveFrame(Full)) {
            Frames.push_back(Full);
        }
    }

    // Whether Expected appears in Steps in order (other steps may lie between).
    bool Passed(const std::vector<int32_t>& Expected) const {
        size_t At = 0;
        for (const int32_t Step : Steps) {
            if (At < Expected.size() && Step == Expected[At]) {
                ++At;
            }
        }
        return At == Expected.size();
    }

    std::string Trace() const {
        std::string Text;
        for (const int32_t Step : Steps) {
            Text += std::to_string(Step) + " ";
        }
        return Text;
    }
};

void Prepare() {
    ForceFolders(GoldenFolder() + "Lessons/");
}

struct TNewGoodsLesson {
    int32_t Shop;
    std::vector<int32_t> Steps;
    std::vector<int32_t> AdviceFrames;
};

void PrintTo(const TNewGoodsLesson& Lesson, std::ostream* Out) {
    *Out << "shop " << Lesson.Shop;
}

} // namespace

class LessonOfANewShop : public testing::TestWithParam<TNewGoodsLesson> {};

// The first level of shops 2, 3 and 4: the new goods explained at the end of the light
// tour, and in shop 3 the customer who takes any place.
TEST_P(LessonOfANewShop, ReachesItsLastStepOnTheRealScene) {
    SKIP_WITHOUT_DATA();
    Prepare();
    const TNewGoodsLesson& Lesson = GetParam();
    TGameHarness H;
    ToShopLevel(H, Lesson.Shop, 0);
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    TLessonRun Run(H, "Shop" + std::to_string(Lesson.Shop));
    const int32_t Final = Lesson.Steps.back();
    EXPECT_TRUE(Run.Until([&] { return G.HintStep == Final; }, 6000)) << "steps " << Run.Trace();
    EXPECT_TRUE(Run.Passed(Lesson.Steps)) << "steps " << Run.Trace();
    for (const int32_t Step : Lesson.AdviceFrames) {
        const std::string Name = "Lessons/" + Run.Prefix + "_Advice" + std::to_string(Step);
        EXPECT_NE(std::find(Run.Frames.begin(), Run.Frames.end(), Name), Run.Frames.end()) << Name;
    }
    EXPECT_FALSE(H.LogContains("ShowHints"));
    EXPECT_FALSE(H.LogContains("WGrannyAdvice_BNext_MouseUp"));
}

INSTANTIATE_TEST_SUITE_P(Shops, LessonOfANewShop,
                         testing::Values(TNewGoodsLesson{2, {400, 401, 402}, {401}},
                                         TNewGoodsLesson{3, {500, 501, 502, 503, 504, 505}, {501, 504}},
                                         TNewGoodsLesson{4, {600, 601, 602}, {601}}),
                         [](const testing::TestParamInfo<TNewGoodsLesson>& Info) {
                             return "Shop" + std::to_string(Info.param.Shop);
                         });

namespace {

// The first customer standing in one of the two zone IDs, -1 none.
int32_t StandingIn(TGame& G, int32_t A, int32_t B) {
    for (size_t I = 0; I < G.Persons.size(); ++I) {
        const tPerson& P = G.Persons[I];
        if (!P.Walking && (P.ZoneID == A || P.ZoneID == B)) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

} // namespace

// Shop 3, level 1: two customers carried together, from the first spawn to the restarted
// clock. The play screen's label types its text out a letter at a time: its frames are
// saved once the longest of these texts stands whole.
TEST(LessonOfTwoCustomers, ReachesStep720WithTheClockRestarted) {
    SKIP_WITHOUT_DATA();
    constexpr int32_t kTypedOut = 120;
    Prepare();
    TGameHarness H;
    ToShopLevel(H, 3, 1);
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    TLessonRun Run(H, "TwoCustomers");
    Run.Special = [&](int32_t Step) {
        if (Step == 705 || Step == 706) {
            const int32_t P = Step == 705 ? StandingIn(G, 1, 51) : StandingIn(G, 2, 52);
            if (P < 0) {
                return false;
            }
            H.RunFrames(kTypedOut);
            Run.Save("Advice" + std::to_string(Step));
            ClickAt(H, SpriteMiddle(G, P));
            H.RunFrames(5);
            return true;
        }
        if (Step == 707) {
            H.RunFrames(kTypedOut);
            Run.Save("Advice707");
            const int32_t Z = ZoneForWish(G, G.DragZoneType);
            if (Z < 0) {
                return false;
            }
            ClickAt(H, CarriedOver(ZoneMiddle(G, Z)));
            H.RunFrames(5);
            return true;
        }
        return false;
    };
    EXPECT_TRUE(Run.Until([&] { return G.HintStep == 720; }, 6000)) << "steps " << Run.Trace();
    // Step 704 lasts no frame: the click on advice 29 gives it, and the same frame's tick
    // finds the two customers standing and moves on to advice 30.
    EXPECT_TRUE(Run.Passed({700, 701, 702, 703, 705, 706, 707, 708, 720})) << "steps " << Run.Trace();
    // The click on advice 33 restarts the level clock as if twelve seconds had passed
    // (the click was a few frames ago).
    const int64_t Since = H.Form().CurrentTime - G.LevelStartTime;
    EXPECT_GE(Since, 12000);
    EXPECT_LE(Since, 12500);
    EXPECT_FALSE(H.LogContains("ShowHints"));
    EXPECT_FALSE(H.LogContains("WGrannyAdvice_BNext_MouseUp"));
}

// The first ultimate game of a player: the goal, the new place, the hearts.
TEST(LessonOfTheUltimateGame, ReachesStep806) {
    SKIP_WITHOUT_DATA();
    Prepare();
    TGameHarness H;
    ToShopLevel(H, 1, 0, true);
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    TLessonRun Run(H, "Ultimate");
    // Advice 36 explains the hearts when the first customer leaves unserved: after advice
    // 35 the player lets the customers wait.
    Run.Special = [&](int32_t Step) {
        if (Step != 804) {
            return false;
        }
        H.RunFrames(5);
        return true;
    };
    EXPECT_TRUE(Run.Until([&] { return G.HintStep == 806; }, 20000)) << "steps " << Run.Trace();
    EXPECT_TRUE(Run.Passed({800, 801, 802, 803, 804, 805, 806})) << "steps " << Run.Trace();
    EXPECT_FALSE(H.LogContains("ShowHints"));
    EXPECT_FALSE(H.LogContains("WGrannyAdvice_BNext_MouseUp"));
}

namespace {

// Footwear and bags ordered so far in the level (each order is placed without a window).
size_t FootOrders(const TGame& G) {
    return G.Player.FootChoices.size();
}

// Plays the first shop's level 1 (the cleaning lesson) until the level's invoice, with
// customers served as they come; notes each side advice as it appears: its step, the step
// it saved and the step the click on it returned to.
struct TSideAdviceSeen {
    int32_t Shown = 0;
    int32_t Saved = -1;
    int32_t Returned = -1;
    size_t OrdersAfter = 0;
    bool DeskFull = false;
};

// Four customers at the cash-desk places and one more waiting for a place.
bool DeskFull(TGame& G) {
    int32_t AtDesks = 0;
    int32_t Waiting = 0;
    for (const tPerson& P : G.Persons) {
        const int32_t Z = G.GetZoneByID(P.ZoneID);
        AtDesks += !P.Walking && Z >= 0 && G.Zones[static_cast<size_t>(Z)].Type == ztKassa ? 1 : 0;
        Waiting += !P.Walking && P.WaitKassa && !P.InZone ? 1 : 0;
    }
    return AtDesks == 4 && Waiting > 0;
}

// The first order of footwear is awaited in the middle of the cleaning lesson only when
// the advice is expected (WaitForTheOrder); a player who has seen it plays the level as it comes.
void PlayToTheInvoice(TGameHarness& H, TLessonRun& Run, int32_t SideStep, TSideAdviceSeen& Seen,
                      bool WaitForTheOrder) {
    TGame& G = H.GameObject();
    bool Up = false;
    Run.Special = [&](int32_t Step) {
        Seen.DeskFull = Seen.DeskFull || DeskFull(G);
        // The first order of footwear comes in the middle of the cleaning lesson: the
        // first customer's fitting waits for it.
        Run.Hold = WaitForTheOrder && SideStep == 1300 && Step == 101 && !Up ? ztKabinka : ztNone;
        if (Step == SideStep && !Up) {
            Up = true;
            ++Seen.Shown;
            Seen.Saved = G.SavedHintStep;
            EXPECT_EQ(TopName(H), "WGrannyAdvice");
            EXPECT_TRUE(G.Paused);
            H.RunFrames(40);
            Run.Save("Advice" + std::to_string(Step));
            ClickTheAdvice(H);
            H.RunFrames(5);
            Seen.Returned = G.HintStep;
            // From now on the heroine serves the cash desk too, so that the level can end.
            Run.ServeDesk = true;
            return true;
        }
        return false;
    };
    // A level whose cash desk is left alone may be lost.
    EXPECT_TRUE(Run.Until([&] { return TopName(H) == "WLevelComplete" || TopName(H) == "WGameOver"; }, 12000))
        << "steps " << Run.Trace();
    Seen.OrdersAfter = FootOrders(G);
    if (TopName(H) != "WLevelComplete") {
        return;
    }
    // The invoice taken: the player's profile is saved on the way to the next level.
    H.RunFrames(100);
    EXPECT_TRUE(H.ClickControl("WLevelComplete_BOk"));
    H.RunUntil([&] { return TopName(H) != "WLevelComplete"; }, 200);
    H.RunFrames(100);
}

} // namespace

struct TSideAdvice {
    const char* Name;
    int32_t Step;
    bool ServeDesk;
};

void PrintTo(const TSideAdvice& Side, std::ostream* Out) {
    *Out << Side.Name;
}

class SideAdvice : public testing::TestWithParam<TSideAdvice> {};

// Advice 42 (a full cash desk: the heroine leaves the desk alone) and 43 (the first
// footwear order, placed without a window) appear once for a player, on the first shop's
// level 1: the click returns to the step saved with the advice. Neither a second
// occurrence nor a second game of the same player shows them again.
TEST_P(SideAdvice, AppearsOncePerPlayerAndReturnsToTheSavedStep) {
    SKIP_WITHOUT_DATA();
    Prepare();
    const TSideAdvice& Side = GetParam();
    std::string Saved;
    {
        TGameHarness H;
        ToShopLevel(H, 1, 1);
        if (HasFatalFailure()) {
            return;
        }
        TLessonRun Run(H, Side.Name);
        Run.ServeDesk = Side.ServeDesk;
        TSideAdviceSeen Seen;
        PlayToTheInvoice(H, Run, Side.Step, Seen, true);
        EXPECT_EQ(Seen.Shown, 1) << "steps " << Run.Trace();
        // Saved in the middle of the cleaning lesson (101) or after it (104).
        EXPECT_EQ(Seen.Saved, Side.Step == 1300 ? 101 : 104);
        EXPECT_EQ(Seen.Returned, Seen.Saved) << "steps " << Run.Trace();
        EXPECT_EQ(std::count(Run.Steps.begin(), Run.Steps.end(), Side.Step), 1) << "steps " << Run.Trace();
        if (Side.Step == 1300) {
            EXPECT_GT(Seen.OrdersAfter, 1U) << "a second order was placed";
        }
        EXPECT_FALSE(H.LogContains("ShowHints"));
        Saved = ReadWholeFile(H.SaveFolder() + "Players.dat").value_or("");
    }
    ASSERT_FALSE(Saved.empty());
    TGameHarness::TSettings Settings;
    Settings.PlayersDat = Saved;
    TGameHarness H(Settings);
    ToShopLevel(H, 1, 1);
    if (HasFatalFailure()) {
        return;
    }
    TLessonRun Run(H, std::string(Side.Name) + "Again");
    Run.ServeDesk = Side.ServeDesk;
    TSideAdviceSeen Seen;
    PlayToTheInvoice(H, Run, Side.Step, Seen, false);
    EXPECT_EQ(Seen.Shown, 0) << "steps " << Run.Trace();
    // The same occasion came again.
    if (Side.Step == 1200) {
        EXPECT_TRUE(Seen.DeskFull);
    } else {
        EXPECT_GT(Seen.OrdersAfter, 0U);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SideAdvice,
                         testing::Values(TSideAdvice{"FullCashDesk", 1200, false},
                                         TSideAdvice{"FootwearOrder", 1300, true}),
                         [](const testing::TestParamInfo<TSideAdvice>& Info) { return Info.param.Name; });

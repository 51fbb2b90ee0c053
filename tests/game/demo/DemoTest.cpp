/*
 * Writes small demo files into the rig's data folder, loads them with RunDemo, and steps the
 * replay by advancing a test clock and ticking. StartDemo puts a quiet demo under the given name,
 * so a test with lines of its own writes them after that call and runs the demo again. Replayed
 * moves land in the global DemoMousePos, which outlives a rig, so several tests first park it off
 * the screen. The press tests call the demo's mouse handlers directly, while the window tests use
 * the form's handlers and follow State, ReturnState and DemoFile.
 */
#include "DemoRig.h"
#include "engine/graphics/ZorFXParticles.h"

#include <gtest/gtest.h>

// The demos of the instructions window: the line reader, the replay and its timing, the
// scripted persons of each demo, the replayed presses and releases, the page buttons and
// the closing of the window.

namespace {

// One demo line with what the reader must make of it. The event and the three numbers are read by
// separate calls, so a line without an event can still yield values.
struct TLineCase {
    const char* Line;
    TDemoEvent Event;
    int32_t X;
    int32_t Y;
    int32_t Time;
};

// Malformed input yields zeros and None. A name needs a blank after it, yet x is still found in
// the line that lacks one. "1x" reads as 0, 99999999999 is held at 2147483647, and text before the
// tag or a missing end of the tag does no harm.
const TLineCase LineCases[] = {
    {"<MouseMove x=\"12\" y=\"34\" time=\"56\" />", TDemoEvent::Move, 12, 34, 56},
    {"<MouseLDown x=\"1\" y=\"2\" time=\"3\" />", TDemoEvent::Press, 1, 2, 3},
    {"<MouseUp x=\"-4\" y=\"5\" time=\"6\" />", TDemoEvent::Release, -4, 5, 6},
    {"<MouseRDown x=\"7\" y=\"8\" time=\"9\" />", TDemoEvent::None, 7, 8, 9},
    {"<MouseLDown/>", TDemoEvent::None, 0, 0, 0},
    {"<MouseLDownx=\"1\" />", TDemoEvent::None, 1, 0, 0}, // no blank after the name
    {"  junk <MouseMove  x=\"\" time=\"70\"", TDemoEvent::Move, 0, 0, 70},
    {"<MouseMove y=\"9\" />", TDemoEvent::Move, 0, 9, 0},
    {"<MouseMove x=\"1x\" y=\"99999999999\" time=\"", TDemoEvent::Move, 0, 2147483647, 0},
    {"", TDemoEvent::None, 0, 0, 0},
};

TEST(DemoLines, EventsAndValuesAsRead) {
    for (const TLineCase& Case : LineCases) {
        SCOPED_TRACE(Case.Line);
        // The event comes from the tag name alone: the right button's line gives None although its
        // 7, 8 and 9 are read below.
        EXPECT_EQ(DemoLineEvent(Case.Line), Case.Event);
        EXPECT_EQ(DemoLineValue(Case.Line, "x"), Case.X);
        EXPECT_EQ(DemoLineValue(Case.Line, "y"), Case.Y);
        EXPECT_EQ(DemoLineValue(Case.Line, "time"), Case.Time);
    }
}

// The count of three shows that CR LF ends one line rather than two, and that the end after the
// last line adds no empty fourth one.
TEST(DemoReplay, LinesEndAtCrLfOrCrLf) {
    for (const char* End : {"\r\n", "\n", "\r"}) {
        // PrintToString escapes the control characters, so a failure shows which line end was in
        // use.
        SCOPED_TRACE(testing::PrintToString(std::string(End)));
        TDemoRig R;
        R.WriteDemo("Demo.dat", {R.Move(1, 1, 0), R.Move(2, 2, 0), R.Move(3, 3, 900000)}, End);
        R.StartDemo("Demo.dat");
        // StartDemo has just replaced the file with its quiet demo, so the lines with this End are
        // written again and loaded by a second RunDemo.
        R.WriteDemo("Demo.dat", {R.Move(1, 1, 0), R.Move(2, 2, 0), R.Move(3, 3, 900000)}, End);
        R.G().RunDemo("Demo.dat");
        ASSERT_EQ(R.G().DemoList.Count(), 3);
        R.G().PlayGameDemo();
        EXPECT_EQ(DemoMousePos, (TPoint{2, 2}));
    }
}

TEST(DemoReplay, FirstLineNeverSecondAtOnceThirdAtItsTimeThenRestart) {
    TDemoRig R;
    R.StartDemo("Demo.dat");
    R.WriteDemo("Demo.dat", {R.Move(1, 1, 0), R.Move(10, 10, 5000), R.Move(20, 20, 6000)});
    // A point that no line uses, so a move in the first tick cannot be missed.
    DemoMousePos = {-5, -5};
    R.G().RunDemo("Demo.dat");
    R.G().PlayGameDemo();
    EXPECT_EQ(DemoMousePos, (TPoint{10, 10})) << "line 1 replayed at once, line 0 never";
    // After a replayed line this holds the time of the line that waits next.
    EXPECT_EQ(R.G().DemoNextTime, 6000);
    // One millisecond short of 6000 must change nothing; the single millisecond added below makes
    // the line due, so the limit itself counts as reached.
    R.Clock.Advance(5999);
    R.G().PlayGameDemo();
    EXPECT_EQ(DemoMousePos, (TPoint{10, 10}));
    // Two held customers are faked so that the restart has something to clear.
    R.G().DragPersDemo = {0, 1};
    R.Clock.Advance(1);
    R.G().PlayGameDemo();
    EXPECT_EQ(DemoMousePos, (TPoint{20, 20}));
    // The last line restarts the demo with fresh persons and nothing held.
    EXPECT_EQ(R.G().DemoLine, 1);
    EXPECT_EQ(R.G().DemoNextTime, 0);
    EXPECT_EQ(R.G().DemoStart, R.Clock.NowMs());
    EXPECT_EQ(R.G().DragPersDemo[0], -1);
    EXPECT_EQ(R.G().DragPersDemo[1], -1);
    EXPECT_EQ(R.G().PersDemo.size(), 3u);
}

// One tick works through a backlog. At 250 ms the lines for 0, 100 and 200 are due, so the cursor
// ends at the last of them and DemoLine stops at 4, the line still waiting.
TEST(DemoReplay, EveryDueLineInOneTick) {
    TDemoRig R;
    R.StartDemo("Demo.dat");
    R.WriteDemo("Demo.dat", {R.Move(0, 0, 0), R.Move(1, 1, 0), R.Move(2, 2, 100), R.Move(3, 3, 200),
                             R.Move(4, 4, 900000)});
    R.G().RunDemo("Demo.dat");
    R.Clock.Advance(250);
    R.G().PlayGameDemo();
    EXPECT_EQ(DemoMousePos, (TPoint{3, 3}));
    EXPECT_EQ(R.G().DemoLine, 4);
}

TEST(DemoReplay, AShortOrMissingListReplaysNothingAndSaysSoOnce) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
        bool Write;
    };
    const TCase Cases[] = {
        {"one line", {TDemoRig::Move(5, 5, 0)}, true}, {"empty", {}, true}, {"missing", {}, false}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TDemoRig R;
        R.StartDemo("Demo2.dat");
        // The quiet file from StartDemo has to go first, or the missing case would find it and
        // play.
        std::filesystem::remove(R.DataFolder() + "Demo2.dat");
        if (Case.Write) {
            R.WriteDemo("Demo2.dat", Case.Lines);
        }
        // Messages logged up to here are subtracted, which leaves those of the RunDemo call below
        // and the ticks after it.
        const int Before = R.Log.Count("TGame.RunDemo (Demo2.dat)");
        DemoMousePos = {-1, -1};
        R.G().RunDemo("Demo2.dat");
        // Two seconds of ticks give a replay that complained each time the chance to show up in
        // the log.
        for (int I = 0; I < 20; ++I) {
            R.Clock.Advance(100);
            R.G().PlayGameDemo();
        }
        EXPECT_EQ(DemoMousePos, (TPoint{-1, -1}));
        EXPECT_EQ(R.Log.Count("TGame.RunDemo (Demo2.dat)") - Before, 1);
        // The tick must cope with the short list quietly, without a message under its own name.
        EXPECT_FALSE(R.Log.Contains("TGame.PlayGameDemo"));
    }
}

// ---- The scripted persons of each demo ------------------------------------------------

struct TPersonCase {
    // Compared with the ID found in PersTypes, because a person stores an index there and not the
    // name.
    const char* Type;
    int32_t Zone;
    // Not simply the opposite of WaitJen: the third person of Demo.dat has both false.
    bool InZone;
    // A person with this set must also have a running pictogram effect.
    bool WaitJen;
};

// The expected start of one demo. Persons are in the order of PersDemo, so their position here is
// also the index that the drag slots use.
struct TDemoCase {
    const char* File;
    std::vector<TPersonCase> Persons;
    // Zone IDs, not indices. A zone missing from the list must be free, even with a person in it,
    // as zones 1, 2 and 6 are in Demo.dat.
    std::vector<int32_t> BusyZones;
    int32_t JenZone;
    int32_t JenGraph;
};

const TDemoCase DemoCases[] = {
    {"Demo.dat", {{"Men", 1, true, false}, {"Girl2", 2, true, false}, {"Girl", 6, false, false}}, {}, 15, 0},
    {"Demo2.dat", {{"Men", 6, false, true}, {"Girl2", 14, false, true}}, {6, 14}, 7, 1},
    {"Demo3.dat", {{"Men", 10, false, true}, {"Girl", 9, false, true}}, {9, 10}, 7, 1},
    {"Demo4.dat", {{"Men", 1, true, false}, {"Girl2", 2, true, false}}, {1, 2}, 10, 1},
};

// Runs each demo in a fresh rig and compares the persons, the zones and the heroine with the table
// before any line is replayed.
TEST(DemoPersons, EachDemoStartsWithItsScriptedPersons) {
    for (const TDemoCase& Case : DemoCases) {
        SCOPED_TRACE(Case.File);
        TDemoRig R;
        R.StartDemo(Case.File);
        TGame& G = R.G();
        ASSERT_EQ(G.PersDemo.size(), Case.Persons.size());
        for (size_t I = 0; I < Case.Persons.size(); ++I) {
            const tPerson& P = G.PersDemo[I];
            const TPersonCase& Want = Case.Persons[I];
            EXPECT_EQ(G.PersTypes.at(static_cast<size_t>(P.PersType)).ID, Want.Type);
            EXPECT_EQ(P.ZoneID, Want.Zone);
            EXPECT_EQ(P.InZone, Want.InZone);
            EXPECT_EQ(P.WaitJen, Want.WaitJen);
            EXPECT_EQ(P.Graph, 1);
            const TZones& Z = R.ZoneOf(Want.Zone);
            // A person's place is tied together three ways: the zone names a point by index, the
            // person stores the same index, and X and Y are that point's coordinates in
            // InPointsDemo.
            EXPECT_EQ(P.PointIndex, Z.PosPers);
            EXPECT_EQ((TPoint{P.X, P.Y}), G.InPointsDemo.at(static_cast<size_t>(Z.PosPers)));
            if (Want.WaitJen) {
                EXPECT_TRUE(R.EffectRuns(P.PictogramEffect, "Demo")) << P.PictogramEffect;
                EXPECT_EQ(P.PictogramTemplate, "efPictogramComeToMe.xml");
            }
        }
        // Going through the whole zone list catches a zone wrongly marked busy as well as one that
        // was forgotten.
        for (const TZones& Z : G.ZonesDemo) {
            const bool Busy =
                std::find(Case.BusyZones.begin(), Case.BusyZones.end(), Z.ID) != Case.BusyZones.end();
            EXPECT_EQ(Z.Busy, Busy) << "zone " << Z.ID;
        }
        EXPECT_FALSE(R.ZoneOf(15).Installed);
        // Demo3.dat alone starts with zone 6 dirty, which the queueing test below relies on.
        EXPECT_EQ(R.ZoneOf(6).Dirty, std::string(Case.File) == "Demo3.dat");
        EXPECT_EQ(G.JenDemo.ZoneID, Case.JenZone);
        EXPECT_EQ(G.JenDemo.Graph, Case.JenGraph);
        EXPECT_TRUE(G.JenDemo.IsJen);
        EXPECT_TRUE(G.JenActionListDemo.empty());
        // The level's own persons and zones are never touched.
        EXPECT_TRUE(G.Persons.empty());
    }
}

// The person's index ends the effect name. Effects are looked up by name within a list, so two
// waiting customers sharing one name could not be told apart.
TEST(DemoPersons, DistinctPictogramsForTheWaitingCustomers) {
    TDemoRig R;
    R.StartDemo("Demo2.dat");
    EXPECT_EQ(R.G().PersDemo[0].PictogramEffect, "efPictogramComeToMe0");
    EXPECT_EQ(R.G().PersDemo[1].PictogramEffect, "efPictogramComeToMe1");
}

// ---- Replayed presses and releases ------------------------------------------------------

class DemoPress : public testing::Test {
protected:
    // Reads the position at the time of the call, so a press lands where the customer stands now.
    TPoint PersonAt(size_t Index) { return TPoint{R.G().PersDemo[Index].X, R.G().PersDemo[Index].Y}; }
    TDemoRig R;
};

TEST_F(DemoPress, ADirtyZoneIsQueuedOnceAndTheIdleHeroineSent) {
    R.StartDemo("Demo3.dat");
    const TPoint Zone6 = R.ZoneOf(6).PosPicture;
    R.PressAt(Zone6);
    ASSERT_EQ(R.G().JenActionListDemo.size(), 1u);
    // The queue stores an index into ZonesDemo while the scripts speak of IDs, hence the lookup.
    EXPECT_EQ(R.G().JenActionListDemo[0].ZoneIndex, R.DemoZone(6));
    // The star's name is the template followed by the press point as X_Y, so presses at different
    // points get different effects.
    EXPECT_TRUE(R.EffectRuns("efClickStar.xml" + std::to_string(Zone6.X) + "_" + std::to_string(Zone6.Y),
                             "HighDemo"));
    // The same zone pressed again must not be queued twice.
    R.PressAt(Zone6);
    EXPECT_EQ(R.G().JenActionListDemo.size(), 1u);
    EXPECT_EQ(R.G().DemoPressTime, R.Clock.NowMs());
}

// The sparkle effects are named after the zone's index. Zones 6 and 7 are offered to the first
// person of Demo.dat, zone 14 is not.
TEST_F(DemoPress, APickUpSparklesTheFreePlacesThatFit) {
    R.StartDemo("Demo.dat");
    R.PressAt(PersonAt(0));
    EXPECT_EQ(R.G().DragPersDemo[0], 0);
    EXPECT_TRUE(R.EffectRuns("efSparkleFrame" + std::to_string(R.DemoZone(6)), "Demo"));
    EXPECT_TRUE(R.EffectRuns("efSparkleFrame" + std::to_string(R.DemoZone(7)), "Demo"));
    EXPECT_FALSE(R.EffectRuns("efSparkleFrame" + std::to_string(R.DemoZone(14)), "Demo"));
}

TEST_F(DemoPress, APickUpWithNoFreePlaceStillHoldsTheCustomer) {
    R.StartDemo("Demo.dat");
    // Busy and dirty each rule a zone out, so one of the two candidates is blocked in each way.
    R.ZoneOf(6).Busy = true;
    R.ZoneOf(7).Dirty = true;
    R.PressAt(PersonAt(0));
    EXPECT_EQ(R.G().DragPersDemo[0], 0);
    // Checks each zone, since a sparkle anywhere would offer a place that cannot be taken.
    for (size_t I = 0; I < R.G().ZonesDemo.size(); ++I) {
        EXPECT_FALSE(R.EffectRuns("efSparkleFrame" + std::to_string(I), "Demo"));
    }
}

// The two drag slots hold indices into PersDemo. With both taken, a further press overwrites the
// second slot and leaves the first: 0 and 1 become 0 and 2.
TEST_F(DemoPress, AThirdPickUpReplacesTheSecond) {
    R.StartDemo("Demo.dat");
    R.PressAt(PersonAt(0));
    R.PressAt(PersonAt(1));
    EXPECT_EQ(R.G().DragPersDemo[1], 1);
    R.PressAt(PersonAt(2));
    EXPECT_EQ(R.G().DragPersDemo[0], 0);
    EXPECT_EQ(R.G().DragPersDemo[1], 2);
}

// A single release settles both customers: the first goes to the zone under the cursor, zone 6,
// and the second to zone 7 without a press of its own.
TEST_F(DemoPress, TwoDroppedCustomersTheSecondOnZone7WithTheCombo) {
    R.StartDemo("Demo.dat");
    R.PressAt(PersonAt(0));
    R.PressAt(PersonAt(1));
    R.ReleaseAt(R.ZoneOf(6).PosPicture);
    const TGame& G = R.G();
    EXPECT_EQ(G.PersDemo[0].ZoneID, 6);
    EXPECT_EQ(G.PersDemo[1].ZoneID, 7);
    for (size_t I : {0u, 1u}) {
        // Once dropped they wait for the heroine, and InZone stays false until they have been
        // served.
        EXPECT_TRUE(G.PersDemo[I].WaitJen);
        EXPECT_FALSE(G.PersDemo[I].InZone);
    }
    EXPECT_TRUE(R.ZoneOf(6).Busy);
    EXPECT_TRUE(R.ZoneOf(7).Busy);
    EXPECT_EQ(G.DragPersDemo[0], -1);
    EXPECT_EQ(G.DragPersDemo[1], -1);
    // The combo's name ends in the time of the drop. It can be rebuilt here because the clock has
    // not moved since the release.
    const std::string Combo = "efCombo2.xml_" + std::to_string(R.Form().CurrentTime);
    ASSERT_TRUE(R.EffectRuns(Combo, "Demo"));
    // The combo is listed at once but starts half a second later.
    EXPECT_EQ(R.Surfaces().GetEffectFromList(Combo, "Demo")->StartTime,
              static_cast<uint32_t>(R.Form().CurrentTime + 500));
    EXPECT_FALSE(R.EffectRuns("efSparkleFrame" + std::to_string(R.DemoZone(6)), "Demo"));
}

// A miss is logged and leaves the drag slot alone, so a later release over a zone still completes
// the drop.
TEST_F(DemoPress, AReleaseOutsideEveryZoneKeepsTheCustomerHeld) {
    R.StartDemo("Demo.dat");
    R.PressAt(PersonAt(0));
    R.ReleaseAt({799, 1});
    EXPECT_TRUE(R.Log.Contains("TGame.LeftMouseUpInDemo ZoneIndex>High(ZonesDemo)"));
    EXPECT_EQ(R.G().DragPersDemo[0], 0);
    R.ReleaseAt(R.ZoneOf(7).PosPicture);
    EXPECT_EQ(R.G().PersDemo[0].ZoneID, 7);
    EXPECT_EQ(R.G().DragPersDemo[0], -1);
}

// Sets up a choice that has fallen due and runs the form's tick twice: the first tick settles the
// choice, the second goes on with the replay.
TEST_F(DemoPress, AFootwearChoiceSeatsTheCustomerAndSendsTheHeroineOn) {
    R.StartDemo("Demo3.dat");
    TGame& G = R.G();
    R.WriteDemo("Demo3.dat", {R.Move(0, 0, 0), R.Move(7, 7, 0), R.Move(8, 8, 900000)});
    G.RunDemo("Demo3.dat");
    G.JenActionListDemo.push_back({0, 0, R.DemoZone(9)});
    G.SelectPersDemo = 0;
    // Zone 10 is where person 0 of Demo3.dat waits, so customer and zone belong together.
    G.SelectZoneDemo = R.DemoZone(10);
    // One millisecond in the past makes the choice due in the next tick.
    G.SelectTimeDemo = R.Form().CurrentTime - 1;
    DemoMousePos = {-1, -1};
    R.Form()._TickTimer_PlayDemo();
    EXPECT_FALSE(G.PersDemo[0].WaitJen);
    EXPECT_TRUE(G.PersDemo[0].InZone);
    // Minus one means that no choice is pending; without this reset the next tick would take the
    // choice up again.
    EXPECT_EQ(G.SelectTimeDemo, -1);
    EXPECT_EQ(G.State, TGameState::PlayDemo);
    EXPECT_EQ(DemoMousePos, (TPoint{-1, -1})) << "no line is replayed in that tick";
    R.Form()._TickTimer_PlayDemo();
    EXPECT_EQ(DemoMousePos, (TPoint{7, 7}));
}

// A due choice is put off, not dropped, while a drag slot is filled. The first tick leaves its
// time standing; once the slot is -1, the next tick takes it up and records the current time as
// the opening time.
TEST_F(DemoPress, APendingChoiceWaitsWhileACustomerIsHeld) {
    R.StartDemo("Demo2.dat");
    TGame& G = R.G();
    G.SelectPersDemo = 0;
    G.SelectZoneDemo = R.DemoZone(6);
    G.SelectTimeDemo = R.Form().CurrentTime - 1;
    G.DragPersDemo[0] = 1;
    R.Form()._TickTimer_PlayDemo();
    EXPECT_GT(G.SelectTimeDemo, 0);
    G.DragPersDemo[0] = -1;
    R.Form()._TickTimer_PlayDemo();
    EXPECT_EQ(G.SelectTimeDemo, -1);
    EXPECT_EQ(G.SelectOpenTimeDemo, R.Form().CurrentTime);
}

// ---- The window: opening, the page buttons, real clicks and closing ---------------------

TEST(DemoWindow, OpeningFromTheGameMenuStartsTheFirstDemo) {
    TDemoRig R;
    // The menu handler starts this demo by itself, so the file has to exist before the click.
    R.WriteQuietDemo("Demo.dat");
    R.Windows().ShowModal("WGame");
    R.Windows().ShowModal("WGameMenu");
    R.G().State = TGameState::Menu;
    R.Sync();
    R.Form().WGameMenu_BInstructions_MouseUp();
    EXPECT_EQ(R.Top(), "WInstructions");
    EXPECT_EQ(R.G().State, TGameState::PlayDemo);
    // Remembers where the window was opened from; closing it later uses this to choose the state
    // to go back to.
    EXPECT_EQ(R.G().ReturnState, TGameState::Menu);
    EXPECT_EQ(R.G().DemoFile, "Demo.dat");
    EXPECT_EQ(R.Property("WInstructions_TFPage6", "Visible"), "True");
    EXPECT_EQ(R.Property("WInstructions_TFPage4", "Visible"), "False");
    EXPECT_EQ(R.Property("WInstructions_TFPage6_Label17", "Visible"), "False");
    EXPECT_GE(R.Surfaces().GetSurfaceIndex("OpenSelectBack"), 0);
    EXPECT_GE(R.Surfaces().GetSurfaceIndex("OpenSelect"), 0);
    EXPECT_TRUE(R.EffectRuns("efOpenSelect.xml", "Demo2"));
    EXPECT_FALSE(R.Log.Contains("WGameMenu_BInstructions_MouseUp"));
}

TEST(DemoWindow, ThePageButtonsStartThePagesDemos) {
    struct TCase {
        // A pointer to the handler, so one loop can call each button on its own rig.
        void (TZorGameEngine::*Handler)();
        const char* File;
        TGameState State;
    };
    // The last row leaves the demos: the state drops to Menu, and DemoFile keeps the name of the
    // demo that ran before.
    const TCase Cases[] = {
        {&TZorGameEngine::WInstructions_TFPage6_BNext_MouseUp, "Demo2.dat", TGameState::PlayDemo},
        {&TZorGameEngine::WInstructions_TFPage6_BPrev_MouseUp, "Demo.dat", TGameState::PlayDemo},
        {&TZorGameEngine::WInstructions_TFPage7_BPrev_MouseUp, "Demo.dat", TGameState::PlayDemo},
        {&TZorGameEngine::WInstructions_TFPage7_BNext_MouseUp, "Demo3.dat", TGameState::PlayDemo},
        {&TZorGameEngine::WInstructions_TFPage8_BPrev_MouseUp, "Demo2.dat", TGameState::PlayDemo},
        {&TZorGameEngine::WInstructions_TFPage8_BNext_MouseUp, "Demo4.dat", TGameState::PlayDemo},
        {&TZorGameEngine::WInstructions_TFPage9_BPrev_MouseUp, "Demo3.dat", TGameState::PlayDemo},
        {&TZorGameEngine::WInstructions_TFPage9_BNext_MouseUp, "Demo.dat", TGameState::Menu},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.File);
        TDemoRig R;
        // Files for the demos a button may start; StartDemo writes Demo.dat itself.
        for (const char* File : {"Demo2.dat", "Demo3.dat", "Demo4.dat"}) {
            R.WriteQuietDemo(File);
        }
        R.StartDemo("Demo.dat");
        (R.Form().*Case.Handler)();
        EXPECT_EQ(R.G().DemoFile, Case.File);
        EXPECT_EQ(R.G().State, Case.State);
    }
    TDemoRig R;
    R.WriteQuietDemo("Demo4.dat");
    R.StartDemo("Demo.dat");
    // The page without a demo is entered by hand, to show that going back from it resumes the
    // replay with Demo4.dat.
    R.G().State = TGameState::Menu;
    R.Form().WInstructions_TFPage4_BPrev_MouseUp();
    EXPECT_EQ(R.G().State, TGameState::PlayDemo);
    EXPECT_EQ(R.G().DemoFile, "Demo4.dat");
}

// Handlers are found by name at run time, so a misspelt name would still build and merely do
// nothing when clicked.
TEST(DemoWindow, EveryButtonOfTheWindowIsWired) {
    TDemoRig R;
    for (const char* Name : {"WGameMenu_BInstructions_MouseUp", "WInstructions_BClose_MouseUp",
                             "WInstructions_TFPage4_BPrev_MouseUp", "_TickTimer_PlayDemo",
                             "_DrawMemorySurface_PlayDemo", "_MouseDown_PlayDemo", "WGame_BEdit_MouseUp"}) {
        EXPECT_NE(R.Form().Handlers().Find(Name), nullptr) << Name;
    }
    for (int Page : {6, 7, 8, 9}) {
        for (const char* Button : {"BNext", "BPrev", "BClose"}) {
            const std::string Control = "WInstructions_TFPage" + std::to_string(Page) + "_" + Button;
            const std::string Script = R.Property(Control, "OnMouseUp");
            // Eight is the length of the text searched for, so Start is the first letter of the
            // handler's name, which runs up to the next quote.
            const size_t Start = Script.find("Method=\"") + 8;
            const std::string Method = Script.substr(Start, Script.find('"', Start) - Start);
            EXPECT_NE(R.Form().Handlers().Find(Method), nullptr) << Control;
        }
    }
}

// A choice window opened by the demo lies over the page, yet a click on a page button below must
// reach it. The exception is the third row, where BNext of page 8 does nothing after a dialog.
TEST(DemoWindow, ARealClickOnAPageButtonOverADemoChoiceWindow) {
    struct TCase {
        const char* File;
        TGameState Return;
        const char* Button;
        const char* After; // the demo file afterwards
    };
    const TCase Cases[] = {
        {"Demo2.dat", TGameState::AfterDialog, "WInstructions_TFPage7_BNext", "Demo3.dat"},
        {"Demo3.dat", TGameState::Menu, "WInstructions_TFPage8_BNext", "Demo4.dat"},
        {"Demo3.dat", TGameState::AfterDialog, "WInstructions_TFPage8_BNext", "Demo3.dat"},
        {"Demo3.dat", TGameState::Menu, "WInstructions_TFPage8_BPrev", "Demo2.dat"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.File) + " " + Case.Button);
        TDemoRig R;
        for (const char* File : {"Demo2.dat", "Demo3.dat", "Demo4.dat"}) {
            R.WriteQuietDemo(File);
        }
        R.StartDemo(Case.File);
        R.G().ReturnState = Case.Return;
        // A bare form takes the place of the choice window, since it matters here merely as the
        // window on top.
        R.Windows().AddObject("WSelectHat", "", "TZorForm");
        R.Windows().ShowModal("WSelectHat");
        ASSERT_EQ(R.Top(), "WSelectHat");
        const auto Value = [&](const char* Prop) {
            return static_cast<int32_t>(R.Windows().GetObjectValue(Case.Button, Prop).AsInteger());
        };
        // Five pixels inside the corner, so the click lands within the button and not on its edge.
        MousePos = {Value("Left") + 5, Value("Top") + 5};
        R.Form().ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
        EXPECT_EQ(R.G().DemoFile, Case.After);
        // Changing the demo also closes the choice window; a refused click leaves it on top.
        EXPECT_EQ(R.Top(), std::string(Case.After) == Case.File ? "WSelectHat" : "WInstructions");
    }
}

TEST(DemoWindow, ClosingReturnsToWhereTheWindowWasOpened) {
    struct TCase {
        TGameState Return;
        TGameState After;
        const char* Top;
        bool Animation;
    };
    // Menu and MenuBonus are restored as they were, while AfterDialog turns into GamePlay and is
    // the case that plays the closing animation.
    const TCase Cases[] = {
        {TGameState::Menu, TGameState::Menu, "WGameMenu", false},
        {TGameState::MenuBonus, TGameState::MenuBonus, "", false},
        {TGameState::AfterDialog, TGameState::GamePlay, "WGame", true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(static_cast<int>(Case.Return));
        TDemoRig R;
        R.StartDemo("Demo.dat");
        R.G().ReturnState = Case.Return;
        // Customers still held at closing must be let go, or they would be held when the window
        // opens again.
        R.G().DragPersDemo = {0, 1};
        R.Form().WInstructions_BClose_MouseUp();
        EXPECT_EQ(R.G().State, Case.After);
        if (*Case.Top) {
            EXPECT_EQ(R.Top(), Case.Top);
        }
        EXPECT_EQ(R.EffectRuns("efCloseSelect.xml", "Demo2"), Case.Animation);
        EXPECT_EQ(R.G().DragPersDemo[0], -1);
        EXPECT_EQ(R.G().DragPersDemo[1], -1);
    }
}

TEST(DemoWindow, TheTutorialSendsTheHeroineToTheCashDeskOnClosing) {
    TDemoRig R;
    R.StartAndConfirm(0);
    R.StartDemo("Demo.dat");
    R.G().ReturnState = TGameState::AfterDialog;
    // Closing uses the flag up: it is cleared, the level's own heroine rather than the demo's
    // starts walking, and DeletePersTime is set half a second ahead.
    R.G().SendJenToKassa = true;
    R.Form().WInstructions_BClose_MouseUp();
    EXPECT_FALSE(R.G().SendJenToKassa);
    EXPECT_EQ(R.G().DeletePersTime, R.Form().CurrentTime + 500);
    EXPECT_TRUE(R.G().Jen.Walking);
}

} // namespace

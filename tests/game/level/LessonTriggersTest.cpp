#include "game/level/LevelRig.h"
#include "game/shell/AdviceArrows.h"

#include <gtest/gtest.h>

#include <string>

// The level tick's lesson triggers that show advice at a zone: the advice gets the zone's
// ID (its arrow points at that zone), and the any-place advice puts carried customers
// back first, since its window waits for a click that a press cannot give while someone
// is carried.

namespace {

std::string Read(const std::string& Path) {
    return ReadWholeFile(Path).value_or("");
}

// The objects of a window document, without its header and root.
std::string ObjectsOf(const std::string& Document) {
    const size_t Begin = Document.find("<o ");
    const size_t End = Document.rfind("</ZorInterface>");
    return Begin == std::string::npos ? std::string() : Document.substr(Begin, End - Begin);
}

// The advice window and the resource texts added to the rig's windows.
void LoadAdviceWindows(TLevelRig& Rig) {
    const std::string Data = TLevelRig::Source() + "windows/";
    // The class defaults come first: the fragments rely on them.
    const std::string Defaults = Read(Data + "000_Defaults.zw");
    std::string Joined = Defaults.substr(0, Defaults.rfind("</ZorInterface>"));
    for (const char* Fragment : {"170_Advice.zw", "900_Resource.zw"}) {
        Joined += ObjectsOf(Read(Data + Fragment));
    }
    Joined += "</ZorInterface>\r\n";
    WriteWholeFile(Rig.Folder + "AdviceWindows.zw", Joined);
    Rig.Windows().LoadFromFile(Rig.Folder + "AdviceWindows.zw");
}

tPerson StandingIn(TGame& G, int32_t ZoneID, tZoneTypes Wish) {
    tPerson Person;
    Person.PersType = G.FindPersTypeByName("Girl");
    Person.Graph = 1;
    Person.ZoneID = ZoneID;
    Person.WantZone = Wish;
    Person.AllTime = 80000;
    Person.TimeStart = Clock().NowMs();
    return Person;
}

// Whether the shown arrow's tip lies inside the rectangle of the zone with the ID.
bool TipOnZone(TLevelRig& Rig, int32_t Arrow, int32_t ZoneID) {
    const std::string Name = AdviceArrowName(Arrow);
    if (Rig.Property(Name, "Visible") != "True") {
        return false;
    }
    const auto Number = [&](const std::string& Object, const char* Prop) {
        return std::stoi(Rig.Property(Object, Prop));
    };
    const TPoint Tip = ArrowTipAt(Arrow, Number("WGrannyAdvice", "Left") + Number(Name, "Left"),
                                  Number("WGrannyAdvice", "Top") + Number(Name, "Top"));
    const int32_t Z = Rig.G().GetZoneByID(ZoneID);
    if (Z < 0) {
        return false;
    }
    const TRect& R = Rig.G().Zones[static_cast<size_t>(Z)].Rect;
    return Tip.X >= R.Left && Tip.X <= R.Right && Tip.Y >= R.Top && Tip.Y <= R.Bottom;
}

} // namespace

TEST(LessonTriggers, ZoneAdviceIsPlacedByTheZonesIdAndNothingStaysCarried) {
    struct TCase {
        int32_t Step;
        int32_t ZoneID; // the customer's seat, or the dirty zone
        int32_t Arrow;
        int32_t Next;
    };
    const TCase Cases[] = {
        {503, 2, 5, 504}, // any place, seat 2
        {503, 3, 5, 504}, // any place, seat 3
        {102, 6, 3, 103}, // cleaning, fitting room 6
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Step);
        SCOPED_TRACE(C.ZoneID);
        TLevelRig Rig;
        LoadAdviceWindows(Rig);
        Rig.StartAndConfirm(1);
        TGame& G = Rig.G();
        ASSERT_TRUE(Rig.RunUntil([&] { return !G.ShopClosed; }, 60000));
        G.Persons.clear();
        if (C.Step == 503) {
            G.Persons = {StandingIn(G, C.ZoneID, ztAny), StandingIn(G, 1, ztHats)};
            G.DragPers = {1, -1, -1}; // the second one is being carried
        } else {
            G.Zones[static_cast<size_t>(G.GetZoneByID(C.ZoneID))].Dirty = true;
        }
        Rig.Windows().SetObjectProperty(AdviceArrowName(C.Arrow), "Left", "999");
        G.HintStep = C.Step;
        Rig.Frame();
        EXPECT_EQ(G.HintStep, C.Next);
        EXPECT_EQ(Rig.Top(), "WGrannyAdvice");
        EXPECT_TRUE(TipOnZone(Rig, C.Arrow, C.ZoneID));
        EXPECT_EQ(G.DragPers[0], -1);
        EXPECT_FALSE(Rig.Log.Contains("ShowHints"));
    }
}

TEST(LessonTriggers, TheFootwearAdviceIsPlacedByTheZonesIdAndShownOnce) {
    TLevelRig Rig;
    LoadAdviceWindows(Rig);
    PlayersHolder->AddState("Anna");
    PlayersHolder->SelectStateByName("Anna");
    Rig.StartAndConfirm(1);
    TGame& G = Rig.G();
    ASSERT_TRUE(Rig.RunUntil([&] { return !G.ShopClosed; }, 60000));
    for (const int32_t Round : {1, 2}) {
        SCOPED_TRACE(Round);
        G.Persons = {StandingIn(G, 10, ztFootWears)};
        G.SelectPers = 0;
        G.SelectZone = G.GetZoneByID(10);
        G.SelectTime = 1;
        G.HintStep = 101;
        Rig.Windows().SetObjectProperty("WGrannyAdvice_TFArrows3", "Left", "999");
        Rig.Frame();
        if (Round == 1) {
            EXPECT_EQ(G.HintStep, 1300);
            EXPECT_EQ(G.SavedHintStep, 101);
            EXPECT_TRUE(TipOnZone(Rig, 3, 10));
            Rig.Windows().HideTopModal();
            G.ReInitTimers();
        } else {
            EXPECT_EQ(G.HintStep, 101); // once per player
            EXPECT_EQ(Rig.Property("WGrannyAdvice_TFArrows3", "Left"), "999");
        }
    }
}

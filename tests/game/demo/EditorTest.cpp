/*
 * Opens the editor over a loaded level and feeds it mouse and key input through the form's
 * ExecMethod, then checks the level's own data and the scene file written from it. The mode
 * buttons decide whether a press selects a point, a zone or a picture, and the keys then act on
 * that selection. Edits change the live level at once, while the file changes on saving. Cursor,
 * key and shift state are globals that must be set before the action is sent.
 */
#include "DemoRig.h"
#include "engine/core/ZorParser.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/GameLevelServices.h"

#include <gtest/gtest.h>

// The level editor of the debug mode: opening and leaving, selecting, nudging and adding
// points, moving zones and pictures, and writing the scene file back.

namespace {

class Editor : public testing::Test {
protected:
    // The order matters: the edit button does nothing unless the debug mode is already set, and it
    // needs a level in play to open over.
    void SetUp() override {
        R.Form().DebugMode = ZorSettings().DebugCode;
        R.LoadLevel(0);
        R.Windows().ShowModal("WGame");
        R.G().State = TGameState::GamePlay;
        R.Form().WGame_BEdit_MouseUp();
    }
    // ExecMethod receives just the action code, so the position has to be in MousePos beforehand.
    void Press(TPoint At) {
        MousePos = At;
        R.Form().ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
    }
    // The default empty Shift also clears a Ctrl left over from an earlier key.
    void Key(uint16_t Code, TShiftState Shift = {}) {
        LastKey = Code;
        ShiftState = Shift;
        R.Form().ExecMethod(static_cast<uint8_t>(TGameAction::KeyDown));
    }
    TGame& G() { return R.G(); }
    TDemoRig R;
};

TEST_F(Editor, OpensOnlyInTheDebugModeAndQuitsToPlay) {
    EXPECT_EQ(G().State, TGameState::Edit);
    EXPECT_EQ(R.Top(), "WEditor");
    EXPECT_TRUE(G().Editor.PointsMode);
    EXPECT_EQ(G().Editor.SelPoint, -1);
    R.Form().WEditor_TFPanel_BQuit_MouseUp();
    EXPECT_EQ(G().State, TGameState::GamePlay);
    EXPECT_EQ(R.Top(), "WGame");

    // With the debug mode off the same button leaves the game in play.
    R.Form().DebugMode = 0;
    R.Form().WGame_BEdit_MouseUp();
    EXPECT_EQ(G().State, TGameState::GamePlay);
}

// Graphs are searched in a fixed order and the first point in reach wins, even if a later one is
// nearer.
TEST_F(Editor, APointIsSelectedWithinNinePixelsEarlierGraphsFirst) {
    G().JenPoints = {{500, 100}, {200, 200}};
    G().SofitPoints = {{200, 205}};
    G().OutPoints = {{600, 300}};
    G().InPoints = {{300, 300}, {301, 300}};
    struct TCase {
        TPoint At;
        const TPoints* Graph; // nullptr: the selection stays as it was
        int32_t Point;
    };
    // 209 is nine pixels from 200 and hits, 210 is ten and misses. At (200,204) the JenPoints
    // entry four pixels away beats the SofitPoints entry one pixel away; at (200,213) the first is
    // 13 away, so the second is taken.
    const TCase Cases[] = {
        {{209, 200}, &G().JenPoints, 1},   {{210, 200}, nullptr, -1},      {{200, 204}, &G().JenPoints, 1},
        {{200, 213}, &G().SofitPoints, 0}, {{300, 305}, &G().InPoints, 0}, {{609, 300}, &G().OutPoints, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.At.X << "," << Case.At.Y);
        // Choosing the mode again clears the selection, which is why a miss leaves -1 and not the
        // previous case's point.
        R.Form().WEditor_TFPanel_RBPoints_MouseUp();
        Press(Case.At);
        EXPECT_EQ(G().Editor.SelPoint, Case.Point);
        // Compares addresses, so the graph must be the level's own and not a copy with equal
        // points.
        EXPECT_EQ(G().EditorGraphPoints(G().EditorGraph), Case.Graph);
        if (Case.Graph) {
            EXPECT_EQ(G().Editor.SelPoints, *Case.Graph);
        }
    }
}

TEST_F(Editor, PicturesTakeTheLaterZonesTheEarlierAndThePanelNothing) {
    G().Pictures = {{"A.png", {100, 100}, {50, 50}}, {"B.png", {120, 120}, {50, 50}}};
    R.Form().WEditor_TFPanel_RBPictures_MouseUp();
    // The pictures overlap from 120 to 150 on both axes, so this point lies in both.
    Press({130, 130});
    EXPECT_EQ(G().Editor.SelPicture, 1);

    G().Zones[0].Rect = {10, 10, 90, 90};
    G().Zones[1].Rect = {50, 50, 120, 120};
    R.Form().WEditor_TFPanel_RBZones_MouseUp();
    // Inside both zones again, but here the lower index wins.
    Press({60, 60});
    EXPECT_EQ(G().Editor.SelZone, 0);

    // A press on the panel belongs to the panel, in every mode.
    const TRect Panel = R.Form().EditorPanelRect;
    // An empty panel would let the presses below prove nothing.
    ASSERT_LT(Panel.Top, Panel.Bottom);
    G().Zones[2].Rect = Panel;
    Press({Panel.Left + 20, Panel.Top + 20});
    EXPECT_EQ(G().Editor.SelZone, 0);
    R.Form().WEditor_TFPanel_RBPoints_MouseUp();
    // A point exactly under the press, so the panel alone can be the reason it is not selected.
    G().JenPoints.push_back({Panel.Left + 20, Panel.Top + 20});
    Press({Panel.Left + 20, Panel.Top + 20});
    EXPECT_EQ(G().Editor.SelPoint, -1);
}

TEST_F(Editor, ArrowsNudgeBySteppingTenWithCtrl) {
    G().JenPoints = {{200, 200}};
    Press({200, 200});
    // 37 to 40 are left, up, right and down. X goes 200, 210, 211 and back to 210; Y goes up one
    // to 199 and down ten to 209.
    Key(39, {TShiftFlag::Ctrl});
    EXPECT_EQ(G().JenPoints[0], (TPoint{210, 200}));
    Key(39);
    EXPECT_EQ(G().JenPoints[0], (TPoint{211, 200}));
    Key(37);
    Key(38);
    Key(40, {TShiftFlag::Ctrl});
    EXPECT_EQ(G().JenPoints[0], (TPoint{210, 209}));
}

TEST_F(Editor, ABAndCAddPointsAtTheCursorWithoutLines) {
    const TPoints Jen = G().JenPoints;
    const TPoints In = G().InPoints;
    const TPoints Sofit = G().SofitPoints;
    const TPoints Out = G().OutPoints;
    const TPoints JenLines = G().JenLines;
    MousePos = {77, 88};
    Key(65);
    // 98 is a lower-case b, which must work like the capital; 68, a D, adds nothing.
    Key(98);
    Key(67);
    Key(68);
    ASSERT_EQ(G().JenPoints.size(), Jen.size() + 1);
    EXPECT_EQ(G().JenPoints.back(), (TPoint{77, 88}));
    ASSERT_EQ(G().InPoints.size(), In.size() + 1);
    ASSERT_EQ(G().SofitPoints.size(), Sofit.size() + 1);
    EXPECT_EQ(G().OutPoints, Out);
    EXPECT_EQ(G().JenLines, JenLines);
}

TEST_F(Editor, InZoneModeAnyKeyRecomputesTheRectangle) {
    const int32_t Kabinka = LevelServices::ZoneIndexByID(G().Zones, 6);
    TZones& Z = G().Zones[static_cast<size_t>(Kabinka)];
    Z.Size = {90, 150};
    // A wrong rectangle on purpose, so the recomputation is visible even for a key that moves
    // nothing.
    Z.Rect = {0, 0, 1, 1};
    R.Form().WEditor_TFPanel_RBZones_MouseUp();
    G().Editor.SelZone = Kabinka;
    Key(65);
    // Picture position (60,140) plus size 90 by 150 gives the right edge 150 and the bottom 290.
    EXPECT_EQ(Z.Rect, (TRect{60, 140, 150, 290}));
    Key(39, {TShiftFlag::Ctrl});
    EXPECT_EQ(Z.PosPicture, (TPoint{70, 140}));
    EXPECT_EQ(Z.Rect, (TRect{70, 140, 160, 290}));
    // A zone without a picture shrinks to its picture position.
    Z.Size = {0, 0};
    Key(40);
    EXPECT_EQ(Z.Rect, (TRect{70, 141, 70, 141}));
}

TEST_F(Editor, AMovedWaitingPlaceMovesItsCustomersPoint) {
    // Zones are kept by index, so ID 1 is looked up first. Its PosPers is an index into InPoints,
    // and that point follows when the zone moves.
    const int32_t Seat = LevelServices::ZoneIndexByID(G().Zones, 1);
    TZones& Z = G().Zones[static_cast<size_t>(Seat)];
    Z.Size = {60, 70};
    R.Form().WEditor_TFPanel_RBZones_MouseUp();
    G().Editor.SelZone = Seat;
    Key(39, {TShiftFlag::Ctrl});
    EXPECT_EQ(G().InPoints.at(static_cast<size_t>(Z.PosPers)), (TPoint{100, 460}));
    // A waiting place whose point is not in the graph moves alone.
    Z.PosPers = 5000;
    const TPoints Before = G().InPoints;
    Key(39);
    EXPECT_EQ(G().InPoints, Before);
}

TEST_F(Editor, ThePanelMovesUpAndDown) {
    R.Form().WEditor_TFPanel_BUp_MouseUp();
    EXPECT_EQ(R.Form().EditorPanelRect.Top, 0);
    R.Form().WEditor_TFPanel_BDown_MouseUp();
    EXPECT_EQ(R.Form().EditorPanelRect.Top, 500);
    EXPECT_GT(R.Form().EditorPanelRect.Right, R.Form().EditorPanelRect.Left);
}

TEST_F(Editor, SavingWritesTheGraphTextAndMovesThePlacesLast) {
    G().JenPoints = {{12, 34}, {56, 78}};
    // An empty graph still gets its tag, with an empty value, so the file keeps its eight entries.
    G().JenLines = {};
    G().PosHats = {7, 8};
    R.Form().WEditor_TFPanel_BSave_MouseUp();
    const std::string Text = ReadWholeFile(R.DataFolder() + "Scene1.xml").value_or("");
    EXPECT_NE(Text.find("<JenPoints>(12,34) (56,78) </JenPoints>"), std::string::npos);
    TZorParser Saved;
    Saved.LoadFromFile(R.DataFolder() + "Scene1.xml");
    const TZorXMLTag& Scene = *Saved.GetTag(0);
    const size_t N = Scene.Attributes.size();
    // N is unsigned, so fewer than six attributes would wrap the index N - 6 below.
    ASSERT_GE(N, 6u);
    const char* Last[] = {"PosOutfits", "PosHats", "PosFoots", "ShiftOutfits", "ShiftHats", "ShiftFoots"};
    for (size_t I = 0; I < 6; ++I) {
        EXPECT_EQ(Scene.Attributes[N - 6 + I]->Name, Last[I]);
    }
    EXPECT_EQ(Scene.FindAttribute("PosHats")->Value, "7,8");
    const TZorXMLTag& Graph = *Scene.FindTag("Graph");
    const char* Order[] = {"JenPoints", "JenLines", "SofitPoints", "SofitLines",
                           "OutPoints", "OutLines", "InPoints",    "InLines"};
    ASSERT_EQ(Graph.Tags.size(), 8u);
    for (size_t I = 0; I < 8; ++I) {
        EXPECT_EQ(Graph.Tags[I]->Name, Order[I]);
    }
    EXPECT_EQ(Graph.Tags[1]->Value, "");
}

// Changes one zone, one picture and one graph, saves, and reads the file into a separate TGame, so
// nothing can match merely because it was still in memory.
TEST_F(Editor, LoadEditSaveAndReloadGiveTheSameScene) {
    R.Form().WEditor_TFPanel_RBZones_MouseUp();
    G().Editor.SelZone = 3;
    Key(37, {TShiftFlag::Ctrl});
    R.Form().WEditor_TFPanel_RBPictures_MouseUp();
    G().Editor.SelPicture = 1;
    Key(40);
    R.Form().WEditor_TFPanel_RBPoints_MouseUp();
    MousePos = {321, 123};
    Key(66);
    R.Form().WEditor_TFPanel_BSave_MouseUp();
    // A failed save would leave the old file in place, so it is ruled out before comparing.
    ASSERT_FALSE(R.Log.Contains("TGame.SaveEpisod"));

    TGame Again;
    Again.LoadEpisod("Scene1.xml", R.DataFolder());
    EXPECT_EQ(Again.JenPoints, G().JenPoints);
    EXPECT_EQ(Again.InPoints, G().InPoints);
    EXPECT_EQ(Again.InLines, G().InLines);
    EXPECT_EQ(Again.SofitPoints, G().SofitPoints);
    EXPECT_EQ(Again.OutLines, G().OutLines);
    ASSERT_EQ(Again.Zones.size(), G().Zones.size());
    for (size_t I = 0; I < G().Zones.size(); ++I) {
        EXPECT_EQ(Again.Zones[I].PosPicture, G().Zones[I].PosPicture) << I;
    }
    ASSERT_EQ(Again.Pictures.size(), G().Pictures.size());
    for (size_t I = 0; I < G().Pictures.size(); ++I) {
        EXPECT_EQ(Again.Pictures[I].Pos, G().Pictures[I].Pos) << I;
    }
}

// Two ways to fail: a folder that does not exist and a scene tree without its Graph tag. The log
// count is cumulative, hence 1 and then 2.
TEST_F(Editor, AFailedSaveIsReportedAndWritesNothing) {
    G().SaveEpisod("Scene1.xml", R.Folder + "no such folder/");
    EXPECT_EQ(R.Log.Count("TGame.SaveEpisod (Scene1.xml, "), 1);

    G().EpisodeTree->GetTag(0)->DeleteTagByName("Graph");
    // Removed first, so that a file found afterwards could only come from the failed save.
    std::filesystem::remove(R.DataFolder() + "Scene1.xml");
    R.Form().WEditor_TFPanel_BSave_MouseUp();
    EXPECT_EQ(R.Log.Count("TGame.SaveEpisod (Scene1.xml, "), 2);
    EXPECT_FALSE(std::filesystem::exists(R.DataFolder() + "Scene1.xml"));
}

} // namespace

/*
 * Checks how scenes and levels are read from XML. The tests write small files through the rig, let
 * LoadEpisod fill Game from them, and compare the fields and the log lines. Pictures must be on
 * disk before a scene is loaded, because doors, zones and pictures take their sizes from them.
 * LoadLevel then reads single levels out of the document that the last LoadEpisod kept, so several
 * tests load one thing over another to show which values stay and which are reset.
 */
#include "engine/core/ZorParser.h"
#include "game/simulation/SimulationRig.h"

#include <gtest/gtest.h>

namespace {

// A scene with every scene attribute, two graphs, three zones, a picture and two levels.
const char* const FullScene =
    R"XML(<Scene BackPicture="Back.png" DoorL="DoorL.png" DoorR="DoorR.png" DoorLClose="DoorLC.png" DoorRClose="DoorRC.png" DoorsPos="10,20" DoorsShift="5,0" DoorRezim="2" LiftExist="TRUE" NotDrawIfOpen="1" PictureIfOpen="Open.png" PictureIfClose="Close.png" PosPictureIfOpen="1,2" PosPictureIfClose="3,4" PosOutfits="5,6" PosHats="7,8" PosFoots="9,10" ShiftOutfits="11,12" ShiftHats="13,14" ShiftFoots="15,16">
	<SofitPos>(1,1) (2,2) (3,3) (4,4)</SofitPos>
	<Graph>
		<InPoints>(0,0) (100,0) (100,100)</InPoints>
		<InLines>(0,1) (1,2)</InLines>
		<JenPoints>(0,0) (30,40)</JenPoints>
		<JenLines>(0,1)</JenLines>
	</Graph>
	<Zones>
		<Zone ID="1" Type="Begin" PosPicture="40,50" PosPers="2" Picture="Seat.png"/>
		<Zone ID="2" Type="Kassa" Rect="1,2,3,4" PosJen="1" AfterZone="1 3" UnVisibleIfZone="3" PaketsPos="(1,2) (3,4)" PointsBuzy="1 2" NoTimeEscape="true" ShopCaption="Desk"/>
		<Zone ID="3" Type="Nonsense" Picture="Hat.png" PictureHlamM="DirtM.png" PicturePosHlamM="7,8" PersInZoneTime="900"/>
	</Zones>
	<Pictures>
		<Picture FileName="Plant.png" Pos="11,22"/>
	</Pictures>
	<Levels SofitPoints="1 2 3 4" StartZones="1 2" Recommendation="2" StartJenPos="2" CharLadyPos="3">
		<Monday Music="M1.mo3" Vip="Girl;Nobody;Men" PosVip="(1,2)" VipTime="30" NeedUpgrade="True">
			<Params LevelTime="60" AddNewPersOut="4000" AddNewPersInShop="8000" Goal="300" ExGoal="450" Persons="Girl;Ghost;Men;"/>
		</Monday>
		<Tuesday Music="M2.mo3">
			<Params Prop="1 2 3" Persons="Men"/>
		</Tuesday>
		<Wednesday/>
	</Levels>
	<Ultimate><Goals>100 200 300</Goals></Ultimate>
	<Effects><E FileName="efSmoke.xml" Pos="3,4" Time="500" List="Basic"/></Effects>
</Scene>
)XML";

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes differ from picture to picture, so an expected size shows which file it was
        // measured from.
        Rig.WritePicture("Seat.png", 60, 70);
        Rig.WritePicture("Hat.png", 20, 30);
        // One door picture is taller and the other wider, so the common size of 40 by 80 matches
        // neither file alone.
        Rig.WritePicture("DoorL.png", 30, 80);
        Rig.WritePicture("DoorR.png", 40, 70);
        Rig.WritePicture("Plant.png", 9, 8);
        // The rest of what the scene names, and the third shop's shadows.
        for (const char* Name : {"Back.png", "DoorLC.png", "DoorRC.png", "DirtM.png", "Shop3Shadows_1.png",
                                 "Shop3Shadows_2.png", "Shop3Shadows_3.png", "Shop3Shadows_Full.png"}) {
            Rig.WritePicture(Name, 4, 4);
        }
        Rig.WriteXml("Full.xml", FullScene);
        // The levels turn customer names into indexes of this table: Girl is 0 and Men is 1. Ghost
        // and Nobody are not in it, which is why the level tests expect them to be skipped.
        Game->PersTypes.resize(2);
        Game->PersTypes[0].ID = "Girl";
        Game->PersTypes[1].ID = "Men";
    }
    void Load(const std::string& Name) { Game->LoadEpisod(Name, Rig.Xmls()); }

    TSimulationRig Rig;
};

TEST_F(SceneTest, ReadsEveryPartOfTheScene) {
    // Set before loading, since the shop's number goes into the names of the shadow pictures
    // checked at the end.
    Game->Player.CurrentEpisod = 3;
    Load("Full.xml");
    EXPECT_EQ(Game->BackPicture, "Back.png");
    EXPECT_EQ(Game->DoorRSize, (TPoint{40, 80})); // the larger width and the larger height
    EXPECT_EQ(Game->DoorLSize, (TPoint{40, 80}));
    EXPECT_EQ(Game->DoorsShift, (TPoint{5, 0}));
    EXPECT_EQ(Game->DoorRezim, 2);
    EXPECT_TRUE(Game->LiftExist);
    EXPECT_TRUE(Game->NotDrawIfOpen);
    EXPECT_EQ(Game->PictureIfClose, "Close.png");
    EXPECT_EQ(Game->ShiftFoots, (TPoint{15, 16}));
    EXPECT_EQ(Game->SofitPos.size(), 4u);
    EXPECT_EQ(Game->JenPoints, (TPoints{{0, 0}, {30, 40}}));

    ASSERT_EQ(Game->Zones.size(), 3u);
    const TZones& Seat = Game->Zones[0];
    EXPECT_EQ(Seat.Type, ztBegin);
    EXPECT_EQ(Seat.Size, (TPoint{60, 70}));
    // The corner comes from PosPicture and the far corner from the picture's size: 40 + 60 = 100
    // and 50 + 70 = 120.
    EXPECT_EQ(Seat.Rect, (TRect{40, 50, 100, 120}));
    EXPECT_EQ(Seat.ScaledPicture, "S_Seat.png");
    TPoint Scaled;
    Rig.Surfaces().GetSurfaceSize("S_Seat.png", Scaled);
    EXPECT_EQ(Scaled, (TPoint{60, 70}));
    // The zone names no point for the heroine, so both of hers are -1, while PosPersIn falls back
    // to the PosPers of 2.
    EXPECT_EQ(Seat.PosJen, -1);
    EXPECT_EQ(Seat.PosJenIn, -1);
    EXPECT_EQ(Seat.PosPersIn, 2);
    // Pictures the zone does not name fall back to its main picture, and their sizes follow.
    EXPECT_EQ(Seat.PictureZonaFill, "Seat.png");
    EXPECT_EQ(Seat.PictureHlamW, "Seat.png");
    EXPECT_EQ(Seat.SizeHlamM, (TPoint{60, 70}));
    // The time used when the zone gives none; the third zone sets its own 900.
    EXPECT_EQ(Seat.PersInZoneTime, 6000);
    // The waiting seat moved its customer point in front of its picture.
    EXPECT_EQ(Game->InPoints[2], (TPoint{70, 110}));

    const TZones& Desk = Game->Zones[1];
    EXPECT_EQ(Desk.Type, ztKassa);
    // With no picture to measure, the rectangle is the one written in the scene.
    EXPECT_EQ(Desk.Rect, (TRect{1, 2, 3, 4}));
    // Follows PosJen, which is 1 here.
    EXPECT_EQ(Desk.PosJenIn, 1);
    EXPECT_EQ(Desk.AfterZoneIndex, (TIntegers{0, -1})); // zone 3 is not read yet
    // Also refers to zone 3, which comes later in the file, so it stays unresolved like the second
    // entry above.
    EXPECT_EQ(Desk.UnVisibleIfZoneIndex, (TIntegers{-1}));
    EXPECT_EQ(Desk.PaketsPos.size(), 2u);
    EXPECT_TRUE(Desk.NoTimeEscape);
    EXPECT_EQ(Desk.ShopCaption, "Desk");

    const TZones& Hat = Game->Zones[2];
    // An unknown type becomes ztNone and is no complaint, as the last check of this test shows.
    EXPECT_EQ(Hat.Type, ztNone);
    // The W picture and its place are taken from the M ones when only those are given, ahead of
    // the zone's main picture.
    EXPECT_EQ(Hat.PictureHlamW, "DirtM.png");
    EXPECT_EQ(Hat.PicturePosHlamW, (TPoint{7, 8}));
    EXPECT_EQ(Hat.PersInZoneTime, 900);

    ASSERT_EQ(Game->Pictures.size(), 1u);
    EXPECT_EQ(Game->Pictures[0].Size, (TPoint{9, 8}));
    EXPECT_EQ(Game->Pictures[0].Pos, (TPoint{11, 22}));
    // Every element under Levels counts as a level, the empty Wednesday too.
    EXPECT_EQ(Game->LevelCount, 3);
    EXPECT_EQ(Game->StartZones, (TIntegers{1, 2}));
    EXPECT_EQ(Game->CharLadyPos, 3);
    EXPECT_EQ(Game->UltimateGoals, (TIntegers{100, 200, 300}));
    ASSERT_EQ(Game->Effects.size(), 1u);
    EXPECT_EQ(Game->Effects[0].List, "Basic");
    EXPECT_EQ(Game->Shadows[1], "Shop3Shadows_1.png");
    EXPECT_EQ(Game->ShadowsFull, "Shop3Shadows_Full.png");
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

TEST_F(SceneTest, AbsentAttributesKeepTheirPreviousValueOrReset) {
    Load("Full.xml");
    // The graph here has only InLines, which shows that its lists are kept or replaced one by one:
    // InLines shrinks to one line while JenPoints keeps its two points.
    Rig.WriteXml("Bare.xml", "<Scene>\n<Graph><InLines>(0,1)</InLines></Graph>\n</Scene>\n");
    Load("Bare.xml");
    // Previous values.
    EXPECT_EQ(Game->BackPicture, "Back.png");
    EXPECT_EQ(Game->DoorL, "DoorL.png");
    EXPECT_EQ(Game->DoorsPos, (TPoint{10, 20}));
    EXPECT_EQ(Game->PosPictureIfOpen, (TPoint{1, 2}));
    EXPECT_EQ(Game->PosOutfits, (TPoint{5, 6}));
    EXPECT_EQ(Game->Zones.size(), 3u);
    EXPECT_EQ(Game->Pictures.size(), 1u);
    EXPECT_EQ(Game->JenPoints.size(), 2u);
    EXPECT_EQ(Game->InLines, (TPoints{{0, 1}}));
    // The count is kept although the new document has no levels, so it does not tell whether
    // LoadLevel can succeed.
    EXPECT_EQ(Game->LevelCount, 3);
    EXPECT_EQ(Game->UltimateGoals.size(), 3u);
    // Reset values.
    EXPECT_EQ(Game->DoorsShift, (TPoint{}));
    EXPECT_EQ(Game->DoorRezim, 0);
    EXPECT_FALSE(Game->LiftExist);
    EXPECT_FALSE(Game->NotDrawIfOpen);
    EXPECT_EQ(Game->PictureIfOpen, "");
    // Unlike the lists of the graph, the lights' places are emptied when the scene leaves them
    // out.
    EXPECT_TRUE(Game->SofitPos.empty());
    // The door sizes are measured again from the kept names.
    EXPECT_EQ(Game->DoorLSize, (TPoint{40, 80}));
    // No "Levels" in the kept document: no level, and nothing logged about it.
    const size_t Lines = Rig.Log.Lines().size();
    EXPECT_FALSE(Game->LoadLevel(0));
    EXPECT_EQ(Rig.Log.Lines().size(), Lines);

    Rig.WriteXml("Empty.xml", "<Scene><Zones></Zones></Scene>\n");
    Load("Empty.xml");
    // An empty Zones element clears the list, where a missing one kept all three zones above.
    // Pictures is missing here, so its entry stays.
    EXPECT_TRUE(Game->Zones.empty());
    EXPECT_EQ(Game->Pictures.size(), 1u);
}

TEST_F(SceneTest, WaitingSeatMovesItsPointOnlyWhenThePointExists) {
    // The graph has two points, so 1 is the last valid index, 5 lies past the end and -1 below the
    // start.
    const std::pair<const char*, bool> Cases[] = {{"1", true}, {"5", false}, {"-1", false}};
    for (const auto& [PosPers, Moves] : Cases) {
        SCOPED_TRACE(PosPers);
        Rig.WriteXml("Seat.xml",
                     std::string("<Scene><Graph><InPoints>(1,1) (2,2)</InPoints></Graph><Zones>"
                                 "<Z ID=\"7\" Type=\"Begin\" PosPicture=\"0,0\" Picture=\"Seat.png\" "
                                 "PosPers=\"") +
                         PosPers + "\"/></Zones></Scene>");
        // Every pass reads InPoints again, so the point moved in the first case is back at (2,2)
        // for the next one.
        Load("Seat.xml");
        // The point goes to the middle of the picture's width, 10 above its lower edge: a 60 by 70
        // picture at (0,0) gives (30,60). In the full scene the same seat at (40,50) gives
        // (70,110).
        EXPECT_EQ(Game->InPoints[1], Moves ? (TPoint{30, 60}) : (TPoint{2, 2}));
        // The warning is expected exactly when the point stays where it was; it quotes PosPers, so
        // the lines of the cases differ.
        EXPECT_EQ(Rig.Log.Contains("TGame.LoadZonesFromTag zone 7: PosPers " + std::string(PosPers) +
                                   " is no point of the customer graph"),
                  !Moves);
    }
}

TEST_F(SceneTest, BadValuesEndTheReadingWithTheLoadersLine) {
    struct TCase {
        const char* Scene;
        const char* Line;
    };
    // The line comes from the loader that was reading: LoadEpisod names the file for attributes of
    // the scene itself, while zones and pictures are reported by their own loaders without it.
    const TCase Cases[] = {
        {"<Scene LiftExist=\"yes\"/>", "ERROR !!! TGame.LoadEpisod (Bad.xml)"},
        {"<Scene DoorsPos=\"1;2\"/>", "ERROR !!! TGame.LoadEpisod (Bad.xml)"},
        {"<Scene><Zones><Z ID=\"x\"/></Zones></Scene>", "ERROR !!! TGame.LoadZonesFromTag"},
        {"<Scene><Pictures><P Pos=\"1\"/></Pictures></Scene>", "ERROR !!! TGame.LoadPicturesFromTag"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Scene);
        Rig.WriteXml("Bad.xml", C.Scene);
        Load("Bad.xml");
        EXPECT_TRUE(Rig.Log.Contains(C.Line));
    }
}

TEST_F(SceneTest, NamesFromDataMustBeBareFileNames) {
    // The names try a parent folder, an absolute path, a backslash and a bare double dot.
    Rig.WriteXml("Names.xml", "<Scene BackPicture=\"../Back.png\" DoorL=\"/etc/passwd\">"
                              "<Zones><Z ID=\"4\" Picture=\"a\\b.png\"/></Zones>"
                              "<Pictures><P FileName=\"..\" Pos=\"1,1\"/></Pictures></Scene>");
    Load("Names.xml");
    EXPECT_EQ(Game->BackPicture, "");
    EXPECT_EQ(Game->DoorL, "");
    ASSERT_EQ(Game->Zones.size(), 1u);
    // A refused name is emptied and the reading goes on: the zone still gets its ID and the
    // picture below its position.
    EXPECT_EQ(Game->Zones[0].ID, 4);
    EXPECT_EQ(Game->Zones[0].Picture, "");
    EXPECT_EQ(Game->Pictures[0].FileName, "");
    EXPECT_EQ(Game->Pictures[0].Pos, (TPoint{1, 1}));
    // One line for each refused name, so BackPicture and DoorL together give two.
    EXPECT_EQ(Rig.Log.Count("ERROR !!! TGame.LoadEpisod (Names.xml)"), 2);
    EXPECT_EQ(Rig.Log.Count("ERROR !!! TGame.LoadZonesFromTag"), 1);
    EXPECT_EQ(Rig.Log.Count("ERROR !!! TGame.LoadPicturesFromTag"), 1);
}

TEST_F(SceneTest, WarnsAboutDataThatLaterRulesCannotUse) {
    Rig.WriteXml("Odd.xml",
                 "<Scene><SofitPos>(1,1) (2,2) (3,3)</SofitPos>"
                 "<Graph><InPoints>(0,0) (1,1)</InPoints><InLines>(0,1) (1,7) (-1,0)</InLines></Graph>"
                 "<Levels SofitPoints=\"1 2\"><a/><b/><c/><d/><e/><f/><g/><h/></Levels></Scene>");
    Load("Odd.xml");
    EXPECT_TRUE(Rig.Log.Contains("Warning! TGame.LoadEpisod (Odd.xml) SofitPos gives 3 points for the four "
                                 "ceiling lights"));
    EXPECT_TRUE(Rig.Log.Contains("Warning! TGame.LoadEpisod (Odd.xml) InLines line 1 (1,7) does not join two "
                                 "points of its graph and is never walked"));
    EXPECT_TRUE(Rig.Log.Contains("InLines line 2 (-1,0)"));
    // Lines are numbered from 0, and the good one must not be reported.
    EXPECT_FALSE(Rig.Log.Contains("InLines line 0"));
    EXPECT_TRUE(Rig.Log.Contains("Levels gives 2 tour points for the four ceiling lights"));
    EXPECT_TRUE(Rig.Log.Contains("Levels holds 8 levels, a week has seven"));
    // The lines stay as written, for the editor to write back.
    EXPECT_EQ(Game->InLines.size(), 3u);
}

TEST_F(SceneTest, ExactLinesOfMissingAndBrokenFiles) {
    // A file that is absent and one that holds nothing are told apart by their log lines, and both
    // lines quote the folder as it was passed in.
    Game->LoadEpisod("Nowhere.xml", Rig.Xmls());
    EXPECT_TRUE(
        Rig.Log.Contains("ERROR !!! TGame.LoadEpisod (Nowhere.xml, " + Rig.Xmls() + ")  File not found"));
    Rig.WriteXml("Broken.xml", "");
    Game->LoadEpisod("Broken.xml", Rig.Xmls());
    EXPECT_TRUE(
        Rig.Log.Contains("ERROR !!! TGame.LoadEpisod (Broken.xml, " + Rig.Xmls() + ") Incorrect file"));
    // The document of the previous call was held and is freed first.
    EXPECT_TRUE(Rig.Log.Contains("TGame.FreeEpisod - Done"));
    Game->FreeEpisode();
    // The pointer is cleared as well, so it tells whether a document is held.
    EXPECT_EQ(Game->EpisodeTree, nullptr);
}

TEST_F(SceneTest, LoadLevelReadsOneLevelOfTheKeptDocument) {
    Load("Full.xml");
    // The nearest indexes outside the three levels, which run from 0 to 2.
    for (int32_t Index : {-1, 3}) {
        SCOPED_TRACE(Index);
        EXPECT_FALSE(Game->LoadLevel(Index));
        EXPECT_TRUE(
            Rig.Log.Contains("ERROR !!! TGame.LoadLevel (" + std::to_string(Index) + ") Incorrect index"));
    }

    // Puts two people in the shop, so that the check below can show that loading a level sends
    // them away.
    Game->Persons.resize(2);
    ASSERT_TRUE(Game->LoadLevel(0));
    EXPECT_TRUE(Game->Persons.empty());
    // A reference to the game's one level, so after each LoadLevel below it shows the new values.
    const TLevel& L = Game->Level;
    EXPECT_EQ(L.Music, "M1.mo3");
    EXPECT_EQ(L.VipTypes, (TIntegers{0, 1})); // "Nobody" is skipped
    // The places are counted from 1, and the single point in the file fills the first.
    EXPECT_EQ(L.PosVip[1], (TPoint{1, 2}));
    EXPECT_EQ(L.PosVip[2], (TPoint{795, 75})); // the missing point from the default places
    EXPECT_EQ(L.VipTime, 30);
    EXPECT_TRUE(L.NeedUpgrade);
    EXPECT_EQ(L.LevelTime, 60);
    // The level gives no Prop, so the default row of eight numbers is used and parsed into
    // PropValues.
    EXPECT_EQ(L.Prop, "50 30 20 45 35 20 50 50");
    EXPECT_EQ(L.PropValues.size(), 8u);
    EXPECT_EQ(L.Goal, 300);
    EXPECT_EQ(L.PersonTypes, (TIntegers{0, 1})); // "Ghost" is skipped

    // "Params" without "Goal": the goal of the previous level stays.
    ASSERT_TRUE(Game->LoadLevel(1));
    EXPECT_EQ(L.Music, "M2.mo3");
    EXPECT_TRUE(L.Vip.empty());
    EXPECT_TRUE(L.VipTypes.empty());
    EXPECT_FALSE(L.NeedUpgrade);
    // Tuesday has no PosVip, so the first place returns to its default instead of keeping Monday's
    // (1,2).
    EXPECT_EQ(L.PosVip[1], (TPoint{645, 75}));
    // VipTime outlives the change of level, although the list of VIPs and NeedUpgrade were reset.
    EXPECT_EQ(L.VipTime, 30);
    EXPECT_EQ(L.Goal, 300);
    EXPECT_EQ(L.LevelTime, 60);
    EXPECT_EQ(L.PropValues, (TIntegers{1, 2, 3}));
    EXPECT_EQ(L.PersonTypes, (TIntegers{1}));

    // No "Params": every parameter stays.
    ASSERT_TRUE(Game->LoadLevel(2));
    // Wednesday names no music either, so Tuesday's stays.
    EXPECT_EQ(L.Music, "M2.mo3");
    EXPECT_EQ(L.PropValues, (TIntegers{1, 2, 3}));
    EXPECT_EQ(L.Persons, "Men");
    // The indexes are emptied while the text they came from stays "Men", so after a level without
    // Params the two no longer match.
    EXPECT_TRUE(L.PersonTypes.empty());
}

TEST_F(SceneTest, ZonesLookedUpByIDInTheSceneOrTheDemo) {
    Game->Zones.resize(3);
    Game->Zones[1].ID = 14;
    // Two zones share the ID, and the first in the list is the one returned, so index 1 is
    // expected and not 2.
    Game->Zones[2].ID = 14;
    Game->ZonesDemo.resize(1);
    Game->ZonesDemo[0].ID = 14;
    EXPECT_EQ(Game->GetZoneByID(14), 1);
    EXPECT_EQ(Game->GetZoneByID(15), -1);
    // In the demo the lookup goes to ZonesDemo, so the same ID gives 0, an index that is valid for
    // that list only.
    Game->State = TGameState::PlayDemo;
    EXPECT_EQ(Game->GetZoneByID(14), 0);
}

} // namespace

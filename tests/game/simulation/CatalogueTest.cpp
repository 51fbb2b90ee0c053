/*
 * Drives the catalogue loaders and the choice of a customer's next wish, and compares what they
 * leave in the global Game and in the log. Loader tests write small pictures and data files
 * through Rig, call a loader, then read Game's tables; pictures are written before the load,
 * because sizes are taken from them during it. Wish tests fill the level, the shop's goods and the
 * player by hand and call GeneratePersTabl on a tPerson, reseeding the shared random generator
 * where a drawn outcome is compared. Game, ZorGameEngine and the generator are shared state, so
 * the steps inside a test depend on their order.
 */
#include "engine/core/SFunctions.h"
#include "game/simulation/SimulationRig.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so each test starts with its own Rig and
// its own log.
class CatalogueTest : public ::testing::Test {
protected:
    TSimulationRig Rig;
};

// The element name does not matter: the Q entry "Bare" becomes type 1 just as the P entries become
// 0, 2 and 3.
TEST_F(CatalogueTest, PersonTypesAndTheirDefaults) {
    // Sit2.png, which PictureHat names, gets no file, and that is what yields its size of (0,0)
    // below.
    Rig.WritePicture("Full.png", 50, 120);
    Rig.WritePicture("Full_E1.png", 10, 11);
    Rig.WritePicture("Sit1.png", 30, 40);
    Rig.WriteXml("Pers.xml", R"XML(<Persons>
	<P ID="Full">
		<Deep><Anime LengthAnime_U="2" LengthAnime_R="3" SpeedAnimeV="5"/></Deep>
		<Emotions E1="Full_E1.png" PosE2="4,5" NumE="3"/>
		<EmotionsBig E1="Big1.png" PosE3="6,7" PosEmotionsHand="8,9" NumE="2"/>
		<Pictures><PictureHat Pictures="Sit1.png;Sit2.png"/><PictureStay ChangeTime="700"/></Pictures>
		<Timers/>
		<Sounds Thanks="T" EndDrag="E"/>
		<Shifts ShiftHeartsSit="1,1" ShiftHeartsStand="-30,-140" ShiftIconStand="15,-150" DeltaBetweenHeart="20"/>
	</P>
	<Q ID="Bare"/>
	<P ID="Dadiz"/>
	<P ID="Timed"><Anime/><EmotionsBig_O E2="O2.png"/><Timers AllTime="45"/></P>
</Persons>
)XML");
    Game->LoadPersons("Pers.xml", Rig.Xmls());
    // ASSERT stops here on a wrong count, since indexing up to PersTypes[3] could otherwise run
    // past the vector.
    ASSERT_EQ(Game->PersTypes.size(), 4u);

    const TPersonType& Full = Game->PersTypes[0];
    EXPECT_EQ(Full.Picture, "Full.png");
    EXPECT_EQ(Full.PictureSize, (TPoint{50, 120}));
    EXPECT_EQ(Full.LengthAnime_U, 2);
    EXPECT_EQ(Full.LengthAnime_R, 3);
    // The XML gives no LengthAnime_D, so the default of 8 stays. Speed 150 is also a default, but
    // one that needs an Anime element: Bare has none and ends at 0.
    EXPECT_EQ(Full.LengthAnime_D, 8);
    EXPECT_EQ(Full.Speed, 150);
    EXPECT_EQ(Full.SpeedAnimeV, 5);
    EXPECT_EQ(Full.SpeedAnimeH, 9);
    EXPECT_EQ(Full.SpeedAnimeDrag, 9);
    // The digit in the attribute is the array index: E1 fills Emotions[1] and PosE2 fills
    // Emotions[2], independently of each other.
    EXPECT_EQ(Full.Emotions[1].Picture, "Full_E1.png");
    EXPECT_EQ(Full.Emotions[2].Pos, (TPoint{4, 5}));
    EXPECT_EQ(Full.NumE, 3);
    EXPECT_EQ(Full.NumEBig, 2);
    EXPECT_EQ(Full.PosEmotionsHand, (TPoint{8, 9}));
    // No "EmotionsBig_O": a copy of the big emotions.
    EXPECT_EQ(Full.EmotionsBig_O[1].Picture, "Big1.png");
    EXPECT_EQ(Full.EmotionsBig_O[3].Pos, (TPoint{6, 7}));
    EXPECT_EQ(Full.PictureHat.Pictures, (std::vector<std::string>{"Sit1.png", "Sit2.png"}));
    EXPECT_EQ(Full.PictureHat.Sizes, (TPoints{{30, 40}, {0, 0}}));
    // Without a ChangeTime attribute the set gets 2000; PictureStay gives 700 and keeps it even
    // though it names no pictures.
    EXPECT_EQ(Full.PictureHat.ChangeTime, 2000);
    EXPECT_EQ(Full.PictureStay.ChangeTime, 700);
    EXPECT_TRUE(Full.PictureStay.Pictures.empty());
    EXPECT_EQ(Full.AllTime, 60000); // "Timers" without "AllTime"
    EXPECT_EQ(Full.Thanks, "T");
    EXPECT_EQ(Full.Leave, "");
    // The standing shifts serve both postures.
    EXPECT_EQ(Full.ShiftHeartsSit, (TPoint{-30, -140}));
    EXPECT_EQ(Full.ShiftIconSit, (TPoint{15, -150}));
    EXPECT_EQ(Full.DeltaBetweenHeart, 20);

    const TPersonType& Bare = Game->PersTypes[1];
    // Frame counts have defaults even without an Anime element, but the speeds and the patience
    // limit fall to 0.
    EXPECT_EQ(Bare.LengthAnime_U, 7);
    EXPECT_EQ(Bare.LengthAnime_R, 8);
    EXPECT_EQ(Bare.LengthAnime_D, 8);
    EXPECT_EQ(Bare.Speed, 0);
    EXPECT_EQ(Bare.SpeedAnimeV, 0);
    EXPECT_EQ(Bare.AllTime, 0);
    EXPECT_TRUE(Rig.Log.Contains(
        "Warning! TGame.LoadPersons (Pers.xml) Bare has no Timers: its patience limit is 0"));
    EXPECT_TRUE(
        Rig.Log.Contains("Warning! TGame.LoadPersons (Pers.xml) Bare has no Anime: its speed is 0 and it "
                         "cannot walk"));
    // The heroine is no customer: no warning for her.
    EXPECT_FALSE(Rig.Log.Contains("Dadiz has no"));

    const TPersonType& Timed = Game->PersTypes[3];
    // The attribute is multiplied by 1000: 45 gives 45000.
    EXPECT_EQ(Timed.AllTime, 45000);
    EXPECT_EQ(Timed.Speed, 150);
    // Timed has an EmotionsBig_O element of its own, so E2 comes from there and not from a copy.
    EXPECT_EQ(Timed.EmotionsBig_O[2].Picture, "O2.png");
    EXPECT_EQ(Timed.EmotionsBig_O[1].Picture, "");

    // The walk frames of the first type are loaded with the catalogue.
    EXPECT_EQ(Full.AnimeArray[2].size(), 3u);
    // Index 2 holds the LengthAnime_R frames and index 4 the LengthAnime_U frames, hence 3 and 2.
    // No frame files exist here: an entry is made per counted frame even when its picture is not
    // there. Bare has a count of 8 as well, yet its array 2 is still empty after the load.
    EXPECT_EQ(Full.AnimeArray[4].size(), 2u);
    EXPECT_TRUE(Bare.AnimeArray[2].empty());

    // The result is an index into PersTypes, or -1 without a match, and upper and lower case count
    // as different.
    EXPECT_EQ(Game->FindPersTypeByName("Timed"), 3);
    EXPECT_EQ(Game->FindPersTypeByName("timed"), -1);
    EXPECT_EQ(Game->FindPersTypeByName(""), -1);
}

TEST_F(CatalogueTest, BrokenFrameCountsAndMissingFiles) {
    // Frames of the first type are built during the load, so an unchecked count would ask for
    // 2000000000 of them. A value outside the range is refused and the default stays.
    Rig.WriteXml("Pers.xml", "<R><P ID=\"A\"><Anime LengthAnime_R=\"2000000000\"/><Timers/></P></R>");
    Game->LoadPersons("Pers.xml", Rig.Xmls());
    EXPECT_EQ(Game->PersTypes[0].LengthAnime_R, 8);
    EXPECT_TRUE(Rig.Log.Contains("LengthAnime_R 2000000000 outside 0..256, 8 kept"));

    // The loaders called here report failure in the log instead of throwing, and they tell an
    // absent file from one they cannot read as XML.
    Game->LoadKostums("None.xml", Rig.Xmls());
    EXPECT_TRUE(
        Rig.Log.Contains("ERROR !!! TGame.LoadKostums (None.xml, " + Rig.Xmls() + ")  File not found"));
    Rig.WriteXml("Broken.xml", "");
    Game->LoadZonesInShop("Broken.xml", Rig.Xmls());
    EXPECT_TRUE(
        Rig.Log.Contains("ERROR !!! TGame.LoadZonesInShop (Broken.xml, " + Rig.Xmls() + ") Incorrect file"));
    // "ten" is not a number; the failed conversion must end as a log line and not leave
    // LoadPersons.
    Rig.WriteXml("BadPers.xml", "<R><P ID=\"A\"><Timers AllTime=\"ten\"/></P></R>");
    Game->LoadPersons("BadPers.xml", Rig.Xmls());
    EXPECT_TRUE(Rig.Log.Contains("ERROR !!! TGame.LoadPersons(BadPers.xml, " + Rig.Xmls() + ")"));
    Game->LoadUltimatePers();
    EXPECT_TRUE(Rig.Log.Contains("ERROR !!! TGame.LoadUltimatePers - not exist file PersUltimate.txt"));
}

TEST_F(CatalogueTest, KostumsWithPartsAndPositions) {
    // The person types must exist before the load, because LoadKostums turns the IDs in Pers into
    // indices into PersTypes.
    Game->PersTypes.resize(2);
    Game->PersTypes[0].ID = "Girl";
    Game->PersTypes[1].ID = "Men";
    Rig.WritePicture("Top1.png", 12, 13);
    Rig.WriteXml("Kostums.xml", R"XML(<Kostums SiluetW="SW.png" SiluetWPos="1,2" SiluetHandMPos="3,4">
	<K ID="Outfit" Type="1" Pers="Girl;Nobody;Men" Shops="1 3">
		<Pictures>
			<Top Pict="Top1.png;Top2.png;Top3.png" Pos="(1,1) (2,2)"/>
			<Bottom Pict="Bottom1.png;" Pos="(5,5)"/>
		</Pictures>
		<PicturesSmall><Top Pict="Small.png" Pos="(9,9)"/></PicturesSmall>
	</K>
	<K ID="Hat" Type="2"/>
</Kostums>
)XML");
    Game->LoadKostums("Kostums.xml", Rig.Xmls());
    EXPECT_EQ(Game->SiluetW, "SW.png");
    EXPECT_EQ(Game->SiluetWPos, (TPoint{1, 2}));
    EXPECT_EQ(Game->SiluetHandMPos, (TPoint{3, 4}));
    ASSERT_EQ(Game->Kostums.size(), 2u);
    const TKostum& Outfit = Game->Kostums[0];
    EXPECT_EQ(Outfit.Pers, "Girl;Nobody;Men");
    // "Nobody" matches no type and is left out of the indices, while the Pers text above keeps the
    // name.
    EXPECT_EQ(Outfit.PersIndices, (TIntegers{0, 1}));
    EXPECT_EQ(Outfit.Shops, (TIntegers{1, 3}));
    EXPECT_EQ(Outfit.PartCount, 2);
    EXPECT_EQ(Outfit.Parts[0].Pictures.size(), 3u);
    EXPECT_EQ(Outfit.Parts[0].Sizes[0], (TPoint{12, 13}));
    // Positions pair with pictures by order. Top has three pictures and two positions, so the
    // third is padded with (0,0).
    EXPECT_EQ(Outfit.Parts[0].Pos, (TPoints{{1, 1}, {2, 2}, {0, 0}}));
    // The semicolon that ends "Bottom1.png;" adds no second picture, so one position is enough and
    // nothing is padded.
    EXPECT_EQ(Outfit.Parts[1].Pos, (TPoints{{5, 5}}));
    ASSERT_EQ(Outfit.PartsSmall.size(), 1u);
    EXPECT_EQ(Outfit.PartsSmall[0].Pictures[0], "Small.png");
    EXPECT_TRUE(
        Rig.Log.Contains("Warning! TGame.LoadKostums (Kostums.xml) Outfit Pictures part 0: 2 positions for 3 "
                         "pictures, the rest at (0,0)"));
    const TKostum& Hat = Game->Kostums[1];
    // A missing Shops attribute means all seven shops, not none.
    EXPECT_EQ(Hat.Shops, (TIntegers{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Hat.PartCount, 0);
    EXPECT_EQ(Game->FindKostumsTypeByName("Hat"), 1);
    EXPECT_EQ(Game->FindKostumsTypeByName("Cap"), -1);
}

TEST_F(CatalogueTest, ShopGoodsMapping) {
    Rig.WriteXml("Zones.xml", R"XML(<Shops>
	<S1><G ZType="ztKabinka"/><G ZType="ztHats"/><G ZType="ztFootWears"/><G ZType="ztBags"/></S1>
	<S2><G ZType="ztGlove"/><G ZType="ztGlass"/><G ZType="ztBiju"/></S2>
	<S3><G ZType="ztBegin"/><G/><G ZType="ztbags"/></S3>
	<S4/><S5/><S6/><S7><G ZType="ztBags"/></S7><S8><G ZType="ztHats"/></S8>
</Shops>
)XML");
    Game->LoadZonesInShop("Zones.xml", Rig.Xmls());
    // Shop 1 lists four goods and the fourth, ztBags, finds no place. In shop 3, ztBegin is not
    // accepted as goods, one entry has no ZType and "ztbags" differs in case, so all three become
    // ztNone. S8 lies past the last shop.
    const tZoneTypes Expected[7][3] = {
        {ztKabinka, ztHats, ztFootWears}, {ztGlove, ztGlass, ztBiju}, {ztNone, ztNone, ztNone},
        {ztNone, ztNone, ztNone},         {ztNone, ztNone, ztNone},   {ztNone, ztNone, ztNone},
        {ztBags, ztNone, ztNone},
    };
    for (int S = 1; S <= 7; ++S) {
        for (int K = 1; K <= 3; ++K) {
            SCOPED_TRACE("shop " + std::to_string(S) + " category " + std::to_string(K));
            // ShopGoods counts shops and categories from 1, Expected from 0.
            EXPECT_EQ(Game->ShopGoods[S][K], Expected[S - 1][K - 1]);
        }
    }
    // Unknown, absent and surplus entries are passed over silently.
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

// Wishes are read by position, not by splitting the line. "4x0" gives 4 and 0 with the x skipped,
// "2" is filled up with zeros, and "3 1 4 9 9" ends at the 4. A blank line keeps its place as a
// row of zeros, and the final line end adds no sixth row.
TEST_F(CatalogueTest, UltimateWishesFromTheFirstThirdAndFifthCharacter) {
    WriteWholeFile(Rig.Folder + "GameFolder/Data/XMLS/PersUltimate.txt",
                   "1 2 3\r\n4x0\r\n2\r\n\r\n3 1 4 9 9\r\n");
    Game->LoadUltimatePers();
    const uint8_t Expected[5][3] = {{1, 2, 3}, {4, 0, 0}, {2, 0, 0}, {0, 0, 0}, {3, 1, 4}};
    ASSERT_EQ(Game->UltPersTable.size(), 5u);
    for (size_t R = 0; R < 5; ++R) {
        for (int K = 1; K <= 3; ++K) {
            EXPECT_EQ(Game->UltPersTable[R][K], Expected[R][K - 1]) << "row " << R << " wish " << K;
        }
    }
}

// The wish a seeded draw over the given weights gives, or none without a draw.
tZoneTypes Drawn(uint32_t Seed, const TIntegers& Weights) {
    // Weights has five entries: 0 for no wish, 1 to 3 for the shop's categories as the test below
    // sets them, 4 for ztAny. The generator is left advanced, and the caller reads that state
    // afterwards.
    SetRandSeed(Seed);
    const tZoneTypes Map[5] = {ztNone, ztKabinka, ztHats, ztFootWears, ztAny};
    return Map[RandomWeightedIndex(Weights)];
}

TEST_F(CatalogueTest, WishesDrawnFromTheLevelsWeights) {
    Game->Player.CurrentEpisod = 1;
    Game->ShopGoods[1][1] = ztKabinka;
    Game->ShopGoods[1][2] = ztHats;
    Game->ShopGoods[1][3] = ztFootWears;
    // The values show their place, which makes the expected weights readable: 11 is Prop[0], 14 is
    // Prop[3], 19 is Prop[8].
    const TIntegers Prop9 = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    const TIntegers Prop8 = {11, 12, 13, 14, 15, 16, 17, 18};
    const TIntegers Prop3 = {11, 12, 13};
    struct TCase {
        const char* Name;
        std::vector<tZoneTypes> Orders;
        TIntegers Prop;
        TIntegers Weights; // empty: no draw, nothing wanted
    };
    // Without orders the categories weigh Prop[0] to Prop[2] and ztAny weighs Prop[8], or 0 if
    // Prop is shorter. After an outfit, no wish weighs Prop[0], the hat Prop[3] and footwear
    // Prop[4]; after a hat, no wish weighs Prop[0] and footwear Prop[6]. Once footwear is ordered,
    // or when Prop is too short for the case, nothing is drawn.
    const TCase Cases[] = {
        {"no order, nine values", {}, Prop9, {0, 11, 12, 13, 19}},
        {"no order, eight values", {}, Prop8, {0, 11, 12, 13, 0}},
        {"no order, three values", {}, Prop3, {0, 11, 12, 13, 0}},
        {"outfit", {ztKabinka}, Prop9, {11, 0, 14, 15, 0}},
        {"outfit, three values", {ztKabinka}, Prop3, {}},
        {"outfit twice", {ztKabinka, ztKabinka}, Prop8, {11, 0, 14, 15, 0}},
        {"hat", {ztHats}, Prop9, {11, 0, 0, 17, 0}},
        {"outfit and hat", {ztKabinka, ztHats}, Prop8, {11, 0, 0, 17, 0}},
        {"footwear", {ztFootWears}, Prop9, {}},
        {"hat and footwear", {ztHats, ztFootWears}, Prop9, {}},
        {"no Prop", {}, {}, {}},
    };
    for (const TCase& C : Cases) {
        for (uint32_t Seed : {1u, 2u, 99u, 123456u}) {
            SCOPED_TRACE(std::string(C.Name) + ", seed " + std::to_string(Seed));
            const tZoneTypes Want = C.Weights.empty() ? ztNone : Drawn(Seed, C.Weights);
            // Must be read right after Drawn, before the reseeding below. In a case without
            // weights it is not used.
            const uint32_t After = RandSeed();
            Game->Level.PropValues = C.Prop;
            tPerson Person;
            // No case expects ztBags, so a call that leaves WantZone unwritten is noticed even
            // where nothing is wanted.
            Person.WantZone = ztBags;
            Person.Orders = C.Orders;
            SetRandSeed(Seed);
            Game->GeneratePersTabl(Person, false);
            EXPECT_EQ(Person.WantZone, Want);
            // An extra draw would shift later random choices even if this wish came out right, so
            // the generator's state is compared too.
            EXPECT_EQ(RandSeed(), C.Weights.empty() ? Seed : After);
        }
    }
}

TEST_F(CatalogueTest, TutorialStepsAndVipsOverrideTheDraw) {
    Game->Player.CurrentEpisod = 2;
    Game->ShopGoods[2][1] = ztKabinka;
    Game->ShopGoods[2][2] = ztGlass;
    Game->Level.PropValues = {0, 0, 5, 0, 0, 0, 0, 0, 0}; // always footwear's place: category 3
    struct TCase {
        int32_t Step;
        bool Vip;
        bool Ordered;
        tZoneTypes Want;
        int32_t StepAfter;
    };
    // At step 100000 a plain draw decides, except that a Vip without orders gets ztKabinka. Steps
    // 100, 700 and 719 give ztKabinka, and 502 gives ztAny even to a Vip. Of these steps only 100
    // and 502 move HintStep on, by one; 101 and 720 leave the draw alone.
    const TCase Cases[] = {
        {100000, false, false, ztNone, 100000}, {100000, true, false, ztKabinka, 100000},
        {100000, true, true, ztNone, 100000},   {100, false, false, ztKabinka, 101},
        {700, false, false, ztKabinka, 700},    {719, true, false, ztKabinka, 719},
        {720, false, false, ztNone, 720},       {502, true, false, ztAny, 503},
        {101, false, false, ztNone, 101},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE("step " + std::to_string(C.Step) + (C.Vip ? " VIP" : "") +
                     (C.Ordered ? " ordered" : ""));
        Game->HintStep = C.Step;
        tPerson Person;
        Person.Vip = C.Vip;
        if (C.Ordered) {
            Person.Orders = {ztKabinka};
            // With an outfit ordered, footwear's weight is the fifth value; without orders it is
            // the third. As the only weight above 0 it wins whatever the seed.
            Game->Level.PropValues = {0, 0, 0, 0, 5};
        } else {
            Game->Level.PropValues = {0, 0, 5};
        }
        Game->GeneratePersTabl(Person, false);
        // Category 3 of shop 2 is empty in this table, so a plain draw wants nothing.
        EXPECT_EQ(Person.WantZone, C.Want);
        EXPECT_EQ(Game->HintStep, C.StepAfter);
    }
    // A shop outside 1..7 is a failure of the choice, logged.
    Game->Player.CurrentEpisod = 8;
    // HintStep is still 101 from the last case, so no tutorial step answers before the shop is
    // looked up.
    tPerson Person;
    Game->GeneratePersTabl(Person, false);
    EXPECT_TRUE(Rig.Log.Contains("ERROR !!! TGame.GeneratePersTabl (Pers)"));
}

TEST_F(CatalogueTest, UltimateWishesRunThroughTheTableAndWrap) {
    Game->UltimateMode = true;
    Game->Player.CurrentEpisod = 1;
    Game->ShopGoods[1] = {{{ztKabinka, ztHats, ztFootWears}}};
    Game->UltPersTable.resize(2);
    // Items 1 to 3 are categories of the current shop and 4 is ztAny, so this row reads ztKabinka,
    // ztAny, ztFootWears.
    Game->UltPersTable[0].Items = {1, 4, 3};
    Game->UltPersTable[1].Items = {2, 0, 7};
    tPerson A;
    const tZoneTypes WantsA[] = {ztKabinka, ztAny, ztFootWears, ztNone, ztNone};
    for (size_t I = 0; I < 5; ++I) {
        // Passing true gives A the next row of the table; false moves on along the row A already
        // holds. After its three items A wants nothing more.
        Game->GeneratePersTabl(A, I == 0);
        EXPECT_EQ(A.WantZone, WantsA[I]) << "wish " << I + 1;
    }
    tPerson B;
    Game->GeneratePersTabl(B, true);
    EXPECT_EQ(B.UltPersRow, 1);
    EXPECT_EQ(B.WantZone, ztHats);
    EXPECT_EQ(Game->UltPersNext, 0); // past the last row: row 0 again
    tPerson C;
    Game->GeneratePersTabl(C, true);
    EXPECT_EQ(C.UltPersRow, 0);
    // B goes on in its own row 1 although C has taken a row since: its second item is 0 and its
    // third is 7.
    Game->GeneratePersTabl(B, false);
    Game->GeneratePersTabl(B, false);
    EXPECT_EQ(B.WantZone, ztNone); // a digit past 4 wants nothing

    Game->UltPersTable.clear();
    Game->UltPersNext = 0;
    tPerson D;
    Game->GeneratePersTabl(D, true);
    EXPECT_EQ(D.WantZone, ztNone);
    EXPECT_EQ(Game->UltPersNext, 0);
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

TEST_F(CatalogueTest, WalkFramesMirrorTheLeftOnlyWithoutARightSurface) {
    Game->PersTypes.resize(2);
    for (TPersonType& Type : Game->PersTypes) {
        // The _L frames use this count too, which is why AnimeArray[1] has two entries below.
        Type.LengthAnime_R = 2;
        Type.LengthAnime_D = 1;
        Type.LengthAnime_U = 1;
    }
    Game->PersTypes[0].ID = "Walker";
    Game->PersTypes[1].ID = "Other";
    Rig.WritePicture("Walker_R1.png", 4, 3);
    Rig.WritePicture("Walker_R2.png", 4, 3);
    Rig.WritePicture("Walker_D1.png", 5, 6);
    Rig.WritePicture("Walker.png", 7, 8);
    // A right-hand surface of that name already exists: it stays as it is.
    Rig.WritePicture("Other.png", 4, 3, 90);
    // Puts the pixels of Other.png under the name Walker_L2.png before the load, so
    // LoadPersPicture finds that name taken.
    ZorGameEngine->LoadSurfFromFileOrFileFolder("Other.png", "Walker_L2.png");

    Game->LoadPersPicture(0);
    // With two types, 2 is one past the end and -1 lies before the start; both calls must return
    // without throwing.
    Game->LoadPersPicture(2);
    Game->LoadPersPicture(-1);
    const TPersonType& T = Game->PersTypes[0];
    ASSERT_EQ(T.AnimeArray[1].size(), 2u);
    EXPECT_EQ(T.AnimeArray[1][0].Picture, "Walker_L1.png");
    // Walker_L1.png has no file; its width of 4 comes from Walker_R1.png, which it mirrors.
    EXPECT_EQ(T.AnimeArray[1][0].Width, 4);
    EXPECT_EQ(T.AnimeArray[2][1].Picture, "Walker_R2.png");
    EXPECT_EQ(T.AnimeArray[3][0].Height, 6);
    EXPECT_EQ(T.AnimeArray[4][0].Picture, "Walker_U1.png");
    EXPECT_EQ(T.AnimeArray[4][0].Width, 0); // not there
    EXPECT_EQ(T.PictureSize, (TPoint{7, 8}));

    const TZorSurface* Left = Rig.Surfaces().FindSurface("Walker_R1.png");
    const TZorSurface* Right = Rig.Surfaces().FindSurface("Walker_L1.png");
    const TZorSurface* Kept = Rig.Surfaces().FindSurface("Walker_L2.png");
    ASSERT_TRUE(Left && Right && Kept);
    // The white column moves from the left edge to the right edge.
    EXPECT_EQ(Left->Pixels[1], 255);
    EXPECT_EQ(Right->Pixels[1], 10);
    // Pixels holds three bytes per pixel. In a row of four, offset 1 lies in the first pixel and 3
    // * 3 + 1 = 10 in the last.
    EXPECT_EQ(Right->Pixels[3 * 3 + 1], 255);
    // Mirroring Walker_R2.png over this surface would have moved the 255 away from the left edge
    // and lost the 90 that Other.png was filled with.
    EXPECT_EQ(Kept->Pixels[1], 255);
    EXPECT_EQ(Kept->Pixels[3 + 0], 90);
}

} // namespace

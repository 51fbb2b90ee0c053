/*
 * Checks how a VIP gets a set of clothes and how the choice is shown and judged. A test names the
 * VIP with FirstVip, then FillVipKostums or ShowVip picks a set and fills VipWish and
 * SelectKostums, where one index means the same body position in both. Arrow handlers or direct
 * writes change Current, and ChangeSelectVip turns the selectors into label pictures and a mood.
 * The set last used is kept per sex in PlayersHolder, so those keys decide which set comes next.
 * The card test fills wish and selectors by hand instead.
 */
#include "game/vip/VipRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The VIP outfits: the sets taking turns, the start items, the selectors, the figure's
// labels and face, the mended reading of the set file, and the order card.

namespace {

void FirstVip(TVipRig& R, const std::string& ID) {
    TGame& G = R.G();
    G.Player.CurrentEpisod = 1;
    G.Level.VipTypes = {G.FindPersTypeByName(ID)};
    R.Sync();
}

// Replaces the whole set file and loads it at once, so G.VipSets then holds just these sets, or
// none if the load fails. The path given to LoadVipKostums has Windows separators and goes up from
// ProgramFolder, yet must lead to the file just written.
void WriteSets(TVipRig& R, const std::string& Sets) {
    WriteWholeFile(R.Folder + "GameFolder/Data/XMLS/VipKostums.xml",
                   "<?xml version=\"1.0\"?>\r\n<VipKostums>\r\n" + Sets + "</VipKostums>\r\n");
    R.G().LoadVipKostums("VipKostums.xml", R.Form().ProgramFolder + "..\\GameFolder\\Data\\XMLS\\");
}

} // namespace

// The search starts one past the stored key and takes the next set that serves the VIP. From 0 it
// passes set 1 and takes 2; from 2 it passes 3, wraps and takes 0; from 0 it takes 2 again.
TEST(VipOutfits, TheSetsOfOneKindTakeTurnsAndTheSearchWraps) {
    TVipRig R;
    TGame& G = R.G();
    ASSERT_EQ(G.VipSets.size(), 4u);
    FirstVip(R, "VipWoman1");
    // The sample data has the women's sets at 0 and 2; the key starts at 0.
    std::vector<int32_t> Chosen;
    for (int I = 0; I < 3; ++I) {
        G.FillVipKostums(false);
        Chosen.push_back(G.VipSetIndex);
    }
    EXPECT_EQ(Chosen, (std::vector<int32_t>{2, 0, 2}));
    EXPECT_EQ(PlayersHolder->GetInteger("LastKustum_W", 0), 2);
    EXPECT_EQ(PlayersHolder->GetInteger("LastKustum_M", 0), 0);

    // Across rounds, too.
    FirstVip(R, "VipMen1");
    G.Level.VipSatisfied = G.Level.VipTypes;
    G.ShowVip();
    EXPECT_EQ(G.VipSetIndex, 1);
    G.Level.VipSatisfied = {G.FindPersTypeByName("VipMen1")};
    G.ShowVip();
    EXPECT_EQ(G.VipSetIndex, 3);

    // A key on the last set, one past the end and a negative one must each lead to set 0, never to
    // an index outside the list.
    for (int32_t Key : {3, 99, -7}) {
        PlayersHolder->SetInteger("LastKustum_W", Key, 0);
        FirstVip(R, "VipWoman2");
        G.FillVipKostums(false);
        EXPECT_EQ(G.VipSetIndex, 0) << "key " << Key;
    }
}

TEST(VipOutfits, TheStartItemIsNeverTheWish) {
    for (uint32_t Seed = 1; Seed <= 20; ++Seed) {
        TVipRig R(Seed);
        TGame& G = R.G();
        FirstVip(R, "VipWoman1");
        PlayersHolder->SetInteger("LastKustum_W", 3, 0); // set 0: hat wish 1, the others at 0
        G.FillVipKostums(false);
        ASSERT_EQ(G.VipSetIndex, 0);
        EXPECT_EQ(G.VipWish[0], 1);
        // With wish 1 the hat is expected at 0 for every seed, while the three selectors whose
        // wish is 0 may start anywhere but there.
        EXPECT_EQ(G.SelectKostums[0].Current, 0) << "seed " << Seed;
        for (int N : {2, 3, 4}) {
            EXPECT_EQ(G.VipWish[static_cast<size_t>(N)], 0);
            EXPECT_NE(G.SelectKostums[static_cast<size_t>(N)].Current, 0)
                << "seed " << Seed << " selector " << N;
        }
        // The glasses have no wish in this set. The two values must differ, because equal ones
        // would look like a match.
        EXPECT_EQ(G.VipWish[1], -1);
        EXPECT_EQ(G.SelectKostums[1].Current, -2);
    }
}

TEST(VipOutfits, TheArrowsStepAroundAndRestWhileAVipLeaves) {
    TVipRig R;
    TGame& G = R.G();
    FirstVip(R, "VipMen1");
    G.FillVipKostums(false);
    ASSERT_EQ(G.SelectKostums[0].Items.size(), 4u);
    G.SelectKostums[0].Current = 0;
    R.Form().WVip_BLeftHat_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 3);
    R.Form().WVip_BRightHat_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 0);
    G.SelectKostums[4].Current = 3;
    R.Form().WVip_BRightShoes_MouseUp();
    EXPECT_EQ(G.SelectKostums[4].Current, 0);
    R.Form().WVip_BLeftGlasses_MouseUp();
    EXPECT_EQ(G.SelectKostums[1].Current, 0);
    // ChangeSelectVip is not called here, so the arrow handler itself must have put the picture of
    // item 0 on the label.
    EXPECT_EQ(R.Property("WVip_LHat", "Picture"), "VipHatM1.png");

    G.VipDoneTime = R.Clock.NowMs() + 1000;
    const int32_t Top = G.SelectKostums[2].Current;
    R.Form().WVip_BRightTop_MouseUp();
    EXPECT_EQ(G.SelectKostums[2].Current, Top);
}

TEST(VipOutfits, TheLabelsSwapForWomenAndTheFaceFollowsTheMood) {
    TVipRig R;
    TGame& G = R.G();
    for (const char* ID : {"VipWoman1", "VipMen1"}) {
        FirstVip(R, ID);
        G.FillVipKostums(false);
        const bool Man = std::string(ID) == "VipMen1";
        G.ChangeSelectVip();
        const auto Shown = [&](int N) {
            const TSelectKostum& S = G.SelectKostums[static_cast<size_t>(N)];
            return S.Items[static_cast<size_t>(S.Current)].Picture;
        };
        // For a man the bottom label shows selector 3 and the shoes label selector 4; for a woman
        // the two trade places. The card test expects the same dependence on sex: a woman's shoes
        // lie over the bottom, a man's bottom over the shoes.
        EXPECT_EQ(R.Property("WVip_LBottom", "Picture"), Shown(Man ? 3 : 4)) << ID;
        EXPECT_EQ(R.Property("WVip_LShoes", "Picture"), Shown(Man ? 4 : 3)) << ID;
        EXPECT_EQ(R.Property("WVip_LTop", "Picture"), Shown(2)) << ID;
        EXPECT_EQ(R.Property("WVip_LHat", "Picture"), Shown(0)) << ID;
        EXPECT_EQ(R.Property("WVip_LHat", "Visible"), "True") << ID;
    }

    FirstVip(R, "VipWoman2");
    G.FillVipKostums(false);
    // Indexed by the number of matches. Each match adds 25 to the mood: 0 and 25 give face 3, 50
    // and 75 give face 1, and 100 gives face 2.
    const int Faces[] = {3, 3, 1, 1, 2};
    const int Order[] = {0, 2, 3, 4};
    for (int Matches = 0; Matches <= 4; ++Matches) {
        for (int I = 0; I < 4; ++I) {
            const size_t N = static_cast<size_t>(Order[I]);
            // The first positions in Order get their wish, the others the item after it. With four
            // items a wish of 3 becomes 0, which is wrong but still a valid index.
            G.SelectKostums[N].Current = I < Matches ? G.VipWish[N] : (G.VipWish[N] + 1) % 4;
        }
        G.ChangeSelectVip();
        EXPECT_EQ(G.VipMood, 25 * Matches);
        EXPECT_EQ(R.Property("WVip_LEmotion", "Picture"),
                  "VipWoman2_E" + std::to_string(Faces[Matches]) + ".png")
            << Matches << " matching";
    }
}

TEST(VipOutfits, UnknownEntriesKeepTheirPlaceAndEmptySelectorsServeNothing) {
    TVipRig R;
    TGame& G = R.G();
    WriteSets(R,
              "<Set IDs=\"Nope;VipOutfitW;VipOutfitW;VipFootW;\" "
              "NumKustums=\"VipHatW1.png;Missing.png;VipTopW2.png;VipShoesW3.png\" Pers=\"VipWoman1;Ghost;\" "
              "Shops=\"1\"/>\r\n"
              "<Set IDs=\"\" NumKustums=\"\" Pers=\"VipWoman2;\"/>\r\n");
    ASSERT_EQ(G.VipSets.size(), 2u);
    // A name that cannot be resolved stays as -1 so that later entries keep their position.
    // VipTopW2.png still gives 1 and VipShoesW3.png 2, since indices count from 0 and the pictures
    // from 1.
    const TVipSet& Set = G.VipSets[0];
    ASSERT_EQ(Set.IDs.size(), 4u);
    EXPECT_EQ(Set.IDs[0], -1);
    EXPECT_EQ(Set.IDs[1], G.FindKostumsTypeByName("VipOutfitW"));
    EXPECT_EQ(Set.NumKustums, (TIntegers{-1, -1, 1, 2}));
    // Unlike IDs, Pers drops the unknown Ghost. A set without a Shops attribute, like the second
    // one, gets shops 1 to 7.
    EXPECT_EQ(Set.Pers, (TIntegers{G.FindPersTypeByName("VipWoman1")}));
    EXPECT_EQ(G.VipSets[1].Shops, (TIntegers{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(R.Log.Contains("i= 0  Nope"));
    EXPECT_TRUE(R.Log.Contains("i= 0  Missing.png"));

    // The hat and the bottom serve nothing: no part, no match, no star or cross.
    FirstVip(R, "VipWoman1");
    G.Level.VipSatisfied = G.Level.VipTypes;
    G.ShowVip();
    EXPECT_TRUE(G.SelectKostums[0].Items.empty());
    EXPECT_EQ(R.Property("WVip_LHat", "Visible"), "False");
    EXPECT_EQ(R.Property("WVip_LTop", "Visible"), "True");
    // These are the wishes for top and shoes, so two positions match: a mood of 50 and, at 50 for
    // each match, a revenue of 100.
    G.SelectKostums[2].Current = 1;
    G.SelectKostums[4].Current = 2;
    R.Form().WVip_BLeftHat_MouseUp();
    G.ChangeSelectVip();
    EXPECT_EQ(G.VipMood, 50);
    R.Frame(600);
    R.Form().WVip_BDone_MouseUp();
    EXPECT_EQ(G.Player.Revenue, 100);
    EXPECT_FALSE(R.EffectRuns("efVipStar.xml0", "Coins"));
    EXPECT_TRUE(R.EffectRuns("efVipStar.xml2", "Coins"));

    // A set with no entries at all, and a VIP whom no set serves.
    FirstVip(R, "VipWoman2");
    G.FillVipKostums(true);
    EXPECT_EQ(G.VipSetIndex, 1);
    EXPECT_TRUE(G.SelectKostums.empty());
    G.ChangeSelectVip();
    EXPECT_EQ(G.VipMood, 0);
    // Neither set lists VipMen1, so the search must end after one trip round and leave -1, not the
    // index found for the VIP before.
    FirstVip(R, "VipMen1");
    G.FillVipKostums(true);
    EXPECT_TRUE(R.Log.Contains("TGame.FillVipKostums. Not found VipKostum"));
    EXPECT_EQ(G.VipSetIndex, -1);
}

TEST(VipOutfits, AMissingOrBrokenSetFileLeavesNoSets) {
    TVipRig R;
    TGame& G = R.G();
    // The rig has already loaded four sets, so an empty list shows that a failed load clears the
    // old ones too.
    G.LoadVipKostums("None.xml", R.Folder);
    EXPECT_TRUE(G.VipSets.empty());
    EXPECT_TRUE(R.Log.Contains("TGame.LoadVipKostums (None.xml, " + R.Folder + ")  File not found"));
    // The Shops value "1 x" makes the whole load fail: the second set is well formed but is not
    // kept either. The log gives the index of the set where reading stopped.
    WriteSets(R, "<Set IDs=\"VipHatW;\" Shops=\"1 x\"/>\r\n<Set IDs=\"VipHatW;\"/>\r\n");
    EXPECT_TRUE(G.VipSets.empty());
    EXPECT_TRUE(R.Log.Contains(") i=0"));
}

TEST(VipOutfits, TheCardShowsTheWishOnTheSilhouetteWithFadedEnds) {
    TVipRig R;
    TGame& G = R.G();
    TZorSurfaceEngine& S = R.Surfaces();
    // Replaces the surface of that name by one in a single colour. The colours have blue in the
    // high byte and red in the low one, so 0x000000FF is red here, while Rgb below puts red on
    // top.
    const auto Solid = [&](const std::string& Name, int32_t W, int32_t H, uint32_t Color) {
        S.DeleteSurface(Name);
        S.CreateSurface(Name, W, H, "", 0, true, 255);
        const TRect Whole{0, 0, W, H};
        S.DrawRectangle(Name, &Whole, Color, 255);
    };
    // The fixture: a grey screen, a white silhouette, coloured parts and the fades.
    Solid("VipScreen.jpg", 800, 600, 0x00404040);
    Solid("SiluetW.png", 100, 300, 0x00FFFFFF);
    Solid("SiluetM.png", 100, 300, 0x00FFFFFF);
    Solid("Face.png", 20, 20, 0x0000FFFF);
    Solid("Hat.png", 40, 20, 0x000000FF);    // red
    Solid("Top.png", 40, 40, 0x0000FF00);    // green
    Solid("Bottom.png", 40, 40, 0x00FF0000); // blue
    Solid("Shoes.png", 40, 40, 0x00FF00FF);  // magenta
    Solid("Other.png", 40, 40, 0x00000000);
    Solid("AlphaFadeTop.png", 106, 40, 0x00FFFFFF);
    Solid("AlphaFadeBottom.png", 106, 40, 0x00FFFFFF);
    // The fades end up as the card's alpha, black for transparent and white for opaque. The black
    // rows are 0 to 9 of the upper fade and 30 to 39 of the lower one.
    const TRect Band{0, 0, 106, 10};
    S.DrawRectangle("AlphaFadeTop.png", &Band, 0, 255);
    const TRect Low{0, 30, 106, 40};
    S.DrawRectangle("AlphaFadeBottom.png", &Low, 0, 255);

    G.SiluetW = G.SiluetM = "";
    G.SiluetWPos = G.SiluetMPos = {80, 60};
    const auto Item = [](const char* Picture, TPoint Pos) {
        TSelectKostumItem I;
        I.Picture = Picture;
        I.Pos = Pos;
        return I;
    };
    struct TCase {
        const char* ID;
        uint32_t Overlap; // R, G, B of the pixel where bottom and shoes overlap
    };
    // The woman's shoes are drawn over the bottom, which gives magenta; the man's bottom is drawn
    // over the shoes, which gives blue.
    const TCase Cases[] = {{"VipWoman1", 0xFF00FF}, {"VipMen1", 0x0000FF}};
    for (const TCase& C : Cases) {
        FirstVip(R, C.ID);
        const int32_t T = G.Level.VipTypes[0];
        G.SiluetW = "SiluetW.png";
        G.SiluetM = "SiluetM.png";
        G.PersTypes[static_cast<size_t>(T)].Emotions[2] = TEmotion{"Face.png", {150, 60}};
        G.SelectKostums.assign(5, TSelectKostum{});
        // Each filled selector pairs one coloured item with the black Other.png. If the card took
        // an item other than the wish, the probed point would come out black.
        G.SelectKostums[0].Items = {Item("Other.png", {150, 100}), Item("Hat.png", {150, 100})};
        G.SelectKostums[2].Items = {Item("Top.png", {150, 200}), Item("Other.png", {150, 200})};
        G.SelectKostums[3].Items = {Item("Other.png", {150, 300}), Item("Bottom.png", {150, 300})};
        G.SelectKostums[4].Items = {Item("Shoes.png", {150, 320}), Item("Other.png", {150, 320})};
        G.VipWish = {1, -1, 0, 1, 0};
        G.CreateModelSurf(false);

        const TZorSurface* Card = S.FindSurface("ModelSurf");
        ASSERT_NE(Card, nullptr);
        ASSERT_EQ(Card->Width, 106);
        ASSERT_EQ(Card->Height, 270);
        const auto Rgb = [&](int32_t X, int32_t Y) {
            const size_t I = (static_cast<size_t>(Y) * 106 + static_cast<size_t>(X)) * 3;
            return uint32_t{Card->Pixels[I]} << 16 | uint32_t{Card->Pixels[I + 1]} << 8 | Card->Pixels[I + 2];
        };
        const auto AlphaAt = [&](int32_t X, int32_t Y) {
            return Card->Alpha[(static_cast<size_t>(Y) * 106 + static_cast<size_t>(X)) * 3];
        };
        // Blending may round a channel down by a step or two.
        const auto Near = [](uint32_t A, uint32_t B) {
            for (int Shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((A >> Shift) & 255) - static_cast<int>((B >> Shift) & 255)) >
                    3) {
                    return false;
                }
            }
            return true;
        };
        // The silhouette's centre (130) is the card's: card point = (scene point - (24, 0)) / 2.
        EXPECT_TRUE(Near(Rgb(70, 55), 0xFF0000u))
            << C.ID << ": the wished hat" << std::hex << " " << Rgb(70, 55);
        // The top lies at scene (150, 200) and is 40 square, so it covers card x 63 to 82 and y
        // 100 to 119. By the same sum bottom and shoes overlap on y 160 to 169, probed at 165.
        EXPECT_TRUE(Near(Rgb(70, 110), 0x00FF00u))
            << C.ID << ": the wished top" << std::hex << " " << Rgb(70, 110);
        EXPECT_TRUE(Near(Rgb(70, 165), C.Overlap))
            << C.ID << ": bottom and shoes in the order of the sex" << std::hex << " " << Rgb(70, 165);
        EXPECT_TRUE(Near(Rgb(70, 35), 0xFFFF00u))
            << C.ID << ": the happy face" << std::hex << " " << Rgb(70, 35);
        EXPECT_TRUE(Near(Rgb(35, 100), 0xFFFFFFu))
            << C.ID << ": the silhouette" << std::hex << " " << Rgb(35, 100);
        EXPECT_TRUE(Near(Rgb(100, 100), 0x404040u))
            << C.ID << ": the screen behind the card" << std::hex << " " << Rgb(100, 100);
        // Rows 2 and 268 fall in the black bands at the two ends, while row 135 lies clear of both
        // fades.
        EXPECT_EQ(AlphaAt(50, 2), 0) << C.ID;
        EXPECT_EQ(AlphaAt(50, 268), 0) << C.ID;
        EXPECT_EQ(AlphaAt(50, 135), 255) << C.ID;
        for (const char* Name : {"BasicLight", "Light", "Buffer"}) {
            EXPECT_GE(S.GetSurfaceIndex(Name), 0) << Name;
        }
    }
}

TEST(VipOutfits, TheSampleCataloguesHoldTheVipTypesAndEntriesByName) {
    // Every entry stands on its own: one left open would swallow the ones after it.
    TVipRig R;
    TGame& G = R.G();
    for (const char* ID : {"VipWoman1", "VipWoman2", "VipMen1"}) {
        const int32_t T = G.FindPersTypeByName(ID);
        // The test has to stop on a negative index, because the cast to size_t below would turn it
        // into a huge one.
        ASSERT_GE(T, 0) << ID;
        EXPECT_EQ(G.PersTypes[static_cast<size_t>(T)].Emotions[2].Picture, std::string(ID) + "_E2.png");
    }
    const struct {
        const char* ID;
        int32_t Type;
        const char* Vip;
    } Entries[] = {{"VipHatW", 10, "VipWoman1"},  {"VipOutfitW", 13, "VipWoman2"},
                   {"VipFootW", 11, "VipWoman1"}, {"VipHatM", 10, "VipMen1"},
                   {"VipOutfitM", 13, "VipMen1"}, {"VipFootM", 11, "VipMen1"}};
    for (const auto& E : Entries) {
        const int32_t K = G.FindKostumsTypeByName(E.ID);
        ASSERT_GE(K, 0) << E.ID;
        const TKostum& Kostum = G.Kostums[static_cast<size_t>(K)];
        EXPECT_EQ(Kostum.Type, E.Type) << E.ID;
        EXPECT_NE(
            std::find(Kostum.PersIndices.begin(), Kostum.PersIndices.end(), G.FindPersTypeByName(E.Vip)),
            Kostum.PersIndices.end())
            << E.ID;
    }
    // An unresolved name in the first set is logged with this text, as the test of unknown entries
    // shows, so it must not appear here.
    EXPECT_FALSE(R.Log.Contains("i= 0"));
}

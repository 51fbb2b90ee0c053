/*
 * Checks how TGame draws the shop's scene, through values its functions return, pixels left on
 * MemorySurface, or the surfaces and effects that exist afterwards. Each test starts level 3 on a
 * TLevelRig of its own and sets the game's fields directly, so it reaches a state without playing
 * up to it. Pixel tests clear the frame, draw, and compare copies of the result, since a surface
 * keeps what was drawn before. The mouse position, the lamps and the top window also steer the
 * drawing, so tests that depend on them set them first.
 */
#include "game/level/LevelRig.h"
#include "game/simulation/GameLevelServices.h"

#include <gtest/gtest.h>

// The drawing of zones and scene parts on the first shop: the doors, the level clock, the
// discount tokens, the zones' darkness and hover frame, the cleaning pictogram and the
// shop's darkness overlay.

namespace {

// Returns a copy, so later draws leave it unchanged. A surface that is not found gives an empty
// vector, which AllZero accepts and which equals another empty one, so the name has to exist for a
// comparison to mean anything.
std::vector<uint8_t> Pixels(TLevelRig& Rig, const std::string& Name = "MemorySurface") {
    const TZorSurface* Surface = Rig.Surfaces().FindSurface(Name);
    return Surface ? Surface->Pixels : std::vector<uint8_t>{};
}

void ClearFrame(TLevelRig& Rig) {
    Rig.Surfaces().FillSurfaceByValue("MemorySurface", 0);
}

// The rig reads no pictures: a picture the test looks at is made as a plain opaque block.
void MakePicture(TLevelRig& Rig, const std::string& Name, int32_t Width, int32_t Height, uint8_t Value) {
    Rig.Surfaces().DeleteSurface(Name);
    Rig.Surfaces().CreateSurface(Name, Width, Height, "", 0, true, 255);
    Rig.Surfaces().FillSurfaceByValue(Name, Value);
}

bool AllZero(const std::vector<uint8_t>& Pixels) {
    return std::all_of(Pixels.begin(), Pixels.end(), [](uint8_t V) { return V == 0; });
}

TEST(DrawScene, DoorLeavesSlideOpenAndShut) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    G.DoorLSize = {40, 75};
    G.DoorsShift = {35, -10};
    // The time is passed in, so any tick will do if Now - 2000 stays above 0, the value for never
    // opened.
    const int64_t Now = 10000000;
    struct TCase {
        const char* Name;
        int64_t Opened; // 0 never
        int64_t Closing;
        int32_t Open;
        int32_t ShiftX;
        int32_t ShiftY;
    };
    // The leaves need 700 ms each way, so 350 ms gives half of each size: 40 becomes 20 and -10
    // becomes -5. Half of 35 is 17.5, which is expected as 18 while opening and 17 while closing.
    const TCase Cases[] = {
        {"half way after 350 ms", Now - 350, Now + 350, 20, 18, -5},
        {"fully open until the closing tick", Now - 1000, Now + 500, 40, 35, -10},
        {"half shut 350 ms after the closing tick", Now - 2000, Now - 350, 20, 17, -5},
        {"shut 700 ms after the closing tick", Now - 2000, Now - 700, 0, 0, 0},
        {"never opened", 0, 0, 0, 0, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        G.DoorOpenTime = C.Opened;
        G.DoorCloseTime = C.Closing;
        // No case expects -1, so an output that DoorOpening leaves unwritten fails the checks.
        int32_t Open = -1;
        int32_t SX = -1;
        int32_t SY = -1;
        G.DoorOpening(Now, Open, SX, SY);
        EXPECT_EQ(Open, C.Open);
        EXPECT_EQ(SX, C.ShiftX);
        EXPECT_EQ(SY, C.ShiftY);
    }
}

TEST(DrawScene, TheClockShowsOnePictureForEachTwelfthAndTheLastWhenClosed) {
    struct TCase {
        const char* Name;
        int32_t Left;
        int32_t LevelTime;
        bool Closed;
        int32_t Picture;
    };
    // Left is in milliseconds and LevelTime in seconds. With 10440 of 120000 ms left, 91.3 per
    // cent is gone, or 10.96 twelfths, and that shows picture 11, not 10. Picture 12 needs Closed,
    // so an open shop stops at 11, a level time of 0 counts as used up, and surplus time is held
    // at 0.
    const TCase Cases[] = {
        {"start", 120000, 120, false, 0},
        {"half", 60000, 120, false, 6},
        {"91.3 per cent", 10440, 120, false, 11},
        {"time up, still open", 0, 120, false, 11},
        {"closed", 0, 120, true, 12},
        {"no level time, open", 0, 0, false, 11},
        {"no level time, closed", 0, 0, true, 12},
        {"more time left than the level has", 200000, 120, false, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(TGame::ClockPicture(C.Left, C.LevelTime, C.Closed), C.Picture);
    }
}

TEST(DrawScene, FlyingDiscountTokensAreNotDrawnYet) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    for (int K = 1; K <= 4; ++K) {
        G.SofitOn[K] = true;
    }
    G.Persons.clear();
    MousePos = {400, 100};
    MakePicture(Rig, "Shop_Discount_Place.png", 130, 92, 50);
    MakePicture(Rig, "Shop_Discount5%Stock.png", 64, 64, 200);
    Rig.Sync();
    const int64_t Now = Rig.Form().CurrentTime;

    // Five held, two still on their way to the place.
    G.Player.Discount = 5;
    // One effect began 200 ms ago and the other begins only in 300 ms, yet both count as flying,
    // so 5 - 2 = 3 tokens are drawn.
    LevelServices::StartEffect("efDiscountAdd.xml0", "Coins", "efDiscountAdd.xml", Now - 200, 0, 0);
    LevelServices::StartEffect("efDiscountAdd.xml1", "Coins", "efDiscountAdd.xml", Now + 300, 0, 0);
    ASSERT_EQ(G.FlyingDiscounts(), 2);
    ClearFrame(Rig);
    G.DrawDiscount("MemorySurface");
    const std::vector<uint8_t> Drawn = Pixels(Rig);

    // What the place and three tokens at x = -12, 2 and 16 look like.
    ClearFrame(Rig);
    Rig.Surfaces().Draw("Shop_Discount_Place.png", "MemorySurface", 0, 508, 255);
    for (const int32_t X : {-12, 2, 16}) {
        Rig.Surfaces().Draw("Shop_Discount5%Stock.png", "MemorySurface", X, 515, 255);
    }
    EXPECT_TRUE(Drawn == Pixels(Rig));
    // Five landed would reach further right.
    Rig.Surfaces().Draw("Shop_Discount5%Stock.png", "MemorySurface", 30, 515, 255);
    EXPECT_FALSE(Drawn == Pixels(Rig));

    // A token that started landing more than 1.5 s ago counts as landed.
    Rig.Clock.Advance(1400);
    Rig.Sync();
    // The first effect is now 200 + 1400 = 1600 ms old and counts as landed; the second is 1400 -
    // 300 = 1100 ms old and still flies.
    EXPECT_EQ(G.FlyingDiscounts(), 1);
}

TEST(DrawScene, ZoneDarknessFollowsTheLightsAndTheWindows) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    Rig.Windows().HideModalList();
    Rig.Windows().ShowModal("WGame");
    struct TCase {
        tZoneTypes Type;
        int32_t BlackIndex;
        int32_t Light;
    };
    // A Light of 0 means the zone hangs on none of the four lamps. For ztPicture the lamp comes
    // from DrawBlackIndex: 2 gives lamp 2, while 0 and 5, outside 1 to 4, give none.
    const TCase Lights[] = {{ztKassa, 0, 1}, {ztBegin, 0, 2},   {ztKabinka, 0, 3}, {ztHats, 0, 3},
                            {ztGlass, 0, 3}, {ztGlove, 0, 3},   {ztBiju, 0, 3},    {ztFootWears, 0, 4},
                            {ztBags, 0, 4},  {ztPicture, 2, 2}, {ztPicture, 0, 0}, {ztPicture, 5, 0},
                            {ztNone, 0, 0},  {ztOutSide, 0, 0}};
    for (const TCase& C : Lights) {
        SCOPED_TRACE(testing::Message() << ZoneTypeNames[C.Type] << " " << C.BlackIndex);
        TZones Zone;
        Zone.Type = C.Type;
        Zone.DrawBlackIndex = C.BlackIndex;
        EXPECT_EQ(TGame::ZoneLight(Zone), C.Light);
        // Puts out the zone's own lamp and lights the others, so a darkness of 200 can only come
        // from that lamp. With a Light of 0 all four are lit and 0 is expected.
        for (int K = 1; K <= 4; ++K) {
            G.SofitOn[K] = K != C.Light;
        }
        G.State = TGameState::GamePlay;
        EXPECT_EQ(G.ZoneDarkness(Zone, true), C.Light > 0 ? 200 : 0);
    }

    TZones Bench;
    Bench.Type = ztFootWears;
    TZones Bags;
    Bags.Type = ztBags;
    for (int K = 1; K <= 4; ++K) {
        G.SofitOn[K] = false;
    }
    // The overlay of an empty zone darkens by its own table: bags keep their overlay lit.
    EXPECT_EQ(G.ZoneDarkness(Bench, false), 200);
    EXPECT_EQ(G.ZoneDarkness(Bags, false), 0);
    EXPECT_EQ(G.ZoneDarkness(Bags, true), 200);
    // The demo, and a window over play, show the shop lit.
    G.State = TGameState::PlayDemo;
    EXPECT_EQ(G.ZoneDarkness(Bench, true), 0);
    G.State = TGameState::GamePlay;
    Rig.Windows().ShowModal("WBeforeLevel");
    EXPECT_EQ(G.ZoneDarkness(Bench, true), 0);
    // Before the level the whole shop is dark, whatever the lights.
    G.State = TGameState::Menu;
    for (int K = 1; K <= 4; ++K) {
        G.SofitOn[K] = true;
    }
    EXPECT_EQ(G.ZoneDarkness(Bench, true), 200);
}

// The hover value takes the darkness: only a zone given by its rectangle shows its frame.
TEST(DrawScene, OnlyAZoneWithoutAPictureShowsTheHoverFrame) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    Rig.Windows().HideModalList();
    Rig.Windows().ShowModal("WGame");
    G.State = TGameState::GamePlay;
    for (int K = 1; K <= 4; ++K) {
        G.SofitOn[K] = true;
    }
    G.Persons.clear();
    const int32_t Stand = G.GetZoneByID(14);
    ASSERT_GE(Stand, 0);
    TZones Zone = G.Zones[static_cast<size_t>(Stand)];
    MakePicture(Rig, "TestStand.png", 70, 130, 90);
    MakePicture(Rig, "TestStandFrame.png", 70, 130, 240);
    Zone.Picture = "TestStand.png";
    Zone.PictureFrame = "TestStandFrame.png";
    Zone.Rect = {Zone.PosPicture.X, Zone.PosPicture.Y, Zone.PosPicture.X + 70, Zone.PosPicture.Y + 130};
    Zone.Installed = true;
    Zone.Dirty = true; // a dirty zone is hovered for cleaning
    Zone.Busy = false;
    Zone.Cleaning = false;
    const TPoint Inside{Zone.Rect.Left + 5, Zone.Rect.Top + 5};
    const TPoint Outside{Zone.Rect.Right + 50, Zone.Rect.Bottom + 50};
    // Clears the frame and resets the cursor before each draw, so the pixels returned and the
    // CursorPicture left behind come from this call alone. The zone is drawn from a list of its
    // own, without the shop's other zones.
    auto Draw = [&](const TZones& Which, const TPoint& Mouse) {
        tZonesArr List{Which};
        MousePos = Mouse;
        CursorPicture = "Cursor.png";
        ClearFrame(Rig);
        Rig.Sync();
        G.DrawZones("MemorySurface", G.Persons, List, -1);
        return Pixels(Rig);
    };
    // Shows that the picture is drawn at all; two blank frames would pass the next comparison too.
    EXPECT_FALSE(AllZero(Draw(Zone, Outside)));
    EXPECT_TRUE(Draw(Zone, Inside) == Draw(Zone, Outside));
    // Drawn once more for the cursor check: C++ does not fix which side of the == above runs
    // first, so the last draw there may have been the one with the mouse outside.
    Draw(Zone, Inside);
    EXPECT_EQ(CursorPicture, "CursorClick.png");

    TZones Bare = Zone;
    Bare.Picture.clear();
    Bare.Picture2.clear();
    Bare.PictureZonaFill.clear();
    Bare.Dirty = true;
    EXPECT_FALSE(Draw(Bare, Inside) == Draw(Bare, Outside));
    Bare.Dirty = false; // nothing to clean, nothing carried: no hover
    EXPECT_TRUE(Draw(Bare, Inside) == Draw(Bare, Outside));
}

TEST(DrawScene, TheCleaningPictogramComesWithTheDirtAndGoesWithTheCleaning) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    G.Persons.clear();
    const int32_t Stand = G.GetZoneByID(14);
    ASSERT_GE(Stand, 0);
    TZones& Zone = G.Zones[static_cast<size_t>(Stand)];
    Zone.Installed = true;
    // The effect is named by the zone's index in G.Zones, not by its ID of 14.
    const std::string Name = "cleaning-" + std::to_string(Stand);
    auto Frame = [&] {
        Rig.Sync();
        G.DrawZones("MemorySurface", G.Persons, G.Zones, Stand);
        return Rig.EffectRuns(Name, "Coins");
    };
    EXPECT_FALSE(Frame());
    Zone.Dirty = true;
    EXPECT_TRUE(Frame());
    // Once the level is won no new one comes, but the one shown stays until cleaned.
    G.LevelComplete = true;
    EXPECT_TRUE(Frame());
    Zone.Cleaning = true;
    EXPECT_FALSE(Frame());
    // The zone is still dirty, which before the win was enough to start the pictogram. With
    // LevelComplete set, the one removed by the cleaning does not come back.
    Zone.Cleaning = false;
    EXPECT_FALSE(Frame());
}

TEST(DrawScene, AllLightsOnDropsTheDarknessOverlays) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    ASSERT_FALSE(G.ShadowsFull.empty());
    for (const std::string& Name : {G.Shadows[1], G.Shadows[2], G.Shadows[3], G.ShadowsFull}) {
        MakePicture(Rig, Name, 800, 600, 30);
    }
    G.SofitOn[1] = true;
    G.SofitOn[2] = false;
    G.DrawShadow("MemorySurface");
    // Lamp 1 is lit, but lamp 2 is not, so the overlay surfaces must stay loaded. They are dropped
    // below, once all four lamps are on.
    EXPECT_GE(Rig.Surfaces().GetSurfaceIndex(G.Shadows[1]), 0);
    for (int K = 1; K <= 4; ++K) {
        G.SofitOn[K] = true;
    }
    G.DrawShadow("MemorySurface");
    for (const std::string& Name : {G.Shadows[1], G.Shadows[2], G.Shadows[3], G.ShadowsFull}) {
        EXPECT_LT(Rig.Surfaces().GetSurfaceIndex(Name), 0) << Name;
    }
    // Later frames draw nothing and say nothing.
    ClearFrame(Rig);
    G.DrawShadow("MemorySurface");
    EXPECT_TRUE(AllZero(Pixels(Rig)));
    EXPECT_FALSE(Rig.Log.Contains("TGame.DrawShadow"));
}

} // namespace

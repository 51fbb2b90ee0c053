#include "game/level/LevelRig.h"
#include "game/play/CarryRig.h"
#include "game/shell/ZorGameStates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// How persons meet the scene in one frame: who stands in front of the cash desk, the
// street in front of the shop, the door's leaves in their doorway, the drop preview of a
// carried group and the hat worn at the hat stand. Pictures are solid colours made here,
// so each pixel tells what was drawn last.

namespace {

constexpr uint32_t kGrey = 0x404040;    // the back picture
constexpr uint32_t kDesk = 0xFF0000;    // blue, as $BBGGRR
constexpr uint32_t kFront = 0x00FF00;   // green
constexpr uint32_t kStreet = 0x0000FF;  // red
constexpr uint32_t kHeroine = 0xFF00FF; // magenta
constexpr uint32_t kLeaf = 0x00FFFF;    // yellow
constexpr uint32_t kPlant = 0xFFFF00;   // cyan

void Solid(TZorSurfaceEngine& S, const std::string& Name, int32_t W, int32_t H, uint32_t Color) {
    S.DeleteSurface(Name);
    S.CreateSurface(Name, W, H, "", 0, true, 255);
    const TRect Whole{0, 0, W, H};
    S.DrawRectangle(Name, &Whole, Color, 255);
}

// The colour of a pixel of a surface as $BBGGRR, as the tests give colours.
uint32_t PixelAt(TZorSurfaceEngine& S, const std::string& Surface, int32_t X, int32_t Y) {
    const TZorSurface* Found = S.FindSurface(Surface);
    if (!Found || X < 0 || Y < 0 || X >= Found->Width || Y >= Found->Height) {
        return 0xFFFFFFFF;
    }
    const size_t I =
        (static_cast<size_t>(Y) * static_cast<size_t>(Found->Width) + static_cast<size_t>(X)) * 3;
    return uint32_t{Found->Pixels[I + 2]} << 16 | uint32_t{Found->Pixels[I + 1]} << 8 | Found->Pixels[I];
}

// Blending may round a channel by a step or two.
bool Near(uint32_t A, uint32_t B) {
    for (int Shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((A >> Shift) & 255) - static_cast<int>((B >> Shift) & 255)) > 3) {
            return false;
        }
    }
    return true;
}

// A running level of the first shop whose floor holds only its cash desk (index 0) and a
// plant in front of the shop, every light on, drawn as the play screen draws it.
class TShopFrontRig {
public:
    TShopFrontRig() {
        Rig.StartAndConfirm(3);
        TGame& G = Rig.G();
        TZones Desk;
        for (const TZones& Zone : G.Zones) {
            if (Zone.Type == ztKassa && !Zone.Picture.empty()) {
                Desk = Zone;
                break;
            }
        }
        Desk.Size = {140, 80}; // the pictures are made below, not read
        Desk.Installed = true;
        Desk.Busy = false;
        Desk.Dirty = false;
        Desk.Picture2.clear();
        Desk.PictureKassa.clear();
        Desk.PaketsPictures.clear();
        Desk.PaketsTimes.clear();
        Desk.PaketsPos.clear();
        G.Zones = {Desk};
        G.Pictures.clear();
        TScenePicture Plant;
        Plant.FileName = "TestPlant.png";
        Plant.Pos = {15, 460};
        Plant.Size = {40, 80};
        G.Pictures.push_back(Plant);
        G.Persons.clear();
        for (int32_t Light = 1; Light <= 4; ++Light) {
            G.SofitOn[Light] = true;
        }
        G.SofitTour = true;
        G.HintStep = 100000;
        G.DragPers = {-1, -1, -1};
        G.JenActionList.clear();
        G.ShadowsFull.clear();
        G.DoorLSize = {40, 75};
        MousePos = {-100, -100};
        G.Jen.Graph = 1;
        G.Jen.Y = 0; // out of sight unless a case places her
        G.Jen.Picture = "TestHeroine.png";
        G.Jen.PictureSize = {50, 120};
        TZorSurfaceEngine& S = Rig.Surfaces();
        Solid(S, "BackGround", 800, 600, kGrey);
        Solid(S, Desk.Picture, Desk.Size.X, Desk.Size.Y, kDesk);
        Solid(S, "TestFront.png", 50, 120, kFront);
        Solid(S, "TestStreet.png", 50, 120, kStreet);
        Solid(S, "TestHeroine.png", 50, 120, kHeroine);
        Solid(S, "TestPlant.png", 40, 80, kPlant);
        for (const std::string* Leaf : {&G.DoorL, &G.DoorR, &G.DoorLClose, &G.DoorRClose}) {
            Solid(S, *Leaf, G.DoorLSize.X, G.DoorLSize.Y, kLeaf);
        }
        Solid(S, "Pers_shadow.png", 1, 1, kGrey);
        G.State = TGameState::GamePlay;
        Rig.Sync();
    }

    // A person of the first shop standing still at (X, Y) on the graph, in that picture.
    void AddPerson(int32_t Graph, int32_t X, int32_t Y, const std::string& Picture) {
        TGame& G = Rig.G();
        tPerson Person;
        Person.PersType = G.FindPersTypeByName("Girl");
        Person.Graph = Graph;
        Person.OnStreet = Graph == 0;
        Person.X = X;
        Person.Y = Y;
        Person.Picture = Picture;
        Person.PictureSize = {50, 120};
        Person.PictogramEffect = "none";
        Person.ZoneID = -1;
        G.Persons.push_back(Person);
    }

    void Draw() {
        Rig.Sync();
        Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface));
    }
    uint32_t At(int32_t X, int32_t Y) { return PixelAt(Rig.Surfaces(), "MemorySurface", X, Y); }
    const TZones& Desk() { return Rig.G().Zones.at(0); }

    TLevelRig Rig;
};

// Who covers whom where persons overlap the desk and the plant at the shop's front: the
// desk's foot is its picture's bottom less 30, the door's foot the street's line.
TEST(PersonsAndScene, TheShopFrontIsDrawnByDepth) {
    struct TCase {
        const char* Name;
        int32_t Graph;
        int32_t DX, Y;  // the person's foot: DX from the desk's left, Y on the screen
        int32_t PX, PY; // the pixel looked at, from the desk's top-left
        uint32_t Seen;
    };
    const TCase Cases[] = {
        {"a customer in front of the desk covers it", 1, 70, 505, 70, 50, kFront},
        {"a customer behind the desk is covered by it", 1, 70, 440, 70, 10, kDesk},
        {"a passer-by on the street in front covers the desk", 0, 70, 570, 70, 60, kStreet},
        {"a passer-by at the door's foot stays behind the desk", 0, 70, 505, 70, 60, kDesk},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TShopFrontRig Front;
        const TPoint Pos = Front.Desk().PosPicture;
        Front.AddPerson(C.Graph, Pos.X + C.DX, C.Y, C.Graph == 0 ? "TestStreet.png" : "TestFront.png");
        Front.Draw();
        const uint32_t Seen = Front.At(Pos.X + C.PX, Pos.Y + C.PY);
        EXPECT_TRUE(Near(Seen, C.Seen)) << std::hex << Seen;
    }
}

// The heroine coming in from the street below the shop is not hidden behind its furniture;
// a passer-by walks in front of the plant at the shop's front edge.
TEST(PersonsAndScene, TheHeroineAndPassersByOnTheStreetInFrontAreNotHidden) {
    TShopFrontRig Front;
    TGame& G = Front.Rig.G();
    const TPoint Desk = Front.Desk().PosPicture;
    G.Jen.Graph = 0;
    G.Jen.X = Desk.X + 100;
    G.Jen.Y = 570;
    Front.AddPerson(0, 35, 575, "TestStreet.png");
    Front.Draw();
    EXPECT_TRUE(Near(Front.At(Desk.X + 100, Desk.Y + 60), kHeroine))
        << std::hex << Front.At(Desk.X + 100, Desk.Y + 60);
    EXPECT_TRUE(Near(Front.At(35, 500), kStreet)) << std::hex << Front.At(35, 500);
}

// Sliding open, each leaf goes into the wall beside the doorway: nothing of it is drawn
// outside the place of the two closed leaves.
TEST(PersonsAndScene, TheDoorLeavesStayInsideTheirDoorway) {
    struct TCase {
        const char* Name;
        int64_t SinceOpening; // ms
        int32_t X;            // from the doorway's left
        bool Leaf;
    };
    const TCase Cases[] = {
        {"closed: the left leaf fills its half", -1, 10, true},
        {"closed: nothing left of the doorway", -1, -10, false},
        {"half open: the left leaf's edge is in", 350, 10, true},
        {"half open: the gap in the middle", 350, 40, false},
        {"half open: nothing beside the doorway", 350, -10, false},
        {"wide open: the doorway is free", 2000, 10, false},
        {"wide open: nothing right of the doorway", 2000, 85, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TShopFrontRig Front;
        TGame& G = Front.Rig.G();
        G.DoorsShift = {0, 0};
        const int64_t Now = Front.Rig.Clock.NowMs();
        G.DoorOpenTime = C.SinceOpening < 0 ? 0 : Now - C.SinceOpening;
        G.DoorCloseTime = C.SinceOpening < 0 ? 0 : Now + 5000;
        Front.Draw();
        const uint32_t Seen = Front.At(G.DoorsPos.X + C.X, G.DoorsPos.Y + G.DoorLSize.Y / 2);
        EXPECT_EQ(Near(Seen, kLeaf), C.Leaf) << std::hex << Seen;
    }
}

// The hat chosen at the hat stand sits on the seated customer's head: the small picture of
// the catalogue entry at its place on the seated figure, not the magazine's big picture.
TEST(PersonsAndScene, TheChosenHatIsWornOnTheHead) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    TZorSurfaceEngine& S = Rig.Surfaces();
    int32_t Entry = -1;
    for (size_t K = 0; K < G.Kostums.size() && Entry < 0; ++K) {
        if (G.Kostums[K].ID == "HatW1") {
            Entry = static_cast<int32_t>(K);
        }
    }
    ASSERT_GE(Entry, 0);
    const TKostum& Hat = G.Kostums[static_cast<size_t>(Entry)];
    ASSERT_FALSE(Hat.PartsSmall.empty());
    ASSERT_FALSE(Hat.PartsSmall[0].Pictures.empty());
    int32_t Stand = -1;
    for (size_t Z = 0; Z < G.Zones.size() && Stand < 0; ++Z) {
        if (G.Zones[Z].Type == ztHats) {
            Stand = static_cast<int32_t>(Z);
        }
    }
    ASSERT_GE(Stand, 0);

    Solid(S, "MemorySurface", 800, 600, kGrey);
    Solid(S, "TestSeated.png", 60, 100, kFront);
    Solid(S, Hat.Parts[0].Pictures[0], 100, 70, kDesk);
    Solid(S, Hat.PartsSmall[0].Pictures[0], 41, 29, kStreet);
    tPerson Person;
    Person.PersType = G.FindPersTypeByName("Girl");
    Person.Graph = 1;
    Person.InZone = true;
    Person.ZoneID = G.Zones[static_cast<size_t>(Stand)].ID;
    Person.X = 400;
    Person.Y = 400;
    Person.Picture = "TestSeated.png";
    Person.PictureSize = {60, 100};
    Person.HatKostum = Entry;
    Person.HatPicture = 0;
    Person.PictogramEffect = "none";
    G.Persons = {Person};
    Rig.Sync();
    G.CreateSortPersByY(G.Persons, G.Zones);
    G.DrawPersons("MemorySurface", 1, G.Persons, G.Zones, 0, false);

    // The seated figure's head lies in the middle of its top fifth.
    const TPoint TopLeft{400 - 30, 400 - 100};
    const TPoint HatAt = Hat.PartsSmall[0].Pos[0];
    EXPECT_GE(HatAt.X, 0);
    EXPECT_LE(HatAt.X + 41, 60);
    EXPECT_LE(HatAt.Y + 29, 35);
    EXPECT_TRUE(Near(PixelAt(S, "MemorySurface", TopLeft.X + 30, TopLeft.Y + 10), kStreet));
    // Nothing of the magazine's picture, beside the head or below it.
    for (const TPoint& P : {TPoint{TopLeft.X + 75, TopLeft.Y + 40}, TPoint{TopLeft.X + 45, TopLeft.Y + 60}}) {
        EXPECT_FALSE(Near(PixelAt(S, "MemorySurface", P.X, P.Y), kDesk)) << P.X << "," << P.Y;
    }
}

// A carried group shows where each customer would be put down: a pale, see-through copy of
// her picture, in which her colours still differ, not a one-colour shape.
TEST(PersonsAndScene, TheDropPreviewOfACarriedCustomerKeepsHerColours) {
    TCarryRig Carry;
    TGame& G = Carry.G();
    TZorSurfaceEngine& S = Carry.Rig.Surfaces();
    const int32_t Customer = Carry.AddCustomer(0, ztKabinka);
    TPersonType& Type = G.PersTypes.at(static_cast<size_t>(Carry.Girl));
    Type.Picture = "TestGirl.png";
    Type.PictureSize = {50, 120};
    // Her standing picture: a red top half over a blue bottom half.
    Solid(S, Type.Picture, Type.PictureSize.X, Type.PictureSize.Y, kStreet);
    const TRect Bottom{0, Type.PictureSize.Y / 2, Type.PictureSize.X, Type.PictureSize.Y};
    S.DrawRectangle(Type.Picture, &Bottom, kDesk, 255);
    Solid(S, "MemorySurface", 800, 600, kGrey);
    G.DragPers = {Customer, -1, -1};
    // Carried over the first fitting room (index 3), which takes her; her carried frame is
    // not among the pictures made here, so only the preview is drawn.
    G.Persons[static_cast<size_t>(Customer)].Picture.clear();
    MousePos = Carry.OverZone(TCarryRig::FirstRoom);
    G.DrawPersonUnderMouseN("MemorySurface", G.Persons, G.Zones, Customer, {0, -60}, 0);

    // Her foot stands on the room's shop-floor point.
    const TPoint Foot = G.InPoints.at(static_cast<size_t>(G.Zones.at(TCarryRig::FirstRoom).PosPers));
    const uint32_t Top = PixelAt(S, "MemorySurface", Foot.X, Foot.Y - Type.PictureSize.Y * 3 / 4);
    const uint32_t Low = PixelAt(S, "MemorySurface", Foot.X, Foot.Y - Type.PictureSize.Y / 4);
    EXPECT_FALSE(Near(Top, Low)) << std::hex << Top << " " << Low;
    for (const uint32_t Seen : {Top, Low}) {
        EXPECT_FALSE(Near(Seen, 0xFFFFFF)) << std::hex << Seen << ": a white shape";
        EXPECT_FALSE(Near(Seen, kGrey)) << std::hex << Seen << ": no preview";
    }
    // Red over the red half, blue over the blue half, each paler than the picture.
    EXPECT_GT(Top & 0xFF, (Top >> 16) & 0xFF);
    EXPECT_GT((Low >> 16) & 0xFF, Low & 0xFF);
    EXPECT_GT((Top >> 8) & 0xFF, 0x40u);
}

} // namespace

#pragma once
#include "game/level/LevelRig.h"
#include "game/simulation/GameLevelServices.h"

#include <string>
#include <vector>

// A running level of the first shop whose floor is replaced by a small plan that shows
// each case plainly: three entrance places (zone IDs 1, 2, 3, indices 0..2), six
// fitting rooms in a row along the top (indices 3..8, IDs 103..108), a hat zone (index
// 9, ID 109) and a cash desk (index 10, ID 110). Customers stand at the entrance places,
// far below the zones; the heroine has come in and stands idle by the desk.
class TCarryRig {
public:
    static constexpr int32_t FirstRoom = 3;
    static constexpr int32_t HatZone = 9;
    static constexpr int32_t Desk = 10;

    explicit TCarryRig(uint32_t Seed = 7) : Rig(Seed) {
        Rig.StartAndConfirm(4);
        TGame& G = Rig.G();
        G.Persons.clear();
        G.Zones.clear();
        G.InPoints.clear();
        for (int32_t I = 0; I < 3; ++I) {
            G.Zones.push_back(MakeZone(I + 1, ztBegin, {100 + 150 * I - 40, 430, 100 + 150 * I + 40, 560}));
        }
        for (int32_t I = 0; I < 6; ++I) {
            G.Zones.push_back(MakeZone(103 + I, ztKabinka, {20 + 110 * I, 40, 120 + 110 * I, 140}));
        }
        G.Zones.push_back(MakeZone(109, ztHats, {20, 200, 120, 300}));
        G.Zones.push_back(MakeZone(110, ztKassa, {680, 200, 780, 300}));
        for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
            G.Zones[Z].PosPers = static_cast<int32_t>(G.InPoints.size());
            G.InPoints.push_back(
                {(G.Zones[Z].Rect.Left + G.Zones[Z].Rect.Right) / 2, G.Zones[Z].Rect.Bottom});
        }
        G.SofitTour = true;
        G.Jen.Walking = false;
        G.Jen.InZone = false;
        G.Jen.ZoneID = 110;
        G.JenActionList.clear();
        G.HintStep = 100000;
        G.DragPers = {-1, -1, -1};
        G.DragZoneType = ztAny;
        Girl = G.FindPersTypeByName("Girl");
        Men = G.FindPersTypeByName("Men");
        TypeSize = G.PersTypes.at(static_cast<size_t>(Girl)).PictureSize;
        Rig.Sync();
    }

    static TZones MakeZone(int32_t ID, tZoneTypes Type, TRect Rect) {
        TZones Zone;
        Zone.ID = ID;
        Zone.Type = Type;
        Zone.Rect = Rect;
        Zone.Installed = true;
        Zone.PosPicture = {Rect.Left, Rect.Top};
        Zone.Size = {Rect.Right - Rect.Left, Rect.Bottom - Rect.Top};
        Zone.PictureFrame = "CleanSparkle.png";
        return Zone;
    }

    // A customer waiting at entrance place Place (0..2) with the wish given.
    int32_t AddCustomer(int32_t Place, tZoneTypes Wish, int32_t Type = -1) {
        TGame& G = Rig.G();
        tPerson Person;
        Person.PersType = Type < 0 ? Girl : Type;
        Person.Graph = 1;
        Person.ZoneID = Place + 1;
        Person.InZone = true;
        Person.WantZone = Wish;
        Person.X = 100 + 150 * Place;
        Person.Y = 550;
        Person.PictureSize = {60, 120};
        Person.AllTime = 90000;
        Person.Patience = 0;
        Person.TimeStart = Rig.Clock.NowMs();
        G.Zones[static_cast<size_t>(Place)].Busy = true;
        G.Persons.push_back(Person);
        return static_cast<int32_t>(G.Persons.size()) - 1;
    }

    // The middle of a customer's sprite, where a press picks it up.
    TPoint On(int32_t Index) {
        const tPerson& Person = Rig.G().Persons.at(static_cast<size_t>(Index));
        return {Person.X, Person.Y - TypeSize.Y / 2};
    }
    // The cursor that puts the middle of the carried sprite on the point.
    static TPoint CarriedOver(TPoint Point) { return {Point.X - 25, Point.Y - 25}; }
    TPoint ZoneCentre(int32_t Zone) {
        const TRect& R = Rig.G().Zones.at(static_cast<size_t>(Zone)).Rect;
        return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    }
    TPoint OverZone(int32_t Zone) { return CarriedOver(ZoneCentre(Zone)); }
    TPoint OverCustomer(int32_t Index) { return CarriedOver(On(Index)); }

    // A left press and its release at the point, through the form as the window gives them.
    void Press(TPoint At) {
        MousePos = At;
        Rig.Form().FormMouseDown(nullptr, TMouseButton::Left, {}, At.X, At.Y);
    }
    void Release(TPoint At) {
        MousePos = At;
        Rig.Form().FormMouseUp(nullptr, TMouseButton::Left, {}, At.X, At.Y);
    }
    void Click(TPoint At) {
        Press(At);
        Release(At);
    }
    void RightClick(TPoint At) {
        MousePos = At;
        Rig.Form().FormMouseDown(nullptr, TMouseButton::Right, {}, At.X, At.Y);
        Rig.Form().FormMouseUp(nullptr, TMouseButton::Right, {}, At.X, At.Y);
    }
    void Wait(int64_t Ms) {
        Rig.Clock.Advance(Ms);
        Rig.Sync();
    }
    // An empty spot of the floor, away from every zone and customer.
    static TPoint Nowhere() { return {600, 380}; }

    TGame& G() { return Rig.G(); }
    tPerson& P(int32_t Index) { return Rig.G().Persons.at(static_cast<size_t>(Index)); }

    TLevelRig Rig;
    int32_t Girl = -1;
    int32_t Men = -1;
    TPoint TypeSize;
};

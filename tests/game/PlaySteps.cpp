/*
 * Finds customers and zones in the game's state and acts on them with harness clicks, as a player
 * would. The lookups return a screen point or an index, with -1 when nothing fits, and the steps
 * chain them: choose a customer, choose a zone for her wish, click one and then the other. Each
 * click also runs a few frames, so the game moves on between steps.
 */
#include "PlaySteps.h"

#include "engine/interface/ZorInterfaceEngine.h"

#include <gtest/gtest.h>

TPoint SpriteMiddle(TGame& G, int32_t I) {
    const tPerson& P = G.Persons[static_cast<size_t>(I)];
    // Y is taken as the sprite's lower edge: with Y 400 and a picture 120 high the middle is at
    // 340.
    return {P.X, P.Y - G.PersTypes[static_cast<size_t>(P.PersType)].PictureSize.Y / 2};
}

TPoint CarriedOver(TPoint Point) {
    // A target of (300, 200) needs the cursor at (275, 175).
    return {Point.X - 25, Point.Y - 25};
}

int32_t FreeZoneFor(TGame& G, tZoneTypes Wish) {
    for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
        const TZones& Zone = G.Zones[Z];
        if (Zone.Installed && !Zone.Busy && !Zone.Dirty && Zone.Type == Wish) {
            return static_cast<int32_t>(Z);
        }
    }
    return -1;
}

int32_t OpenZoneFor(const TGame& G, tZoneTypes Wish) {
    for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
        const TZones& Zone = G.Zones[Z];
        // A wish of ztAny matches these three types only; another wish must equal the zone's type.
        const bool Goods = Zone.Type == ztKabinka || Zone.Type == ztFootWears || Zone.Type == ztHats;
        if (Zone.Installed && !Zone.Busy && !Zone.Dirty && (Zone.Type == Wish || (Wish == ztAny && Goods))) {
            return static_cast<int32_t>(Z);
        }
    }
    return -1;
}

TPoint SpriteMiddleOf(const TGame& G, const tPerson& P) {
    return {P.X, P.Y - G.PersTypes[static_cast<size_t>(P.PersType)].PictureSize.Y / 2};
}

TPoint ZoneMiddle(TGame& G, int32_t Z) {
    const TRect& R = G.Zones[static_cast<size_t>(Z)].Rect;
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

int32_t WaitingCustomer(TGame& G) {
    for (size_t I = 0; I < G.Persons.size(); ++I) {
        const tPerson& P = G.Persons[I];
        const int32_t Z = G.GetZoneByID(P.ZoneID);
        // Z is tested before it indexes Zones, as the lookup can give a negative result. A
        // customer already in a zone of the type she wants is passed over.
        if (P.Graph == 1 && !P.Walking && !P.WaitJen && !P.WaitKassa && Z >= 0 && P.WantZone != ztNone &&
            P.WantZone != ztKassa && G.Zones[static_cast<size_t>(Z)].Type != P.WantZone) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

void ClickAt(TGameHarness& H, TPoint At) {
    H.Click(At.X, At.Y);
    H.RunFrames(3);
}

bool CarryToHerZone(TGameHarness& H) {
    TGame& G = H.GameObject();
    const int32_t C = WaitingCustomer(G);
    if (C < 0) {
        return false;
    }
    const int32_t Z = FreeZoneFor(G, G.Persons[static_cast<size_t>(C)].WantZone);
    if (Z < 0) {
        return false;
    }
    // The first click picks her up and the second sets her down, so their order matters. True
    // means both clicks were made, not that she arrived.
    ClickAt(H, SpriteMiddle(G, C));
    ClickAt(H, CarriedOver(ZoneMiddle(G, Z)));
    return true;
}

void ClickTheAdvice(TGameHarness& H) {
    const TRect& A = H.GameObject().HintClickRect;
    ClickAt(H, {(A.Left + A.Right) / 2, (A.Top + A.Bottom) / 2});
}

void SendOnThePrizeAdvice(TGameHarness& H) {
    const TZorForm* Top = H.Windows().GetTopModal();
    if (Top && Top->Name() == "WGrannyAdvice" && H.GameObject().HintStep == 950) {
        ClickTheAdvice(H);
        H.RunFrames(10);
    }
}

void StartShopLevel(TGameHarness& H, int32_t Shop, int32_t Level, bool Ultimate) {
    TGame& G = H.GameObject();
    H.Windows().HideModalList();
    G.UltimateMode = Ultimate;
    G.Player.CurrentEpisod = Shop;
    G.Player.CurrentLevel = Level;
    G.Player.UltimateShop = Shop;
    G.ReLoadSurf();
    G.LoadEpisod("Scene" + std::to_string(Shop) + ".xml",
                 H.Form().ProgramFolder + "..\\GameFolder\\\\Data\\XMLS\\");
    G.SetStartShopUpgrade();
    // A failed assertion leaves only this function; the caller runs on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(G.LoadLevel(Level));
    G.PreStartLevel();
    G.StartLevel();
}

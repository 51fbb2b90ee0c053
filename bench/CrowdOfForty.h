// The crowd of the crowded-level benchmarks: 40 persons on the first shop's floor and
// street, as a Thursday afternoon has them.
#pragma once

#include "game/simulation/Game.h"

#include <cstdint>

// 16 walking on the street and in from it, 12 walking between far points of the shop
// floor, 8 served in a zone and 4 queueing at the cash desks; their patience lasts.
inline tPersonArr CrowdOfForty(TGame& G, int64_t Now) {
    tPersonArr Crowd;
    const int32_t Girl = G.FindPersTypeByName("Girl");
    const int32_t Men = G.FindPersTypeByName("Men");
    for (int32_t I = 0; I < 40; ++I) {
        tPerson P;
        P.PersType = I % 2 ? Girl : Men;
        P.AllTime = 1000000;
        P.TimeStart = Now;
        if (I < 16) {
            P.Graph = 0;
            G.MovePers(P, I % 2, 1 - I % 2, 21, G.OutPoints, G.OutLines, 0, 1, {});
        } else if (I < 28) {
            P.Graph = 1;
            G.MovePers(P, 25, 10, 6, G.InPoints, G.InLines, 1, 5, {});
            P.ArriveState = 1;
        } else if (I < 36) {
            P.Graph = 1;
            P.ZoneID = (I % 2) ? 9 : 14;
            P.InZone = true;
            P.InZoneTime = Now;
            P.ServiceTime = 1000000;
        } else {
            P.Graph = 1;
            P.ZoneID = 16 + (I - 36) % 3;
        }
        Crowd.push_back(P);
    }
    return Crowd;
}

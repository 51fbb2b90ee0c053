/*
 * Walks the graph depth-first, using a line at most once in a route but letting a point come up
 * again, and keeps the shortest route that touches the must-pass points. GetPathGo calls itself
 * for each unused line at the current point and measures finished routes with RouteLength.
 * BestPath and BestLength are shared by the whole recursion, while CurPath is back to its former
 * state at every return.
 */
#pragma once
#include "engine/core/ZorTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The route search written out step by step as the plain enumeration: every line-simple
// route, no pruning, the visited lines copied into each level. The reference that the
// game's search is compared with, in the tests and in the benchmark.
namespace literal {

inline int64_t RouteLength(const TPoints& Points, const TPoints& Route) {
    int64_t Length = 0;
    for (const TPoint& Step : Route) {
        const int64_t DX = Points[Step.X].X - Points[Step.Y].X;
        const int64_t DY = Points[Step.X].Y - Points[Step.Y].Y;
        // Each step is rounded before it is added: two steps of 1.41 make 2, though their sum 2.83
        // would round to 3.
        Length += std::llround(std::sqrt(static_cast<double>(DX * DX + DY * DY)));
    }
    return Length;
}

inline bool GetPathGo(TPoints& BestPath, TPoints& CurPath, TIntegers Visited, int32_t Current, int32_t Target,
                      int32_t& BestLength, const TPoints& Points, const TPoints& Lines,
                      const TIntegers& MustPass) {
    // A route ends at the first arrival. When the search starts on the target the route is empty
    // and 0 long, and any must-pass point then fails it, because no step names that point.
    if (Current == Target) {
        for (int32_t Point : MustPass) {
            const bool Found = std::any_of(CurPath.begin(), CurPath.end(),
                                           [&](const TPoint& S) { return S.X == Point || S.Y == Point; });
            if (!Found) {
                return false;
            }
        }
        if (BestPath.empty()) {
            BestPath = CurPath;
            BestLength = static_cast<int32_t>(RouteLength(Points, CurPath));
        } else {
            const int64_t Cur = RouteLength(Points, CurPath);
            const int64_t Best = RouteLength(Points, BestPath);
            // Strictly shorter, so among equal routes the first one found stays.
            if (Cur < Best) {
                BestPath = CurPath;
                BestLength = static_cast<int32_t>(Cur);
            } else {
                BestLength = static_cast<int32_t>(Best);
            }
        }
        return true;
    }
    bool Result = false;
    for (int32_t I = 0; I < static_cast<int32_t>(Lines.size()); ++I) {
        if (std::find(Visited.begin(), Visited.end(), I) != Visited.end()) {
            continue;
        }
        const TPoint& Line = Lines[static_cast<size_t>(I)];
        int32_t Next;
        if (Line.X == Current) {
            CurPath.push_back({Line.X, Line.Y});
            Next = Line.Y;
        } else if (Line.Y == Current) {
            // A line walked against its stored direction is turned round, so a step always reads
            // from, to.
            CurPath.push_back({Line.Y, Line.X});
            Next = Line.X;
        } else {
            continue;
        }
        Visited.push_back(I);
        if (GetPathGo(BestPath, CurPath, Visited, Next, Target, BestLength, Points, Lines, MustPass)) {
            Result = true;
        }
        CurPath.pop_back();
        Visited.erase(std::find(Visited.begin(), Visited.end(), I));
    }
    return Result;
}

} // namespace literal

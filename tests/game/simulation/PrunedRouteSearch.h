#pragma once
#include "engine/core/ZorTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The depth-first route search the game used before it searched by distances: every
// line-simple route in line order, a branch cut only when its length alone has reached
// the best route's. Kept as the reference the game's routes are compared with on the
// sample scenes, where it is quick.
namespace pruned {

// One search never takes more steps than this; the scenes need a tiny fraction of it.
inline constexpr int64_t RouteStepLimit = 4'000'000;

inline bool IsPoint(const TPoints& Points, int32_t Index) {
    return Index >= 0 && static_cast<size_t>(Index) < Points.size();
}

// The distance of two points of the graph rounded to the nearest integer; 0 when
// either index names no point.
inline int64_t StepLength(const TPoints& Points, const TPoint& Step) {
    if (!IsPoint(Points, Step.X) || !IsPoint(Points, Step.Y)) {
        return 0;
    }
    const double DX = static_cast<double>(Points[Step.X].X) - Points[Step.Y].X;
    const double DY = static_cast<double>(Points[Step.X].Y) - Points[Step.Y].Y;
    return std::llround(std::sqrt(DX * DX + DY * DY));
}

inline int64_t RouteLength(const TPoints& Points, const TPoints& Route) {
    int64_t Length = 0;
    for (const TPoint& Step : Route) {
        Length += StepLength(Points, Step);
    }
    return Length;
}

inline int32_t ClampLength(int64_t Length) {
    return static_cast<int32_t>(std::min<int64_t>(Length, std::numeric_limits<int32_t>::max()));
}

// Every must-pass point is an end of some step of the route.
inline bool PassesAll(const TPoints& Route, const TIntegers& MustPass) {
    for (int32_t Point : MustPass) {
        bool Found = false;
        for (const TPoint& Step : Route) {
            if (Step.X == Point || Step.Y == Point) {
                Found = true;
                break;
            }
        }
        if (!Found) {
            return false;
        }
    }
    return true;
}

struct TEdge {
    int32_t Line;
    int32_t To;
};

class TRouteSearch {
public:
    TRouteSearch(const TPoints& APoints, const TPoints& ALines, const TIntegers& AMustPass, int32_t ATarget)
        : Points(APoints), Lines(ALines), MustPass(AMustPass), Target(ATarget) {}

    // Searches from Current with the route so far and the lines already used; the best
    // route found is kept in Best. True when a complete route was found.
    bool Run(TPoints& Route, const TIntegers& Visited, int32_t Current, TPoints& Best, bool& HaveBest,
             int64_t& BestLength) {
        if (Current == Target) {
            return Complete(Route, Best, HaveBest, BestLength);
        }
        BuildEdges();
        std::vector<char> Used(Lines.size(), 0);
        for (int32_t Line : Visited) {
            if (Line >= 0 && static_cast<size_t>(Line) < Lines.size()) {
                Used[static_cast<size_t>(Line)] = 1;
            }
        }
        struct TFrame {
            int32_t Point;
            size_t Next;
        };
        std::vector<TFrame> Stack{{Current, 0}};
        int64_t Length = RouteLength(Points, Route);
        bool Found = false;
        while (!Stack.empty()) {
            if (++Steps > RouteStepLimit) {
                LimitReached = true;
                break;
            }
            TFrame& Frame = Stack.back();
            const std::vector<TEdge>& Out = EdgesOf(Frame.Point);
            bool Descended = false;
            while (Frame.Next < Out.size()) {
                const TEdge Edge = Out[Frame.Next++];
                if (Used[static_cast<size_t>(Edge.Line)]) {
                    continue;
                }
                const TPoint Step{Frame.Point, Edge.To};
                const int64_t NewLength = Length + StepLength(Points, Step);
                if (Prune && HaveBest && NewLength >= BestLength) {
                    continue;
                }
                if (Edge.To == Target) {
                    Route.push_back(Step);
                    Found = Complete(Route, Best, HaveBest, BestLength) || Found;
                    Route.pop_back();
                    continue;
                }
                Route.push_back(Step);
                Used[static_cast<size_t>(Edge.Line)] = 1;
                Length = NewLength;
                Stack.push_back({Edge.To, 0});
                Descended = true;
                break;
            }
            if (Descended) {
                continue;
            }
            Stack.pop_back();
            if (!Stack.empty()) {
                const TPoint Step = Route.back();
                Length -= StepLength(Points, Step);
                Route.pop_back();
                const TEdge& Taken = EdgesOf(Stack.back().Point)[Stack.back().Next - 1];
                Used[static_cast<size_t>(Taken.Line)] = 0;
            }
        }
        // A search cut short leaves the route as it was when it was called.
        while (Stack.size() > 1) {
            Route.pop_back();
            Stack.pop_back();
        }
        return Found;
    }

    bool LimitReached = false;
    // Off only for a caller that hands in a best route of its own: its routes are
    // then all counted as found, as the plain enumeration counts them.
    bool Prune = true;

private:
    bool Complete(const TPoints& Route, TPoints& Best, bool& HaveBest, int64_t& BestLength) {
        if (!PassesAll(Route, MustPass)) {
            return false;
        }
        const int64_t Length = RouteLength(Points, Route);
        if (!HaveBest || Length < BestLength) {
            Best = Route;
            BestLength = Length;
            HaveBest = !Route.empty();
        }
        return true;
    }

    // The lines at each point in stored order, leaving only lines whose ends are points.
    void BuildEdges() {
        Edges.assign(Points.size(), {});
        for (size_t I = 0; I < Lines.size(); ++I) {
            const TPoint& Line = Lines[I];
            if (!IsPoint(Points, Line.X) || !IsPoint(Points, Line.Y)) {
                continue;
            }
            const int32_t Index = static_cast<int32_t>(I);
            Edges[static_cast<size_t>(Line.X)].push_back({Index, Line.Y});
            if (Line.Y != Line.X) {
                Edges[static_cast<size_t>(Line.Y)].push_back({Index, Line.X});
            }
        }
    }

    const std::vector<TEdge>& EdgesOf(int32_t Point) const {
        static const std::vector<TEdge> None;
        return IsPoint(Points, Point) ? Edges[static_cast<size_t>(Point)] : None;
    }

    const TPoints& Points;
    const TPoints& Lines;
    const TIntegers& MustPass;
    int32_t Target;
    std::vector<std::vector<TEdge>> Edges;
    int64_t Steps = 0;
};

// The search as the game's GetPathGo called it, without its log lines.
inline bool GetPathGo(TPoints& BestPath, TPoints& CurPath, TIntegers Visited, int32_t Current, int32_t Target,
                      int32_t& BestLength, const TPoints& Points, const TPoints& Lines,
                      const TIntegers& MustPass) {
    TRouteSearch Search(Points, Lines, MustPass, Target);
    Search.Prune = BestPath.empty();
    bool HaveBest = !BestPath.empty();
    int64_t Best = HaveBest ? RouteLength(Points, BestPath) : 0;
    TPoints Result = BestPath;
    const bool Found = Search.Run(CurPath, Visited, Current, Result, HaveBest, Best);
    if (Found) {
        BestPath = std::move(Result);
        BestLength = ClampLength(Best);
    }
    return Found;
}

} // namespace pruned

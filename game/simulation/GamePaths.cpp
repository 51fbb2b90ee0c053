#include "engine/core/ZorLogEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <span>

// Routes on the walking graphs. A route uses no line twice, ends the first time it reaches
// its target and touches every must-pass point; the route chosen is the shortest, and among
// routes of equal length the one whose line numbers, read step by step, come first.
//
// Without must-pass points that route is found from shortest distances: at each point the
// lowest-numbered line is taken that still leaves a shortest completion. With must-pass
// points every line-simple route is searched depth first in line order, cut wherever a
// lower bound from the same distances shows it can no longer win.

namespace {

// A must-pass search never takes more steps than this; the scenes need a tiny fraction of it.
constexpr int64_t RouteStepLimit = 4'000'000;
constexpr int64_t Unreachable = std::numeric_limits<int64_t>::max() / 4;

bool IsPoint(const TPoints& Points, int32_t Index) {
    return Index >= 0 && static_cast<size_t>(Index) < Points.size();
}

// The distance of two points of the graph rounded to the nearest integer; 0 when
// either index names no point.
int64_t StepLength(const TPoints& Points, const TPoint& Step) {
    if (!IsPoint(Points, Step.X) || !IsPoint(Points, Step.Y)) {
        return 0;
    }
    const double DX = static_cast<double>(Points[Step.X].X) - Points[Step.Y].X;
    const double DY = static_cast<double>(Points[Step.X].Y) - Points[Step.Y].Y;
    return std::llround(std::sqrt(DX * DX + DY * DY));
}

int64_t RouteLength(const TPoints& Points, const TPoints& Route) {
    int64_t Length = 0;
    for (const TPoint& Step : Route) {
        Length += StepLength(Points, Step);
    }
    return Length;
}

int32_t ClampLength(int64_t Length) {
    return static_cast<int32_t>(std::min<int64_t>(Length, std::numeric_limits<int32_t>::max()));
}

// Every must-pass point is an end of some step of the route.
bool PassesAll(const TPoints& Route, const TIntegers& MustPass) {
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
    int64_t Length;
};

// The lines at each point in stored order, leaving out lines whose ends are not both
// points; a line from a point to itself is listed once. All points' lines lie in one
// array, each point's in a range of it.
class TWalkGraph {
public:
    TWalkGraph(const TPoints& APoints, const TPoints& Lines)
        : Points(APoints), LineCount(Lines.size()), First(APoints.size() + 1, 0) {
        for (const TPoint& Line : Lines) {
            if (IsPoint(Points, Line.X) && IsPoint(Points, Line.Y)) {
                ++First[static_cast<size_t>(Line.X) + 1];
                if (Line.Y != Line.X) {
                    ++First[static_cast<size_t>(Line.Y) + 1];
                }
            }
        }
        for (size_t I = 1; I < First.size(); ++I) {
            First[I] += First[I - 1];
        }
        Edges.resize(First.back());
        std::vector<size_t> Next(First.begin(), First.end() - 1);
        for (size_t I = 0; I < Lines.size(); ++I) {
            const TPoint& Line = Lines[I];
            if (!IsPoint(Points, Line.X) || !IsPoint(Points, Line.Y)) {
                continue;
            }
            const int32_t Index = static_cast<int32_t>(I);
            const int64_t Length = StepLength(Points, Line);
            HasZeroLength = HasZeroLength || Length == 0;
            Edges[Next[static_cast<size_t>(Line.X)]++] = {Index, Line.Y, Length};
            if (Line.Y != Line.X) {
                Edges[Next[static_cast<size_t>(Line.Y)]++] = {Index, Line.X, Length};
            }
        }
    }

    std::span<const TEdge> EdgesOf(int32_t Point) const {
        if (!IsPoint(Points, Point)) {
            return {};
        }
        const size_t At = static_cast<size_t>(Point);
        return std::span<const TEdge>(Edges).subspan(First[At], First[At + 1] - First[At]);
    }

    // Shortest walking distances from Source to every point over the lines not marked in
    // Blocked (empty: none blocked). Walks do not go on through Barrier.
    std::vector<int64_t> Distances(int32_t Source, const std::vector<char>& Blocked, int32_t Barrier) const {
        std::vector<int64_t> Distance(Points.size(), Unreachable);
        if (!IsPoint(Points, Source)) {
            return Distance;
        }
        using TItem = std::pair<int64_t, int32_t>;
        std::vector<TItem> Heap;
        Heap.reserve(Points.size());
        std::priority_queue<TItem, std::vector<TItem>, std::greater<>> Queue(std::greater<>(),
                                                                             std::move(Heap));
        Distance[static_cast<size_t>(Source)] = 0;
        Queue.push({0, Source});
        while (!Queue.empty()) {
            const auto [Reached, Point] = Queue.top();
            Queue.pop();
            if (Reached != Distance[static_cast<size_t>(Point)] || (Point == Barrier && Point != Source)) {
                continue;
            }
            for (const TEdge& Edge : EdgesOf(Point)) {
                if (!Blocked.empty() && Blocked[static_cast<size_t>(Edge.Line)]) {
                    continue;
                }
                const int64_t Next = Reached + Edge.Length;
                if (Next < Distance[static_cast<size_t>(Edge.To)]) {
                    Distance[static_cast<size_t>(Edge.To)] = Next;
                    Queue.push({Next, Edge.To});
                }
            }
        }
        return Distance;
    }

    const TPoints& Points;
    size_t LineCount = 0;
    bool HasZeroLength = false;

private:
    std::vector<size_t> First;
    std::vector<TEdge> Edges;
};

// The route without must-pass points. With every line longer than 0 a shortest route
// never comes back to a point, so the distances to the target alone say which lines
// continue a shortest route. Lines of length 0 allow shortest routes that circle on the
// spot; there each candidate line is checked against the distances that remain once it
// and the lines already walked are taken away. Either way every step costs at most a few
// shortest-distance searches. False when From and To are not joined.
bool ShortestRoute(const TWalkGraph& Graph, int32_t From, int32_t To, TPoints& Route, int64_t& Length) {
    Route.clear();
    Length = 0;
    if (From == To) {
        return true;
    }
    const std::vector<int64_t> ToTarget = Graph.Distances(To, {}, -1);
    if (!IsPoint(Graph.Points, From) || ToTarget[static_cast<size_t>(From)] >= Unreachable) {
        return false;
    }
    const int64_t Shortest = ToTarget[static_cast<size_t>(From)];
    std::vector<char> Used(Graph.LineCount, 0);
    int32_t Current = From;
    while (Current != To) {
        const TEdge* Taken = nullptr;
        for (const TEdge& Edge : Graph.EdgesOf(Current)) {
            if (Used[static_cast<size_t>(Edge.Line)]) {
                continue;
            }
            const int64_t Left = Shortest - Length - Edge.Length;
            if (Left < 0) {
                continue;
            }
            bool Continues = false;
            if (Edge.To == To) {
                Continues = Left == 0;
            } else if (!Graph.HasZeroLength) {
                Continues = ToTarget[static_cast<size_t>(Edge.To)] == Left;
            } else {
                Used[static_cast<size_t>(Edge.Line)] = 1;
                Continues = Graph.Distances(Edge.To, Used, To)[static_cast<size_t>(To)] == Left;
                Used[static_cast<size_t>(Edge.Line)] = 0;
            }
            if (Continues) {
                Taken = &Edge;
                break;
            }
        }
        if (Taken == nullptr) {
            // Cannot happen while the distances hold; give no route rather than a wrong one.
            Route.clear();
            return false;
        }
        Used[static_cast<size_t>(Taken->Line)] = 1;
        Route.push_back({Current, Taken->To});
        Length += Taken->Length;
        Current = Taken->To;
    }
    return true;
}

// The depth-first search over every line-simple route, for routes with must-pass points
// and for callers that hand in a route begun or a best route of their own. A branch is
// cut when the length walked plus a lower bound of what is left (the distance to the
// target, or through a must-pass point not yet touched) cannot beat the best route, or
// when the target or such a point can no longer be reached at all.
class TRouteSearch {
public:
    TRouteSearch(const TWalkGraph& AGraph, const TIntegers& AMustPass, int32_t ATarget)
        : Graph(AGraph), MustPass(AMustPass), Target(ATarget), Touches(AGraph.Points.size(), 0) {
        ToTarget = Graph.Distances(Target, {}, -1);
        for (int32_t Point : MustPass) {
            ToMustPass.push_back(Graph.Distances(Point, {}, -1));
        }
    }

    // Searches from Current with the route so far and the lines already used; the best
    // route found is kept in Best. True when a complete route was found.
    bool Run(TPoints& Route, const TIntegers& Visited, int32_t Current, TPoints& Best, bool& HaveBest,
             int64_t& BestLength) {
        if (Current == Target) {
            return Complete(Route, Best, HaveBest, BestLength);
        }
        std::vector<char> Used(Graph.LineCount, 0);
        for (int32_t Line : Visited) {
            if (Line >= 0 && static_cast<size_t>(Line) < Graph.LineCount) {
                Used[static_cast<size_t>(Line)] = 1;
            }
        }
        for (const TPoint& Step : Route) {
            Touch(Step, 1);
        }
        struct TFrame {
            int32_t Point;
            size_t Next;
        };
        std::vector<TFrame> Stack{{Current, 0}};
        int64_t Length = RouteLength(Graph.Points, Route);
        bool Found = false;
        while (!Stack.empty()) {
            if (++Steps > RouteStepLimit) {
                LimitReached = true;
                break;
            }
            TFrame& Frame = Stack.back();
            const std::span<const TEdge> Out = Graph.EdgesOf(Frame.Point);
            bool Descended = false;
            while (Frame.Next < Out.size()) {
                const TEdge Edge = Out[Frame.Next++];
                if (Used[static_cast<size_t>(Edge.Line)]) {
                    continue;
                }
                const TPoint Step{Frame.Point, Edge.To};
                const int64_t NewLength = Length + Edge.Length;
                Touch(Step, 1);
                const int64_t Left = LeftAtLeast(Edge.To);
                if (Left >= Unreachable || (Prune && HaveBest && NewLength + Left >= BestLength)) {
                    Touch(Step, -1);
                    continue;
                }
                Route.push_back(Step);
                if (Edge.To == Target) {
                    Found = Complete(Route, Best, HaveBest, BestLength) || Found;
                    Route.pop_back();
                    Touch(Step, -1);
                    continue;
                }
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
                const TEdge& Taken = Graph.EdgesOf(Stack.back().Point)[Stack.back().Next - 1];
                Length -= Taken.Length;
                Touch(Route.back(), -1);
                Route.pop_back();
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
        const int64_t Length = RouteLength(Graph.Points, Route);
        if (!HaveBest || Length < BestLength) {
            Best = Route;
            BestLength = Length;
            HaveBest = !Route.empty();
        }
        return true;
    }

    void Touch(const TPoint& Step, int32_t Count) {
        for (int32_t Point : {Step.X, Step.Y}) {
            if (IsPoint(Graph.Points, Point)) {
                Touches[static_cast<size_t>(Point)] += Count;
            }
        }
    }

    // A lower bound of the length still to walk from Point, Unreachable when no route
    // can be completed from there.
    int64_t LeftAtLeast(int32_t Point) const {
        if (!IsPoint(Graph.Points, Point)) {
            return Unreachable;
        }
        int64_t Left = ToTarget[static_cast<size_t>(Point)];
        for (size_t I = 0; I < MustPass.size(); ++I) {
            const int32_t Pass = MustPass[I];
            if (IsPoint(Graph.Points, Pass) && Touches[static_cast<size_t>(Pass)] > 0) {
                continue;
            }
            if (!IsPoint(Graph.Points, Pass) || !IsPoint(Graph.Points, Target)) {
                return Unreachable;
            }
            const std::vector<int64_t>& Through = ToMustPass[I];
            Left = std::max(Left, Through[static_cast<size_t>(Point)] + Through[static_cast<size_t>(Target)]);
        }
        return std::min(Left, Unreachable);
    }

    const TWalkGraph& Graph;
    const TIntegers& MustPass;
    int32_t Target;
    std::vector<int32_t> Touches;
    std::vector<int64_t> ToTarget;
    std::vector<std::vector<int64_t>> ToMustPass;
    int64_t Steps = 0;
};

} // namespace

bool TGame::GetPathGo(TPoints& BestPath, TPoints& CurPath, TIntegers Visited, int32_t Current, int32_t Target,
                      int32_t& BestLength, const TPoints& Points, const TPoints& Lines,
                      const TIntegers& MustPass) {
    bool Found = false;
    try {
        const TWalkGraph Graph(Points, Lines);
        if (MustPass.empty() && BestPath.empty() && CurPath.empty() && Visited.empty()) {
            int64_t Length = 0;
            Found = ShortestRoute(Graph, Current, Target, BestPath, Length);
            if (Found) {
                BestLength = ClampLength(Length);
            }
            return Found;
        }
        TRouteSearch Search(Graph, MustPass, Target);
        Search.Prune = BestPath.empty();
        bool HaveBest = !BestPath.empty();
        int64_t Best = HaveBest ? RouteLength(Points, BestPath) : 0;
        TPoints Result = BestPath;
        Found = Search.Run(CurPath, Visited, Current, Result, HaveBest, Best);
        if (Found) {
            BestPath = std::move(Result);
            BestLength = ClampLength(Best);
        }
        if (Search.LimitReached) {
            LogWarning("TGame.GetPathGo (" + std::to_string(Current) + ", " + std::to_string(Target) +
                       ") Search cut short, the best route so far is kept");
        }
    } catch (const std::exception&) {
        LogError("TGame.GetPathGo (" + std::to_string(Current) + ", " + std::to_string(Target) + ")");
    }
    return Found;
}

std::string TGame::GraphName(const TPoints& Points) const {
    const std::pair<const TPoints*, const char*> Known[] = {
        {&OutPoints, "OutPoints"},         {&InPoints, "InPoints"},           {&JenPoints, "JenPoints"},
        {&SofitPoints, "SofitPoints"},     {&OutPointsDemo, "OutPointsDemo"}, {&InPointsDemo, "InPointsDemo"},
        {&JenPointsDemo, "JenPointsDemo"},
    };
    for (const auto& [Field, Name] : Known) {
        if (Field == &Points) {
            return Name;
        }
    }
    return "a graph of " + std::to_string(Points.size()) + " points";
}

void TGame::MovePers(tPerson& Person, int32_t FromPoint, int32_t ToPoint, int32_t ZoneID,
                     const TPoints& Points, const TPoints& Lines, int32_t Graph, int32_t ArriveState,
                     const TIntegers& MustPass) {
    try {
        Person.Path.clear();
        TPoints CurPath;
        if (!GetPathGo(Person.Path, CurPath, {}, FromPoint, ToPoint, Person.PathLength, Points, Lines,
                       MustPass)) {
            LogWarning("TGame.MovePers (" + std::to_string(FromPoint) + ", " + std::to_string(ToPoint) +
                       ") No route on " + GraphName(Points));
        }
        Person.TimeWalk = Clock().NowMs();
        Person.Walking = true;
        Person.ZoneID = ZoneID;
        Person.Graph = Graph;
        Person.ArriveState = ArriveState;
    } catch (const std::exception&) {
        LogError("TGame.MovePers");
    }
}

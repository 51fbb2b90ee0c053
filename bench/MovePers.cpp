// Route search of TGame::MovePers beside its peers, over the same routes in the same run:
// on all point pairs of the first shop's four walking graphs beside the plain enumeration
// of every line-simple route, and on corner-to-corner routes of a 10 x 10 grid graph full
// of cycles beside a plain Dijkstra written here.
#include "BenchSummary.h"
#include "engine/core/ZorParser.h"
#include "game/simulation/Game.h"
#include "game/simulation/LiteralRouteSearch.h" // from the tests
#include "game/simulation/SceneValues.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <queue>

#include <string>
#include <vector>

namespace {

// Points are known by their index in Points. A line holds the indices of its two ends in X and Y,
// and a route is a pair of start and end indices. The builders below fill all three lists, and the
// Run functions only read them.
struct TGraph {
    TPoints Points;
    TPoints Lines;
    std::vector<std::pair<int32_t, int32_t>> Routes;
};

// Pairs in both directions and from a point to itself are included, so 4 points give 16 routes.
// Points must be filled before the call.
void AllPairs(TGraph& Graph) {
    const int32_t Count = static_cast<int32_t>(Graph.Points.size());
    for (int32_t From = 0; From < Count; ++From) {
        for (int32_t To = 0; To < Count; ++To) {
            Graph.Routes.emplace_back(From, To);
        }
    }
}

// The four graphs of the first shop's scene file.
const std::vector<TGraph>& SampleGraphs() {
    // Built on the first call and kept, so the scene is parsed before the timed loop and just
    // once, however often the benchmark function is entered.
    static const std::vector<TGraph> Graphs = [] {
        std::vector<TGraph> Result;
        TZorParser Scene;
        Scene.LoadFromFile(ZOR_SAMPLE_SCENE);
        // This points into Scene, which ends with the lambda; the lists parsed from it are what
        // stays.
        const TZorXMLTag* Graph = Scene.GetTag(0)->FindTag("Graph");
        for (const char* Name : {"Out", "In", "Jen", "Sofit"}) {
            TGraph G;
            G.Points = ReadPointList(Graph->FindTag(std::string(Name) + "Points")->Value);
            G.Lines = ReadPointList(Graph->FindTag(std::string(Name) + "Lines")->Value);
            AllPairs(G);
            Result.push_back(std::move(G));
        }
        return Result;
    }();
    return Graphs;
}

// A grid of 10 x 10 points 50 apart, every neighbour joined; routes between the
// four corners.
const std::vector<TGraph>& GridGraph() {
    static const std::vector<TGraph> Graphs = [] {
        const int32_t Columns = 10;
        const int32_t Rows = 10;
        TGraph G;
        for (int32_t Y = 0; Y < Rows; ++Y) {
            for (int32_t X = 0; X < Columns; ++X) {
                // Each row is shifted 3 to the right of the one above, so the point at column 2,
                // row 1 lies at {103, 50}. A line between rows is about 50.09 long, which
                // PlainDijkstra rounds to 50, the same as a line within a row.
                G.Points.push_back({X * 50 + Y * 3, Y * 50});
                const int32_t I = Y * Columns + X;
                // Joining only to the left and upper neighbours lists each line once: 90 within
                // rows and 90 between them.
                if (X > 0) {
                    G.Lines.push_back({I - 1, I});
                }
                if (Y > 0) {
                    G.Lines.push_back({I - Columns, I});
                }
            }
        }
        // Points 0, 9, 90 and 99. The 16 routes include the four from a corner to itself.
        const int32_t Corners[] = {0, Columns - 1, Columns * (Rows - 1), Columns * Rows - 1};
        for (int32_t From : Corners) {
            for (int32_t To : Corners) {
                G.Routes.emplace_back(From, To);
            }
        }
        return std::vector<TGraph>{G};
    }();
    return Graphs;
}

// Game and Person are made once and reused for every route, so their construction is not timed.
// Routes counts over all iterations, and kIsRate divides it by the elapsed time.
void RunGame(benchmark::State& State, const std::vector<TGraph>& Graphs) {
    TGame Game;
    tPerson Person;
    int64_t Routes = 0;
    for (auto _ : State) {
        for (const TGraph& G : Graphs) {
            for (const auto& [From, To] : G.Routes) {
                Game.MovePers(Person, From, To, 0, G.Points, G.Lines, 1, 0, {});
                benchmark::DoNotOptimize(Person.PathLength);
                ++Routes;
            }
        }
    }
    State.counters["routes/s"] = benchmark::Counter(static_cast<double>(Routes), benchmark::Counter::kIsRate);
}

void RunLiteral(benchmark::State& State, const std::vector<TGraph>& Graphs) {
    int64_t Routes = 0;
    for (auto _ : State) {
        for (const TGraph& G : Graphs) {
            for (const auto& [From, To] : G.Routes) {
                // Fresh for every route, so no search starts from the result of the one before.
                TPoints Best;
                TPoints Cur;
                int32_t Length = 0;
                literal::GetPathGo(Best, Cur, {}, From, To, Length, G.Points, G.Lines, {});
                benchmark::DoNotOptimize(Length);
                ++Routes;
            }
        }
    }
    State.counters["routes/s"] = benchmark::Counter(static_cast<double>(Routes), benchmark::Counter::kIsRate);
}

// The shortest route from From to To by Dijkstra's search with a binary heap, the lines
// at each point gathered from the line list first, the route read back from the
// predecessors: the textbook form.
int64_t PlainDijkstra(const TPoints& Points, const TPoints& Lines, int32_t From, int32_t To, TPoints& Route) {
    // The neighbour lists are rebuilt on every call, so their cost is part of each timed route.
    const size_t Count = Points.size();
    std::vector<std::vector<std::pair<int32_t, int64_t>>> Near(Count);
    for (const TPoint& Line : Lines) {
        const double DX = Points[static_cast<size_t>(Line.X)].X - Points[static_cast<size_t>(Line.Y)].X;
        const double DY = Points[static_cast<size_t>(Line.X)].Y - Points[static_cast<size_t>(Line.Y)].Y;
        const int64_t Length = std::llround(std::sqrt(DX * DX + DY * DY));
        // Entered at both ends, so a line can be walked either way.
        Near[static_cast<size_t>(Line.X)].emplace_back(Line.Y, Length);
        Near[static_cast<size_t>(Line.Y)].emplace_back(Line.X, Length);
    }
    // The largest value marks a point not reached yet. Only reached points enter the queue, so a
    // length is never added to it and the sum cannot overflow from it.
    std::vector<int64_t> Distance(Count, std::numeric_limits<int64_t>::max());
    std::vector<int32_t> Previous(Count, -1);
    using TItem = std::pair<int64_t, int32_t>;
    // std::greater puts the smallest distance on top; equal distances come out by the lower point
    // index.
    std::priority_queue<TItem, std::vector<TItem>, std::greater<>> Queue;
    Distance[static_cast<size_t>(From)] = 0;
    Queue.push({0, From});
    while (!Queue.empty()) {
        const auto [Reached, Point] = Queue.top();
        Queue.pop();
        // A point is queued again whenever a shorter way is found, and the old entry stays. If it
        // was queued at 120 and then at 100, the 100 comes out first and the 120 no longer matches
        // Distance, so it is dropped here.
        if (Reached != Distance[static_cast<size_t>(Point)]) {
            continue;
        }
        // Lengths are not negative, so the distance of a point taken from the queue is final and
        // the rest need not be searched.
        if (Point == To) {
            break;
        }
        for (const auto& [Next, Length] : Near[static_cast<size_t>(Point)]) {
            // The strict comparison keeps the first of equally long routes. It also leaves the
            // start's predecessor at -1, since no sum is below 0, and the walk back relies on that
            // to end.
            if (Reached + Length < Distance[static_cast<size_t>(Next)]) {
                Distance[static_cast<size_t>(Next)] = Reached + Length;
                Previous[static_cast<size_t>(Next)] = Point;
                Queue.push({Reached + Length, Next});
            }
        }
    }
    Route.clear();
    // The lines come out last first: a route 0, 1, 2 gives {1, 2}, then {0, 1}. Route stays empty
    // when To equals From or cannot be reached; the returned distance, 0 or the largest value,
    // tells the two apart.
    for (int32_t Point = To; Previous[static_cast<size_t>(Point)] >= 0;
         Point = Previous[static_cast<size_t>(Point)]) {
        Route.push_back({Previous[static_cast<size_t>(Point)], Point});
    }
    return Distance[static_cast<size_t>(To)];
}

void RunDijkstra(benchmark::State& State, const std::vector<TGraph>& Graphs) {
    int64_t Routes = 0;
    // Shared by all routes; PlainDijkstra clears it before filling it.
    TPoints Route;
    for (auto _ : State) {
        for (const TGraph& G : Graphs) {
            for (const auto& [From, To] : G.Routes) {
                benchmark::DoNotOptimize(PlainDijkstra(G.Points, G.Lines, From, To, Route));
                ++Routes;
            }
        }
    }
    State.counters["routes/s"] = benchmark::Counter(static_cast<double>(Routes), benchmark::Counter::kIsRate);
}

void BM_MovePers_SampleGraphs(benchmark::State& State) {
    RunGame(State, SampleGraphs());
}
void BM_Literal_SampleGraphs(benchmark::State& State) {
    RunLiteral(State, SampleGraphs());
}
void BM_MovePers_Grid10x10(benchmark::State& State) {
    RunGame(State, GridGraph());
}
void BM_PlainDijkstra_Grid10x10(benchmark::State& State) {
    RunDijkstra(State, GridGraph());
}

} // namespace

// Each benchmark is registered under its function's name, and main hands the same names to Ratio
// as text, so a rename has to be made in both places.
BENCHMARK(BM_MovePers_SampleGraphs)->Apply(Repeated);
BENCHMARK(BM_Literal_SampleGraphs)->Apply(Repeated);
BENCHMARK(BM_MovePers_Grid10x10)->Apply(Repeated);
BENCHMARK(BM_PlainDijkstra_Grid10x10)->Apply(Repeated);

int main(int argc, char** argv) {
    TSummaryReporter Reporter;
    if (!RunWithSummary(argc, argv, Reporter)) {
        return 1;
    }
    const auto Ratio = [&Reporter](const char* A, const char* B) { return Reporter.Ratio(A, B); };
    std::printf("\nSummary (least time of ours / least time of the peer):\n");
    std::printf("  %-56s: %7.2f\n", "MovePers on the first shop's graphs / plain enumeration",
                Ratio("BM_MovePers_SampleGraphs", "BM_Literal_SampleGraphs"));
    // The goal is only printed: a ratio above 5 still ends with exit code 0.
    std::printf("  %-56s: %7.2f   (goal <= 5)\n", "MovePers on a 10x10 grid / plain Dijkstra",
                Ratio("BM_MovePers_Grid10x10", "BM_PlainDijkstra_Grid10x10"));
    return 0;
}

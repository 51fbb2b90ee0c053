// Route search of TGame::MovePers beside the plain enumeration of every line-simple route
// (no pruning), over the same routes in the same run: all point pairs of the first
// shop's four walking graphs, and corner-to-corner routes on a generated grid graph
// full of cycles.
#include "engine/core/ZorParser.h"
#include "game/simulation/Game.h"
#include "game/simulation/LiteralRouteSearch.h" // from the tests
#include "game/simulation/SceneValues.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct TGraph {
    TPoints Points;
    TPoints Lines;
    std::vector<std::pair<int32_t, int32_t>> Routes;
};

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
    static const std::vector<TGraph> Graphs = [] {
        std::vector<TGraph> Result;
        TZorParser Scene;
        Scene.LoadFromFile(ZOR_SAMPLE_SCENE);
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

// A grid of Columns x Rows points 50 apart, every neighbour joined; routes between the
// four corners.
const std::vector<TGraph>& GridGraph() {
    static const std::vector<TGraph> Graphs = [] {
        const int32_t Columns = 4;
        const int32_t Rows = 4;
        TGraph G;
        for (int32_t Y = 0; Y < Rows; ++Y) {
            for (int32_t X = 0; X < Columns; ++X) {
                G.Points.push_back({X * 50 + Y * 3, Y * 50});
                const int32_t I = Y * Columns + X;
                if (X > 0) {
                    G.Lines.push_back({I - 1, I});
                }
                if (Y > 0) {
                    G.Lines.push_back({I - Columns, I});
                }
            }
        }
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

void BM_MovePers_SampleGraphs(benchmark::State& State) {
    RunGame(State, SampleGraphs());
}
void BM_Literal_SampleGraphs(benchmark::State& State) {
    RunLiteral(State, SampleGraphs());
}
void BM_MovePers_GridGraph(benchmark::State& State) {
    RunGame(State, GridGraph());
}
void BM_Literal_GridGraph(benchmark::State& State) {
    RunLiteral(State, GridGraph());
}

BENCHMARK(BM_MovePers_SampleGraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Literal_SampleGraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovePers_GridGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Literal_GridGraph)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

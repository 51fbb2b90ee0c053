/*
 * Checks the routes the game finds, both through MovePers and by calling GetPathGo directly.
 * Hand-made cases on a small square fix the route, its length and the state left on the person.
 * The later tests send the same query to a reference search and to the game through SameRoute and
 * demand equal answers: the literal enumeration on small random graphs, the pruned search on the
 * shops' scenes and on grids. Each test has its TSimulationRig built before it touches Game.
 */
#include "game/simulation/FirstShopData.h"
#include "game/simulation/LiteralRouteSearch.h"
#include "game/simulation/PrunedRouteSearch.h"
#include "game/simulation/SimulationRig.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// A square 0-1-2-3 with sides of 100 and a tail 3-4 of 50; point 5 stands alone.
const TPoints Square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 150}, {500, 500}};
// The order decides ties. At point 0 the line {0, 1} comes before {0, 3}, and at point 2 {1, 2}
// comes before {3, 2}, so both directions go through point 1; reordering the lines would change
// the expected routes.
const TPoints SquareLines = {{0, 1}, {1, 2}, {0, 3}, {3, 2}, {4, 3}};

// The reference search and the game's search, each with an empty route begun; the same
// result, route and length, or a message that says how they differ.
using TReferenceSearch = bool (*)(TPoints&, TPoints&, TIntegers, int32_t, int32_t, int32_t&, const TPoints&,
                                  const TPoints&, const TIntegers&);

// Both lengths start at -5, which no route can have, so a search that finds nothing must leave the
// caller's length alone in both. Routes are compared step by step, so another route of the same
// length is a failure even though the message then shows equal numbers. Cur2 must come back empty,
// which shows that the game's search took back every step it tried.
testing::AssertionResult SameRoute(TReferenceSearch Reference, int32_t From, int32_t To,
                                   const TPoints& Points, const TPoints& Lines, const TIntegers& MustPass) {
    TPoints Expected;
    TPoints Cur;
    int32_t ExpectedLength = -5;
    const bool ExpectedFound =
        Reference(Expected, Cur, {}, From, To, ExpectedLength, Points, Lines, MustPass);
    TPoints Route;
    TPoints Cur2;
    int32_t Length = -5;
    const bool Found = Game->GetPathGo(Route, Cur2, {}, From, To, Length, Points, Lines, MustPass);
    if (Found == ExpectedFound && Route == Expected && Length == ExpectedLength && Cur2.empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << From << " to " << To << " with " << MustPass.size() << " must-pass points: found " << Found
           << " length " << Length << " where the reference gives " << ExpectedFound << " length "
           << ExpectedLength;
}

class PathTest : public ::testing::Test {
protected:
    TSimulationRig Rig;
};

TEST_F(PathTest, RoutesAsTheEnumerationDefinesThem) {
    struct TCase {
        const char* Name;
        int32_t From;
        int32_t To;
        TIntegers MustPass;
        bool Found;
        TPoints Route;
        int32_t Length; // PathLength afterwards; it starts at 777
    };
    const TCase Cases[] = {
        // Both ways round the square are 200 long: the first line in stored order wins.
        {"equal-length tie", 0, 2, {}, true, {{0, 1}, {1, 2}}, 200},
        {"tie walked backwards", 2, 0, {}, true, {{2, 1}, {1, 0}}, 200},
        {"must-pass picks the other way", 0, 2, {3}, true, {{0, 3}, {3, 2}}, 200},
        {"must-pass at the start", 0, 2, {0}, true, {{0, 1}, {1, 2}}, 200},
        {"must-pass on a dead end", 0, 2, {4}, false, {}, 777},
        {"a reversed line", 4, 0, {}, true, {{4, 3}, {3, 0}}, 150},
        {"from = to", 2, 2, {}, true, {}, 0},
        {"from = to with must-pass", 2, 2, {2}, false, {}, 777},
        {"no route", 0, 5, {}, false, {}, 777},
        {"target is no point", 0, 9, {}, false, {}, 777},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        tPerson Person;
        Person.PathLength = 777;
        // The stale step shows that MovePers replaces the old path, also by an empty one when
        // there is no route.
        Person.Path = {{9, 9}};
        Rig.Clock.Set(123456);
        // The 14, 1 and 6 handed over here are expected back below as ZoneID, Graph and
        // ArriveState.
        Game->MovePers(Person, C.From, C.To, 14, Square, SquareLines, 1, 6, C.MustPass);
        EXPECT_EQ(Person.Path, C.Route);
        // Without a route the length keeps its 777, while from = to is a found route and sets it
        // to 0.
        EXPECT_EQ(Person.PathLength, C.Length);
        // This and the next four values are expected with or without a route: a person with
        // nowhere to go still starts a walk, with an empty path.
        EXPECT_TRUE(Person.Walking);
        EXPECT_EQ(Person.TimeWalk, 123456);
        EXPECT_EQ(Person.ZoneID, 14);
        EXPECT_EQ(Person.Graph, 1);
        EXPECT_EQ(Person.ArriveState, 6);
        // The warning must be there exactly when no route exists. Nothing clears the log between
        // the cases, so for one pair of points the found cases have to come before the failing
        // one, as they do for (0, 2) and (2, 2).
        EXPECT_EQ(Rig.Log.Contains("Warning! TGame.MovePers (" + std::to_string(C.From) + ", " +
                                   std::to_string(C.To) + ") No route on a graph of 6 points"),
                  !C.Found);
    }
}

TEST_F(PathTest, NoRouteWarningNamesTheScenesGraph) {
    Game->InPoints = Square;
    Game->InLines = SquareLines;
    tPerson Person;
    // The graph handed over is the game's own InPoints, and the warning then gives its name; the
    // free-standing square in the table above was described by its 6 points instead.
    Game->MovePers(Person, 0, 5, 0, Game->InPoints, Game->InLines, 1, 4, {});
    EXPECT_TRUE(Rig.Log.Contains("Warning! TGame.MovePers (0, 5) No route on InPoints"));
}

TEST_F(PathTest, LinesThatJoinNoPointsAreNeverWalked) {
    // Line 0 would be a short cut through a point that does not exist.
    const TPoints Lines = {{0, 9}, {9, 2}, {0, 1}, {1, 2}, {-3, 2}};
    tPerson Person;
    Game->MovePers(Person, 0, 2, 0, Square, Lines, 1, 0, {});
    EXPECT_EQ(Person.Path, (TPoints{{0, 1}, {1, 2}}));
    // An index past the last point (9) and one below zero (-3) are both passed over without a
    // complaint.
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

TEST_F(PathTest, StepLengthsAreRoundedOneByOne) {
    // Three steps of sqrt(2) = 1.41 each: 1 + 1 + 1, not round(4.24) = 4.
    const TPoints Points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    const TPoints Lines = {{0, 1}, {1, 2}, {2, 3}};
    tPerson Person;
    Game->MovePers(Person, 0, 3, 0, Points, Lines, 1, 0, {});
    EXPECT_EQ(Person.PathLength, 3);
}

TEST(PathSearch, PrunedSearchGivesTheEnumerationsRouteOnRandomGraphs) {
    TSimulationRig Rig;
    // A fixed seed repeats the same graphs on every run, so the round number in a failure is
    // enough to find the case again.
    std::mt19937 Random(7);
    for (int Round = 0; Round < 400; ++Round) {
        // 2 to 8 points and 0 to 11 lines keep the unpruned enumeration affordable, as its work
        // grows very fast with the number of lines.
        const int PointCount = 2 + static_cast<int>(Random() % 7);
        const int LineCount = static_cast<int>(Random() % 12);
        TPoints Points;
        for (int I = 0; I < PointCount; ++I) {
            // A small grid makes equal lengths and zero-length steps common.
            Points.push_back(
                {static_cast<int32_t>(Random() % 4) * 10, static_cast<int32_t>(Random() % 4) * 10});
        }
        TPoints Lines;
        for (int I = 0; I < LineCount; ++I) {
            // The two ends are drawn independently, so a line may join a point to itself and the
            // same line may occur twice. Braces evaluate the draws from left to right, which keeps
            // the sequence fixed.
            Lines.push_back(
                {static_cast<int32_t>(Random() % PointCount), static_cast<int32_t>(Random() % PointCount)});
        }
        TIntegers MustPass;
        if (Random() % 3 == 0) {
            MustPass.push_back(static_cast<int32_t>(Random() % PointCount));
        }
        const int32_t From = static_cast<int32_t>(Random() % PointCount);
        const int32_t To = static_cast<int32_t>(Random() % PointCount);
        EXPECT_TRUE(SameRoute(literal::GetPathGo, From, To, Points, Lines, MustPass)) << "round " << Round;
    }
}

// Every route between two points of every graph of every shop's scene, loaded as the game
// loads it, with no must-pass point and with each must-pass list of the scene's zones: the
// game's route, found by distances, is the one the depth-first search finds.
TEST(PathSearch, SampleScenesRoutesEqualTheDepthFirstSearch) {
    TSimulationRig Rig;
    std::string Why;
    if (!LoadFirstShop(Why)) {
        GTEST_SKIP() << Why;
    }
    const std::string Folder = ZorGameEngine->ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\";
    int64_t Compared = 0;
    for (int32_t Shop = 1; Shop <= 7; ++Shop) {
        Game->Player.CurrentEpisod = Shop;
        Game->LoadEpisod("Scene" + std::to_string(Shop) + ".xml", Folder);
        // Begins with the empty list, so the free search is always among the cases; as a set it
        // compares a list shared by several zones only once.
        std::set<TIntegers> InMustPass = {{}};
        for (const TZones& Zone : Game->Zones) {
            InMustPass.insert(Zone.PointsBuzy);
            InMustPass.insert(Zone.PointsAfterGo);
        }
        // The entries refer to the game's own vectors, so the table is built after LoadEpisod has
        // filled them for this shop. The zones' lists apply to the customer graph alone.
        const struct {
            const char* Name;
            const TPoints& Points;
            const TPoints& Lines;
            std::set<TIntegers> MustPass;
        } Graphs[] = {
            {"Out", Game->OutPoints, Game->OutLines, {{}}},
            {"In", Game->InPoints, Game->InLines, InMustPass},
            {"Jen", Game->JenPoints, Game->JenLines, {{}}},
            {"Sofit", Game->SofitPoints, Game->SofitLines, {{}}},
        };
        for (const auto& G : Graphs) {
            // An empty graph would run no comparison and pass unnoticed.
            ASSERT_FALSE(G.Points.empty()) << "scene " << Shop << ", " << G.Name;
            const int32_t Count = static_cast<int32_t>(G.Points.size());
            for (const TIntegers& MustPass : G.MustPass) {
                for (int32_t From = 0; From < Count; ++From) {
                    // Both directions of a pair are searched, since a tie may fall differently on
                    // the way back.
                    for (int32_t To = 0; To < Count; ++To) {
                        EXPECT_TRUE(SameRoute(pruned::GetPathGo, From, To, G.Points, G.Lines, MustPass))
                            << "scene " << Shop << ", " << G.Name << " graph";
                        ++Compared;
                    }
                }
            }
        }
    }
    // Guards against a run that passes because it compared next to nothing.
    EXPECT_GT(Compared, 7 * 1000);
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

// The same comparison on graphs full of cycles, where the depth-first search is still
// quick enough to be the reference: grids with diagonals, some lines of length 0.
TEST(PathSearch, GridRoutesEqualTheDepthFirstSearch) {
    TSimulationRig Rig;
    std::mt19937 Random(11);
    for (int Round = 0; Round < 30; ++Round) {
        // 3 or 4 columns by 3 rows, so 9 or 12 points.
        const int32_t Columns = 3 + static_cast<int32_t>(Random() % 2);
        const int32_t Rows = 3;
        TPoints Points;
        TPoints Lines;
        for (int32_t Y = 0; Y < Rows; ++Y) {
            for (int32_t X = 0; X < Columns; ++X) {
                // The shift of 0, 20 or 40 can put neighbours on one spot: column 0 shifted by 40
                // and column 1 by 0 both give X = 40. Such a line has length 0 if the Y values
                // meet too.
                Points.push_back({X * 40 + static_cast<int32_t>(Random() % 3) * 20,
                                  Y * 40 + static_cast<int32_t>(Random() % 3) * 20});
                const int32_t I = Y * Columns + X;
                if (X > 0) {
                    Lines.push_back({I - 1, I});
                }
                if (Y > 0) {
                    // Stored from the lower point to the upper one, against the direction of the
                    // other lines, so both ways of reading a line are used.
                    Lines.push_back({I, I - Columns});
                }
                if (X > 0 && Y > 0 && Random() % 2 == 0) {
                    Lines.push_back({I - Columns - 1, I});
                }
            }
        }
        // Line order settles ties, so shuffling tries orders that the regular build of the grid
        // would never give.
        std::shuffle(Lines.begin(), Lines.end(), Random);
        const int32_t Count = static_cast<int32_t>(Points.size());
        TIntegers MustPass;
        if (Round % 3 == 0) {
            MustPass.push_back(static_cast<int32_t>(Random() % static_cast<uint32_t>(Count)));
        }
        for (int32_t From = 0; From < Count; ++From) {
            for (int32_t To = 0; To < Count; ++To) {
                EXPECT_TRUE(SameRoute(pruned::GetPathGo, From, To, Points, Lines, MustPass))
                    << "round " << Round;
            }
        }
    }
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

} // namespace

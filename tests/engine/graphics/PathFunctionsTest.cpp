/*
 * Scripts of path statements are parsed into timed linear and Bezier pieces, and the tests check
 * the values, timings, control points and vertex numbers that come out. Most tests build a
 * function through PathOf and then read GetValue at a time in milliseconds or look into the piece
 * list. ParseScript is also run alone, to see the node settings before they become pieces.
 * SetScript adds to what the function already holds, so a second call extends the path until Clear
 * empties it.
 */
#include "engine/graphics/ZorFXBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::unique_ptr<TZorPiecewiseFunc> PathOf(const std::string& Script) {
    auto Path = std::make_unique<TZorPiecewiseFunc>();
    Path->SetScript(Script);
    return Path;
}

void ExpectNear(const TZorVector& A, const TZorVector& B, float Tolerance = 1e-3f) {
    EXPECT_NEAR(A.X, B.X, Tolerance);
    EXPECT_NEAR(A.Y, B.Y, Tolerance);
    EXPECT_NEAR(A.Z, B.Z, Tolerance);
}

struct TValueCase {
    const char* Script;
    uint32_t Time;
    TZorVector Value;
};

TEST(PathScript, GivesValuesAlongPiecesAndAfterTheEnd) {
    // The quoted 0.25 is seconds, so the piece lasts 250 ms and 125 ms is its middle: X = (50 +
    // 300) / 2 = 175, Y = (550 + 200) / 2 = 375.
    const char* Game = "Path (50,550)--\"0.25\" (300,200);Ending Stop (300,200);";
    // A piece without its own timing lasts 1000 ms. Looped time 1500 therefore falls on 500 and
    // gives 5 of 10, while the script whose Ending is lost stops at the default point (0,0).
    const TValueCase Cases[] = {
        {Game, 0, {50, 550, 0}},
        {Game, 125, {175, 375, 0}},
        {Game, 250, {300, 200, 0}},
        {Game, 251, {300, 200, 0}},
        {Game, 4000000000u, {300, 200, 0}},
        // Without a point the ending statement changes nothing; past the end is the stop point.
        {"Path (0,0)--(10,0);Ending Stop;", 1001, {0, 0, 0}},
        // The last statement lacks its ";" and is lost.
        {"Path (0,0)--(10,0);Ending Loop", 1500, {0, 0, 0}},
        {"path (0,0)--(10,0);ENDING LOOP;", 1500, {5, 0, 0}},
        // A piece of duration 0 resolves to its start.
        {"Path (0,0)--\"0\" (10,0)--\"1\" (20,0);", 0, {0, 0, 0}},
        {"Path (0,0)--\"0\" (10,0)--\"1\" (20,0);", 500, {15, 0, 0}},
        // Two path statements make one sequence of points.
        {"Set linear; Path (0,0) (10,0); Path (10,10);", 1500, {10, 5, 0}},
        // Line breaks and tabs are blanks; unknown statements and names are ignored.
        {"Set\r\nlinear;\tPath (0,0)\r\n(0,8);Jump (1,1);Set colour 3;Stray", 250, {0, 2, 0}},
        // Components beyond the function's dimension stay 0.
        {"Set linear;Path (1,2,3) (1,2,3);", 500, {1, 2, 0}},
        // A number that is not one reads as 0.
        {"Set linear;Path (x,4) (y,4);", 0, {0, 4, 0}},
        // A looping path of no duration keeps its value at time 0.
        {"Set timing 0;Path (3,3)--(9,9);Ending Loop;", 777, {3, 3, 0}},
        {"Set timing 0;Path (3,3)--(9,9);Ending Reverse;", 777, {3, 3, 0}},
        {"", 0, {0, 0, 0}},
    };
    for (const TValueCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Script) + " @ " + std::to_string(C.Time));
        ExpectNear(PathOf(C.Script)->GetValue(C.Time), C.Value);
    }
}

TEST(PathScript, WrapsTimeByItsEnding) {
    struct TWrapCase {
        const char* Ending;
        uint32_t Time;
        uint32_t SameAs; // 0xFFFFFFFF: the stop point
    };
    // Loop takes off whole rounds, 1500 - 1000 = 500. Reverse runs back in the second half of a
    // 2000 ms round, so 1200 gives 2000 - 1200 = 800 and 3000 is the turning point again.
    // ReverseStop makes one such round and then holds the stop point.
    const TWrapCase Cases[] = {
        {"Loop", 1500, 500},
        {"Loop", 1200, 200},
        {"Reverse", 1200, 800},
        {"Reverse", 2200, 200},
        {"Reverse", 3000, 1000},
        {"ReverseStop (7,7)", 1200, 800},
        {"ReverseStop (7,7)", 2000, 0},
        {"ReverseStop (7,7)", 2500, 0xFFFFFFFF},
        {"Stop (7,7)", 1001, 0xFFFFFFFF},
    };
    for (const TWrapCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Ending) + " @ " + std::to_string(C.Time));
        auto Single = PathOf(std::string("Set timing 1;Path (0,0) (60,80);Ending ") + C.Ending + ";");
        ASSERT_EQ(Single->TotalDuration, 1000u);
        const TZorVector Expected = C.SameAs == 0xFFFFFFFF ? TZorVector{7, 7, 0} : Single->GetValue(C.SameAs);
        ExpectNear(Single->GetValue(C.Time), Expected, 1e-4f);
    }
}

TEST(PathScript, TimesPiecesBySecondsOrBySpeed) {
    // A leading plus makes the timing a speed in units per millisecond: 100 units / 0.2 = 500 ms.
    auto Speed = PathOf("Set timing +0.2;Set linear;Path (0,0) (100,0);");
    ASSERT_EQ(Speed->Pieces.size(), 1u);
    EXPECT_EQ(Speed->Pieces[0].Duration, 500);
    EXPECT_FLOAT_EQ(Speed->TotalLength, 100);

    auto Defaults = PathOf("Path (0,0) (100,0) (100,100);");
    ASSERT_EQ(Defaults->Pieces.size(), 2u);
    EXPECT_EQ(Defaults->Pieces[0].Kind, pkBezier);
    EXPECT_EQ(Defaults->Pieces[1].Duration, 1000);
    EXPECT_EQ(Defaults->TotalDuration, 2000u);
    EXPECT_EQ(Defaults->VertexCount, 3);

    // Halves round to even; a speed of zero gives no duration; huge timings saturate.
    auto Rounded =
        PathOf("Path (0,0)--\"0.0025\" (1,0)--\"0.0035\" (2,0)--\"+0\" (3,0)--\"1e9\" (4,0)--\"1e9\" "
               "(5,0)--\"1e9\" (6,0);");
    ASSERT_EQ(Rounded->Pieces.size(), 6u);
    EXPECT_EQ(Rounded->Pieces[0].Duration, 2);
    EXPECT_EQ(Rounded->Pieces[1].Duration, 4);
    EXPECT_EQ(Rounded->Pieces[2].Duration, 0);
    EXPECT_EQ(Rounded->Pieces[3].Duration, INT32_MAX);
    // The pieces add up to 2 + 4 + 0 + 3 x 2147483647 ms, more than 32 bits hold. The first five
    // end at 4294967300, so the largest time, 4294967295, lies 5 ms before the end of the piece
    // from (4,0) to (5,0).
    EXPECT_EQ(Rounded->TotalDuration, UINT32_MAX);
    // The end of time lies near the end of the fifth piece.
    ExpectNear(Rounded->GetValue(UINT32_MAX), {5, 0, 0}, 1e-3f);
}

TEST(PathScript, ReadsNodeSettings) {
    TZorPiecewiseFunc Path;
    const TParserNodes Nodes =
        Path.ParseScript("Set FirstAngle 10;Set PosCorrectionSecond 2;"
                         "Path (0,0,10)..\"+0.2\"[30,-30]{1.5} (1,2)--\"3\"[,5]{,4} (5)[7];Set Timing 2;");
    ASSERT_EQ(Nodes.size(), 3u);
    EXPECT_EQ(Nodes[0].Point, (TZorVector{0, 0, 10}));
    EXPECT_TRUE(Nodes[0].Bezier);
    // A speed is stored as a negative timing, which keeps it apart from a duration in the same
    // field.
    EXPECT_FLOAT_EQ(Nodes[0].PieceTiming, -0.2f);
    EXPECT_EQ(Nodes[0].FirstAngle, 30);
    EXPECT_EQ(Nodes[0].SecondAngle, -30);
    EXPECT_EQ(Nodes[0].PosCorrectionFirst, 1.5f);
    // One number in the braces sets both corrections and overrides the 2 from the Set statement.
    EXPECT_EQ(Nodes[0].PosCorrectionSecond, 1.5f);
    EXPECT_FALSE(Nodes[1].Bezier);
    EXPECT_EQ(Nodes[1].PieceTiming, 3);
    // An empty place before the comma keeps the value from Set, or the default 1 where nothing was
    // set.
    EXPECT_EQ(Nodes[1].FirstAngle, 10);
    EXPECT_EQ(Nodes[1].SecondAngle, 5);
    EXPECT_EQ(Nodes[1].PosCorrectionFirst, 1);
    EXPECT_EQ(Nodes[1].PosCorrectionSecond, 4);
    EXPECT_EQ(Nodes[2].Point, (TZorVector{5, 0, 0}));
    EXPECT_EQ(Nodes[2].FirstAngle, 7);
    EXPECT_EQ(Nodes[2].SecondAngle, 7);
    EXPECT_EQ(Path.Settings.PieceTiming, 2);
}

TEST(PathSmoothing, JointsAreStraightAndOpenEndsMirror) {
    auto Path = PathOf("Path (0,0) (100,0) (100,100);");
    ASSERT_EQ(Path->Pieces.size(), 2u);
    const TZorPiece& First = Path->Pieces[0];
    const TZorPiece& Second = Path->Pieces[1];
    // The incoming and outgoing handles lie on one line through the joint.
    const TZorVector In = VectSub(First.Points[2], First.Points[3], 2);
    const TZorVector Out = VectSub(Second.Points[1], Second.Points[0], 2);
    // A zero cross product puts the handles on one line, and the negative dot product below makes
    // them point opposite ways, which rules out a cusp.
    EXPECT_NEAR(In.X * Out.Y - In.Y * Out.X, 0, 1e-3f);
    EXPECT_LT(VectDot(In, Out, 2), 0);
    // The handles are 40 long, 0.4 of the 100 unit chord. The joint's tangent halves the right
    // angle, so each component is 40 / sqrt(2) = 28.284.
    ExpectNear(In, {-28.284f, -28.284f, 0});
    // Each open end mirrors its piece's other handle across the chord's normal.
    ExpectNear(VectSub(First.Points[1], First.Points[0], 2), {28.284f, -28.284f, 0});
    ExpectNear(VectSub(Second.Points[2], Second.Points[3], 2), {28.284f, -28.284f, 0});
    EXPECT_NEAR(Path->TotalLength, Path->Pieces[0].Length + Path->Pieces[1].Length, 1e-3f);
    EXPECT_GT(Path->Pieces[0].Length, 100);

    // Linear pieces are never bent; a Bezier piece meeting a linear one follows its line.
    auto Mixed = PathOf("Path (0,0)--(100,0)..(100,100);");
    EXPECT_EQ(Mixed->Pieces[0].Points[1], (TZorVector{100.0f / 3, 0, 0}));
    ExpectNear(VectSub(Mixed->Pieces[1].Points[1], Mixed->Pieces[1].Points[0], 2), {40, 0, 0});

    // An angle turns the outgoing handle.
    auto Turned = PathOf("Path (0,0)--(100,0)..[0,90](200,0)..(300,0);");
    const TZorVector Handle = VectSub(Turned->Pieces[1].Points[1], Turned->Pieces[1].Points[0], 2);
    EXPECT_NEAR(Handle.X, 0, 1e-3f);
    // The straight handle would be (40,0); turned by 90 degrees it keeps its length. The absolute
    // value leaves the side of the turn open.
    EXPECT_NEAR(std::fabs(Handle.Y), 40, 1e-3f);
}

TEST(PathVertices, AreNumberedAlongThePiecesAndCanBeMoved) {
    auto Path = PathOf("Set linear;Path (0,0) (100,0) (100,100);");
    // The number in brackets is the vertex, whatever word stands before it. Index 0 is free for
    // Weight because vertices count from 1.
    EXPECT_EQ(Path->GetParamIdx("Corner[3]"), 3);
    EXPECT_EQ(Path->GetParamIdx("[2]"), 2);
    EXPECT_EQ(Path->GetParamIdx("Weight"), 0);
    EXPECT_THROW(Path->GetParamIdx("Corner[x]"), EZorConvertError);
    EXPECT_THROW(Path->GetParamIdx("weight"), EZorEffectError);

    struct TVertexCase {
        int32_t V;
        bool Found;
        TZorPiecewiseFunc::TVertexRole Role;
        int32_t Piece;
    };
    using R = TZorPiecewiseFunc::TVertexRole;
    // The joint is the end of piece 0 and the start of piece 1, and the search reports the later
    // piece.
    const TVertexCase Cases[] = {
        {1, true, R::Start, 0}, {2, true, R::Joint, 1}, {3, true, R::End, 1}, {4, false, R::Start, 0}};
    for (const TVertexCase& C : Cases) {
        SCOPED_TRACE(C.V);
        R Role;
        int32_t Piece = -1;
        EXPECT_EQ(Path->FindVertex(C.V, Role, Piece), C.Found);
        if (C.Found) {
            EXPECT_EQ(Role, C.Role);
            EXPECT_EQ(Piece, C.Piece);
        }
    }

    Path->SetParam(3, TZorVector{10, 20, 99});
    EXPECT_EQ(Path->Pieces[1].Points[3], (TZorVector{10, 20, 0}));
    // Missing components become 0. A joint is stored in both pieces, so both copies must move or
    // the path would break, and the length is measured anew.
    Path->SetParam(2, std::vector<float>{50});
    EXPECT_EQ(Path->Pieces[0].Points[3], (TZorVector{50, 0, 0}));
    EXPECT_EQ(Path->Pieces[1].Points[0], (TZorVector{50, 0, 0}));
    EXPECT_FLOAT_EQ(Path->Pieces[0].Length, 50);
    const TZorPieces Before = Path->Pieces;
    Path->SetParam(9, TZorVector{1, 1, 1});
    EXPECT_EQ(Path->Pieces.size(), Before.size());
    EXPECT_EQ(Path->Pieces[1].Points[3], Before[1].Points[3]);
    Path->SetParam(0, std::vector<float>{0.25f});
    EXPECT_EQ(Path->Weight, 0.25f);

    // A closed path: the first vertex is also the end of the last piece; a gap starts a new vertex.
    auto Closed = PathOf("Set linear;Path (0,0) (10,0) (10,10) (0,0);");
    EXPECT_EQ(Closed->VertexCount, 3);
    R Role;
    int32_t Piece = -1;
    EXPECT_TRUE(Closed->FindVertex(3, Role, Piece));
    EXPECT_EQ(Role, R::Joint);
    EXPECT_EQ(Piece, 2);
    EXPECT_FALSE(Closed->FindVertex(4, Role, Piece));
    Closed->SetParam(1, TZorVector{-5, -5, 0});
    EXPECT_EQ(Closed->Pieces[2].Points[3], (TZorVector{-5, -5, 0}));
    auto Gap = PathOf("Set linear;Path (0,0) (10,0);");
    // The added path starts at (20,0), away from the old end (10,0), so no piece joins them and
    // (20,0) becomes vertex 3.
    Gap->SetScript("Path (20,0) (30,0);");
    EXPECT_EQ(Gap->VertexCount, 4);
    EXPECT_TRUE(Gap->FindVertex(3, Role, Piece));
    EXPECT_EQ(Role, R::Start);
    EXPECT_EQ(Piece, 1);
}

TEST(PathFunction, ClearAssignAndLimits) {
    auto Path = PathOf("Path (0,0) (1,1);Ending Loop;");
    TZorPiecewiseFunc Copy;
    ASSERT_TRUE(Copy.Assign(Path.get()));
    Path->Clear();
    EXPECT_EQ(Path->Pieces.size(), 0u);
    EXPECT_EQ(Path->Ending, peStop);
    EXPECT_EQ(Copy.Pieces.size(), 1u);
    EXPECT_EQ(Copy.Ending, peLoop);
    EXPECT_EQ(Copy.TotalDuration, 1000u);

    std::string Long = "Path";
    for (int I = 0; I < 1000; ++I) {
        Long += " (" + std::to_string(I) + ",0)";
    }
    // A thousand points ask for 999 pieces, and the count stops at the limit. A second script on
    // the full function adds nothing.
    auto Big = PathOf(Long + ";");
    EXPECT_EQ(Big->Pieces.size(), static_cast<size_t>(ZorMaxPathPieces));
    Big->SetScript(Long + ";");
    EXPECT_EQ(Big->Pieces.size(), static_cast<size_t>(ZorMaxPathPieces));
}

} // namespace

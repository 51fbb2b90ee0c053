/*
 * These tests cover the engine's table of named surfaces and its map of dirty screen tiles. Most
 * of them create, copy or delete surfaces by name and then compare the order of Surfaces with the
 * answers of GetSurfaceIndex, because an index is a position in that table and can change on a
 * delete. Refused calls throw nothing: they leave the table as it was and, for creates and copies,
 * write a log line. A TLogCapture is therefore opened before the engine whose messages it has to
 * collect.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "engine/core/FixedMachineSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The names of the table in index order.
std::vector<std::string> TableNames(const TZorSurfaceEngine& Engine) {
    std::vector<std::string> Names;
    for (const TZorSurface& S : Engine.Surfaces) {
        Names.push_back(S.Name);
    }
    return Names;
}

// Every surface is found by its name at its own index.
void ExpectIndexesAgree(const TZorSurfaceEngine& Engine) {
    // This also catches duplicate names: two records sharing a name would get the same answer from
    // the lookup, so at least one of them would fail at its own position.
    for (size_t I = 0; I < Engine.Surfaces.size(); ++I) {
        EXPECT_EQ(Engine.GetSurfaceIndex(Engine.Surfaces[I].Name), static_cast<int32_t>(I))
            << Engine.Surfaces[I].Name;
    }
}

TEST(SurfaceTable, CreationLogsAndReadsTheProcessorFeatures) {
    struct TCase {
        uint32_t Edx;
        bool MMX;
        bool SSE2;
    };
    // The features are bits of the EDX word: bit 23 stands for MMX and bit 26 for SSE2. The last
    // case sets both, so one flag must not hide the other.
    const TCase Cases[] = {
        {0, false, false},
        {1u << 23, true, false},
        {(1u << 23) | (1u << 26), true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Edx);
        TFixedSystemFacts Facts;
        fixed_machine::SetVendor(Facts, 1, "GenuineTestX");
        Facts.Answers[0][1].Edx = C.Edx;
        // The facts are complete before they are installed, and installed before the engine is
        // built, because the feature flags are checked straight after construction.
        ReplaceSystemFactsForTests(&Facts);
        {
            TLogCapture Log;
            {
                // The inner scope ends the engine while Log is still capturing; otherwise the
                // message of the destructor could not be checked.
                TZorSurfaceEngine Engine;
                EXPECT_EQ(Engine.HasMMX, C.MMX);
                EXPECT_EQ(Engine.HasSSE2, C.SSE2);
                EXPECT_EQ(Engine.ScreenWidth, 800);
                EXPECT_EQ(Engine.ScreenHeight, 600);
                EXPECT_TRUE(Engine.Surfaces.empty());
                EXPECT_TRUE(Log.Contains("TZorSurfaceEngine Created!"));
            }
            EXPECT_TRUE(Log.Contains("TZorSurfaceEngine Destroyed!"));
        }
        // Facts is local to this iteration, so the pointer to it is withdrawn before it goes out
        // of scope.
        ReplaceSystemFactsForTests(nullptr);
    }
}

TEST(SurfaceTable, CreateSurfaceLaysOutThePlanes) {
    TZorSurfaceEngine Engine;
    // The arguments are name, width, height, source name, tag, whether there is an alpha plane,
    // and the byte that fills that plane.
    Engine.CreateSurface("WithAlpha", 5, 3, "from-caller", 7, true, 200);
    Engine.CreateSurface("NoAlpha", 2, 4, "", 0, false, 200);
    ASSERT_EQ(Engine.Surfaces.size(), 2u);

    // References into the table are taken only after the last create, since adding a record may
    // move the others in memory.
    const TZorSurface& A = Engine.Surfaces[0];
    EXPECT_EQ(A.Name, "WithAlpha");
    EXPECT_EQ(A.SourceName, "from-caller");
    EXPECT_EQ(A.Width, 5);
    EXPECT_EQ(A.Height, 3);
    EXPECT_EQ(A.Tag, 7);
    // Pixels take three bytes each, so 5 x 3 gives 45 bytes. The alpha plane has the same size,
    // with the fill value 200 in all 45 of them.
    EXPECT_EQ(A.Pixels.size(), 5u * 3 * 3);
    EXPECT_EQ(A.Alpha, std::vector<uint8_t>(5 * 3 * 3, 200));
    EXPECT_FALSE(A.HasShader());
    EXPECT_TRUE(A.ShaderPlane.empty());

    const TZorSurface& B = Engine.Surfaces[1];
    EXPECT_EQ(B.Pixels.size(), 2u * 4 * 3);
    // The fill value 200 was passed here too, but without the alpha flag it has no effect and no
    // plane is made.
    EXPECT_FALSE(B.HasAlpha());
    ExpectIndexesAgree(Engine);
}

TEST(SurfaceTable, ATakenNameKeepsTheFirstSurface) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    Engine.CreateRotationBuffer(100, 50);
    // The rotation buffer has one fixed name, so a second request runs into the taken name even
    // though it asks for another size. The first buffer stays 100 x 50.
    Engine.CreateRotationBuffer(800, 800);
    Engine.CreateSurface("MemorySurface", 8, 8, "", 0, false, 0);
    // The 42 marks the first surface's data. The second create asks for a larger size and an alpha
    // plane, and must neither resize, clear nor extend what is there.
    Engine.Surfaces[1].Pixels[0] = 42;
    Engine.CreateSurface("MemorySurface", 16, 16, "", 0, true, 255);

    ASSERT_EQ(Engine.Surfaces.size(), 2u);
    const TZorSurface& Buffer = Engine.Surfaces[0];
    EXPECT_EQ(Buffer.Name, kRotationBufferName);
    EXPECT_EQ(Buffer.Width, 100);
    EXPECT_EQ(Buffer.Height, 50);
    EXPECT_EQ(Buffer.Tag, -2);
    EXPECT_EQ(Buffer.Alpha, std::vector<uint8_t>(100 * 50 * 3, 0));
    const TZorSurface& Memory = Engine.Surfaces[1];
    EXPECT_EQ(Memory.Width, 8);
    EXPECT_FALSE(Memory.HasAlpha());
    EXPECT_EQ(Memory.Pixels[0], 42);
    EXPECT_TRUE(
        Log.Contains("TZorSurfaceEngine.CreateSurface(__Rotation_Buffer@#__,...) - Surface already exists!"));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.CreateSurface(MemorySurface,...) - Surface already exists!"));
}

TEST(SurfaceTable, UnusableSizesAreRefused) {
    struct TCase {
        int32_t Width;
        int32_t Height;
    };
    // Besides zero and negative sides, the list holds sizes whose sides fit an int32_t but whose
    // byte count does not: 70000 x 70000 is 4,900,000,000 pixels, and INT32_MAX x 1 at three bytes
    // each is 6,442,450,941 bytes.
    const TCase Cases[] = {{0, 10},        {10, 0},        {-1, 5},       {5, -7},
                           {70000, 70000}, {INT32_MAX, 1}, {1, INT32_MAX}};
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Width) + " x " + std::to_string(C.Height));
        Engine.CreateSurface("S", C.Width, C.Height, "", 0, true, 255);
        EXPECT_EQ(Engine.GetSurfaceIndex("S"), -1);
        // One log serves all cases, but the message carries the width and height, so each case can
        // only be satisfied by its own line.
        EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.CreateSurface(S," + std::to_string(C.Width) + "," +
                                 std::to_string(C.Height) + ",...) - Incorrect surface size!"));
    }
    EXPECT_TRUE(Engine.Surfaces.empty());
}

TEST(SurfaceTable, NamesAreCaseSensitive) {
    TZorSurfaceEngine Engine;
    EXPECT_EQ(Engine.GetSurfaceIndex("MemorySurface"), -1);
    Engine.CreateSurface("MemorySurface", 4, 4, "", 0, false, 0);
    Engine.CreateSurface("memorysurface", 2, 2, "", 0, false, 0);
    ASSERT_EQ(Engine.Surfaces.size(), 2u);
    EXPECT_EQ(Engine.GetSurfaceIndex("MemorySurface"), 0);
    EXPECT_EQ(Engine.GetSurfaceIndex("memorysurface"), 1);
    EXPECT_EQ(Engine.GetSurfaceIndex("MEMORYSURFACE"), -1);
    // The spelling matches neither record, and deleting an unknown name does nothing.
    Engine.DeleteSurface("MEMORYSURFACE");
    EXPECT_EQ(Engine.Surfaces.size(), 2u);
}

TEST(SurfaceTable, DeleteMovesTheLastRecordIntoTheGap) {
    struct TCase {
        std::vector<std::string> Deletes;
        std::vector<std::string> Left;
    };
    // Deleting "B" from A B C D puts the last record, D, into slot 1 and shortens the table: A D
    // C. Deleting "A" after that moves C into slot 0, leaving C D. Deleting the last record moves
    // nothing, and an unknown or already deleted name changes nothing.
    const TCase Cases[] = {
        {{"B"}, {"A", "D", "C"}},      {{"D"}, {"A", "B", "C"}}, {{"A"}, {"D", "B", "C"}},
        {{"X"}, {"A", "B", "C", "D"}}, {{"B", "A"}, {"C", "D"}}, {{"A", "B", "C", "D"}, {}},
        {{"B", "B"}, {"A", "D", "C"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(::testing::PrintToString(C.Deletes));
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        int32_t Width = 1;
        // Widths 1 to 4 follow the letters A to D, which lets the check below work out from a name
        // alone what width and plane size its record must have.
        for (const char* Name : {"A", "B", "C", "D"}) {
            Engine.CreateSurface(Name, Width++, 1, "", 0, false, 0);
        }
        // The count is taken after the creates, so the comparison at the end covers the deletes
        // alone. They must log nothing, even for a name that is not there.
        const size_t LinesBefore = Log.Lines().size();
        for (const std::string& Name : C.Deletes) {
            Engine.DeleteSurface(Name);
        }
        EXPECT_EQ(TableNames(Engine), C.Left);
        ExpectIndexesAgree(Engine);
        for (const std::string& Name : C.Deletes) {
            EXPECT_EQ(Engine.GetSurfaceIndex(Name), -1) << Name;
        }
        // Each record kept its own planes through the move.
        for (const TZorSurface& S : Engine.Surfaces) {
            EXPECT_EQ(S.Pixels.size(), static_cast<size_t>(S.Width) * 3) << S.Name;
            // For "C" this gives 'C' - 'A' + 1 = 3, the width it was created with.
            EXPECT_EQ(S.Width, S.Name[0] - 'A' + 1);
        }
        EXPECT_EQ(Log.Lines().size(), LinesBefore);
    }
}

// Names are resolved once and the answers kept; every change of the table must show in
// the next lookup, whether the name was looked up before, found or not, and however many
// names share the kept answers' slots.
TEST(SurfaceTable, LookupsFollowEveryChangeOfTheTable) {
    TZorSurfaceEngine Engine;
    std::vector<std::string> Names;
    for (int32_t I = 0; I < 600; ++I) {
        Names.push_back("Picture" + std::to_string(I) + ".png");
        Engine.CreateSurface(Names.back(), 1 + I % 7, 1, "", 0, false, 0);
    }
    // The results are dropped on purpose. The calls only make the engine keep an answer for each
    // name, including one that is missing, so that a stale answer would show after the next
    // change.
    const auto LookUpAll = [&] {
        for (const std::string& Name : Names) {
            Engine.GetSurfaceIndex(Name);
        }
        Engine.GetSurfaceIndex("Missing.png");
    };
    LookUpAll();
    ExpectIndexesAgree(Engine);
    // Deletions move the last records into the gaps.
    for (size_t I = 0; I < Names.size(); I += 3) {
        // Every third name goes, 200 of the 600. Each delete can outdate two kept answers: that of
        // the deleted name and that of the record moved into its place.
        Engine.DeleteSurface(Names[I]);
    }
    ExpectIndexesAgree(Engine);
    for (size_t I = 0; I < Names.size(); I += 3) {
        EXPECT_EQ(Engine.GetSurfaceIndex(Names[I]), -1) << Names[I];
        EXPECT_EQ(Engine.FindSurface(Names[I]), nullptr) << Names[I];
    }
    // A name looked up while missing is found once it is made, by every way in.
    LookUpAll();
    Engine.CreateSurface("Missing.png", 2, 2, "", 0, false, 0);
    // The new name comes first and the source second. Names[0] was deleted above and is free
    // again, while Names[1] is still in the table.
    Engine.CreateSurfaceAsCopy(Names[0], Names[1]);
    ExpectIndexesAgree(Engine);
    // New records go to the end. "Missing.png" was added first and the copy after it, so it is
    // last but one: index 400 of 402.
    EXPECT_EQ(Engine.GetSurfaceIndex("Missing.png"), static_cast<int32_t>(Engine.Surfaces.size()) - 2);
    EXPECT_EQ(Engine.FindSurface(Names[0])->Width, Engine.FindSurface(Names[1])->Width);
}

TEST(SurfaceTable, ADeletedNameCanBeCreatedAgain) {
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("A", 1, 1, "", 0, false, 0);
    Engine.CreateSurface("B", 2, 2, "", 0, false, 0);
    Engine.DeleteSurface("A");
    Engine.CreateSurface("A", 3, 3, "", 0, true, 9);
    // Deleting "A" moved "B" to slot 0, and the new "A" was appended. A name that returns does not
    // get its old index back.
    EXPECT_EQ(TableNames(Engine), (std::vector<std::string>{"B", "A"}));
    ExpectIndexesAgree(Engine);
    EXPECT_EQ(Engine.FindSurface("A")->Width, 3);
}

TEST(SurfaceTable, CopiesOwnEveryPlaneTheSourceHas) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("Plain", 2, 2, "plain.png", 5, false, 0);
    Engine.CreateSurface("Full", 2, 2, "full.png", -1, true, 77);
    TZorSurface& Full = *Engine.FindSurface("Full");
    for (size_t I = 0; I < Full.Pixels.size(); ++I) {
        Full.Pixels[I] = static_cast<uint8_t>(I);
    }
    // The shader plane holds nine bytes for each byte of Pixels: 2 x 2 x 3 = 12 bytes of pixels
    // give 108, which is the 2 * 2 * 27 checked below.
    Full.Shader.assign(Full.Pixels.size() * 9, 3);
    Full.ShaderPlane.assign(Full.Pixels.size(), 4);

    Engine.CreateSurfaceAsCopy("PlainCopy", "Plain");
    Engine.CreateSurfaceAsCopy("FullCopy", "Full");
    const TZorSurface& PlainCopy = *Engine.FindSurface("PlainCopy");
    EXPECT_FALSE(PlainCopy.HasAlpha());
    EXPECT_FALSE(PlainCopy.HasShader());
    // A copy does not take over the source's tag 5 and source name "plain.png"; it gets -2 and an
    // empty name.
    EXPECT_EQ(PlainCopy.Tag, -2);
    EXPECT_EQ(PlainCopy.SourceName, "");

    // This is a copy by value, taken while the source still holds its first contents. The later
    // comparisons need it because the source is overwritten next.
    TZorSurface Before = *Engine.FindSurface("Full");
    // Changing the source afterwards leaves the copy as it was.
    TZorSurface& Source = *Engine.FindSurface("Full");
    Source.Pixels.assign(Source.Pixels.size(), 0xEE);
    Source.Alpha.assign(Source.Alpha.size(), 0xEE);
    Source.Shader.assign(Source.Shader.size(), 0xEE);
    Source.ShaderPlane.assign(Source.ShaderPlane.size(), 0xEE);
    const TZorSurface& FullCopy = *Engine.FindSurface("FullCopy");
    EXPECT_EQ(FullCopy.Width, 2);
    EXPECT_EQ(FullCopy.Height, 2);
    EXPECT_EQ(FullCopy.Tag, -2);
    EXPECT_EQ(FullCopy.SourceName, "");
    EXPECT_EQ(FullCopy.Pixels, Before.Pixels);
    EXPECT_EQ(FullCopy.Alpha, Before.Alpha);
    EXPECT_EQ(FullCopy.Shader, Before.Shader);
    EXPECT_EQ(FullCopy.Shader.size(), 2u * 2 * 27);
    EXPECT_EQ(FullCopy.ShaderPlane, Before.ShaderPlane);

    Engine.CreateSurfaceAsCopy("X", "Missing");
    Engine.CreateSurfaceAsCopy("Plain", "Full");
    // The four are Plain, Full and their two copies. Neither a missing source nor a taken target
    // name adds a record.
    EXPECT_EQ(Engine.Surfaces.size(), 4u);
    EXPECT_FALSE(Engine.FindSurface("Plain")->HasAlpha());
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.CreateSurfaceAsCopy(X,Missing) - Surface does not exists!"));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.CreateSurfaceAsCopy(Plain,Full) - Surface already exists!"));
}

TEST(SurfaceTable, DirtyRectanglesMarkTheTilesTheyTouch) {
    struct TCase {
        TRect Rect;
        std::vector<int> Tiles; // row * 20 + column
    };
    // Tiles are 40 pixels square, 20 across and 15 down on the 800 x 600 screen. Right and bottom
    // count as touched: {39, 39, 40, 40} reaches columns 0 and 1 of rows 0 and 1. A rectangle
    // without height still marks its row, as 300 / 40 = 7 shows. Parts beyond the screen are cut
    // off, and a rectangle wholly outside marks nothing.
    const TCase Cases[] = {
        {{790, 590, 805, 610}, {14 * 20 + 19}},
        {{0, 0, 0, 0}, {0}},
        {{39, 39, 40, 40}, {0, 1, 20, 21}},
        {{-50, -50, 10, 10}, {0}},
        {{900, 10, 950, 20}, {}},
        {{10, -100, 20, -60}, {}},
        {{100, 300, 130, 300}, {7 * 20 + 2, 7 * 20 + 3}},
    };
    TZorSurfaceEngine Engine;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(::testing::Message()
                     << C.Rect.Left << "," << C.Rect.Top << "," << C.Rect.Right << "," << C.Rect.Bottom);
        Engine.ClearDirtyMap();
        Engine.AddDirtyRect(C.Rect, 0x11);
        // The second call adds its bits to those already in the tile: 0x11 and 0x02 give 0x13.
        // Overwriting would leave 0x02.
        Engine.AddDirtyRect(C.Rect, 0x02);
        std::vector<int> Marked;
        for (size_t I = 0; I < Engine.DirtyMap.size(); ++I) {
            if (Engine.DirtyMap[I] != 0) {
                EXPECT_EQ(Engine.DirtyMap[I], 0x13);
                Marked.push_back(static_cast<int>(I));
            }
        }
        EXPECT_EQ(Marked, C.Tiles);
    }
    Engine.ClearDirtyMap();
    // Clearing resets the values but keeps the map at its full 20 x 15 tiles.
    EXPECT_EQ(Engine.DirtyMap.size(), 300u);
}

} // namespace

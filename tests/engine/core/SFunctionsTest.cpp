/*
 * Pins down the results of the text, geometry, list, sorting, random and entity helpers, mostly
 * through tables of inputs and expected outputs. A loop runs the rows of a table, and many loops
 * name the row with SCOPED_TRACE so that a failure shows its input. Odd-looking results are
 * expected behaviour here: the number readers return a value for malformed text instead of
 * failing. The random test reseeds the shared generator so that two runs from one seed can be
 * compared.
 */
#include "engine/core/SFunctions.h"

#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

TEST(SFunctions, ValIntReadsLeniently) {
    struct TCase {
        const char* Text;
        int32_t Value;
    };
    // Reading stops at the first character that is no digit of the base, and what was read so far
    // counts, so -12abc gives -12. Decimal values past the 32-bit range stop at its ends, while
    // hexadecimal ones keep their low 32 bits: $123456789 gives 0x23456789 and $FFFFFFFF gives -1.
    const TCase Cases[] = {
        {"", 0},
        {"   42", 42},
        {"\t5", 0}, // only blanks are skipped
        {"+7", 7},
        {"-12", -12},
        {"-12abc", -12},
        {"12 34", 12},
        {"007", 7},
        {"abc", 0},
        {"-", 0},
        {"$1F", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"0X10g", 16},
        {"-$10", -16},
        {"0x", 0},
        {"$FFFFFFFF", -1},
        {"$123456789", 0x23456789},
        {"2147483647", kMaxInt},
        {"2147483648", kMaxInt},
        {"-2147483648", kMinInt},
        {"-99999999999999999999", kMinInt},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(ValInt(C.Text), C.Value);
    }
}

TEST(SFunctions, WordsAreRunsOfNonBlanks) {
    struct TCase {
        const char* Text;
        int32_t N;
        const char* Word;
    };
    // A word past the last one reads as %&, as with word 4 of a text of three, while a number
    // below 1 gives an empty text. Tabs separate words, commas do not.
    const TCase Cases[] = {
        {"  a\tb  c", 1, "a"}, {"  a\tb  c", 3, "c"}, {"  a\tb  c", 4, "%&"}, {"  a\tb  c", 0, ""},
        {"  a\tb  c", -1, ""}, {"", 1, "%&"},         {"   ", 1, "%&"},       {"x,y\tz", 2, "z"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Text << " #" << C.N);
        EXPECT_EQ(GetWord(C.Text, C.N), C.Word);
    }
    struct TCount {
        const char* Text;
        int32_t Count;
    };
    // Counting stops at a word that is itself %&, the mark GetWord returns past the end, so "a %&
    // b" counts 1 and not 3.
    const TCount Counts[] = {{"  a\tb  c", 3}, {"", 0}, {" \t ", 0}, {"a %& b", 1}, {"one", 1}};
    for (const TCount& C : Counts) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(GetWordCount(C.Text), C.Count);
    }
}

TEST(SFunctions, GetAttributeValueSearchesTheRawLine) {
    struct TCase {
        const char* Line;
        const char* Name;
        const char* Value;
    };
    // The equals sign and the quote must follow the name directly, so blanks around the sign give
    // an empty text, as does a missing closing quote. An empty result therefore does not tell an
    // empty value from an unreadable one. Entities come back undecoded.
    const TCase Cases[] = {
        {R"(<img Name="n" Alpha="128"/>)", "Alpha", "128"},
        {R"(<img FileName="x.png" Name="n"/>)", "Name", "x.png"}, // the end of a longer name matches
        {R"(<img Name = "n"/>)", "Name", ""},
        {R"(<img Name="unclosed)", "Name", ""},
        {R"(<img Caption="&lt;b&gt;"/>)", "Caption", "&lt;b&gt;"},
        {R"(<img Name=""/>)", "Name", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Line);
        EXPECT_EQ(GetAttributeValue(C.Line, C.Name), C.Value);
    }
}

TEST(SFunctions, PointsAndRectanglesFromText) {
    struct TPointCase {
        const char* Text;
        TPoint Point;
    };
    // Without a comma the single number goes to Y, so 5 gives {0, 5}. A third number is ignored.
    const TPointCase Points[] = {
        {" 10, 20", {10, 20}}, {"5", {0, 5}}, {"", {0, 0}}, {"1,2,3", {1, 2}}, {"-3,$10", {-3, 16}},
    };
    for (const TPointCase& C : Points) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(StrToPoint(C.Text), C.Point);
    }
    struct TRectCase {
        const char* Text;
        TRect Rect;
    };
    // The last number of a short text lands in the last field and those before it fill from the
    // front: 1,2,3 gives {1, 2, 0, 3}. A fifth number is ignored.
    const TRectCase Rects[] = {
        {"1,2,3,4", {1, 2, 3, 4}}, {" 5, 6, 7, 8", {5, 6, 7, 8}},
        {"1,2", {1, 0, 0, 2}},     {"1,2,3", {1, 2, 0, 3}},
        {"", {0, 0, 0, 0}},        {"1,2,3,4,5", {1, 2, 3, 4}},
    };
    for (const TRectCase& C : Rects) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(StrToRect(C.Text), C.Rect);
    }
}

TEST(SFunctions, ListsFromText) {
    struct TPointsCase {
        const char* Text;
        TPoints Points;
    };
    // A point is complete at its closing bracket, so the unclosed (3,4 is dropped while 1,2)
    // counts without an opening one. Empty brackets still add {0, 0}.
    const TPointsCase Cases[] = {
        {"(645,75) (795,75)", {{645, 75}, {795, 75}}},
        {"(1,2)(3,4", {{1, 2}}},
        {"x(1,2);y (3,4)z", {{1, 2}, {3, 4}}},
        {"1,2)", {{1, 2}}},
        {"()", {{0, 0}}},
        {"", {}},
    };
    for (const TPointsCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        // No row expects this point, so its absence shows that StrToPoints replaces the contents,
        // even for an empty text.
        TPoints Points = {{9, 9}};
        StrToPoints(C.Text, Points);
        EXPECT_EQ(Points, C.Points);
    }
    struct TIntegersCase {
        const char* Text;
        TIntegers Values;
    };
    // A word that is no number becomes 0, as in "a 5". Reading ends at the word %&, so "1 %& 2"
    // yields just 1.
    const TIntegersCase Lists[] = {
        {"3 7 12 ", {3, 7, 12}}, {"", {}}, {"\t-1\t$A", {-1, 10}}, {"a 5", {0, 5}}, {"1 %& 2", {1}},
    };
    for (const TIntegersCase& C : Lists) {
        SCOPED_TRACE(C.Text);
        TIntegers Values = {9};
        StrToIntegers(C.Text, Values);
        EXPECT_EQ(Values, C.Values);
    }
}

TEST(SFunctions, HitTestsAndDistance) {
    const TRect R{10, 20, 30, 40};
    struct TPointCase {
        TPoint Point;
        bool Inside;
    };
    // The edges belong to the rectangle: {10, 20} and {30, 40} are inside, and one step past an
    // edge is outside.
    const TPointCase Points[] = {
        {{10, 20}, true},  {{30, 40}, true},  {{20, 30}, true},  {{9, 30}, false},
        {{31, 30}, false}, {{20, 19}, false}, {{20, 41}, false},
    };
    for (const TPointCase& C : Points) {
        SCOPED_TRACE(testing::Message() << C.Point.X << "," << C.Point.Y);
        EXPECT_EQ(PointInRect(R, C.Point), C.Inside);
    }
    struct TRectCase {
        TRect A, B;
        bool Intersect;
    };
    // Rectangles intersect when a corner of one lies in or on the other. Both nestings are listed
    // because the test must work in either direction.
    const TRectCase Rects[] = {
        {{0, 10, 100, 20}, {40, 0, 60, 100}, false}, // a plus sign: no corner inside the other
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
        {{0, 0, 100, 100}, {10, 10, 20, 20}, true},
        {{10, 10, 20, 20}, {0, 0, 100, 100}, true},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true}, // a shared corner
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
    };
    for (const TRectCase& C : Rects) {
        EXPECT_EQ(RectsIntersect(C.A, C.B), C.Intersect);
    }
    struct TDistanceCase {
        TPoint A, B;
        int32_t Distance;
    };
    // The distance is rounded to the nearest integer: the root of 2, about 1.41, gives 1, and the
    // root of 8, about 2.83, gives 3. The last row spans about 6.07 billion and is held at
    // kMaxInt, so its differences do not fit 32-bit arithmetic.
    const TDistanceCase Distances[] = {
        {{0, 0}, {3, 4}, 5},
        {{0, 0}, {1, 1}, 1},
        {{-2, -2}, {0, 0}, 3},
        {{5, 5}, {5, 5}, 0},
        {{kMinInt, kMinInt}, {kMaxInt, kMaxInt}, kMaxInt},
    };
    for (const TDistanceCase& C : Distances) {
        EXPECT_EQ(PointsDistance(C.A, C.B), C.Distance);
    }
}

TEST(SFunctions, ArraysOfIntegersAndPoints) {
    TIntegers Values;
    for (const int32_t V : {4, 8, 4, 15}) {
        AddInteger(Values, V);
    }
    // The value 4 is stored at 0 and 2; the first position is returned.
    EXPECT_EQ(IndexOfInteger(Values, 4), 0);
    EXPECT_EQ(IndexOfInteger(Values, 15), 3);
    EXPECT_EQ(IndexOfInteger(Values, 16), -1);
    EXPECT_TRUE(IntegerInArray(8, Values));
    EXPECT_FALSE(IntegerInArray(9, Values));
    DeleteInteger(1, Values);
    EXPECT_EQ(Values, (TIntegers{4, 4, 15}));
    // A bad index throws and leaves the array as it was.
    EXPECT_THROW(DeleteInteger(3, Values), std::out_of_range);
    EXPECT_THROW(DeleteInteger(-1, Values), std::out_of_range);
    EXPECT_EQ(Values, (TIntegers{4, 4, 15}));
    // An empty array is different: DeleteInteger returns quietly, whereas DeletePoint below throws
    // on an empty list.
    TIntegers Empty;
    DeleteInteger(5, Empty);
    EXPECT_TRUE(Empty.empty());

    TPoints Points;
    AddPoint(Points, {1, 2});
    AddPoint(Points, {3, 4});
    AddPoint(Points, {5, 6});
    DeletePoint(Points, 1);
    EXPECT_EQ(Points, (TPoints{{1, 2}, {5, 6}}));
    EXPECT_THROW(DeletePoint(Points, 2), std::out_of_range);
    EXPECT_THROW(DeletePoint(Points, -1), std::out_of_range);
    TPoints NoPoints;
    EXPECT_THROW(DeletePoint(NoPoints, 0), std::out_of_range);
    EXPECT_EQ(Points.size(), 2u);
}

TEST(SFunctions, SortIntegersMovesTheCompanion) {
    struct TCase {
        TIntegers Values;
        bool Ascending;
        TIntegers Sorted;
        TIntegers Companion;
    };
    // The companion starts as 0, 1, 2, so afterwards it tells where each value came from: 3, 1, 2
    // sorted upwards leaves 1, 2, 0.
    const TCase Cases[] = {
        {{3, 1, 2}, true, {1, 2, 3}, {1, 2, 0}},
        {{3, 1, 2}, false, {3, 2, 1}, {0, 2, 1}},
        {{2, 2, 1}, true, {1, 2, 2}, {2, 1, 0}}, // equal values are not kept in order
        {{}, true, {}, {}},
    };
    for (const TCase& C : Cases) {
        TIntegers Values = C.Values;
        TIntegers Companion;
        for (size_t I = 0; I < Values.size(); ++I) {
            Companion.push_back(static_cast<int32_t>(I));
        }
        Companion.push_back(99); // a longer companion keeps its tail
        SortIntegers(Values, C.Ascending, Companion, true);
        EXPECT_EQ(Values, C.Sorted);
        TIntegers Expected = C.Companion;
        Expected.push_back(99);
        EXPECT_EQ(Companion, Expected);
    }
    // A companion shorter than the values is refused before anything moves, but only if the last
    // argument asks to move it; with false it is neither refused nor changed.
    TIntegers Values = {3, 1, 2};
    TIntegers Short = {0, 1};
    EXPECT_THROW(SortIntegers(Values, true, Short, true), std::invalid_argument);
    EXPECT_EQ(Values, (TIntegers{3, 1, 2}));
    SortIntegers(Values, true, Short, false);
    EXPECT_EQ(Values, (TIntegers{1, 2, 3}));
    EXPECT_EQ(Short, (TIntegers{0, 1}));
}

TEST(SFunctions, RandomWeightedIndexMakesOneDraw) {
    for (uint32_t Seed = 0; Seed < 200; ++Seed) {
        SetRandSeed(Seed);
        // An index of weight 0 cannot be drawn, so the seed makes no difference here.
        EXPECT_EQ(RandomWeightedIndex({0, 3, 0}), 1);
    }
    // Equal weights: the draw r in 1..4 selects index r - 1.
    int Seen[4] = {};
    for (uint32_t Seed = 0; Seed < 200; ++Seed) {
        SetRandSeed(Seed);
        // The expected index and the number after it are drawn first. After reseeding, the next
        // RandomInt must match too, which would fail if RandomWeightedIndex consumed more or less
        // than one draw.
        const int32_t Expected = RandomInt(4);
        const int32_t Following = RandomInt(1000);
        SetRandSeed(Seed);
        const int32_t Index = RandomWeightedIndex({1, 1, 1, 1});
        EXPECT_EQ(Index, Expected);
        EXPECT_EQ(RandomInt(1000), Following);
        ++Seen[Index];
    }
    for (const int Count : Seen) {
        EXPECT_GT(Count, 0);
    }
    struct TRefused {
        TIntegers Weights;
        const char* Message;
    };
    // The sum of the weights must lie between 1 and kMaxInt. The last three rows sum to 0, -1 and
    // 2147483648, so the sum needs more than 32 bits to be judged.
    const TRefused Refused[] = {
        {{}, "Generating integer from nul array!"},
        {{0, 0}, "Generating integer from weights out of range!"},
        {{-2, 1}, "Generating integer from weights out of range!"},
        {{kMaxInt, 1}, "Generating integer from weights out of range!"},
    };
    for (const TRefused& C : Refused) {
        try {
            RandomWeightedIndex(C.Weights);
            ADD_FAILURE() << C.Message;
        } catch (const std::invalid_argument& E) {
            EXPECT_STREQ(E.what(), C.Message);
        }
    }
}

TEST(SFunctions, BoolToTextIsLowerCase) {
    EXPECT_EQ(BoolToText(true), "true");
    EXPECT_EQ(BoolToText(false), "false");
}

TEST(SFunctions, WideToEntitiesKeepsWithinMaxLen) {
    struct TCase {
        std::u16string Text;
        int32_t MaxLen;
        const char* Result;
    };
    // MaxLen counts output characters, and an entity is written whole or not at all. A Cyrillic
    // letter takes 7 here, so two fit in 20 and a third would need 21. A character beyond 16 bits
    // becomes two entities, one for each surrogate.
    const TCase Cases[] = {
        {u"Hello", 3, "Hel"},
        {u"Hello", 0, ""},
        {u"Hello", -5, ""},
        {u"\u0410\u0411\u0412\u0413\u0414\u0415", 20, "&#1040;&#1041;"},
        {u"a\u00E9", 7, "a&#233;"},
        {u"a\u4E2D", 8, "a"},
        {u"a\u4E2D", 9, "a&#20013;"},
        {u"\u0416ab", 3, ""}, // stops at the first character that does not fit
        {u"\U0001F600", 100, "&#55357;&#56832;"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Result);
        EXPECT_EQ(WideToEntities(C.Text, C.MaxLen), C.Result);
    }
}

TEST(SFunctions, EntitiesToWideReadsCodesAndCopiesTheRest) {
    struct TCase {
        const char* Text;
        std::u16string Result;
    };
    // A code of up to seven digits closed by a semicolon comes first; failing that, four digits
    // and one swallowed character are taken. So &#12345678; reads 1234, which is U+04D2, swallows
    // the 5 and keeps the rest. A closed code past U+10FFFF, such as 9999999, is copied unchanged.
    // Byte 0x80 gives the euro sign, as in Windows-1252.
    const TCase Cases[] = {
        {"&#1046;", u"\u0416"},
        {"&#1046;&#1047;x", u"\u0416\u0417x"},
        {"&#1046x", u"\u0416"}, // four digits and any seventh character
        {"&#123;abc", u"{abc"},
        {"&#12345;", u"\u3039"},
        {"&#128512;", u"\U0001F600"},
        {"&#55357;&#56832;", u"\U0001F600"},
        {"&#9999999;", u"&#9999999;"},
        {"a&#x;b", u"a&#x;b"},
        {"&#", u"&#"},
        {"&#12", u"&#12"},
        {"&#;&#65;", u"&#;A"},
        {"&&#65;", u"&A"},
        {"&#12345678;", u"\u04D2678;"},
        {"\x80\xE9", u"\u20AC\u00E9"},
        // Code 0 is dropped, never a NUL character that would cut the name.
        {"&#0;", u""},
        {"&#0000;", u""},
        {"a&#0;b", u"ab"},
        {"a&#0000xb", u"ab"},
        {"&#0000000;", u""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(EntitiesToWide(C.Text), C.Result);
    }
    // The limit of 1000 cuts nothing, so the two directions must undo each other, surrogate pair
    // included.
    const std::u16string Name = u"Zo\u00EB \u0416\u4E2D\U0001F600!";
    EXPECT_EQ(EntitiesToWide(WideToEntities(Name, 1000)), Name);
}

} // namespace

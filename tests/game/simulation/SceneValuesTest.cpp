/*
 * Pins down how the scene value readers turn text into typed values and which text they refuse
 * with ESceneValueError. Single values and fixed-size groups reject empty text, while the list
 * readers return an empty list for it. Each case is independent, with no shared state or order
 * between the tests.
 */
#include "game/simulation/SceneValues.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneValues, IntegersAreDecimalAndNothingElse) {
    struct TCase {
        const char* Text;
        bool Reads;
        // Compared only when Reads is true; the zeros in the refused rows are fillers.
        int32_t Value;
    };
    // Both ends of int32_t must read, and 2147483648, one past the top, must throw instead of
    // wrapping. Blanks may surround a number but not split it.
    const TCase Cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+3", true, 3},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1,5", false, 0},
        {"$1F", false, 0},
        {"12abc", false, 0},
        {"1 2", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        if (C.Reads) {
            EXPECT_EQ(ReadInteger(C.Text), C.Value);
        } else {
            EXPECT_THROW(ReadInteger(C.Text), ESceneValueError);
        }
    }
}

TEST(SceneValues, BooleansTakeAnyCaseOrANumber) {
    const std::pair<const char*, bool> Reads[] = {{"True", true},   {"TRUE", true},   {"true", true},
                                                  {"False", false}, {"fAlSe", false}, {"0", false},
                                                  {"1", true},      {"-5", true},     {" true ", true}};
    for (const auto& [Text, Value] : Reads) {
        SCOPED_TRACE(Text);
        EXPECT_EQ(ReadBoolean(Text), Value);
    }
    // A word must match whole: neither the prefix "T" nor the near miss "truth" counts as true.
    for (const char* Text : {"yes", "", "T", "truth"}) {
        SCOPED_TRACE(Text);
        EXPECT_THROW(ReadBoolean(Text), ESceneValueError);
    }
}

TEST(SceneValues, PointsListsRectanglesAndNames) {
    EXPECT_EQ(ReadPoint("3,-4"), (TPoint{3, -4}));
    EXPECT_EQ(ReadPoint(" 3 , 4 "), (TPoint{3, 4}));
    for (const char* Bad : {"3", "3,4,5", "a,b", ""}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(ReadPoint(Bad), ESceneValueError);
    }

    EXPECT_EQ(ReadPointList("(645,75) (795,75)"), (TPoints{{645, 75}, {795, 75}}));
    // Blanks between pairs are optional, and line breaks and tabs count as blanks.
    EXPECT_EQ(ReadPointList("(1,2)(3,4)\r\n\t(5,6)"), (TPoints{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_TRUE(ReadPointList("").empty());
    EXPECT_TRUE(ReadPointList("  ").empty());
    // One broken pair fails the whole list; the good (1,2) before it is not returned.
    EXPECT_THROW(ReadPointList("(1,2) (3,"), ESceneValueError);
    EXPECT_THROW(ReadPointList("(1,x)"), ESceneValueError);

    EXPECT_EQ(ReadIntegerList("1 2 3 4 5 6 7"), (TIntegers{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ReadIntegerList("  50\t30  "), (TIntegers{50, 30}));
    EXPECT_TRUE(ReadIntegerList("").empty());
    EXPECT_THROW(ReadIntegerList("1 two 3"), ESceneValueError);

    EXPECT_EQ(ReadRect("1,2,3,4"), (TRect{1, 2, 3, 4}));
    EXPECT_THROW(ReadRect("1,2,3"), ESceneValueError);

    EXPECT_EQ(ReadNameList("Girl;Men;"), (std::vector<std::string>{"Girl", "Men"}));
    EXPECT_EQ(ReadNameList("Girl;Men"), (std::vector<std::string>{"Girl", "Men"}));
    // A semicolon ends a name, so two in a row keep an empty name in the middle, while a final one
    // adds nothing.
    EXPECT_EQ(ReadNameList("Girl;;Men;"), (std::vector<std::string>{"Girl", "", "Men"}));
    EXPECT_TRUE(ReadNameList("").empty());
}

} // namespace

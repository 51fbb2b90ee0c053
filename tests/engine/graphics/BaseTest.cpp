/*
 * Checks the base object's naming and copying, the collection that owns such objects, and the
 * helpers that split text and turn it into vectors and numbers. The collection's copy test rests
 * on TRefusing, whose Assign can fail on demand, to reach the path where a deep copy breaks off.
 * The conversion tests keep two error types apart: a wrong number of components, and a component
 * that is not a usable number.
 */
#include "engine/graphics/Base.h"
#include "engine/graphics/ZorFXBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A collection item whose copy can be made to fail.
class TRefusing : public TZorBaseObject {
public:
    TRefusing() { SetDefaultName(); }
    const char* ClassName() const override { return "TRefusing"; }
    // Lets a copying collection create an item of the source item's own class, which the
    // dynamic_cast in the copy test checks.
    std::unique_ptr<TZorBaseObject> NewInstance() const override { return std::make_unique<TRefusing>(); }
    bool Assign(const TZorBaseObject* Source) override {
        // The base runs first and returns false for a null source, so the cast and the flag are
        // reached only with a real object. The flag is read from the source, not from the copy
        // being filled.
        return TZorBaseObject::Assign(Source) && !static_cast<const TRefusing*>(Source)->Refuse;
    }
    bool Refuse = false;
};

TEST(BaseObject, DefaultNamesFollowTheClassAndNamesAreCut) {
    EXPECT_EQ(TZorMorph().Name, "ZorMorph_Default");
    EXPECT_EQ(TZorStaticCollection().Name, "ZorStaticCollection_Default");
    EXPECT_EQ(TZorPiecewiseFunc().Name, "ZorPiecewiseFunc_Default");
    TZorBaseObject O;
    O.SetName(std::string(40, 'a') + "b");
    EXPECT_EQ(O.Name, std::string(32, 'a'));
    EXPECT_FALSE(O.Assign(nullptr));
}

TEST(StaticCollection, FindsByNameWithoutCaseAndSkipsEmptySlots) {
    TZorStaticCollection C;
    C.Add(nullptr);
    auto Item = std::make_unique<TZorBaseObject>();
    Item->SetName("abc");
    C.Add(std::move(Item));
    // The empty slot keeps index 0, so the item is found at 1.
    EXPECT_EQ(C.IndexOfName("ABC"), 1);
    EXPECT_EQ(C.IndexOfName("abd"), -1);
    EXPECT_EQ(C.GetItem(-1), nullptr);
    EXPECT_EQ(C.GetItem(2), nullptr);
    int Seen = 0;
    C.ForEach([](std::unique_ptr<TZorBaseObject>&, void* Data) { return ++*static_cast<int*>(Data) < 10; },
              &Seen);
    EXPECT_EQ(Seen, 1);
}

TEST(StaticCollection, AssignCopiesDeeplyKeepsEmptySlotsAndEndsEmptyOnFailure) {
    TZorStaticCollection Source;
    Source.SetName("Src");
    Source.Add(std::make_unique<TRefusing>());
    Source.Add(nullptr);
    Source.GetItem(0)->SetName("first");

    TZorStaticCollection Copy;
    ASSERT_TRUE(Copy.Assign(&Source));
    ASSERT_EQ(Copy.Count(), 2);
    EXPECT_EQ(Copy.GetItem(1), nullptr);
    ASSERT_NE(Copy.GetItem(0), Source.GetItem(0));
    EXPECT_NE(dynamic_cast<TRefusing*>(Copy.GetItem(0)), nullptr);
    Copy.GetItem(0)->SetName("changed");
    EXPECT_EQ(Source.GetItem(0)->Name, "first");

    static_cast<TRefusing*>(Source.GetItem(0))->Refuse = true;
    // Copy still holds two items from the first Assign; a failed one must leave neither those nor
    // a half-made copy.
    EXPECT_FALSE(Copy.Assign(&Source));
    EXPECT_EQ(Copy.Count(), 0);
    TZorBaseObject Plain;
    EXPECT_FALSE(Copy.Assign(&Plain));
}

struct TSplitCase {
    const char* Text;
    bool Bracketed;
    std::vector<std::string> Pieces;
};

TEST(SplitText, KeepsEmptyPiecesAndReadsInsideBrackets) {
    // A separator at the end yields a last empty piece, while empty text yields none. With
    // brackets, blanks are trimmed next to the brackets but kept after a comma, and only the outer
    // pair is removed.
    const TSplitCase Cases[] = {
        {"a,,b,", false, {"a", "", "b", ""}}, {",a", false, {"", "a"}}, {"", false, {}},
        {"( 1, 2 )", true, {"1", " 2"}},      {"()", true, {}},         {"1,2", true, {"1", "2"}},
        {"(x(y)z)", true, {"x(y)z"}},
    };
    for (const TSplitCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(SplitText(C.Text, ",", C.Bracketed), C.Pieces);
    }
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
}

struct TVectCase {
    const char* Text;
    TZorVector Expected;
};

TEST(StrToVect, ReadsOneToThreeNumbers) {
    const TVectCase Cases[] = {
        {"(12.5, -3)", {12.5f, -3, 0}},
        {"(7)", {7, 0, 0}},
        {"1,2", {1, 2, 0}},
        {"  ( 1 , 2 , 3 ) ", {1, 2, 3}},
        {"(+4e1,.5,-0)", {40, 0.5f, 0}},
    };
    for (const TVectCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(StrToVect(C.Text), C.Expected);
    }
}

TEST(StrToVect, RefusesWrongCountsAndBadNumbers) {
    for (const char* Text : {"()", "(1,2,3,4)", ""}) {
        SCOPED_TRACE(Text);
        try {
            StrToVect(Text);
            // FAIL returns from the test, so a text accepted by mistake also ends the loop.
            FAIL();
        } catch (const EZorEffectError& E) {
            EXPECT_EQ(E.what(),
                      "[StrToVect]: \"" + std::string(Text) + "\" string-to-vector convertation failed");
        }
    }
    for (const char* Text : {"(1,x)", "(1,,2)", "(1e999)", "(nan)", "(1,2e)"}) {
        SCOPED_TRACE(Text);
        EXPECT_THROW(StrToVect(Text), EZorConvertError);
    }
}

TEST(Conversions, RoundHalvesToEvenAndSaturate) {
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2; values outside 32 bits stop at
    // its limits.
    const std::pair<double, int32_t> Cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},           {-0.5, 0},
        {-1.5, -2}, {2.4999, 2}, {1e12, 2147483647}, {-1e12, INT32_MIN},
    };
    for (const auto& [Value, Expected] : Cases) {
        SCOPED_TRACE(Value);
        EXPECT_EQ(ZorRound(Value), Expected);
    }
    EXPECT_EQ(ZorRound(std::nan("")), 0);
    EXPECT_EQ(ZorSecondsToMs("2.5"), 2500);
    EXPECT_EQ(ZorStrToInt(" -12 "), -12);
    // The $ prefix marks hexadecimal: 1 x 16 + 0 = 16.
    EXPECT_EQ(ZorStrToInt("$10"), 16);
    EXPECT_THROW(ZorStrToInt("1.5"), EZorConvertError);
    EXPECT_THROW(ZorStrToInt("99999999999"), EZorConvertError);
    EXPECT_THROW(ZorStrToInt(""), EZorConvertError);
}

} // namespace

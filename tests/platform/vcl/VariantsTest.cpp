/*
 * Checks how a variant converts its value to text, integer, boolean, wide text and float, and when
 * it refuses. A table gives each value its expected results, with an empty optional where the
 * conversion must throw. The second test covers type tags, wide text, floats and equality.
 */
#include "platform/vcl/Variants.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct TConvertCase {
    const char* Label;
    TVariant Value;
    const char* Text;
    std::optional<int64_t> Integer; // nothing when the conversion fails
    std::optional<bool> Boolean;
};

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. True becomes -1 as an
// integer. Text must be a whole number to convert to an integer, yet "1.5" still counts as true
// because it is a nonzero number.
const TConvertCase ConvertCases[] = {
    {"empty", TVariant(), "", 0, false},
    {"integer", TVariant(-42), "-42", -42, true},
    {"cardinal", TVariant(4294967295u), "4294967295", 4294967295LL, true},
    {"float", TVariant(2.5), "2.5", 2, true},
    {"float rounds half to even", TVariant(3.5), "3.5", 4, true},
    {"small float", TVariant(0.1), "0.1", 0, true},
    {"true", TVariant(true), "True", -1, true},
    {"false", TVariant(false), "False", 0, false},
    {"number text", TVariant("123"), "123", 123, true},
    {"text true", TVariant("tRuE"), "tRuE", std::nullopt, true},
    {"plain text", TVariant("abc"), "abc", std::nullopt, std::nullopt},
    {"fraction text", TVariant("1.5"), "1.5", std::nullopt, true},
    {"wide text", TVariant(std::u16string(u"\u20AC7")),
     "\x80"
     "7",
     std::nullopt, std::nullopt},
    {"wide number", TVariant(std::u16string(u"-8")), "-8", -8, true},
};

TEST(Variant, ConvertsBetweenTypes) {
    for (const TConvertCase& Case : ConvertCases) {
        SCOPED_TRACE(Case.Label);
        EXPECT_EQ(Case.Value.AsString(), Case.Text);
        if (Case.Integer)
            EXPECT_EQ(Case.Value.AsInteger(), *Case.Integer);
        else
            EXPECT_THROW(Case.Value.AsInteger(), EVariantError);
        if (Case.Boolean)
            EXPECT_EQ(Case.Value.AsBoolean(), *Case.Boolean);
        else
            EXPECT_THROW(Case.Value.AsBoolean(), EVariantError);
    }
}

TEST(Variant, TypesWideTextAndFloats) {
    EXPECT_TRUE(TVariant().IsEmpty());
    EXPECT_EQ(TVariant("x").Type(), TVariant::TType::String);
    EXPECT_EQ(TVariant(7).Type(), TVariant::TType::Integer);
    EXPECT_EQ(TVariant(true).Type(), TVariant::TType::Boolean);
    EXPECT_EQ(TVariant("caf\xE9").AsWideString(), u"caf\u00E9");
    EXPECT_EQ(TVariant(12).AsWideString(), u"12");
    EXPECT_DOUBLE_EQ(TVariant("1.25e2").AsFloat(), 125.0);
    EXPECT_DOUBLE_EQ(TVariant(-3).AsFloat(), -3.0);
    // Only a point is accepted as the decimal separator.
    EXPECT_THROW(TVariant("1,5").AsFloat(), EVariantError);
    // Far beyond the 64-bit range, so it throws instead of giving a meaningless number.
    EXPECT_THROW(TVariant(1e300).AsInteger(), EVariantError);
    // Equality includes the type: a number never equals its own text, but both integer widths
    // compare as the same type.
    EXPECT_NE(TVariant(1), TVariant("1"));
    EXPECT_EQ(TVariant(1), TVariant(int64_t{1}));
}

} // namespace

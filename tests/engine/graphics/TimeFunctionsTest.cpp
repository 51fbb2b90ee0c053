/*
 * These tests cover the functions of time that move effects, and the vector helpers beside them. A
 * function is filled from expression text by ParseExpression, from parameters by name or index, or
 * from an XML element by CreateMorphFuncByTag; GetValue then turns a time in milliseconds into a
 * vector. Problems are reported by exceptions: EZorEffectError, mostly compared by its exact
 * message, and EZorConvertError for text that cannot be converted. AddFuncToLib hands finished
 * functions to a library that holds one function per name.
 */
#include "EffectTestSupport.h"
#include "engine/graphics/ZorFXBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct TExpressionCase {
    const char* Text;
    TZorPeriodicAxis Axis;
};

void ExpectAxis(const TZorPeriodicAxis& A, const TZorPeriodicAxis& E) {
    EXPECT_EQ(A.HasFactor, E.HasFactor);
    EXPECT_EQ(A.HasInner, E.HasInner);
    // Both arrays list the fields in the same order, so the number in a failure message can be
    // looked up here: field 4 is B2, field 8 is C.
    const float Got[9] = {A.G1, A.A1, A.B1, A.A2, A.B2, A.G3, A.A3, A.B3, A.C};
    const float Want[9] = {E.G1, E.A1, E.B1, E.A2, E.B2, E.G3, E.A3, E.B3, E.C};
    for (int I = 0; I < 9; ++I) {
        EXPECT_NEAR(Got[I], Want[I], 1e-6f) << "field " << I;
    }
}

// An axis stands for G1 * sin(A1*t + B1 + G3*sin(A3*t + B3)) * sin(A2*t + B2) + C, where HasInner
// switches the G3 part on and HasFactor the second sine. A cosine is stored as a sine with Pi / 2
// added to its phase, so "-cos(t)" becomes G1 = -1, A1 = 1, B1 = Pi / 2.
TEST(PeriodicExpression, ReadsTheFormsAsWritten) {
    // Fields: HasFactor, HasInner, G1, A1, B1, A2, B2, G3, A3, B3, C.
    const TExpressionCase Cases[] = {
        {"2*sin(3*t+1)+5", {false, false, 2, 3, 1, 0, 0, 0, 0, 0, 5}},
        {"-cos(t)", {false, false, -1, 1, Pi / 2, 0, 0, 0, 0, 0, 0}},
        {"sin(0.5*sin(2*t)+t)*cos(3*t)", {true, true, 1, 1, 0, 3, Pi / 2, 0.5f, 2, 0, 0}},
        {"7", {false, false, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
        {"sin(3)", {false, false, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"", {}},
        {" 3 * SIN( t * 2 - 1 )\r\n\t+ 0.5", {false, false, 3, 2, -1, 0, 0, 0, 0, 0, 0.5f}},
        {"sin(1-t)", {false, false, 1, -1, 1, 0, 0, 0, 0, 0, 0}},
        {"+sin(t*4)", {false, false, 1, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"cos(2*t)*sin(t)", {true, false, 1, 2, Pi / 2, 1, 0, 0, 0, 0, 0}},
        // A rest of "+1" alone has no "t" on its left, so the 1 is the factor.
        {"sin(cos(t)+1)", {false, true, 1, 1, 0, 0, 0, 1, 1, Pi / 2, 0}},
        // A sign with no "t" on either side still makes the right side the factor.
        {"sin(1+2)", {false, false, 1, 2, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const TExpressionCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TZorPeriodicAxis Axis;
        // The stale 99 proves that parsing resets the axis first: an empty expression must leave C
        // at 0, not at its earlier value.
        Axis.C = 99;
        TZorPeriodicFunc::ParseExpression(C.Text, Axis);
        ExpectAxis(Axis, C.Axis);
    }
}

TEST(PeriodicExpression, RaisesItsMessages) {
    // The last message quotes "*cos(t" and not the whole text, because the first sine has been
    // consumed by then and only the rest is being read.
    const std::pair<const char*, const char*> Cases[] = {
        {"sin(t", "Mismatching brackets in expression \"sin(t\""},
        {"sin", "Open bracket not found in expression \"sin\""},
        {"sin(t+2*t)", "Invalid sine argument \"t+2*t\""},
        {"sin(t)*cos(t", "Mismatching brackets in expression \"*cos(t\""},
    };
    for (const auto& [Text, Message] : Cases) {
        SCOPED_TRACE(Text);
        TZorPeriodicAxis Axis;
        try {
            TZorPeriodicFunc::ParseExpression(Text, Axis);
            // FAIL returns from the test, so the first text that raises nothing also ends the
            // loop.
            FAIL();
        } catch (const EZorEffectError& E) {
            EXPECT_STREQ(E.what(), Message);
        }
    }
    // The brackets in these texts are balanced, so they get past the bracket checks and raise the
    // other exception type when a leftover piece is not a number.
    for (const char* Text : {"x", "sin(t)*3", "2*3*sin(t)", "sin(2*3)"}) {
        SCOPED_TRACE(Text);
        TZorPeriodicAxis Axis;
        EXPECT_THROW(TZorPeriodicFunc::ParseExpression(Text, Axis), EZorConvertError);
    }
}

TEST(TimeFunctions, EvaluateAtTimesInMilliseconds) {
    TZorPeriodicFunc Periodic;
    Periodic.Dim = 3;
    // Before anything is parsed, the X and Y axes already give sin(t), with t in seconds: 1000 ms
    // gives sin(1). Z gives 0 even with Dim at 3.
    EXPECT_NEAR(Periodic.GetValue(1000).X, std::sin(1.0f), 1e-6f);
    EXPECT_NEAR(Periodic.GetValue(1000).Y, std::sin(1.0f), 1e-6f);
    EXPECT_EQ(Periodic.GetValue(1000).Z, 0.0f);

    TZorPeriodicFunc::ParseExpression("2*sin(3*t+1)+5", Periodic.Axes[0]);
    TZorPeriodicFunc::ParseExpression("sin(0.5*sin(2*t)+t)*cos(3*t)", Periodic.Axes[1]);
    // The formulas below take seconds, so 0.25 here matches the 250 ms passed to GetValue.
    const double T = 0.25;
    EXPECT_NEAR(Periodic.GetValue(0).X, 2 * std::sin(1.0) + 5, 1e-5);
    EXPECT_NEAR(Periodic.GetValue(250).Y, std::sin(0.5 * std::sin(2 * T) + T) * std::cos(3 * T), 1e-5);

    TZorParabolicFunc Parabolic;
    Parabolic.StartPosition = {1, 0, 9};
    Parabolic.StartVelocity = {2, 0, 9};
    Parabolic.Acceleration = {0.5f, 0, 9};
    // The acceleration is multiplied by the full square of the time, without a half: 1 + 2 * 2 +
    // 0.5 * 4 = 7 at two seconds. The 9s in Z do not reach the result, as Z lies beyond the
    // default Dim.
    EXPECT_EQ(Parabolic.GetValue(2000), (TZorVector{7, 0, 0}));

    TZorConstantFunc Constant;
    Constant.Dim = 1;
    Constant.Value = {1, 2, 3};
    // A constant function returns its whole stored value whatever the time, and even with Dim at 1
    // it does not blank Y and Z.
    EXPECT_EQ(Constant.GetValue(12345), (TZorVector{1, 2, 3}));
}

TEST(TimeFunctions, SetParametersByNameAndIndex) {
    TZorConstantFunc Constant;
    Constant.SetParamByName("Weight", std::vector<float>{0.5f});
    EXPECT_EQ(Constant.Weight, 0.5f);
    Constant.SetParam(1, std::vector<float>{4});
    EXPECT_EQ(Constant.Value, (TZorVector{4, 0, 0})); // fewer values than components
    Constant.SetParam(1, std::vector<float>{5, 6, 7});
    EXPECT_EQ(Constant.Value, (TZorVector{5, 6, 0})); // no more than Dim components

    TZorPeriodicFunc Periodic;
    // Parameter names are matched without regard to case: "b3" finds B3, and "c" below finds C.
    EXPECT_EQ(Periodic.GetParamIdx("b3"), 8);
    // A periodic parameter takes one value per axis, so 3 goes to the first axis and 4 to the
    // second.
    Periodic.SetParamByName("c", std::vector<float>{3, 4});
    EXPECT_EQ(Periodic.Axes[0].C, 3);
    EXPECT_EQ(Periodic.Axes[1].C, 4);

    TZorParabolicFunc Parabolic;
    Parabolic.SetName("P");
    EXPECT_EQ(Parabolic.GetParamIdx("Acceleration"), 3);
    try {
        // The constant function above accepts a weight, but a parabolic one has no such parameter.
        // The message repeats the name as the caller spelled it.
        Parabolic.SetParamByName("weight", std::vector<float>{1});
        FAIL();
    } catch (const EZorEffectError& E) {
        EXPECT_STREQ(E.what(),
                     "[TZorMorphFunc.GetParamIdx]: Invalid TZorParabolicFunc function \"P\" parameter "
                     "\"weight\"");
    }
    // Acceleration, at index 3, is the last parameter, so 4 and -1 are the nearest indexes outside
    // the range.
    for (int32_t Index : {4, -1}) {
        try {
            Parabolic.SetParam(Index, std::vector<float>{1});
            FAIL();
        } catch (const EZorEffectError& E) {
            EXPECT_EQ(E.what(),
                      "[TZorMorpFunc.SetParam]: Invalid TZorParabolicFunc function \"P\" parameter index " +
                          std::to_string(Index));
        }
    }
    EXPECT_THROW(Parabolic.SetParam(0, std::vector<float>{}), EZorEffectError);
}

TEST(TimeFunctions, AssignCopiesEveryKind) {
    TZorPeriodicFunc Periodic;
    Periodic.SetName("Wave");
    Periodic.Dim = 1;
    Periodic.Weight = 3;
    Periodic.Cloned = false;
    TZorPeriodicFunc::ParseExpression("2*sin(t)*cos(t)", Periodic.Axes[0]);
    TZorPeriodicFunc Copy;
    ASSERT_TRUE(Copy.Assign(&Periodic));
    EXPECT_EQ(Copy.Name, "Wave");
    EXPECT_EQ(Copy.Dim, 1);
    EXPECT_EQ(Copy.Weight, 3);
    EXPECT_FALSE(Copy.Cloned);
    EXPECT_EQ(Copy.GetValue(700).X, Periodic.GetValue(700).X);
    TZorConstantFunc Other;
    // A source of another kind is refused by the return value, not by an exception, so callers
    // have to check it.
    EXPECT_FALSE(Other.Assign(&Periodic));
}

TEST(FunctionReader, ReadsEachKindFromItsElement) {
    auto Document =
        ParseXml("<Functions>\r\n"
                 "<Function Name=\"C\" Dim=\"2\" Type=\"constant\"><Value>(3,4)</Value></Function>\r\n"
                 "<Function Name=\"W\" Dim=\"1\" Type=\"periodic\"><XParam>2*sin(t)</XParam>"
                 "</Function>\r\n"
                 "<Function Name=\"B\" Dim=\"2\" Type=\"parabolic\"><StartVelocity>(1,2)"
                 "</StartVelocity></Function>\r\n"
                 "<Function Name=\"P\" Dim=\"2\" Type=\"piecewise\"><Script>Path (0,0)--(10,0);"
                 "</Script></Function>\r\n"
                 "<Function Dim=\"3\" Type=\"constant\"/>\r\n"
                 "</Functions>\r\n");
    const TZorXMLTag* List = Document->FindTag("Functions");
    ASSERT_NE(List, nullptr);
    // The line breaks between the elements do not count as tags, so the indexes below follow the
    // order of the Function elements.
    ASSERT_EQ(List->Tags.size(), 5u);
    auto C = CreateMorphFuncByTag(List->Tags[0].get());
    EXPECT_EQ(C->GetValue(0), (TZorVector{3, 4, 0}));
    auto W = CreateMorphFuncByTag(List->Tags[1].get());
    EXPECT_NEAR(W->GetValue(500).X, 2 * std::sin(0.5f), 1e-6f);
    EXPECT_EQ(W->Dim, 1);
    auto B = CreateMorphFuncByTag(List->Tags[2].get());
    // Only the velocity is given, and what the element leaves out counts as zero: (1, 2) over two
    // seconds gives (2, 4).
    EXPECT_EQ(B->GetValue(2000), (TZorVector{2, 4, 0}));
    auto P = CreateMorphFuncByTag(List->Tags[3].get());
    // The path is 10 long and is half done after 500 ms, so without further settings it is run
    // through in one second.
    EXPECT_EQ(P->GetValue(500), (TZorVector{5, 0, 0}));
    auto Unnamed = CreateMorphFuncByTag(List->Tags[4].get());
    EXPECT_EQ(Unnamed->Name, "");
    EXPECT_EQ(Unnamed->Dim, 3);
    // No tag, or a tag other than Function, gives a null result. Only a Function element with
    // wrong attributes throws.
    EXPECT_EQ(CreateMorphFuncByTag(nullptr), nullptr);
    EXPECT_EQ(CreateMorphFuncByTag(List), nullptr);
}

TEST(FunctionReader, RefusesMissingOrWrongAttributes) {
    // Dim has to be 1, 2 or 3, and both 0 and 4 are refused. Type is compared with its case, so
    // "Constant" is not "constant".
    const std::pair<const char*, const char*> Cases[] = {
        {"<Function Type=\"constant\"/>", "[CreateMorphFuncByTag]: <Function> tag has no \"Dim\" attribute"},
        {"<Function Dim=\"2\"/>", "[CreateMorphFuncByTag]: <Function> tag has no \"Type\" attribute"},
        {"<Function Dim=\"2\" Type=\"Constant\"/>",
         "[CreateMorphFuncByTag]: Invalid <Function> tag \"Type\" attribute value"},
        {"<Function Dim=\"4\" Type=\"constant\"/>",
         "[CreateMorphFuncByTag]: Invalid <Function> tag \"Dim\" attribute value"},
        {"<Function Dim=\"0\" Type=\"periodic\"/>",
         "[CreateMorphFuncByTag]: Invalid <Function> tag \"Dim\" attribute value"},
    };
    for (const auto& [Text, Message] : Cases) {
        SCOPED_TRACE(Text);
        auto Document = ParseXml(Text);
        try {
            CreateMorphFuncByTag(Document->FindTag("Function"));
            FAIL();
        } catch (const EZorEffectError& E) {
            EXPECT_STREQ(E.what(), Message);
        }
    }
    auto Bad = ParseXml("<Function Dim=\"two\" Type=\"constant\"/>");
    EXPECT_THROW(CreateMorphFuncByTag(Bad->FindTag("Function")), EZorConvertError);
}

TEST(FunctionLibrary, KeepsTheFirstOfANameAndClearsCloned) {
    TZorMorphFuncLib Library;
    auto First = CreateMorphFunc(TZorFuncKind::Constant, "Same", 2);
    // The raw pointer is taken before the move because First is empty afterwards. It stays usable
    // as long as the library holds the function.
    TZorMorphFunc* Kept = First.get();
    EXPECT_TRUE(Kept->Cloned);
    EXPECT_EQ(AddFuncToLib(&Library, std::move(First)), 0);
    EXPECT_FALSE(Kept->Cloned);
    // "SAME" counts as the name already present, so the call returns the index of the first
    // function, 0, and the new one is not added.
    EXPECT_EQ(AddFuncToLib(&Library, CreateMorphFunc(TZorFuncKind::Periodic, "SAME", 1)), 0);
    EXPECT_EQ(Library.Count(), 1);
    EXPECT_EQ(Library.GetItem(0), Kept);
    try {
        AddFuncToLib(&Library, nullptr);
        FAIL();
    } catch (const EZorEffectError& E) {
        EXPECT_STREQ(E.what(), "[AddFuncToLib]: Function reference is invalid");
    }
    try {
        AddFuncToLib(nullptr, CreateMorphFunc(TZorFuncKind::Constant, "X", 1));
        FAIL();
    } catch (const EZorEffectError& E) {
        EXPECT_STREQ(E.what(), "[AddFuncToLib]: Library reference is invalid");
    }
}

TEST(VectorFunctions, RotateProjectAndMeasure) {
    const TZorVector R3 = RotateVect({1, 0, 0}, {0, 0, 1}, 3, Pi / 2);
    EXPECT_NEAR(R3.X, 0, 1e-6f);
    EXPECT_NEAR(R3.Y, 1, 1e-6f);
    EXPECT_NEAR(R3.Z, 0, 1e-6f);
    // In two dimensions no axis is needed, and the turn goes the other way: Pi / 2 takes (1, 0) to
    // (0, -1), whereas the rotation about Z above gave (0, 1).
    const TZorVector R2 = RotateVect({1, 0, 0}, {}, 2, Pi / 2);
    EXPECT_NEAR(R2.X, 0, 1e-6f);
    EXPECT_NEAR(R2.Y, -1, 1e-6f);
    float X = 0, Y = 0;
    ProjectPoint({0, 0, 0}, 400, 300, 720, X, Y);
    EXPECT_EQ(X, 400);
    EXPECT_EQ(Y, 300);
    // At a depth equal to the viewing distance the scale is 720 / (720 + 720) = 1/2, so 100
    // becomes 50. X is added to the centre and Y subtracted from it, since screen rows grow
    // downwards: 450 and 250.
    ProjectPoint({100, 100, 720}, 400, 300, 720, X, Y);
    EXPECT_EQ(X, 450);
    EXPECT_EQ(Y, 250);
    // A vector this short is returned as zero instead of being blown up to length one.
    EXPECT_EQ(VectNormalize({1e-7f, 0, 0}, 3), TZorVector{});
    // 'Q' names no axis, so the angle has no effect and only the shift by (10, 20, 30) remains.
    EXPECT_EQ(TransformPoint({1, 2, 3}, AxisMatrix('Q', 1, 10, 20, 30)), (TZorVector{11, 22, 33}));
    // A straight curve measures its chord; a quarter circle close to pi/2.
    EXPECT_NEAR(BezierLength({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, 2, 1e-6f), 3, 1e-5f);
    // With control points at this distance a cubic curve comes very close to a quarter circle but
    // is not one, hence the wider tolerance of 1e-3.
    const float K = 0.5523f;
    EXPECT_NEAR(BezierLength({{{1, 0}, {1, K}, {K, 1}, {0, 1}}}, 2, 1e-6f), Pi / 2, 1e-3f);
    // Arguments that are huge or infinite give 0, where the standard cosine of infinity would be
    // NaN.
    EXPECT_EQ(ZorSin(1e300), 0);
    EXPECT_EQ(ZorCos(INFINITY), 0);
}

} // namespace

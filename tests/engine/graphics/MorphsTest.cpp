/*
 * These tests build effect functions and morphs from small XML texts and check the values the
 * morphs yield. TLibraries holds both libraries: its constructor fills the functions, Read then
 * adds morphs that find their functions and earlier morphs by name, and a test usually calls Init
 * before asking for a value at a time in milliseconds. A morph weights its functions, then scales,
 * turns and moves the result, and another morph may supply one of those properties. The reader
 * tests at the end check the exact error messages and what happens to a repeated name.
 */
#include "EffectTestSupport.h"
#include "engine/graphics/ZorFXBase.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// The libraries of one effect, filled from "Functions" and "Morphs" text.
struct TLibraries {
    // Morphs can point straight at functions held here, so this member is declared first: members
    // are destroyed in reverse order, and the morphs go before the functions they refer to.
    TZorMorphFuncLib Functions;
    TZorMorphLib Morphs;

    explicit TLibraries(const std::string& FunctionsXml) {
        // The added root element lets a test pass several sibling tags as one text.
        auto Document = ParseXml("<Functions>" + FunctionsXml + "</Functions>");
        for (const auto& Tag : Document->FindTag("Functions")->Tags) {
            AddFuncToLib(&Functions, CreateMorphFuncByTag(Tag.get()));
        }
    }
    // Reads the morphs in order, each entering the library as it is read.
    void Read(const std::string& MorphsXml) {
        // May be called after the constructor only, since the morph tags look up their functions
        // by name in the library it filled.
        auto Document = ParseXml("<Morphs>" + MorphsXml + "</Morphs>");
        for (const auto& Tag : Document->FindTag("Morphs")->Tags) {
            // The morph library is also handed to the reader, which looks up child morphs in it. A
            // child must therefore stand before its user in the text, as Mover stands before M in
            // ChildMorphsDriveProperties.
            AddMorphToLib(&Morphs, CreateMorphByTag(Tag.get(), &Functions, &Morphs));
        }
    }
    TZorMorph* Morph(const char* Name) const { return Morphs.GetItem(Morphs.IndexOfName(Name)); }
};

// A constant gives the same (3,4) at every time, so whatever differs from (3,4) in a result comes
// from the morph's weight, scale, rotation or position.
const char* const Constant34 =
    "<Function Name=\"F\" Dim=\"2\" Type=\"constant\"><Value>(3,4)</Value></Function>";

// The default tolerance leaves room for float rounding and for angles written in the XML with a
// few decimals, such as 1.5707963 for a quarter turn.
void ExpectNear(const TZorVector& A, const TZorVector& B, float Tolerance = 1e-4f) {
    EXPECT_NEAR(A.X, B.X, Tolerance);
    EXPECT_NEAR(A.Y, B.Y, Tolerance);
    EXPECT_NEAR(A.Z, B.Z, Tolerance);
}

// GetValue2D fills X and Y alone. Z keeps its default, which ExpectNear then compares with the 0
// written in the expected vectors.
TZorVector Value2D(TZorMorph* M, uint32_t Time) {
    TZorVector V;
    M->GetValue2D(Time, V.X, V.Y);
    return V;
}

// One morph named M, read against a library holding just Constant34, and the value it must give.
struct TMorphCase {
    const char* Name;
    const char* Xml;
    TZorVector Value;
};

// The first case shows the order of the steps: (3,4) times weight 2 is (6,8), scaled by (0.5,1) it
// is (3,8), and moved by (10,10) it is (13,18). Moving before scaling would give (8,18). A zero
// scale or weight counts as not set, so the value stays (3,4) and does not collapse to (0,0). In
// two dimensions a positive quarter turn takes (1,1) to (1,-1). The name "f" finds "F", so case
// does not matter.
TEST(Morph, ValuesOfConstantPropertiesAndWeights) {
    const TMorphCase Cases[] = {
        {"scaled, turned by 0 and moved",
         "<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"F\" Weight=\"2\" "
         "Clone=\"true\"/></Functions>"
         "<Properties><Property Name=\"Scale\">(0.5,1)</Property><Property Name=\"Rotation\">(0)</Property>"
         "<Property Name=\"Position\">(10,10)</Property></Properties></Morph>",
         {13, 18, 0}},
        {"a zero scale is not applied",
         "<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"f\" Clone=\"true\"/></Functions>"
         "<Properties><Property Name=\"Scale\">(0,0)</Property></Properties></Morph>",
         {3, 4, 0}},
        {"a zero weight is not applied",
         "<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"F\" Clone=\"true\"/></Functions>"
         "<Properties><Property Name=\"F.Weight\">(0)</Property></Properties></Morph>",
         {3, 4, 0}},
        {"a function parameter",
         "<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"F\" Clone=\"true\"/></Functions>"
         "<Properties><Property Name=\"F.Value\">(1,1)</Property><Property Name=\"Rotation\">(1.5707963)"
         "</Property></Properties></Morph>",
         {1, -1, 0}},
        {"a function of another dimension is not added",
         "<Morph Name=\"M\" Dim=\"3\"><Functions><Function Name=\"F\"/></Functions></Morph>",
         {0, 0, 0}},
    };
    for (const TMorphCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The libraries are built anew for each case: a library keeps the first morph of a name,
        // so a second M would be dropped and the first one tested again.
        TLibraries Libs(Constant34);
        Libs.Read(C.Xml);
        TZorMorph* M = Libs.Morph("M");
        ASSERT_NE(M, nullptr);
        ASSERT_TRUE(M->Init());
        ExpectNear(M->GetValueByDim(5000), C.Value);
    }
}

// A and B use the library's own F, so the weight 3 written by B also changes A, although A was
// read first: both give (9,12). C has a clone with its own weight 0.5, giving (1.5,2), and leaves
// the library's F at 3.
TEST(Morph, SharedWeightsChangeEveryUserAndClonedOnesOnlyTheirOwn) {
    TLibraries Libs(Constant34);
    Libs.Read("<Morph Name=\"A\" Dim=\"2\"><Functions><Function Name=\"F\"/></Functions></Morph>"
              "<Morph Name=\"B\" Dim=\"2\"><Functions><Function Name=\"F\" Weight=\"3\"/></Functions></Morph>"
              "<Morph Name=\"C\" Dim=\"2\"><Functions><Function Name=\"F\" Clone=\"true\" Weight=\"0.5\"/>"
              "</Functions></Morph>");
    ExpectNear(Value2D(Libs.Morph("A"), 0), {9, 12, 0});
    ExpectNear(Value2D(Libs.Morph("B"), 0), {9, 12, 0});
    ExpectNear(Value2D(Libs.Morph("C"), 0), {1.5f, 2, 0});
    EXPECT_EQ(Libs.Functions.GetItem(0)->Weight, 3);
}

TEST(Morph, RangesDrawFromTheSeededGeneratorOnce) {
    TLibraries Libs(Constant34);
    Libs.Read("<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"F\" Clone=\"true\"/></Functions>"
              "<Properties><Property Name=\"Position\">(0,0)..(800,600)</Property>"
              "<Property Name=\"Position\">(5,5)..(6,6)</Property>"
              "<Property Name=\"Scale\">(1,1)..(1,1)</Property></Properties></Morph>");
    TZorMorph* M = Libs.Morph("M");
    // Three properties are read but two parameters remain, because Position is named twice. The
    // position checked below lies in the first range, (0,0)..(800,600).
    ASSERT_EQ(M->DynamicParamCount(), 2);
    EXPECT_EQ(M->DynamicParams[1].Source, 0);
    // The two numbers are drawn here to learn what the seed yields. Seeding again with the same
    // value makes Init draw the same pair, X before Y, so nothing may use the generator between
    // the second seeding and Init.
    SetRandSeed(1234);
    const float RX = static_cast<float>(RandomReal());
    const float RY = static_cast<float>(RandomReal());
    SetRandSeed(1234);
    ASSERT_TRUE(M->Init());
    // Init stores the drawn position without turning its flag on.
    EXPECT_FALSE(M->HasPosition);
    EXPECT_NEAR(M->Position.X, RX * 800, 1e-3f);
    EXPECT_NEAR(M->Position.Y, RY * 600, 1e-3f);
    // A range whose ends are equal gives that value whatever number is drawn.
    EXPECT_EQ(M->Scale, (TZorVector{1, 1, 0}));
}

TEST(Morph, ChildMorphsDriveProperties) {
    TLibraries Libs(
        std::string(Constant34) +
        "<Function Name=\"Ramp\" Dim=\"2\" Type=\"parabolic\"><StartVelocity>(10,20)</StartVelocity>"
        "</Function>");
    // Mover's value becomes the position of M. The property says "mover" in lower case and still
    // finds it.
    Libs.Read("<Morph Name=\"Mover\" Dim=\"2\"><Functions><Function Name=\"Ramp\"/></Functions></Morph>"
              "<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"F\"/></Functions>"
              "<Properties><Property Name=\"Position\">mover</Property></Properties></Morph>");
    TZorMorph* M = Libs.Morph("M");
    ASSERT_EQ(M->ChildParamCount, 1);
    // The start time has to reach the child as well. If Mover still counted from 0, it would
    // already add (10,20) at time 1000, where (3,4) is expected.
    M->SetStartTime(1000);
    ASSERT_TRUE(M->Init());
    ExpectNear(Value2D(M, 1000), {3, 4, 0});
    // Two seconds after the start Mover gives (10,20) * 2 = (20,40), and adding the constant (3,4)
    // makes (23,44).
    ExpectNear(Value2D(M, 3000), {23, 44, 0});
    const std::vector<TZorMorph*> All = M->CollectMorphs();
    ASSERT_EQ(All.size(), 2u);
    // A child is listed before the morph that uses it.
    EXPECT_EQ(All[0], Libs.Morph("Mover"));
    EXPECT_EQ(All[1], M);

    // A link that would close a loop is refused.
    EXPECT_EQ(Libs.Morph("Mover")->AddChildMorph("M"), -1);
    EXPECT_EQ(M->AddChildMorph("M"), -1);
    // Naming a child that is already linked is not refused: the call gives index 0, where Mover
    // stands.
    EXPECT_EQ(M->AddChildMorph("Mover"), 0);
}

// Each of the 200 morphs takes its position from the one before it, so following the links from
// M199 without a limit would go as deep as the chain is long. No morph here has a function, so the
// value is (0,0,0) wherever the chain is cut.
TEST(Morph, ChainsOfChildMorphsAreBounded) {
    TLibraries Libs(Constant34);
    std::string Xml = "<Morph Name=\"M0\" Dim=\"2\"/>";
    for (int I = 1; I < 200; ++I) {
        Xml += "<Morph Name=\"M" + std::to_string(I) +
               "\" Dim=\"2\"><Properties><Property Name=\"Position\">M" + std::to_string(I - 1) +
               "</Property></Properties></Morph>";
    }
    Libs.Read(Xml);
    TZorMorph* Last = Libs.Morph("M199");
    ASSERT_TRUE(Last->Init());
    EXPECT_LE(Last->CollectMorphs().size(), static_cast<size_t>(ZorMaxMorphReach));
    ExpectNear(Value2D(Last, 10), {0, 0, 0});
}

TEST(Morph, ProjectionAndThreeDimensionalRotation) {
    TZorMorph M;
    M.CreateNamed("Cube", 3);
    // A morph created with three dimensions starts with a rotator of three items.
    EXPECT_EQ(M.Rotator->GetItemCount(), 3);
    TZorConstantFunc Point;
    Point.Dim = 3;
    Point.Value = {1, 0, 0};
    ASSERT_EQ(M.AddFunction(&Point), 0);
    // A quarter turn about Z takes (1,0,0) to (0,1,0), the opposite sense to the two-dimensional
    // rotation in the first test.
    M.SetRotation({0, 0, Pi / 2});
    ExpectNear(M.GetValue3D(0), {0, 1, 0}, 1e-6f);

    TZorMorph P;
    P.SetDim(3);
    float X = 0, Y = 0;
    P.GetValueProjected(0, X, Y);
    // With no function the value is the origin, which lands in the middle of the default viewport.
    EXPECT_EQ(X, 400);
    EXPECT_EQ(Y, 300);
    Point.Value = {100, 100, 720};
    P.AddFunction(&Point);
    P.GetValueProjected(0, X, Y);
    // At depth 720 the offsets are halved: X is 400 + 100 / 2 = 450. Y is 300 - 100 / 2 = 250,
    // since Y points up in space and down on the screen.
    EXPECT_FLOAT_EQ(X, 450);
    EXPECT_FLOAT_EQ(Y, 250);

    // One fixed rotation about Z by a quarter turn.
    TZorMorph Fixed;
    Fixed.SetDim(3);
    Fixed.SetRotationPattern("(0,0,0);Z=1.5707963");
    EXPECT_TRUE(Fixed.HasRotation);
    // The rotation parameters are set to zero to show that the turn comes from the angle written
    // in the pattern and not from them.
    Fixed.SetRotation({});
    Point.Value = {1, 0, 0};
    Fixed.AddFunction(&Point);
    ExpectNear(Fixed.GetValue3D(0), {0, 1, 0}, 1e-6f);
}

TEST(Morph, OneDimensionalValueAndTimeOffsets) {
    TLibraries Libs("<Function Name=\"Line\" Dim=\"1\" Type=\"parabolic\"><StartVelocity>(1)</StartVelocity>"
                    "</Function>");
    Libs.Read(
        "<Morph Name=\"M\" Dim=\"1\" StartTime=\"500\"><Functions><Function Name=\"Line\"/></Functions>"
        "<Properties><Property Name=\"StartTime\">(2)</Property><Property Name=\"Rotation\">(3.14159265)"
        "</Property></Properties></Morph>");
    TZorMorph* M = Libs.Morph("M");
    EXPECT_EQ(M->StartTime, 500u);
    // The two start times are different things: the attribute is an absolute time in milliseconds,
    // the property an offset in seconds, so (2) becomes 2000.
    EXPECT_EQ(M->TimeOffset, 2000);
    M->Delay = 1000;
    // (1500 - 500 + 2000 + 1000) ms = 4 s, times cos(pi).
    EXPECT_NEAR(M->GetValue1D(1500), -4, 1e-4f);
}

// The morph has no functions, so the function indexes 7 and 3 refer to nothing. The calls must
// pass over them, and Init must still succeed.
TEST(Morph, ParametersOfMissingFunctionsAreSkipped) {
    TZorMorph M;
    M.AddDynamicParam(4, {1, 1, 0}, {2, 2, 0}, "", 7, 1);
    M.ApplyParam(ZorApplyFuncParam, {1, 1, 0}, 3, 1);
    M.ApplyParam(12, {1, 1, 0}, -1, -1);
    EXPECT_TRUE(M.Init());
}

TEST(Morph, AssignFindsFunctionsAndChildrenInItsOwnLibraries) {
    TLibraries Libs(std::string(Constant34) + "<Function Name=\"G\" Dim=\"2\" Type=\"constant\">"
                                              "<Value>(1,1)</Value></Function>");
    Libs.Read("<Morph Name=\"Child\" Dim=\"2\"><Functions><Function Name=\"G\"/></Functions></Morph>"
              "<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"F\" Clone=\"true\"/>"
              "<Function Name=\"G\"/></Functions><Properties><Property Name=\"Scale\">Child</Property>"
              "<Property Name=\"F.Value\">(0,0)..(1,1)</Property></Properties></Morph>");
    TZorMorph Copy;
    ASSERT_TRUE(Copy.AssignWithLibs(Libs.Morph("M"), &Libs.Functions, &Libs.Morphs));
    ASSERT_EQ(Copy.GetFunctionCount(), 2);
    // A cloned function is cloned again for the copy, while a shared one is found in the library
    // given and stays the same object, as the check on G below shows.
    EXPECT_NE(Copy.GetFunction(0), Libs.Morph("M")->GetFunction(0));
    EXPECT_TRUE(Copy.GetFunction(0)->Cloned);
    EXPECT_EQ(Copy.GetFunction(1), Libs.Functions.GetItem(1));
    ASSERT_EQ(Copy.DynamicParamCount(), 2);
    EXPECT_EQ(Copy.ChildParamCount, 1);
    EXPECT_EQ(Copy.ChildMorphs[0].Morph, Libs.Morph("Child"));
    EXPECT_EQ(Copy.DynamicParams[1].Source, 1);
    Copy.GetFunction(0)->SetParam(1, TZorVector{9, 9, 0});
    // Changing the copy's clone leaves the source alone. The source still gives (3,4) and not a
    // value from its F.Value range, because Init, which draws from ranges, was not run on it.
    ExpectNear(Libs.Morph("M")->GetFunction(0)->GetValue(0), {3, 4, 0});
    EXPECT_FALSE(Copy.AssignWithLibs(nullptr, nullptr, nullptr));
}

// The messages are compared in full, so a change of wording in the reader must be made here too.
// Each text holds a single mistake, so the message it raises is certain.
TEST(MorphReader, RaisesItsMessages) {
    const std::pair<const char*, const char*> Cases[] = {
        {"<Morph Dim=\"2\"/>", "[CreateMorphByTag]: <Morph> tag has no \"Name\" attribute"},
        {"<Morph Name=\"M\"/>", "[CreateMorphByTag]: <Morph> tag has no \"Dim\" attribute"},
        {"<Morph Name=\"M\" Dim=\"2\"><Functions><Func/></Functions></Morph>",
         "[TZorMorph.AddFuncByTag]: <Functions> tag contains invalid child tag <Func>"},
        {"<Morph Name=\"M\" Dim=\"2\"><Functions><Function/></Functions></Morph>",
         "[TZorMorph.AddFuncByTag]: <Function> tag has no \"Name\" attribute"},
        {"<Morph Name=\"M\" Dim=\"2\"><Properties><Prop/></Properties></Morph>",
         "[TZorMorph.AddParamByTag]: Morph + \"M\" <Properties> tag contains invalid tag \"Prop\""},
        {"<Morph Name=\"M\" Dim=\"2\"><Properties><Property/></Properties></Morph>",
         "[TZorMorph.AddParamByTag]: <Property> tag has no \"Name\" attribute"},
        {"<Morph Name=\"M\" Dim=\"2\"><Properties><Property "
         "Name=\".Value\">1</Property></Properties></Morph>",
         "[TZorMorph.AddParamByTag]: <Property> tag \"Name\" attribute has invalid value \".Value\""},
        {"<Morph Name=\"M\" Dim=\"2\"><Properties><Property "
         "Name=\"H.Value\">1</Property></Properties></Morph>",
         "[TZorMorph.AddParamByTag]: <Property> tag \"Name\" attribute value contains unknown Function name "
         "\"H\""},
        {"<Morph Name=\"M\" Dim=\"2\"><Functions><Function Name=\"F\"/></Functions><Properties>"
         "<Property Name=\"F.Colour\">1</Property></Properties></Morph>",
         "[TZorMorphFunc.GetParamIdx]: Invalid TZorConstantFunc function \"F\" parameter \"Colour\""},
        {"<Morph Name=\"M\" Dim=\"3\"><Properties><Property Name=\"RotationPattern\">W[1]</Property>"
         "</Properties></Morph>",
         "[TZorRotator.AddItem]: Invalid base axis value \"W\""},
        {"<Morph Name=\"M\" Dim=\"3\"><Properties><Property Name=\"RotationPattern\">X[4]</Property>"
         "</Properties></Morph>",
         "[TZorRotator.SetRotationPattern]: Invalid rotation pattern parameter index"},
    };
    for (const auto& [Xml, Message] : Cases) {
        SCOPED_TRACE(Xml);
        TLibraries Libs(Constant34);
        try {
            Libs.Read(Xml);
            // Reached when nothing was thrown. FAIL returns from the test, so the remaining cases
            // are not run.
            FAIL();
        } catch (const EZorEffectError& E) {
            EXPECT_STREQ(E.what(), Message);
        }
    }
    TLibraries Libs(Constant34);
    // Text that is not a number raises the conversion error and not the effect error of the cases
    // above.
    EXPECT_THROW(
        Libs.Read("<Morph Name=\"M\" Dim=\"2\"><Properties><Property Name=\"Position\">(a,b)</Property>"
                  "</Properties></Morph>"),
        EZorConvertError);
    EXPECT_THROW(AddMorphToLib(&Libs.Morphs, nullptr), EZorEffectError);
}

// The second morph, "m", has the same name but for case, so it is not added: the count stays 1 and
// Dim stays 3.
TEST(MorphReader, ReadsViewportCameraAndKeepsTheFirstOfAName) {
    TLibraries Libs(Constant34);
    Libs.Read(
        "<Morph Name=\"M\" Dim=\"3\"><Properties><Property Name=\"ViewportWidth\">641</Property>"
        "<Property Name=\"ViewportHeight\">480</Property><Property Name=\"CameraDistance\">100.5</Property>"
        "<Property Name=\"RotationPattern\">(1,2,3);X[1];Y=0.5;Z[3]</Property></Properties></Morph>"
        "<Morph Name=\"m\" Dim=\"1\"/>");
    ASSERT_EQ(Libs.Morphs.Count(), 1);
    TZorMorph* M = Libs.Morph("M");
    EXPECT_EQ(M->Dim, 3);
    // Half of 641 is stored as a whole number, 320, with the remainder dropped.
    EXPECT_EQ(M->HalfWidth, 320);
    EXPECT_EQ(M->HalfHeight, 240);
    EXPECT_EQ(M->CameraDistance, 100.5f);
    ASSERT_EQ(M->Rotator->GetItemCount(), 3);
    // X takes its angle from a parameter, and the next item that does so is Z at index 2. Y has a
    // fixed angle of 0.5, so it is passed over and its own ParamIndex is 0.
    EXPECT_EQ(M->Rotator->Items[0].NextParam, 2);
    EXPECT_EQ(M->Rotator->Items[1].ParamIndex, 0);
    EXPECT_FLOAT_EQ(M->Rotator->Items[1].Angle, 0.5f);
    // The leading (1,2,3) of the pattern goes into row 3 of the first item's matrix, where column
    // 1 holds its Y, 2.
    EXPECT_EQ(M->Rotator->Items[0].Matrix[3][1], 2);
}

} // namespace

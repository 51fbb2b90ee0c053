/*
 * Takes particle effects from XML to moving particles and checks what they count, where they stand
 * and what they refuse. LoadFile and LoadText build a template; Start assigns it to a fresh
 * effect, sets the start time and calls Init, and Update then steps that copy to absolute times in
 * milliseconds. An Update removes particles, throws new ones and settles Finished, so the counts
 * depend on which times are stepped through. Random values come from a shared generator, so a test
 * that predicts them calls SetRandSeed before Start.
 */
#include "EffectTestSupport.h"
#include "engine/graphics/ZorFXParticles.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const std::string Fixtures = std::string(ZOR_FIXTURES) + "/effects/";

std::unique_ptr<TZorParticleEffect> LoadFile(const char* Name) {
    auto Effect = std::make_unique<TZorParticleEffect>();
    Effect->LoadFromFile(Fixtures + Name);
    return Effect;
}

std::unique_ptr<TZorParticleEffect> LoadText(const std::string& Text) {
    auto Effect = std::make_unique<TZorParticleEffect>();
    TMemoryStream Stream(Text);
    Effect->LoadFromStream(&Stream);
    return Effect;
}

// A playing copy of a template, started at Time, as the effect lists make them.
std::unique_ptr<TZorParticleEffect> Start(const TZorParticleEffect& Template, uint32_t Time) {
    // Assign comes first, since a copy also takes over the times of its source. Init comes last:
    // it already makes the initial particles, so the start time has to be in place. Some callers
    // pass a template that dies at the end of the statement, as in Start(*LoadFile(...), 1000), so
    // the copy must not lean on it.
    auto Effect = std::make_unique<TZorParticleEffect>();
    EXPECT_TRUE(Effect->Assign(&Template));
    Effect->SetStartTime(Time);
    EXPECT_TRUE(Effect->Init());
    return Effect;
}

// An effect of one system whose particles move right at Speed per second from (0,0).
std::string MovingEffect(const std::string& SystemXml, const char* Live = "(-1,-1)-(1000000,1000000)",
                         int Speed = 1000) {
    // X is Speed times the age in seconds, so 800 ms at the default speed gives 800. The default
    // live range opens at -1, which keeps the start at 0 inside it, and ends at 1000000, which
    // takes 1000 seconds to reach; in the tests that keep it, no particle leaves the range.
    return "<ParticleEffect Name=\"Moving\"><Functions><Function Name=\"F\" Dim=\"2\" Type=\"parabolic\">"
           "<StartVelocity>(" +
           std::to_string(Speed) +
           ",0)</StartVelocity></Function></Functions><Morphs><Morph Name=\"M\" Dim=\"2\"><Functions>"
           "<Function Name=\"F\"/></Functions></Morph></Morphs><Particles><Particle Name=\"P\">"
           "<Parameter Name=\"Position\" Dim=\"2\" Morph=\"M\"><LiveValue>" +
           std::string(Live) +
           "</LiveValue></Parameter></Particle></Particles><ParticleSystems>"
           "<ParticleSystem Name=\"S\" Template=\"P\">" +
           SystemXml + "</ParticleSystem></ParticleSystems></ParticleEffect>";
}

TEST(EffectFiles, LoadWithEverySectionAndSetting) {
    auto Hearts = LoadFile("efHearts.xml");
    EXPECT_EQ(Hearts->Name, "Hearts");
    EXPECT_TRUE(Hearts->HasLifetime);
    EXPECT_EQ(Hearts->Lifetime, 2500);
    EXPECT_FALSE(Hearts->HasMinParticles);
    EXPECT_EQ(Hearts->FunctionLib->Count(), 5);
    EXPECT_EQ(Hearts->MorphLib->Count(), 5);
    ASSERT_EQ(Hearts->GetSystemCount(), 1);
    const TZorParticleSystem* System = Hearts->GetSystem(0);
    ASSERT_NE(System->Template, nullptr);
    EXPECT_EQ(System->Template->ParamTypes.size(), 7u);
    EXPECT_EQ(System->InitParticles, 2);
    EXPECT_EQ(System->ThrowInterval, 500u);
    EXPECT_EQ(System->MaxLifetime, 1200u);
    EXPECT_EQ(System->MaxParticles, 4);
    EXPECT_EQ(System->FrameCount, 4);
    EXPECT_EQ(System->Resource, "Heart.png");
    EXPECT_EQ(System->OutputMode, 2);
    EXPECT_EQ(Hearts->GetFunctionIndex("fpathheart1"), 0);

    auto Coins = LoadFile("efCoins.xml");
    EXPECT_EQ(Coins->GetFunctionIndex("fpathcombo"), 0);
    EXPECT_TRUE(Coins->GetSystem(0)->InitIntervalByPath);
    // The divider cuts the path's 2000 ms into four, which gives the InitInterval of 500 that the
    // ring test finds after Init.
    EXPECT_EQ(Coins->GetSystem(0)->InitDivider, 4);
    // A system may load without a template and then emits nothing, while leaving out the Template
    // attribute altogether makes the load throw.
    EXPECT_EQ(Coins->GetSystem(1)->Template, nullptr);
    EXPECT_EQ(dynamic_cast<TZorPiecewiseFunc*>(Coins->GetFunction(0))->TotalDuration, 2000u);

    auto Stars = LoadFile("efStars.xml");
    EXPECT_EQ(Stars->GetMorph(1)->ChildParamCount, 1);
    EXPECT_EQ(Stars->GetSystem(0)->EmissionInterval, 1000u);
    auto Empty = LoadFile("efEmpty.xml");
    EXPECT_EQ(Empty->GetSystemCount(), 0);
}

TEST(EffectFiles, ReportWhatIsWrong) {
    // Four empty sections, so that a case fails only for what it breaks itself. The first case
    // below still reports the default name, as no Name was read; the third already says "E", so
    // the name is taken before the missing section is reported.
    const std::string Sections = "<Functions/><Morphs/><Particles/><ParticleSystems/>";
    const std::pair<std::string, std::string> Cases[] = {
        {"<Effect Name=\"E\"/>",
         "[TZorParticleEffect.AnalyzeXML]: Effect \"ZorParticleEffect_Default\" XML description has no "
         "<ParticleEffect> tag"},
        {"<ParticleEffect>" + Sections + "</ParticleEffect>",
         "[TZorParticleEffect.AnalyzeXML]: Tag <ParticleEffect> has no \"Name\" attribute"},
        {"<ParticleEffect Name=\"E\"><Functions/><Particles/><ParticleSystems/></ParticleEffect>",
         "[TZorParticleEffect.AnalyzeXML]: Effect \"E\" XML description has no <Morphs> tag"},
        {"<ParticleEffect Name=\"E\"><Functions><Morph/></Functions><Morphs/><Particles/><ParticleSystems/>"
         "</ParticleEffect>",
         "[AddFuncToLib]: Function reference is invalid"},
        {"<ParticleEffect Name=\"E\"><Functions/><Morphs><Function/></Morphs><Particles/><ParticleSystems/>"
         "</ParticleEffect>",
         "[AddMorphToLib]: Morph reference is invalid"},
        {"<ParticleEffect "
         "Name=\"E\"><Functions/><Morphs/><Particles><Particle/></Particles><ParticleSystems/>"
         "</ParticleEffect>",
         "[TZorParticleEffect.AddParticleByTag]: <Particle> tag has no \"Name\" attribute"},
        {"<ParticleEffect Name=\"E\"><Functions/><Morphs/><Particles/><ParticleSystems><ParticleSystem "
         "Name=\"S\"/>"
         "</ParticleSystems></ParticleEffect>",
         "[TZorParticleEffect.AddParticleSystemByTag]: <ParticleSystem> tag has no \"Template\" attribute"},
    };
    for (const auto& [Xml, Message] : Cases) {
        SCOPED_TRACE(Xml);
        try {
            LoadText(Xml);
            // FAIL returns from the whole test, so the first text that loads without an error also
            // keeps the later cases from running.
            FAIL();
        } catch (const EZorEffectError& E) {
            EXPECT_EQ(E.what(), Message);
        }
    }
    const std::string P = "[TZorParticleTemplate.AddParamTypeByTag]: ";
    // Property names have the form Function.Parameter: "Angle" has no dot and is an invalid value,
    // "G.Weight" names no known function, and "F.Weight" finds the constant function F, which has
    // no such parameter. A live range needs the dash between its ends, so (0)(1) is a syntax
    // error.
    const std::pair<std::string, std::string> ParamCases[] = {
        {"<Param/>", P + "<Particle> tag contains invalid tag \"Param\""},
        {"<Parameter Dim=\"1\"/>", P + "<Parameter> tag has no \"Name\" attribute"},
        {"<Parameter Name=\"A\"/>", P + "<Parameter> tag has no \"Dim\" attribute"},
        {"<Parameter Name=\"A\" Dim=\"4\"/>",
         P + "<Parameter> tag \"Dim\" attribute has invalid value \"4\""},
        {"<Parameter Name=\"A\" Dim=\"1\" Morph=\"Nope\"/>",
         P + "<Parameter> tag \"Morph\" attribute contains unknown Morph name \"Nope\""},
        {"<Parameter Name=\"A\" Dim=\"1\"><LiveValue>(0)(1)</LiveValue></Parameter>",
         P + "<LiveValue> tag value \"(0)(1)\" has invalid syntax"},
        {"<Parameter Name=\"A\" Dim=\"1\"><Other/></Parameter>",
         P + "<Parameter> tag contains invalid tag <Other>"},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><X/></InitMorphs></Parameter>",
         P + "<InitMorphs> tag contains invalid tag \"X\""},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph/></InitMorphs></Parameter>",
         P + "<InitMorph> tag has no \"Name\" attribute"},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph Name=\"Q\"/></InitMorphs></Parameter>",
         P + "<InitMorph> tag \"Name\" attribute contains unknown Morph name \"Q\""},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph Name=\"M\"><Y/></InitMorph></InitMorphs>"
         "</Parameter>",
         P + "<InitMorph> tag contains invalid tag <Y>"},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph "
         "Name=\"M\"><Property/></InitMorph></InitMorphs>"
         "</Parameter>",
         P + "<Property> tag has no \"Name\" attribute"},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph Name=\"M\"><Property "
         "Name=\"Angle\">1</Property>"
         "</InitMorph></InitMorphs></Parameter>",
         P + "<Property> tag \"Name\" attribute has invalid value \"Angle\""},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph Name=\"M\"><Property Name=\"G.Weight\">1"
         "</Property></InitMorph></InitMorphs></Parameter>",
         P + "<Property> tag \"Name\" attribute value \"G.Weight\" contains unknown Function name"},
        {"<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph Name=\"M\"><Property Name=\"F.Weight\">1"
         "</Property></InitMorph></InitMorphs></Parameter>",
         P + "<Property> tag \"Name\" attribute value \"F.Weight\" contains unknown parameter name"},
    };
    for (const auto& [Xml, Message] : ParamCases) {
        SCOPED_TRACE(Xml);
        const std::string Effect = "<ParticleEffect Name=\"E\"><Functions><Function Name=\"F\" Dim=\"1\" "
                                   "Type=\"constant\"/></Functions>"
                                   "<Morphs><Morph Name=\"M\" Dim=\"1\"><Functions><Function "
                                   "Name=\"F\"/></Functions></Morph></Morphs>"
                                   "<Particles><Particle Name=\"P\">" +
                                   Xml + "</Particle></Particles><ParticleSystems/></ParticleEffect>";
        try {
            LoadText(Effect);
            FAIL();
        } catch (const EZorEffectError& E) {
            EXPECT_EQ(E.what(), Message);
        }
    }
    // An attribute that can't be read as a number surfaces as EZorConvertError, not as
    // EZorEffectError, so a caller has to expect both.
    EXPECT_THROW(LoadText("<ParticleEffect Name=\"E\" Lifetime=\"soon\">" + Sections + "</ParticleEffect>"),
                 EZorConvertError);

    TZorParticleEffect Effect;
    try {
        Effect.LoadFromFile(Fixtures + "efMissing.xml");
        FAIL();
    } catch (const EZorEffectError& E) {
        EXPECT_EQ(E.what(),
                  "[TZorParticleEffect.LoadFromFile]: Invalid effect \"ZorParticleEffect_Default\" XML "
                  "file name \"" +
                      Fixtures + "efMissing.xml\"");
    }
    TMemoryStream Empty;
    try {
        Effect.LoadFromStream(&Empty);
        FAIL();
    } catch (const EZorEffectError& E) {
        // Both sides are char pointers here, so EXPECT_EQ would compare addresses; the checks
        // above have a std::string on one side and compare text.
        EXPECT_STREQ(E.what(),
                     "[TZorParticleEffect.LoadFromStream]: Invalid effect \"ZorParticleEffect_Default\" "
                     "XML stream");
    }
    EXPECT_THROW(Effect.LoadFromStream(nullptr), EZorEffectError);
}

TEST(ParticleEffect, FinishedRules) {
    auto Empty = Start(*LoadFile("efEmpty.xml"), 1000);
    EXPECT_FALSE(Empty->Finished);
    Empty->Update(1000);
    EXPECT_TRUE(Empty->Finished); // 0 particles <= MinParticles 0

    struct TStep {
        uint32_t Time;
        int32_t Particles;
        bool Finished;
    };
    // Hearts: 2 at the start, one more each 0.5 s up to 4, each living 1.2 s; finished at 2.5 s.
    const TStep Steps[] = {{1000, 2, false}, {1500, 3, false}, {2000, 4, false},
                           {2300, 2, false}, {2500, 3, false}, {3000, 3, false},
                           {3499, 2, false}, {3500, 3, true},  {9000, 1, true}};
    SetRandSeed(7);
    auto Hearts = Start(*LoadFile("efHearts.xml"), 1000);
    EXPECT_EQ(Hearts->GetSystem(0)->GetParticleCount(), 2);
    // At 2300 the two initial particles are 1300 ms old and gone, which leaves those thrown at
    // 1500 and 2000. At 3500 the lifetime finishes the effect although three particles are left.
    // The jump to 9000 outlives all of them and makes a single throw, since missed intervals are
    // not caught up: one particle, not three.
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Time);
        Hearts->Update(S.Time);
        EXPECT_EQ(Hearts->ParticleCount, S.Particles);
        EXPECT_EQ(Hearts->Finished, S.Finished);
    }
    // A time before the start changes nothing.
    Hearts->Update(999);
    EXPECT_EQ(Hearts->CurrentTime, 9000u);
    EXPECT_EQ(Hearts->GetElapsedTime(), 8000u);

    auto Stars = Start(*LoadFile("efStars.xml"), 0);
    for (uint32_t T = 0; T < 100000; T += 10000) {
        Stars->Update(T);
        EXPECT_FALSE(Stars->Finished);
    }
}

TEST(ParticleEffect, ParticlesCarryTheirParameters) {
    auto Template = LoadFile("efHearts.xml");
    // Runs the generator ahead to learn the values Init will draw. Each particle takes four: X and
    // Y of the position, then X and Y of the size. The position's Y comes out as 500 whatever is
    // drawn, yet the draw is still made and has to be skipped; without that line S0X, S0Y and R1
    // would each be one value off.
    SetRandSeed(42);
    const float R0 = static_cast<float>(RandomReal());
    RandomReal();
    const float S0X = static_cast<float>(RandomReal());
    const float S0Y = static_cast<float>(RandomReal());
    const float R1 = static_cast<float>(RandomReal());
    SetRandSeed(42);
    auto Hearts = Start(*Template, 1000);
    const TZorParticleSystem* System = Hearts->GetSystem(0);
    ASSERT_EQ(System->GetParticleCount(), 2);
    const TZorParticle* First = System->GetParticle(0);
    const TZorParticle* Second = System->GetParticle(1);
    EXPECT_EQ(First->Name, "Heart0");
    EXPECT_EQ(Second->Name, "Heart1");
    EXPECT_NEAR(First->GetPosition().X, 300 + 200 * R0, 1e-3f);
    EXPECT_NEAR(First->GetPosition().Y, 500, 1e-3f);
    EXPECT_NEAR(Second->GetPosition().X, 300 + 200 * R1, 1e-3f);
    EXPECT_NEAR(First->GetSize().X, 0.5f * (1 + S0X), 1e-5f);
    EXPECT_NEAR(First->GetSize().Y, 0.5f * (1 + S0Y), 1e-5f);
    EXPECT_FLOAT_EQ(First->GetAlpha(), 1);
    EXPECT_EQ(First->GetColor(), (TZorVector{255, 64, 64}));
    EXPECT_EQ(First->GetColorValue(), 0);
    EXPECT_EQ(First->GetFrame(), 0);
    EXPECT_EQ(First->GetParamIndex("sway"), 6);
    EXPECT_EQ(First->GetParamIndex("Nothing"), -1);
    EXPECT_EQ(First->GetParam(7), nullptr);

    // Half a second in, Y has moved 50, at 100 per second. First may still be read, since the
    // particle is 500 ms into a life of 1200 ms; a step past that would remove it.
    Hearts->Update(1500);
    EXPECT_NEAR(First->GetPosition().Y, 450, 1e-3f);
    EXPECT_FLOAT_EQ(First->GetAlpha(), 0.75f);
    EXPECT_NEAR(First->GetParam(6)->X, 20 * std::sin(std::numbers::pi_v<float>), 1e-3f);
    EXPECT_EQ(First->GetAge(), 500u);

    // The same seed gives the same effect.
    SetRandSeed(42);
    // Second is 500 ms further on than the new copy, so only X is compared, which does not change
    // with time.
    auto Again = Start(*Template, 1000);
    EXPECT_EQ(Again->GetSystem(0)->GetParticle(1)->GetPosition().X, Second->GetPosition().X);

    // A template without parameters gives the built-in defaults.
    TZorParticleEffect Plain;
    Plain.AddTemplate("T");
    // Names are matched without regard to case: the template added as "T" is found under "t".
    Plain.AddSystem("S", "t");
    Plain.GetSystem(0)->InitParticles = 1;
    ASSERT_TRUE(Plain.Init());
    const TZorParticle* P = Plain.GetSystem(0)->GetParticle(0);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->GetColor(), (TZorVector{255, 255, 255}));
    EXPECT_EQ(P->GetAlpha(), 1);
    EXPECT_EQ(P->GetSize(), (TZorVector{1, 1, 1}));
    EXPECT_EQ(P->GetPosition(), TZorVector{});
}

TEST(ParticleSystem, SpreadsInitialParticlesAlongThePath) {
    auto Coins = Start(*LoadFile("efCoins.xml"), 10000);
    const TZorParticleSystem* Ring = Coins->GetSystem(0);
    EXPECT_EQ(Ring->InitInterval, 500);
    ASSERT_EQ(Ring->GetParticleCount(), 3);
    // Each initial particle starts further along the path by its delay. At 500 ms per side the
    // third one, with a delay of 1000 ms, stands on the third corner, (500,400), at the very
    // moment the effect starts.
    const TZorVector Expected[3] = {{400, 300, 0}, {500, 300, 0}, {500, 400, 0}};
    for (int32_t I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Ring->GetParticle(I)->Delay, 500 * I);
        const TZorVector Position = Ring->GetParticle(I)->GetPosition();
        EXPECT_NEAR(Position.X, Expected[I].X, 1e-3f);
        EXPECT_NEAR(Position.Y, Expected[I].Y, 1e-3f);
    }
    EXPECT_EQ(Coins->GetSystem(1)->GetParticleCount(), 0); // no template, never emits
    Coins->Update(10500);
    EXPECT_EQ(Coins->ParticleCount, 3);
    EXPECT_FALSE(Coins->Finished);
    Coins->Update(11001);
    EXPECT_EQ(Coins->ParticleCount, 0);
    EXPECT_TRUE(Coins->Finished);
}

TEST(ParticleSystem, EmitsAndRemovesOverTime) {
    // Each row of Counts is one Update, applied in order to the same effect. Adding or removing a
    // row can change the later counts, since throws are made during an update.
    struct TCase {
        const char* Name;
        std::string Xml;
        std::vector<std::pair<uint32_t, int32_t>> Counts; // time after the start, particles
    };
    // In the first case the two particles of time 0 are 260 ms old at 260, past their 250 ms, so 6
    // falls to 4. In the second, 8 + 4 would pass 10, and the throw is withheld whole instead of
    // being cut to 2. Without InitParticles the first throw comes at time 0; with it, as the
    // fourth case shows, the first throw waits one interval.
    const TCase Cases[] = {
        {"continuous, limited by age",
         MovingEffect("<ThrowInterval>0.1</ThrowInterval><ParticlesPerThrow>2</ParticlesPerThrow>"
                      "<MaxLifetime>0.25</MaxLifetime>"),
         {{0, 2}, {50, 2}, {100, 4}, {200, 6}, {260, 4}, {300, 6}, {400, 6}}},
        {"no throw beyond the maximum",
         MovingEffect("<InitParticles>8</InitParticles><MaxParticles>10</MaxParticles><ThrowInterval>0.1"
                      "</ThrowInterval><ParticlesPerThrow>4</ParticlesPerThrow>"),
         {{0, 8}, {100, 8}, {1000, 8}}},
        {"the default maximum does not overflow",
         MovingEffect("<ThrowInterval>0.1</ThrowInterval><ParticlesPerThrow>2147483647</ParticlesPerThrow>"),
         {{0, ZorMaxEffectParticles}}},
        {"dead particles stay while the minimum holds",
         MovingEffect("<InitParticles>5</InitParticles><MinParticles>5</MinParticles><ThrowInterval>1"
                      "</ThrowInterval><ParticlesPerThrow>1</ParticlesPerThrow>",
                      "(-1,-1)-(100,100)"),
         {{0, 5}, {200, 5}, {1000, 6}, {1100, 5}, {1200, 5}, {2000, 6}}},
        {"bursts of three throws",
         MovingEffect("<EmissionInterval>1</EmissionInterval><ThrowInterval>0.1</ThrowInterval>"
                      "<ThrowsPerEmission>3</ThrowsPerEmission><ParticlesPerThrow>2</ParticlesPerThrow>"),
         {{0, 2},
          {50, 2},
          {100, 4},
          {200, 6},
          {300, 6},
          {1100, 6},
          {1200, 8},
          {1300, 10},
          {1400, 12},
          {1500, 12},
          {2399, 12},
          {2400, 14}}},
        {"too many initial particles are capped",
         MovingEffect("<InitParticles>1000000</InitParticles>"),
         {{0, ZorMaxEffectParticles}}},
    };
    // In the fourth case all five are dead at 200 ms, X being 200 against a limit of 100, but
    // removing one would break the minimum. At 1000 the removal runs before the throw, so the
    // count reaches six and only the next update drops a dead one. In the burst case the throws
    // come at 0, 100 and 200; the one-second wait counts from the last of them, so the next burst
    // starts at 1200.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Effect = Start(*LoadText(C.Xml), 5000);
        // A throw or an initial number above ZorMaxEffectParticles is cut down to it, unlike a
        // throw that would pass MaxParticles, which is not made at all.
        for (const auto& [After, Count] : C.Counts) {
            SCOPED_TRACE(After);
            Effect->Update(5000 + After);
            EXPECT_EQ(Effect->GetSystem(0)->GetParticleCount(), Count);
        }
    }
}

TEST(ParticleSystem, LiveRangeKillsAParticleThatLeavesIt) {
    // MinParticles of 1 keeps the particle in the system after its death, so P can still be read
    // at 801 and 900.
    auto Effect =
        Start(*LoadText(MovingEffect("<InitParticles>1</InitParticles><MinParticles>1</MinParticles>",
                                     "(0,0)-(800,600)", 1000)),
              0);
    TZorParticle* P = Effect->GetSystem(0)->GetParticle(0);
    // The range includes its ends: X is 800 at 800 ms and the particle still lives, 801 a
    // millisecond later and it is dead.
    Effect->Update(800);
    EXPECT_FALSE(P->Dead);
    EXPECT_NEAR(P->GetPosition().X, 800, 1e-3f);
    Effect->Update(801);
    EXPECT_TRUE(P->Dead);
    Effect->Update(900);
    EXPECT_EQ(P->CurrentTime, 801u); // not updated once dead
}

TEST(ParticleEffect, DeepCopyChangesIndependently) {
    auto Template = LoadFile("efCoins.xml");
    auto Copy = Start(*Template, 1000);
    auto* Path = dynamic_cast<TZorPiecewiseFunc*>(Copy->GetFunction(Copy->GetFunctionIndex("FPathCombo")));
    ASSERT_NE(Path, nullptr);
    // The copy's path is replaced to see that the template's keeps its four pieces and 2000 ms; a
    // function shared by the two would change in both.
    Path->Clear();
    Path->SetScript("Path (0,0)--(1,1);");
    const auto* Original = dynamic_cast<TZorPiecewiseFunc*>(Template->GetFunction(0));
    EXPECT_EQ(Original->Pieces.size(), 4u);
    EXPECT_EQ(Original->TotalDuration, 2000u);
    EXPECT_NE(Copy->GetMorph(0), Template->GetMorph(0));
    EXPECT_EQ(Template->GetSystem(0)->GetParticleCount(), 0);

    // A copy of a running effect keeps its particles after the original is gone.
    auto Running = Start(*LoadFile("efHearts.xml"), 1000);
    Running->Update(1600);
    auto Second = std::make_unique<TZorParticleEffect>();
    ASSERT_TRUE(Second->Assign(Running.get()));
    EXPECT_EQ(Second->CurrentTime, 1600u);
    ASSERT_EQ(Second->GetSystem(0)->GetParticleCount(), 3);
    const TZorVector Before = Running->GetSystem(0)->GetParticle(0)->GetPosition();
    EXPECT_EQ(Second->GetSystem(0)->GetParticle(0)->GetPosition(), Before);
    // The copied particle's parameter has to point to a morph of its own: one that still pointed
    // into Running would dangle after the reset below.
    EXPECT_NE(Second->GetSystem(0)->GetParticle(0)->GetParam(0)->Morph,
              Running->GetSystem(0)->GetParticle(0)->GetParam(0)->Morph);
    Second->Update(1700);
    EXPECT_EQ(Running->GetSystem(0)->GetParticle(0)->GetPosition(), Before);
    Running.reset();
    Second->Update(1800);
    EXPECT_NEAR(Second->GetSystem(0)->GetParticle(0)->GetPosition().Y, 420, 1e-3f);
}

TEST(ParticleEffect, RefusesAnEffectThatWouldCopyTooMuch) {
    // The loop writes one point more than ZorMaxPathPieces, so the path has exactly that many
    // steps between points and stays within its own limit.
    std::string Script = "Path";
    for (int I = 0; I <= ZorMaxPathPieces; ++I) {
        Script += " (" + std::to_string(I) + ",0)";
    }
    // Each morph lists ZorMaxMorphFunctions entries, and each entry asks for a clone of P. It is
    // the total, 80 * ZorMaxMorphFunctions * ZorMaxPathPieces copied pieces, that has to be
    // refused, not any one path or morph.
    std::string Morphs;
    for (int M = 0; M < 80; ++M) {
        Morphs += "<Morph Name=\"M" + std::to_string(M) + "\" Dim=\"2\"><Functions>";
        for (int F = 0; F < ZorMaxMorphFunctions; ++F) {
            Morphs += "<Function Name=\"P\" Clone=\"true\"/>";
        }
        Morphs += "</Functions></Morph>";
    }
    try {
        LoadText("<ParticleEffect Name=\"Big\"><Functions><Function Name=\"P\" Dim=\"2\" Type=\"piecewise\">"
                 "<Script>" +
                 Script + ";</Script></Function></Functions><Morphs>" + Morphs +
                 "</Morphs><Particles/><ParticleSystems/></ParticleEffect>");
        FAIL();
    } catch (const EZorEffectError& E) {
        EXPECT_STREQ(E.what(), "[TZorParticleEffect.AnalyzeXML]: Effect \"Big\" is too large");
    }
}

} // namespace

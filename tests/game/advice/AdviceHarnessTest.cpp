#include "game/HarnessSteps.h"
#include "game/ShellWindowsRig.h"

#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/RegistryStore.h"

#include <gtest/gtest.h>

// The advice on the real sample data over the first level's screen, with frames saved
// for a player's eye under build/golden/.

namespace {

std::string Caption(const TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Caption").AsString();
}

bool Visible(const TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Visible").AsBoolean();
}

} // namespace

TEST(AdviceOnTheData, TheFirstLessonsAdviceOverTheShop) {
    SKIP_WITHOUT_WINDOWS();
    TGameHarness H;
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& Game = H.GameObject();

    // The first customer has reached her seat: a short label over play.
    Game.HintStep = 2;
    Game.ShowHints(1, 0, 0, -1, -1);
    EXPECT_TRUE(Visible(H, "WGame_LDialog1"));
    EXPECT_EQ(Caption(H, "WGame_LDialog1"), Caption(H, "WResource_LHint1"));
    H.RunFrames(150); // the label has typed its text
    EXPECT_TRUE(H.SaveFrame("Advice1"));

    // The lesson's first adviser: play pauses, the first arrow points at the goal.
    Game.HintStep = 13;
    Game.ShowHints(7, 0, 0, -1, -1);
    EXPECT_EQ(TopName(H), "WGrannyAdvice");
    EXPECT_FALSE(Visible(H, "WGame_LDialog1"));
    EXPECT_TRUE(Visible(H, "WGrannyAdvice_TFArrows1"));
    EXPECT_EQ(Caption(H, "WGrannyAdvice_LAdviceText"), Caption(H, "WResource_TFAdvices_LStartGame1"));
    H.RunFrames(30);
    EXPECT_TRUE(H.SaveFrame("Advice7"));

    // The click on its continue button brings the second one with another arrow.
    const TRect Area = Game.HintClickRect;
    EXPECT_EQ(Area.Right - Area.Left, 150);
    MousePos = {(Area.Left + Area.Right) / 2, (Area.Top + Area.Bottom) / 2};
    EXPECT_TRUE(Game.WGrannyAdvice_BNext_MouseUp());
    EXPECT_EQ(Game.HintStep, 14);
    EXPECT_TRUE(Visible(H, "WGrannyAdvice_TFArrows2"));
    EXPECT_FALSE(Visible(H, "WGrannyAdvice_TFArrows1"));
    H.RunFrames(30);
    EXPECT_TRUE(H.SaveFrame("Advice8"));

    // The two-customer lesson: the adviser below the screen, the customer meant glows with
    // her own picture.
    tPerson Customer;
    Customer.X = 300;
    Customer.Y = 400;
    Customer.PictureSize = {60, 120};
    Customer.Picture = "Adviser.png";
    // On her way, so that placing her for the advice keeps her where she is.
    Customer.Walking = true;
    Customer.PathLength = 1000000;
    Customer.TimeWalk = H.Form().CurrentTime;
    Game.Persons = {Customer};
    Game.ShowHints(30, 0, 0, -1, 0);
    EXPECT_EQ(H.Windows().GetObjectValue("WGrannyAdvice", "Top").AsInteger(), 1000);
    const TZorParticleEffect* Glow =
        H.Form().SurfaceEngine->GetEffectFromList("efCustomerWantPayOff.xml", "WGrannyAdvice");
    ASSERT_NE(Glow, nullptr);
    ASSERT_EQ(Glow->GetSystemCount(), 2);
    EXPECT_EQ(Glow->GetSystem(0)->Resource, "CustomerGlow.png");
    EXPECT_EQ(Glow->GetSystem(1)->Resource, "Adviser.png");
    EXPECT_EQ(Glow->X, 300.0f);
    EXPECT_EQ(Glow->Y, 340.0f);

    EXPECT_FALSE(H.LogContains("ShowHints"));
    EXPECT_FALSE(H.LogContains("WGrannyAdvice_BNext_MouseUp"));
    EXPECT_FALSE(H.LogContains("efCustomerWantPayOff.xml,WGrannyAdvice")); // no warning of the list
}

TEST(AdviceOnTheData, TheAdviceInGerman) {
    SKIP_WITHOUT_WINDOWS();
    TGameHarness H;
    RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora", "LangStr",
                       {RegSz, std::string("DEU") + '\0'});
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& Game = H.GameObject();
    Game.HintStep = 13;
    Game.ShowHints(7, 0, 0, -1, -1);
    EXPECT_EQ(TopName(H), "WGrannyAdvice");
    const std::string Text = Caption(H, "WGrannyAdvice_LAdviceText");
    EXPECT_NE(Text.find("Guten Morgen"), std::string::npos) << Text;
    EXPECT_EQ(Caption(H, "WGrannyAdvice_BContinue"), "Weiter");
    H.RunFrames(30);
    EXPECT_TRUE(H.SaveFrame("AdviceDEU"));
}

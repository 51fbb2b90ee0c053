#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/os/RegistryStore.h"

#include <gtest/gtest.h>

#include <vector>

// The language chosen in the language window: OK keeps it where the next start reads it
// and every window speaks it at once; Cancel changes nothing.

namespace {

std::string StoredLanguage() {
    const std::optional<TRegistryValue> Value =
        RegistryReadValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora", "LangStr");
    return Value ? Value->Data.substr(0, Value->Data.find('\0')) : std::string("(none)");
}

std::string Caption(const TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Caption").AsString();
}

bool Ticked(const TGameHarness& H, const std::string& Radio) {
    const auto* Button = dynamic_cast<const TZorRadioButton*>(H.Windows().GetObjectByName(Radio));
    return Button && Button->Checked;
}

// From the title to the language window, with the language in use ticked.
void OpenTheLanguageWindow(TGameHarness& H, const std::string& InUse) {
    ASSERT_TRUE(H.ClickControl("WTitle_BOptions"));
    ASSERT_TRUE(WaitForTopWindow(H, "WOptions"));
    ASSERT_TRUE(H.ClickControl("WOptions_BLanguage"));
    ASSERT_TRUE(WaitForTopWindow(H, "WLanguage"));
    EXPECT_TRUE(Ticked(H, "WLanguage_RB" + InUse));
}

// What the title, the options and the game menu say in one language.
struct TLanguage {
    const char* Code;
    const char* Play;
    const char* Cancel;
    const char* Resume;
};

// Rows of the title frame with words drawn into pictures, where no window and no pointer
// stands in these steps: the subtitle (First 105, Count 35) and the links at the foot
// (First 545, Count 55).
std::vector<uint8_t> TitleRows(const TGameHarness& H, size_t First, size_t Count) {
    const std::vector<uint8_t> Frame = H.FrameRGB();
    const size_t Row = 800 * 3;
    return {Frame.begin() + static_cast<std::ptrdiff_t>(First * Row),
            Frame.begin() + static_cast<std::ptrdiff_t>((First + Count) * Row)};
}

} // namespace

TEST(LanguageWindow, OkStoresTheChoiceAndEveryWindowSpeaksItAtOnce) {
    SKIP_WITHOUT_DATA();
    ForceFolders(GoldenFolder() + "German/");
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(Caption(H, "WTitle_BPlay"), "Play");
    // The title's pictures with words in them follow the language too, and come back.
    const std::vector<uint8_t> EnglishSubtitle = TitleRows(H, 105, 35);
    const std::vector<uint8_t> EnglishLinks = TitleRows(H, 545, 55);
    const TLanguage Steps[] = {
        {"DEU", "Spielen", "Abbrechen", "Weiterspielen"},
        {"ENU", "Play", "Cancel", "Resume"},
    };
    std::string InUse = "ENU";
    for (const TLanguage& Step : Steps) {
        SCOPED_TRACE(Step.Code);
        OpenTheLanguageWindow(H, InUse);
        ASSERT_TRUE(H.ClickControl(std::string("WLanguage_RB") + Step.Code));
        H.RunFrames(10);
        EXPECT_TRUE(H.SaveFrame(InUse == "ENU" ? "LanguageChosen" : "German/Language"));
        ASSERT_TRUE(H.ClickControl("WLanguage_BOk"));
        ASSERT_TRUE(WaitForTopWindow(H, "WOptions"));
        // The options window under the language window speaks it already.
        EXPECT_EQ(Caption(H, "WOptions_BCancel"), Step.Cancel);
        EXPECT_EQ(Caption(H, "WTitle_BPlay"), Step.Play);
        EXPECT_EQ(Caption(H, "WGameMenu_BResume"), Step.Resume);
        EXPECT_EQ(StoredLanguage(), Step.Code);
        if (InUse == "ENU") {
            EXPECT_TRUE(H.SaveFrame("German/OptionsAfterChoice"));
        }
        ASSERT_TRUE(H.ClickControl("WOptions_BOk"));
        ASSERT_TRUE(WaitForTopWindow(H, "WTitle"));
        EXPECT_TRUE(H.SaveFrame(InUse == "ENU" ? "German/TitleAfterChoice" : "TitleBackInEnglish"));
        const bool English = std::string(Step.Code) == "ENU";
        EXPECT_EQ(TitleRows(H, 105, 35) == EnglishSubtitle, English);
        EXPECT_EQ(TitleRows(H, 545, 55) == EnglishLinks, English);
        InUse = Step.Code;
    }
    ExpectACleanLog(H.Log());
}

TEST(LanguageWindow, CancelKeepsTheLanguageInUse) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (HasFatalFailure()) {
        return;
    }
    const std::string Before = StoredLanguage();
    OpenTheLanguageWindow(H, "ENU");
    ASSERT_TRUE(H.ClickControl("WLanguage_RBDEU"));
    H.RunFrames(10);
    ASSERT_TRUE(H.ClickControl("WLanguage_BCancel"));
    ASSERT_TRUE(WaitForTopWindow(H, "WOptions"));
    EXPECT_EQ(Caption(H, "WOptions_BCancel"), "Cancel");
    EXPECT_EQ(StoredLanguage(), Before);
    // Opened again, the window ticks the language in use, not the one left by Cancel.
    ASSERT_TRUE(H.ClickControl("WOptions_BLanguage"));
    ASSERT_TRUE(WaitForTopWindow(H, "WLanguage"));
    EXPECT_TRUE(Ticked(H, "WLanguage_RBENU"));
    EXPECT_FALSE(Ticked(H, "WLanguage_RBDEU"));
    ASSERT_TRUE(H.ClickControl("WLanguage_BOk"));
    ASSERT_TRUE(WaitForTopWindow(H, "WOptions"));
    EXPECT_EQ(Caption(H, "WTitle_BPlay"), "Play");
    EXPECT_EQ(StoredLanguage(), Before);
}

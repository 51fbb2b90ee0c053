#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorSound.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"

// The options window: volumes, full screen, colour depth and hints, with the language
// button open only when there is a language to choose.

namespace {

const char* BoolText(bool Value) {
    return Value ? "true" : "false";
}

// The Checked state of a check box; false when there is none of that name.
bool BoxChecked(const TZorInterfaceEngine& Windows, const std::string& Name) {
    const auto* Box = dynamic_cast<const TZorCheckBox*>(Windows.GetObjectByName(Name));
    return Box && Box->Checked;
}

// The position of a slider; Fallback when there is none of that name.
int32_t SliderPosition(const TZorInterfaceEngine& Windows, const std::string& Name, int32_t Fallback) {
    const auto* Slider = dynamic_cast<const TZorSliderBase*>(Windows.GetObjectByName(Name));
    return Slider ? Slider->Position : Fallback;
}

// The radio buttons shown on the language window's page of names.
int32_t VisibleLanguageButtons(const TZorInterfaceEngine& Windows) {
    const auto* Page = dynamic_cast<const TZorForm*>(Windows.GetObjectByName("WLanguage_TFNames"));
    if (!Page) {
        return 0;
    }
    int32_t Count = 0;
    for (const TZorInterfaceObject* Child : Page->Children) {
        if (dynamic_cast<const TZorRadioButton*>(Child) && Child->Visible) {
            ++Count;
        }
    }
    return Count;
}

} // namespace

void TZorGameEngine::RegisterOptionsWindowRoutines(TZorHandlerTable& Table) {
    Table.Add("WTitle_BOptions_MouseUp", this, &TZorGameEngine::WTitle_BOptions_MouseUp);
    Table.Add("WGameMenu_BOptions_MouseUp", this, &TZorGameEngine::WGameMenu_BOptions_MouseUp);
    Table.Add("WOptions_BOk_MouseUp", this, &TZorGameEngine::WOptions_BOk_MouseUp);
    Table.Add("WOptions_BCancel_MouseUp", this, &TZorGameEngine::WOptions_BCancel_MouseUp);
    Table.Add("WOptions_CBFullScreen_MouseUp", this, &TZorGameEngine::WOptions_CBFullScreen_MouseUp);
    Table.Add("WOptions_CB32bitColor_MouseUp", this, &TZorGameEngine::WOptions_CB32bitColor_MouseUp);
    Table.Add("WOptions_CBHintsOff_MouseUp", this, &TZorGameEngine::WOptions_CBHintsOff_MouseUp);
    Table.Add("WOptions_SMusicVolume_Change", this, &TZorGameEngine::WOptions_SMusicVolume_Change);
    Table.Add("WOptions_SSoundVolume_Change", this, &TZorGameEngine::WOptions_SSoundVolume_Change);
}

void TZorGameEngine::WTitle_BOptions_MouseUp() {
    try {
        Game->OptionsFullScreen = FullScreenMode ? 1 : 0;
        Game->OptionsBitsPerPixel = static_cast<uint8_t>(BitsPerPixel);
        TZorInterfaceEngine& Windows = *InterfaceEngine;
        Windows.SetObjectProperty("WOptions_SMusicVolume", "Position", std::to_string(MusicVolume));
        Windows.SetObjectProperty("WOptions_SSoundVolume", "Position", std::to_string(SoundVolume));
        // The depth can be chosen only in full screen.
        Windows.SetObjectProperty("WOptions_CB32bitColor", "Enabled", BoolText(FullScreenMode));
        Windows.SetObjectProperty("WOptions_CBFullScreen", "Checked", BoolText(Game->OptionsFullScreen != 0));
        Windows.SetObjectProperty("WOptions_CB32bitColor", "Checked",
                                  BoolText(Game->OptionsBitsPerPixel == 32));
        Windows.SetObjectProperty("WOptions_CBHintsOff", "Checked", BoolText(!HintsOn));
        Windows.SetObjectProperty("WOptions_BLanguage", "Enabled",
                                  BoolText(VisibleLanguageButtons(Windows) > 1));
        Windows.ShowModal("WOptions");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WTitle_BOptions_MouseUp");
    }
}

void TZorGameEngine::WGameMenu_BOptions_MouseUp() {
    WTitle_BOptions_MouseUp();
}

void TZorGameEngine::WOptions_BOk_MouseUp() {
    try {
        if ((Game->OptionsFullScreen != 0) != FullScreenMode) {
            ToggleFullScreen();
        }
        const TZorInterfaceEngine& Windows = *InterfaceEngine;
        const bool FullScreenTicked = BoxChecked(Windows, "WOptions_CBFullScreen");
        const bool Ticked32 = BoxChecked(Windows, "WOptions_CB32bitColor");
        HintsOn = !BoxChecked(Windows, "WOptions_CBHintsOff");
        // The new depth takes effect at the next set-up of the display.
        if (FullScreenMode) {
            if (Ticked32 && BitsPerPixel == 16) {
                BitsPerPixel = 32;
            } else if (!Ticked32 && BitsPerPixel == 32) {
                BitsPerPixel = 16;
            }
        }
        SaveOptions();
        GiveMusicItsVolume();
        if (FullScreenTicked != FullScreenMode) {
            ToggleFullScreen();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOptions_BOk_MouseUp");
    }
}

void TZorGameEngine::WOptions_BCancel_MouseUp() {
    try {
        LoadOptions("");
        if (Sounds) {
            Sounds->SetVolume(MusicVolume, SoundVolume, 0);
            // The sliders moved the music playing now: it goes back to the stored volume.
            GiveMusicItsVolume();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOptions_BCancel_MouseUp");
    }
}

void TZorGameEngine::WOptions_CBFullScreen_MouseUp() {
    try {
        Game->OptionsFullScreen = BoxChecked(*InterfaceEngine, "WOptions_CBFullScreen") ? 1 : 0;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOptions_CBFullScreen_MouseUp");
    }
}

void TZorGameEngine::WOptions_CB32bitColor_MouseUp() {
    try {
        Game->OptionsBitsPerPixel = BoxChecked(*InterfaceEngine, "WOptions_CB32bitColor") ? 32 : 16;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOptions_CB32bitColor_MouseUp");
    }
}

void TZorGameEngine::WOptions_CBHintsOff_MouseUp() {
    // The box is read when the window's OK button is pressed.
}

void TZorGameEngine::WOptions_SMusicVolume_Change() {
    try {
        MusicVolume = SliderPosition(*InterfaceEngine, "WOptions_SMusicVolume", MusicVolume);
        // The music playing now follows the slider at once.
        GiveMusicItsVolume();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOptions_SMusicVolume_Change");
    }
}

void TZorGameEngine::GiveMusicItsVolume() {
    if (Sounds && Sounds->FindMusicByName(CurrentMusic) >= 0) {
        Sounds->SetPlayingMusicVolume(MusicVolume);
    }
}

void TZorGameEngine::WOptions_SSoundVolume_Change() {
    try {
        SoundVolume = SliderPosition(*InterfaceEngine, "WOptions_SSoundVolume", SoundVolume);
        // A click at the new level lets the player hear it.
        if (Sounds) {
            Sounds->AddSoundEffect("Click", 100, -1, false, 0, 0, 0, 0, 0, 0);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOptions_SSoundVolume_Change");
    }
}

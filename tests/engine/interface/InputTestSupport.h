#pragma once
#include "InterfaceTestSupport.h"

#include "engine/interface/ZorInterfaceClassesInput.h"
#include "platform/display/Clipboard.h"
#include "platform/os/Clock.h"

#include <string>
#include <vector>

// The font "Fixed": every character from the blank to "~" 10 pixels wide, its glyph box
// at (code - 32) x 10 in "FixedPic", height 12. Characters above "~" are not in it.
inline std::string FixedMetrics() {
    std::string Metrics;
    for (int Code = 32; Code <= 126; ++Code)
        Metrics += (Metrics.empty() ? "" : ",") + std::to_string(Code) + ":" +
                   std::to_string((Code - 32) * 10) + ":0:0:10:0";
    return Metrics;
}

// An interface rig with the font "Fixed", a fake clipboard and a manual clock, both put
// back when the rig ends.
struct TInputRig : TInterfaceRig {
    TInputRig() {
        AddFont("Fixed", FixedMetrics());
        ReplaceClipboardForTests(&Clip);
        ReplaceClockForTests(&Time);
    }
    ~TInputRig() {
        ReplaceClipboardForTests(nullptr);
        ReplaceClockForTests(nullptr);
    }
    TInputRig(const TInputRig&) = delete;
    TInputRig& operator=(const TInputRig&) = delete;

    // A window "W" at (0, 0), 400 x 300, holding the given objects.
    void LoadWindow(const std::string& Objects) {
        LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"Width", "400"}, {"Height", "300"}}) +
                 Objects);
        Engine.RefreshForms();
    }
    // The number of scripts queued and not yet run.
    size_t Queued() const { return Engine.ScriptQueue->Tags.size(); }
    // The queued scripts' commands, one text per script, and forgets them.
    std::vector<std::string> TakeScripts() {
        std::vector<std::string> Scripts;
        for (const auto& Script : Engine.ScriptQueue->Tags) {
            std::string Text;
            for (const auto& Command : Script->Tags)
                Text += Command->Name + ";";
            Scripts.push_back(Text);
        }
        Engine.ScriptQueue->ClearTags();
        return Scripts;
    }

    TFakeClipboard Clip;
    TManualClock Time;
};

// Plays a key script on a control: plain characters are typed, "^X" is the control
// character of that letter, and keys stand in angle brackets: <L> <R> <U> <D> <H> <E>
// <BS> <DEL> <ENTER> <PGUP> <PGDN>, with a leading S for Shift or C for Ctrl (<SL>, <CE>).
inline void PlayKeys(TZorInterfaceObject& Control, const std::string& Script) {
    for (size_t I = 0; I < Script.size(); ++I) {
        if (Script[I] == '^' && I + 1 < Script.size()) {
            char Ch = static_cast<char>(Script[++I] - '@');
            Control.KeyPress(nullptr, Ch);
            continue;
        }
        if (Script[I] != '<') {
            char Ch = Script[I];
            Control.KeyPress(nullptr, Ch);
            continue;
        }
        const size_t End = Script.find('>', I);
        std::string Name = Script.substr(I + 1, End - I - 1);
        I = End;
        TShiftState Shift;
        if (Name.size() > 1 && (Name[0] == 'S' || Name[0] == 'C') && Name != "DEL") {
            Shift.Include(Name[0] == 'S' ? TShiftFlag::Shift : TShiftFlag::Ctrl);
            Name = Name.substr(1);
        }
        static const std::pair<const char*, uint16_t> Keys[] = {
            {"L", VK_LEFT},       {"R", VK_RIGHT},    {"U", VK_UP},     {"D", VK_DOWN},
            {"H", VK_HOME},       {"E", VK_END},      {"BS", VK_BACK},  {"DEL", VK_DELETE},
            {"ENTER", VK_RETURN}, {"PGUP", VK_PRIOR}, {"PGDN", VK_NEXT}};
        for (const auto& [KeyName, Code] : Keys)
            if (Name == KeyName) {
                uint16_t Key = Code;
                Control.KeyDown(nullptr, Key, Shift);
            }
    }
}

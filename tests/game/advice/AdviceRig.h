#pragma once
#include "game/ShellWindowsRig.h"
#include "game/shell/AdviceScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The main form on the real window file with the advice's recording of what it writes,
// at a fixed frame time, with the windows of other screens that the advice reaches made
// when the sample data lacks them.
class TAdviceRig : public TShellWindowsRig {
public:
    static constexpr int64_t kNow = 100000;

    TAdviceRig() {
        RecordAdviceForTests(&Lines);
        Form().CurrentTime = kNow;
        Game->HintStep = 100000;
        Game->DragPers = {-1, -1, -1};
        TZorInterfaceEngine& W = *Form().InterfaceEngine;
        if (!W.GetObjectByName("WSelectOutfits")) {
            W.AddObject("WSelectOutfits", "", "TZorForm");
            W.AddObject("WSelectOutfits_LDialog1", "WSelectOutfits", "TZorLabel");
        }
        if (!W.GetObjectByName("WGameComplete")) {
            W.AddObject("WGameComplete", "", "TZorForm");
        }
        W.SetParents();
    }
    ~TAdviceRig() { RecordAdviceForTests(nullptr); }

    // The recorded lines from the first one that starts with From.
    std::vector<std::string> LinesFrom(const std::string& From) const {
        for (size_t I = 0; I < Lines.size(); ++I) {
            if (Lines[I].rfind(From, 0) == 0) {
                return {Lines.begin() + static_cast<std::ptrdiff_t>(I), Lines.end()};
            }
        }
        return {};
    }
    bool Recorded(const std::string& Line) const {
        for (const std::string& L : Lines) {
            if (L == Line) {
                return true;
            }
        }
        return false;
    }
    // Expected appear in the recording in this order, others may lie between them.
    ::testing::AssertionResult RecordedInOrder(const std::vector<std::string>& Expected) const {
        size_t At = 0;
        for (const std::string& Line : Expected) {
            while (At < Lines.size() && Lines[At] != Line) {
                ++At;
            }
            if (At == Lines.size()) {
                std::string All;
                for (const std::string& L : Lines) {
                    All += "\n  " + L;
                }
                return ::testing::AssertionFailure()
                       << "missing or out of order: " << Line << "\nrecorded:" << All;
            }
            ++At;
        }
        return ::testing::AssertionSuccess();
    }
    // Shows the adviser as the top window and clears the recording.
    void AdviserOnTop() {
        Form().InterfaceEngine->ShowModal("WGrannyAdvice");
        Lines.clear();
    }

    std::vector<std::string> Lines;
};

/*
 * Gives the tutorial access to windows and controls by name: reading or setting a property, or
 * opening a modal window, first looks the object up and throws EAdviceMissing when it is absent.
 * Writes and modal changes are noted before the engine is called, so a recorded line shows that a
 * step was reached, not that the engine finished it. The recording list is one for the whole
 * process, shared by every screen object.
 */
#include "game/shell/AdviceScreen.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/BalloonLabel.h"
#include "game/shell/ZorGameEngine.h"

namespace {

// Not owned: the list must outlive the recording, which is ended by passing nullptr.
std::vector<std::string>* Recording = nullptr;

TZorInterfaceEngine& FormWindows() {
    if (!ZorGameEngine || !ZorGameEngine->InterfaceEngine) {
        throw EAdviceMissing("no interface engine");
    }
    return *ZorGameEngine->InterfaceEngine;
}

} // namespace

void RecordAdviceForTests(std::vector<std::string>* Lines) {
    Recording = Lines;
}

// The engine is bound once as a reference, so a screen object must not outlive it.
TAdviceScreen::TAdviceScreen() : Windows(FormWindows()) {}

void TAdviceScreen::Note(const std::string& Line) {
    if (Recording) {
        Recording->push_back(Line);
    }
}

void TAdviceScreen::Require(const std::string& Object) const {
    if (!Windows.GetObjectByName(Object)) {
        throw EAdviceMissing(Object + " not found");
    }
}

void TAdviceScreen::Set(const std::string& Object, const std::string& Prop, const std::string& Value) {
    Require(Object);
    Note(Object + "." + Prop + "=" + Value);
    Windows.SetObjectProperty(Object, Prop, Value);
}

void TAdviceScreen::Set(const std::string& Object, const std::string& Prop, int32_t Value) {
    Set(Object, Prop, std::to_string(Value));
}

int32_t TAdviceScreen::Integer(const std::string& Object, const std::string& Prop) const {
    Require(Object);
    return static_cast<int32_t>(Windows.GetObjectValue(Object, Prop).AsInteger());
}

std::string TAdviceScreen::Text(const std::string& Object, const std::string& Prop) const {
    Require(Object);
    return Windows.GetObjectValue(Object, Prop).AsString();
}

// FitBalloonLabelToText writes the height straight to the engine, so that change has no line in
// the recording.
void TAdviceScreen::FitBalloon(const std::string& Label) {
    if (Label == kPlayBalloonLabel) {
        FitBalloonLabelToText(Windows, Label);
    }
}

void TAdviceScreen::ShowModal(const std::string& Window) {
    Require(Window);
    Note("ShowModal " + Window);
    Windows.ShowModal(Window);
}

void TAdviceScreen::HideTopModal() {
    Note("HideTopModal");
    Windows.HideTopModal();
}

std::string TAdviceScreen::TopName() const {
    const TZorForm* Top = Windows.GetTopModal();
    return Top ? Top->Name() : std::string();
}

#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// What the tutorial advice does to the windows and to the level, in one place: every
// property write and window change goes to the real interface engine, and, while a test
// records, also into its list as one line ("WGrannyAdvice.Top=436", "ShowModal WDadizAdvice",
// "StopTimers"), so that the order of the steps can be checked.

class TZorInterfaceEngine;

// A window or control that the advice needs is not there.
class EAdviceMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAdviceScreen {
public:
    // The main form's interface engine; EAdviceMissing when there is none.
    TAdviceScreen();

    // Sets a property as text; EAdviceMissing when the object is not there.
    void Set(const std::string& Object, const std::string& Prop, const std::string& Value);
    void Set(const std::string& Object, const std::string& Prop, int32_t Value);
    // A property as an integer or as text; EAdviceMissing when the object is not there.
    int32_t Integer(const std::string& Object, const std::string& Prop) const;
    std::string Text(const std::string& Object, const std::string& Prop) const;
    // The play screen's label: its height follows its wrapped text, so does its balloon.
    // Other labels keep their size.
    void FitBalloon(const std::string& Label);
    void ShowModal(const std::string& Window);
    void HideTopModal();
    // The name of the top shown window, "" when none is shown.
    std::string TopName() const;
    // A call into the level that the recording should show in its place.
    static void Note(const std::string& Line);

private:
    void Require(const std::string& Object) const;
    TZorInterfaceEngine& Windows;
};

// Lines is the recording until the next call; nullptr stops recording.
void RecordAdviceForTests(std::vector<std::string>* Lines);

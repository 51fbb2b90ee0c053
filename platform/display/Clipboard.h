#pragma once
#include <string>

// The system clipboard as 8-bit text of the code page. The real one is SDL's, which
// speaks UTF-8 and works while the window's video output is started; tests replace it
// with a fake. Free of SDL, so the interface toolkit can use it.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // The clipboard's text; false when the clipboard cannot be reached or holds no text.
    virtual bool GetText(std::string& Text) = 0;
    // Replaces what the clipboard holds with Text; false when it cannot be reached.
    virtual bool SetText(const std::string& Text) = 0;
};

IClipboard& Clipboard();                    // the program's clipboard
void ReplaceClipboardForTests(IClipboard*); // nullptr puts the real one back

// A clipboard in memory: it holds text once something was put on it, and can be made
// unreachable.
class TFakeClipboard : public IClipboard {
public:
    bool GetText(std::string& Value) override {
        if (!Reachable || !HasText)
            return false;
        Value = Text;
        return true;
    }
    bool SetText(const std::string& Value) override {
        if (!Reachable)
            return false;
        Text = Value;
        HasText = true;
        return true;
    }

    bool Reachable = true;
    bool HasText = false;
    std::string Text;
};

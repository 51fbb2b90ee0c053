#pragma once
#include "uninstall/ScriptedDialogs.h"

#include <iostream>

// The dialog layer without a display: each page is written to the terminal with its
// texts, choices and buttons, and the user's choice is read as a line; the progress page
// writes its status lines, steps and progress as they change. The end of the input
// counts as Cancel.
//
// A line holds the number shown beside a choice or a button, or the number of a text
// field, "=" and the new text; an empty line presses the default button.
class TConsoleDialogs : public TModelDialogs {
public:
    // When the input is not a terminal, the answers read are written out after their
    // prompts, so that every answer ends its line.
    explicit TConsoleDialogs(std::istream& In = std::cin, std::ostream& Out = std::cout,
                             bool InputEchoes = false);

protected:
    void Recorded(const std::string& Line) override;
    void PumpNative() override;
    int ShowMessageBoxHere(TWindow Owner, const std::string& Caption, const std::string& Text,
                           uint32_t Flags) override;
    bool BrowseForFolderHere(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                             std::string& Folder) override;

private:
    void WritePage(const TScriptedPage& Page);
    void WriteChoices(const TScriptedPage& Page);
    void Answer(TScriptedPage& Page, const std::string& Line);

    std::istream& In;
    std::ostream& Out;
    bool InputEchoes;
    int LastProgress = -1;
};

// A button's caption, or its role when the log gives it none.
std::string ButtonCaption(const std::string& Page, int Id, const std::string& Text);

// A control's text as the terminal shows it: the line breaks kept, the "&" of a mnemonic
// removed ("&&" stays one "&").
std::string ConsoleText(const std::string& Text);

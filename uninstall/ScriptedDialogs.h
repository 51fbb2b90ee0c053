#pragma once
#include "uninstall/DialogLayer.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Dialog layers without windows: a model of every page's controls with a record of
// what happened, and on it the scripted layer for tests.

struct TScriptedControl {
    TControlKind Kind = TControlKind::Text;
    std::string Text;
    bool Enabled = true, Visible = true, Checked = false;
    int Min = 0, Max = 100, Pos = 0;
    uint32_t Color = 0;
    std::string Picture;
    TLogFont Font;
};

struct TScriptedPage {
    std::string Name;
    TWindow Handle = 0;
    TWindow Owner = 0;
    bool Modal = false, Shown = false, Destroyed = false;
    bool Announced = false; // the console layer has written it
    std::string Caption;
    int Focus = 0;
    std::map<int, TScriptedControl> Controls;
    const TScriptedControl& Item(int Id) const { return Controls.at(Id); }
};

// The pages as a model: every control's state, kept after the page is destroyed.
class TModelDialogs : public TDialogLayerBase {
public:
    TWindow CreateMainWindow() override;
    void ShowMainWindow(TWindow Window) override;
    TWindow CreatePage(const TPageTemplate& Template, TWindow Owner, bool Modal) override;
    void ShowPage(TWindow Page) override;
    void DestroyPage(TWindow Page) override;
    void SetCaption(TWindow Window, const std::string& Text) override;
    void SetItemText(TWindow Page, int Id, const std::string& Text) override;
    std::string GetItemText(TWindow Page, int Id) override;
    void SelectItemText(TWindow Page, int Id) override {}
    void EnableItem(TWindow Page, int Id, bool Enabled) override;
    void ShowItem(TWindow Page, int Id, bool Visible) override;
    void CheckItem(TWindow Page, int Id, bool Checked) override;
    bool IsItemChecked(TWindow Page, int Id) override;
    void FocusItem(TWindow Page, int Id) override;
    void SetItemFont(TWindow Page, int Id, const TLogFont& Font, uint32_t Color) override;
    void SetItemPicture(TWindow Page, int Id, const std::string& Picture) override;
    void SetProgressColor(TWindow Page, int Id, uint32_t Color) override;
    void SetProgressRange(TWindow Page, int Id, int Min, int Max) override;
    void SetProgressPos(TWindow Page, int Id, int Pos) override;
    bool TakeCommand(TPageCommand& Command) override;
    TWindow LastActivePopup(TWindow Owner) override { return Owner; }

    // The page of that name made last (destroyed or not), nullptr when none.
    const TScriptedPage* LastPage(const std::string& Name) const;

    bool MainWindowFails = false;
    // What happened: "main CAPTION", "page NAME", "show NAME", "destroy NAME",
    // "command NAME ID", "status TEXT", "mark ID", "progress POS", "box CAPTION|TEXT",
    // "browse CAPTION|PROMPT|FOLDER", "unanswered NAME".
    std::vector<std::string> Record;
    std::string MainCaption;

protected:
    // Every line added to the record passes here first.
    virtual void Recorded(const std::string& Line) {}
    void Add(const std::string& Line);
    TScriptedPage* Find(TWindow Page);
    TScriptedControl* Control(TWindow Page, int Id);
    TScriptedPage* TopPage();
    bool WaitsForUser(const TScriptedPage& Page) const;
    void Give(TWindow Page, int Id) { Commands.push_back({Page, Id}); }
    bool HasCommands() const { return !Commands.empty(); }

private:
    std::vector<std::unique_ptr<TScriptedPage>> Pages;
    std::deque<TPageCommand> Commands;
    TWindow NextHandle = 1;
};

struct TScriptedAction {
    TScriptedAction(std::string Page, int Press, int Check = 0, int EditId = 0, std::string EditText = {})
        : Page(std::move(Page)), Press(Press), Check(Check), EditId(EditId), EditText(std::move(EditText)) {}
    std::string Page;     // the page that must be on top
    int Press = 0;        // the command to give (a button, IdOk or IdCancel)
    int Check = 0;        // a radio button to check first, 0 for none
    int EditId = 0;       // an edit to type into first, 0 for none
    std::string EditText; // what is typed
};

// The layer for tests: it answers from a queue of scripted actions. A page that waits
// for the user and finds no action for itself is cancelled, so a run never hangs.
class TScriptedDialogs : public TModelDialogs {
public:
    std::deque<TScriptedAction> Script;
    std::deque<std::string> BrowseAnswers; // an empty entry or none left: Cancel
    int MessageBoxAnswer = 1;

protected:
    void PumpNative() override;
    int ShowMessageBoxHere(TWindow Owner, const std::string& Caption, const std::string& Text,
                           uint32_t Flags) override;
    bool BrowseForFolderHere(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                             std::string& Folder) override;
};

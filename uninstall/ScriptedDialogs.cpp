/*
 * Keeps dialogs as plain data and writes what happens to them as lines of text, in the order of
 * the calls. Calls find their page and control by handle and id, and one that finds neither
 * changes nothing, except that a caption then goes to the main window. Commands wait in a queue:
 * PumpNative of the scripted layer puts them in, and TakeCommand hands them out oldest first. Each
 * pump plays at most one scripted action, or cancels a page that waits without one.
 */
#include "uninstall/ScriptedDialogs.h"

void TModelDialogs::Add(const std::string& Line) {
    // The hook runs before the line is stored, so an override still sees the record without it.
    Recorded(Line);
    Record.push_back(Line);
}

TWindow TModelDialogs::CreateMainWindow() {
    // 0 reports failure. Main windows and pages draw from one counter that starts at 1, so no page
    // shares the main window's handle.
    return MainWindowFails ? 0 : NextHandle++;
}

void TModelDialogs::ShowMainWindow(TWindow) {
    Add("main " + MainCaption);
}

TWindow TModelDialogs::CreatePage(const TPageTemplate& Template, TWindow Owner, bool Modal) {
    auto Page = std::make_unique<TScriptedPage>();
    Page->Name = Template.Name;
    Page->Handle = NextHandle++;
    Page->Owner = Owner;
    Page->Modal = Modal;
    for (const TControlTemplate& Each : Template.Controls) {
        // Indexing creates the control with its default state; an id that occurs twice in the
        // template keeps one entry with the later kind.
        Page->Controls[Each.Id].Kind = Each.Kind;
    }
    Add("page " + Page->Name);
    Pages.push_back(std::move(Page));
    // Page is empty after the move, so the handle is read from the stored object.
    return Pages.back()->Handle;
}

void TModelDialogs::ShowPage(TWindow Handle) {
    if (TScriptedPage* Page = Find(Handle)) {
        Page->Shown = true;
        Add("show " + Page->Name);
    }
}

void TModelDialogs::DestroyPage(TWindow Handle) {
    if (TScriptedPage* Page = Find(Handle)) {
        // The page is only marked: its handle still finds it and its controls stay readable, but
        // TopPage passes over it.
        Page->Destroyed = true;
        Add("destroy " + Page->Name);
    }
}

void TModelDialogs::SetCaption(TWindow Window, const std::string& Text) {
    if (TScriptedPage* Page = Find(Window)) {
        Page->Caption = Text;
    } else {
        // Every handle that belongs to no page counts as the main window here, 0 included.
        MainCaption = Text;
    }
}

void TModelDialogs::SetItemText(TWindow Page, int Id, const std::string& Text) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        Item->Text = Text;
        // A status text is recorded each time it is set, even when it has not changed.
        if (Item->Kind == TControlKind::StatusLine) {
            Add("status " + Text);
        }
    }
}

std::string TModelDialogs::GetItemText(TWindow Page, int Id) {
    const TScriptedControl* Item = Control(Page, Id);
    return Item ? Item->Text : std::string();
}

void TModelDialogs::EnableItem(TWindow Page, int Id, bool Enabled) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        Item->Enabled = Enabled;
    }
}

void TModelDialogs::ShowItem(TWindow Page, int Id, bool Visible) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        Item->Visible = Visible;
        if (Item->Kind == TControlKind::StepMark && Visible) {
            Add("mark " + std::to_string(Id));
        }
    }
}

void TModelDialogs::CheckItem(TWindow Page, int Id, bool Checked) {
    TScriptedPage* Owner = Find(Page);
    TScriptedControl* Item = Control(Page, Id);
    if (!Owner || !Item) {
        return;
    }
    // All radio buttons of a page form one group, so checking one clears the others first.
    // Unchecking touches only the control itself and can leave the group with none checked.
    if (Checked && Item->Kind == TControlKind::Radio) {
        for (auto& [OtherId, Other] : Owner->Controls) {
            if (Other.Kind == TControlKind::Radio) {
                Other.Checked = false;
            }
        }
    }
    Item->Checked = Checked;
}

bool TModelDialogs::IsItemChecked(TWindow Page, int Id) {
    const TScriptedControl* Item = Control(Page, Id);
    return Item && Item->Checked;
}

void TModelDialogs::FocusItem(TWindow Handle, int Id) {
    if (TScriptedPage* Page = Find(Handle)) {
        Page->Focus = Id;
    }
}

void TModelDialogs::SetItemFont(TWindow Page, int Id, const TLogFont& Font, uint32_t Color) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        Item->Font = Font;
        Item->Color = Color;
    }
}

void TModelDialogs::SetItemPicture(TWindow Page, int Id, const std::string& Picture) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        Item->Picture = Picture;
    }
}

void TModelDialogs::SetProgressColor(TWindow Page, int Id, uint32_t Color) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        Item->Color = Color;
    }
}

void TModelDialogs::SetProgressRange(TWindow Page, int Id, int Min, int Max) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        Item->Min = Min;
        Item->Max = Max;
    }
}

void TModelDialogs::SetProgressPos(TWindow Page, int Id, int Pos) {
    if (TScriptedControl* Item = Control(Page, Id)) {
        // Only a change is recorded: positions 0, 5, 5, 6 on a new control leave the lines for 5
        // and 6, since Pos starts at 0.
        if (Item->Pos != Pos) {
            Add("progress " + std::to_string(Pos));
        }
        Item->Pos = Pos;
    }
}

bool TModelDialogs::TakeCommand(TPageCommand& Command) {
    if (Commands.empty()) {
        return false;
    }
    Command = Commands.front();
    Commands.pop_front();
    // A command for an unknown page is still handed out, just without a line in the record.
    if (const TScriptedPage* Page = Find(Command.Page)) {
        Add("command " + Page->Name + " " + std::to_string(Command.Id));
    }
    return true;
}

const TScriptedPage* TModelDialogs::LastPage(const std::string& Name) const {
    // Searches from the newest page back, as a page may be created several times under one name.
    for (auto Each = Pages.rbegin(); Each != Pages.rend(); ++Each) {
        if ((*Each)->Name == Name) {
            return Each->get();
        }
    }
    return nullptr;
}

void TScriptedDialogs::PumpNative() {
    TScriptedPage* Page = TopPage();
    // A command not yet taken holds the script back; otherwise the next action would be played
    // against a page that has not reacted to the last one.
    if (!Page || HasCommands()) {
        return;
    }
    if (!Script.empty() && Script.front().Page == Page->Name) {
        // Copied, because pop_front destroys the queue's own entry.
        const TScriptedAction Action = Script.front();
        Script.pop_front();
        // The choice and the typed text go in before the press, so whoever takes the command
        // already finds them in the controls.
        if (Action.Check != 0) {
            CheckItem(Page->Handle, Action.Check, true);
        }
        if (Action.EditId != 0) {
            SetItemText(Page->Handle, Action.EditId, Action.EditText);
        }
        const TScriptedControl* Pressed = Control(Page->Handle, Action.Press);
        // A disabled control swallows the press, though the action is used up. An id without a
        // control on the page is given all the same, which lets a script send IdCancel to a page
        // that has no such button.
        if (Action.Press != 0 && (!Pressed || Pressed->Enabled)) {
            Give(Page->Handle, Action.Press);
        }
        return;
    }
    // The front action may be meant for a later page; it stays in the queue while this page is
    // cancelled.
    if (WaitsForUser(*Page)) {
        Add("unanswered " + Page->Name);
        Give(Page->Handle, IdCancel);
    }
}

int TScriptedDialogs::ShowMessageBoxHere(TWindow, const std::string& Caption, const std::string& Text,
                                         uint32_t) {
    Add("box " + Caption + "|" + Text);
    // Every box gets the same answer, and no scripted action is used up.
    return MessageBoxAnswer;
}

bool TScriptedDialogs::BrowseForFolderHere(TWindow, const std::string& Caption, const std::string& Prompt,
                                           std::string& Folder) {
    // Recorded before the answer, so the line shows the folder the caller proposed.
    Add("browse " + Caption + "|" + Prompt + "|" + Folder);
    if (BrowseAnswers.empty()) {
        return false;
    }
    const std::string Answer = BrowseAnswers.front();
    BrowseAnswers.pop_front();
    // An empty entry is used up as one cancelled request, and Folder keeps the caller's value.
    if (Answer.empty()) {
        return false;
    }
    Folder = Answer;
    return true;
}

TScriptedPage* TModelDialogs::Find(TWindow Handle) {
    for (auto& Page : Pages) {
        if (Page->Handle == Handle) {
            // The pointer stays valid while more pages are created: the vector holds owning
            // pointers, and no page is ever taken out.
            return Page.get();
        }
    }
    return nullptr;
}

TScriptedControl* TModelDialogs::Control(TWindow Handle, int Id) {
    TScriptedPage* Page = Find(Handle);
    if (!Page) {
        return nullptr;
    }
    auto Found = Page->Controls.find(Id);
    return Found == Page->Controls.end() ? nullptr : &Found->second;
}

TScriptedPage* TModelDialogs::TopPage() {
    // The top page is the one created last among those shown and not destroyed; the order of the
    // ShowPage calls plays no part.
    for (auto Each = Pages.rbegin(); Each != Pages.rend(); ++Each) {
        if ((*Each)->Shown && !(*Each)->Destroyed) {
            return Each->get();
        }
    }
    return nullptr;
}

// A page waits for the user when it has a button the user can press; the progress page,
// whose buttons are all disabled, runs by itself.
bool TModelDialogs::WaitsForUser(const TScriptedPage& Page) const {
    for (const auto& [Id, Item] : Page.Controls) {
        if ((Item.Kind == TControlKind::Button || Item.Kind == TControlKind::DefaultButton) && Item.Enabled) {
            return true;
        }
    }
    return false;
}

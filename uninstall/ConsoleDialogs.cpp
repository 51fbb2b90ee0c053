/*
 * Turns dialog pages into a line-by-line conversation over two streams. PumpNative writes a page
 * once, then, when the page waits for the user, lists its choices, reads one line and hands it to
 * Answer, which edits a field, checks a radio or gives a button's number as the page's command.
 * Recorded runs beside this and prints status, step and progress records as they come. The folder
 * prompt reads from the same input, so its answer is simply the next line there.
 */
#include "uninstall/ConsoleDialogs.h"

#include "uninstall/qxStrUtils.h"

// Both streams are kept as references and must outlive this object.
TConsoleDialogs::TConsoleDialogs(std::istream& In, std::ostream& Out, bool InputEchoes)
    : In(In), Out(Out), InputEchoes(InputEchoes) {}

// Works in one pass, looking one character ahead. "&Save A&&B" gives "Save A&B"; CR LF and a lone
// CR both become one LF, and a lone LF passes unchanged.
std::string ConsoleText(const std::string& Text) {
    std::string Result;
    for (size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C == '&') {
            if (I + 1 < Text.size() && Text[I + 1] == '&') {
                Result += '&';
                ++I;
            }
            continue;
        }
        if (C == '\r') {
            Result += '\n';
            if (I + 1 < Text.size() && Text[I + 1] == '\n') {
                ++I;
            }
            continue;
        }
        Result += C;
    }
    return Result;
}

std::string ButtonCaption(const std::string& Page, int Id, const std::string& Text) {
    const std::string Shown = ConsoleText(Text);
    // Tested after the mnemonics are gone, so a caption of just "&" or blanks also falls through
    // to the names below.
    if (!Trim(Shown).empty()) {
        return Shown;
    }
    // Comes before the general names because 107 means something else on another page.
    if (Page == "DLG_DELSHARED") {
        switch (Id) {
        case 107:
            return "Yes";
        case 108:
            return "Yes to all";
        case 109:
            return "No";
        case 110:
            return "No to all";
        default:
            break;
        }
    }
    switch (Id) {
    case IdBack:
        return "Back";
    case IdNext:
        return "Next";
    case IdCancelButton:
        return "Cancel";
    default:
        return Page == "DLG_BROWSEFORSETUP" && Id == 107 ? "Browse" : "Button " + std::to_string(Id);
    }
}

namespace {

bool IsButton(TControlKind Kind) {
    return Kind == TControlKind::Button || Kind == TControlKind::DefaultButton;
}

bool IsShownText(TControlKind Kind) {
    return Kind == TControlKind::Title || Kind == TControlKind::Subtitle || Kind == TControlKind::Text;
}

} // namespace

// The first blank splits a record into its kind and the rest; without a blank the whole line is
// the kind and the rest is empty.
void TConsoleDialogs::Recorded(const std::string& Line) {
    const size_t Blank = Line.find(' ');
    const std::string Kind = Line.substr(0, Blank);
    const std::string Rest = Blank == std::string::npos ? std::string() : Line.substr(Blank + 1);
    TScriptedPage* Page = TopPage();
    if (Kind == "status" && !Rest.empty()) {
        Out << "  " << ConsoleText(Rest) << "\n";
    } else if (Kind == "mark" && Page) {
        const int Id = StrToIntDef(Rest, 0);
        // Each step has two consecutive marks, pending then done. An offset of 4 is step 2 pending
        // and 5 is step 2 done; both take their label from control 202.
        const int Step = (Id - IdFirstStepMark) / 2;
        const auto Label = Page->Controls.find(200 + Step);
        const std::string Text = Label == Page->Controls.end() ? std::string() : Label->second.Text;
        Out << ((Id - IdFirstStepMark) % 2 == 1 ? "[done] " : "[....] ") << ConsoleText(Text) << "\n";
    } else if (Kind == "progress") {
        const int Pos = StrToIntDef(Rest, 0);
        // A repeated position prints nothing. The field starts at -1, so a first position of 0 is
        // still shown.
        if (Pos != LastProgress) {
            LastProgress = Pos;
            Out << "  " << Pos << "%\n";
        }
    }
    Out.flush();
}

void TConsoleDialogs::WritePage(const TScriptedPage& Page) {
    Out << "\n== " << ConsoleText(Page.Caption) << " ==\n";
    // The title and the subtitle come first, as they stand at the top of the page.
    for (int Id : {IdTitle, IdSubtitle}) {
        const auto Heading = Page.Controls.find(Id);
        if (Heading != Page.Controls.end() && !Heading->second.Text.empty()) {
            Out << ConsoleText(Heading->second.Text) << "\n";
        }
    }
    for (const auto& [Id, Item] : Page.Controls) {
        if (Id == IdTitle || Id == IdSubtitle) {
            continue;
        }
        // Step labels are left out here because Recorded prints each one when its mark arrives.
        if (IsShownText(Item.Kind) && !Item.Text.empty() && !(Id >= 200 && Id < 200 + StepCount)) {
            Out << ConsoleText(Item.Text) << "\n";
        }
        if (Item.Kind == TControlKind::ReadOnlyEdit) {
            Out << "  " << ConsoleText(Item.Text) << "\n";
        }
    }
    Out.flush();
}

// Radios and fields get a line each, then the enabled buttons share one, with "*" after the
// default. A disabled radio is still listed, ending in "-", but Answer ignores its number.
void TConsoleDialogs::WriteChoices(const TScriptedPage& Page) {
    for (const auto& [Id, Item] : Page.Controls) {
        if (Item.Kind == TControlKind::Radio) {
            Out << "  (" << Id << ") " << (Item.Checked ? "[x] " : "[ ] ") << ConsoleText(Item.Text)
                << (Item.Enabled ? "" : "  -") << "\n";
        } else if (Item.Kind == TControlKind::Edit) {
            // Field text is written raw, so an "&" the user typed stays visible.
            Out << "  (" << Id << "=...) " << Item.Text << "\n";
        }
    }
    for (const auto& [Id, Item] : Page.Controls) {
        if (IsButton(Item.Kind) && Item.Enabled) {
            Out << "  (" << Id << ") " << ButtonCaption(Page.Name, Id, Item.Text)
                << (Item.Kind == TControlKind::DefaultButton ? "*" : "");
        }
    }
    Out << "\n> ";
    Out.flush();
}

void TConsoleDialogs::Answer(TScriptedPage& Page, const std::string& Line) {
    const std::string Text = Trim(Line);
    if (Text.empty()) {
        Give(Page.Handle, IdOk);
        return;
    }
    // Only the first "=" splits, so "12=a=b" sets field 12 to "a=b", and "12=" empties it.
    const size_t Equals = Text.find('=');
    int32_t Id = 0;
    // Without an "=" the whole line is the number. Unusable input changes nothing, and a page that
    // still waits prompts again on the next pump.
    if (!TryStrToInt32(Text.substr(0, Equals), Id)) {
        return;
    }
    TScriptedControl* Item = Control(Page.Handle, Id);
    if (!Item || !Item->Enabled) {
        return;
    }
    if (Equals != std::string::npos) {
        if (Item->Kind == TControlKind::Edit) {
            Item->Text = Text.substr(Equals + 1);
        }
    } else if (Item->Kind == TControlKind::Radio) {
        CheckItem(Page.Handle, Id, true);
    } else if (IsButton(Item->Kind)) {
        Give(Page.Handle, Id);
    }
}

void TConsoleDialogs::PumpNative() {
    TScriptedPage* Page = TopPage();
    // Commands already queued go first; prompting now would block on input before they are
    // handled.
    if (!Page || HasCommands()) {
        return;
    }
    if (!Page->Announced) {
        WritePage(*Page);
        // Later prompts on this page repeat only the choices, not its texts.
        Page->Announced = true;
    }
    // A page that runs by itself must not reach the blocking read below.
    if (!WaitsForUser(*Page)) {
        return;
    }
    WriteChoices(*Page);
    std::string Line;
    if (!std::getline(In, Line)) {
        Out << "\n";
        // Without this, a waiting page would prompt forever on exhausted input.
        Give(Page->Handle, IdCancel);
        return;
    }
    if (!InputEchoes) {
        Out << Line << "\n";
        Out.flush();
    }
    Answer(*Page, Line);
}

// Reads no answer: it returns 1 at once, whatever the flags. The record keeps the raw text, while
// the terminal gets the converted one.
int TConsoleDialogs::ShowMessageBoxHere(TWindow, const std::string& Caption, const std::string& Text,
                                        uint32_t) {
    Add("box " + Caption + "|" + Text);
    Out << Caption << ": " << ConsoleText(Text) << "\n";
    Out.flush();
    return 1;
}

// Folder changes only when the result is true; an empty line counts as no choice, just like the
// end of the input.
bool TConsoleDialogs::BrowseForFolderHere(TWindow, const std::string& Caption, const std::string& Prompt,
                                          std::string& Folder) {
    Out << ConsoleText(Caption) << "\n" << ConsoleText(Prompt) << " [" << Folder << "]\n> ";
    Out.flush();
    std::string Line;
    if (!std::getline(In, Line)) {
        Out << "\n";
        return false;
    }
    if (!InputEchoes) {
        Out << Line << "\n";
    }
    if (Trim(Line).empty()) {
        return false;
    }
    Folder = Trim(Line);
    return true;
}

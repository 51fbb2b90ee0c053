#pragma once
#include <string>
#include <vector>

// The dialog table of the uninstaller: every page and the shared-file question with
// their controls, in dialog units. The pages carry no texts; the installation log
// gives them.

enum class TControlKind {
    Banner,     // owner-drawn picture (100)
    Title,      // owner-drawn bold title (400)
    Subtitle,   // owner-drawn subtitle, word-wrapped (401)
    EtchedLine, // a sunken line across the page
    Button,     // push button
    DefaultButton,
    Text,         // static text, word-wrapped
    Radio,        // radio button; the radios of one page form one group
    Edit,         // one-line edit
    ReadOnlyEdit, // one-line edit that cannot be changed
    StepMark,     // a step's icon: progress (even ids) or finished (odd ids)
    StatusLine,   // one line, shortened with an ellipsis inside
    ProgressBar,  // smooth progress bar
};

struct TControlTemplate {
    int Id = 0;
    TControlKind Kind = TControlKind::Text;
    int X = 0, Y = 0, Width = 0, Height = 0;
};

struct TPageTemplate {
    std::string Name;
    int Width = 334, Height = 223;
    std::vector<TControlTemplate> Controls;
};

// Control ids the program uses.
constexpr int IdOk = 1;     // Enter on a page
constexpr int IdCancel = 2; // Escape or the close box
constexpr int IdBanner = 100;
constexpr int IdBack = 101;
constexpr int IdNext = 102;
constexpr int IdCancelButton = 103;
constexpr int IdTitle = 400;
constexpr int IdSubtitle = 401;
constexpr int IdStatusLine = 105;
constexpr int IdProgressBar = 106;
constexpr int IdFirstStepMark = 300; // 300 + 2k running, 301 + 2k finished, k = 0 to 6
constexpr int StepCount = 7;

// The page of that name, or nullptr.
const TPageTemplate* FindPageTemplate(const std::string& Name);
const std::vector<TPageTemplate>& PageTemplates();
const TControlTemplate* FindControl(const TPageTemplate& Page, int Id);

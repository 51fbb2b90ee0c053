/*
 * Builds the uninstaller's dialog table once, on the first call of PageTemplates, and answers
 * lookups from it. MakeTemplates lays out each page: TopBannerPage supplies the frame shared by
 * the pages with a top banner, and WithControls adds a page's own controls behind it. The table is
 * constant afterwards, so pointers returned by FindPageTemplate stay valid until the program ends.
 */
#include "uninstall/UninstallPages.h"

#include "uninstall/qxStrUtils.h"

namespace {

using K = TControlKind;

// The banner, title, subtitle, lines and buttons of a page with a top banner.
std::vector<TControlTemplate> TopBannerPage(bool OnlyNext) {
    std::vector<TControlTemplate> Controls = {
        {IdBanner, K::Banner, 0, 0, 334, 39},       {IdTitle, K::Title, 8, 4, 280, 12},
        {IdSubtitle, K::Subtitle, 16, 16, 260, 24}, {150, K::EtchedLine, 0, 39, 334, 1},
        {151, K::EtchedLine, 0, 194, 334, 1},
    };
    // A lone Next button takes the place at x 277 where Cancel stands on the other pages, so the
    // row still ends at the same right edge.
    if (OnlyNext) {
        Controls.push_back({IdNext, K::DefaultButton, 277, 202, 50, 15});
    } else {
        Controls.push_back({IdBack, K::Button, 169, 202, 50, 15});
        Controls.push_back({IdNext, K::DefaultButton, 219, 202, 50, 15});
        Controls.push_back({IdCancelButton, K::Button, 277, 202, 50, 15});
    }
    return Controls;
}

// Controls comes by value and is moved into the page, so the caller's list is not touched. The
// frame's controls stay ahead of those in More.
TPageTemplate WithControls(std::string Name, std::vector<TControlTemplate> Controls,
                           const std::vector<TControlTemplate>& More) {
    Controls.insert(Controls.end(), More.begin(), More.end());
    return TPageTemplate{std::move(Name), 334, 223, std::move(Controls)};
}

// Ids are unique only within one page: 105 is a text on DLG_START but the status line on
// DLG_UNINSTALL, and 101 is Back on the pages but a text in DLG_DELSHARED. Look a control up
// together with its page.
std::vector<TPageTemplate> MakeTemplates() {
    std::vector<TPageTemplate> Pages;
    Pages.push_back({"DLG_START",
                     334,
                     223,
                     {
                         {IdBanner, K::Banner, 0, 0, 334, 194},
                         {151, K::EtchedLine, 0, 194, 334, 1},
                         {104, K::Text, 135, 9, 190, 12},
                         {105, K::Text, 147, 23, 180, 25},
                         {106, K::Radio, 147, 60, 175, 10},
                         {109, K::Text, 159, 72, 163, 30},
                         {107, K::Radio, 147, 106, 175, 10},
                         {110, K::Text, 159, 118, 163, 45},
                         {IdBack, K::Button, 169, 202, 50, 15},
                         {IdNext, K::DefaultButton, 219, 202, 50, 15},
                         {IdCancelButton, K::Button, 277, 202, 50, 15},
                     }});
    for (const char* Name : {"DLG_BEFOREUNINSTALL", "DLG_BEFOREREPAIR"}) {
        Pages.push_back(WithControls(Name, TopBannerPage(false), {{104, K::Text, 15, 55, 304, 120}}));
    }
    Pages.push_back(
        WithControls("DLG_UNINSTALLSUCCEEDED", TopBannerPage(true), {{104, K::Text, 15, 55, 304, 120}}));
    Pages.push_back(WithControls("DLG_BROWSEFORSETUP", TopBannerPage(false),
                                 {{104, K::Text, 15, 55, 304, 60},
                                  {105, K::Text, 15, 135, 304, 15},
                                  {106, K::Edit, 15, 148, 258, 13},
                                  {107, K::Button, 274, 148, 44, 13}}));
    std::vector<TControlTemplate> Progress = {{104, K::Text, 15, 51, 304, 9}};
    // Rows are 11 units apart. The last step, 6, gets text 206 at y 132 and marks 312 and 313 at y
    // 131, ending at 141, clear of the status line at 156. There is room for one more row; a ninth
    // would run into that line. Both marks of a step fill the same square, so they are meant to be
    // shown one at a time.
    for (int Step = 0; Step < StepCount; ++Step) {
        Progress.push_back({200 + Step, K::Text, 40, 66 + 11 * Step, 280, 8});
        Progress.push_back({IdFirstStepMark + 2 * Step, K::StepMark, 25, 65 + 11 * Step, 10, 10});
        Progress.push_back({IdFirstStepMark + 2 * Step + 1, K::StepMark, 25, 65 + 11 * Step, 10, 10});
    }
    Progress.push_back({IdStatusLine, K::StatusLine, 15, 156, 302, 8});
    Progress.push_back({IdProgressBar, K::ProgressBar, 15, 169, 302, 9});
    Pages.push_back(WithControls("DLG_UNINSTALL", TopBannerPage(false), Progress));
    // The question about a shared file no other program uses any more.
    Pages.push_back({"DLG_DELSHARED",
                     270,
                     132,
                     {
                         {101, K::Text, 10, 8, 250, 32},
                         {103, K::Text, 10, 44, 250, 8},
                         {104, K::ReadOnlyEdit, 10, 54, 250, 12},
                         {105, K::Text, 10, 72, 250, 8},
                         {106, K::ReadOnlyEdit, 10, 82, 250, 12},
                         {107, K::DefaultButton, 10, 108, 58, 15},
                         {108, K::Button, 74, 108, 58, 15},
                         {109, K::Button, 138, 108, 58, 15},
                         {110, K::Button, 202, 108, 58, 15},
                     }});
    return Pages;
}

} // namespace

const std::vector<TPageTemplate>& PageTemplates() {
    static const std::vector<TPageTemplate> Pages = MakeTemplates();
    return Pages;
}

const TPageTemplate* FindPageTemplate(const std::string& Name) {
    for (const TPageTemplate& Page : PageTemplates()) {
        if (SameText(Page.Name, Name)) {
            return &Page;
        }
    }
    return nullptr;
}

// The result points into Page, so Page must outlive it. Ids are compared in list order and the
// first match wins.
const TControlTemplate* FindControl(const TPageTemplate& Page, int Id) {
    for (const TControlTemplate& Control : Page.Controls) {
        if (Control.Id == Id) {
            return &Control;
        }
    }
    return nullptr;
}

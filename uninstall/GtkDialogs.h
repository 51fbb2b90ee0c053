#pragma once
#include "uninstall/DialogLayer.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

// The dialog layer on GTK 3, used when a display is present. Pages are windows laid out
// from the dialog table (dialog units turned into pixels for an 8-point font); the
// banners, titles and texts are drawn by the layer itself.

// Dialog units to pixels.
int DialogUnitsToPixelsX(int Units);
int DialogUnitsToPixelsY(int Units);

struct TGtkPage;

class TGtkDialogs : public TDialogLayerBase {
public:
    TGtkDialogs(); // GTK must be initialised on this thread first
    ~TGtkDialogs() override;

    TWindow CreateMainWindow() override;
    void ShowMainWindow(TWindow Window) override;
    TWindow CreatePage(const TPageTemplate& Template, TWindow Owner, bool Modal) override;
    void ShowPage(TWindow Page) override;
    void DestroyPage(TWindow Page) override;
    void SetCaption(TWindow Window, const std::string& Text) override;
    void SetItemText(TWindow Page, int Id, const std::string& Text) override;
    std::string GetItemText(TWindow Page, int Id) override;
    void SelectItemText(TWindow Page, int Id) override;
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

    // Draws the page as it is on screen into a PNG file; False when it cannot.
    bool SavePagePicture(TWindow Page, const std::string& PngFile);
    // Serves the display until the page has been drawn (a bounded number of rounds).
    void WaitUntilDrawn(TWindow Page);
    void GiveCommand(TWindow Page, int Id) { Commands.push_back({Page, Id}); }

protected:
    void PumpNative() override;
    int ShowMessageBoxHere(TWindow Owner, const std::string& Caption, const std::string& Text,
                           uint32_t Flags) override;
    bool BrowseForFolderHere(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                             std::string& Folder) override;

private:
    TGtkPage* Find(TWindow Page);
    void* WindowOf(TWindow Owner);

    std::map<TWindow, std::unique_ptr<TGtkPage>> Pages;
    std::deque<TPageCommand> Commands;
    void* MainWidget = nullptr;
    TWindow MainHandle = 0;
    TWindow NextHandle = 1;
};

// The GTK layer when a display can be opened, else nullptr.
std::unique_ptr<IDialogLayer> MakeGtkDialogs(int& argc, char**& argv);

// A control's text as GTK shows it on a button: "&" marks the mnemonic ("_" for GTK),
// "&&" is one "&", and a "_" of the text stays a "_".
std::string GtkMnemonicText(const std::string& Text);

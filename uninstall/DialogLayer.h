#pragma once
#include "uninstall/InstallLog.h"
#include "uninstall/UiHost.h"
#include "uninstall/UninstallPages.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The uninstaller's dialog layer: the pages of the dialog table, their controls,
// message boxes, the folder browser and the message pump. One thread, the dialog
// thread, owns every window; another thread reaches the windows only through Call,
// which runs the work on the dialog thread and waits for it, as a sent window message
// would.

// What the user did on a page: a button's id, IdOk (Enter) or IdCancel (Escape or the
// close box).
struct TPageCommand {
    TWindow Page = 0;
    int Id = 0;
};

class IDialogLayer : public IUiHost {
public:
    // The hidden main window that gives the program its task-bar entry; 0 when it
    // cannot be made.
    virtual TWindow CreateMainWindow() = 0;
    virtual void ShowMainWindow(TWindow Window) = 0;
    // A page of the table, owned by Owner, made but not yet shown. A modal page keeps
    // input from its owner while it is up.
    virtual TWindow CreatePage(const TPageTemplate& Template, TWindow Owner, bool Modal) = 0;
    virtual void ShowPage(TWindow Page) = 0; // shown centred, on top
    virtual void DestroyPage(TWindow Page) = 0;

    virtual void SetCaption(TWindow Window, const std::string& Text) = 0;
    virtual void SetItemText(TWindow Page, int Id, const std::string& Text) = 0;
    virtual std::string GetItemText(TWindow Page, int Id) = 0;
    virtual void SelectItemText(TWindow Page, int Id) = 0;
    virtual void EnableItem(TWindow Page, int Id, bool Enabled) = 0;
    virtual void ShowItem(TWindow Page, int Id, bool Visible) = 0;
    virtual void CheckItem(TWindow Page, int Id, bool Checked) = 0;
    virtual bool IsItemChecked(TWindow Page, int Id) = 0;
    virtual void FocusItem(TWindow Page, int Id) = 0;
    // The font and text colour ($BBGGRR) of a control.
    virtual void SetItemFont(TWindow Page, int Id, const TLogFont& Font, uint32_t Color) = 0;
    // The picture an owner-drawn banner shows: "LeftBanner" or "TopBanner".
    virtual void SetItemPicture(TWindow Page, int Id, const std::string& Picture) = 0;
    virtual void SetProgressColor(TWindow Page, int Id, uint32_t Color) = 0; // $BBGGRR
    virtual void SetProgressRange(TWindow Page, int Id, int Min, int Max) = 0;
    virtual void SetProgressPos(TWindow Page, int Id, int Pos) = 0;

    // The oldest command the user gave that the program has not taken yet.
    virtual bool TakeCommand(TPageCommand& Command) = 0;
    // Waits about a millisecond, or less when work arrives for the dialog thread.
    virtual void WaitForEvents() = 0;
    // Runs Work on the dialog thread and returns when it is done.
    virtual void Call(const std::function<void()>& Work) = 0;
};

// The cross-thread part every dialog layer shares: calls from other threads are queued
// and run by the dialog thread's pump; the pump of another thread does nothing.
class TDialogLayerBase : public IDialogLayer {
public:
    TDialogLayerBase(); // the constructing thread becomes the dialog thread
    void Call(const std::function<void()>& Work) override;
    void PumpMessages() override;
    void WaitForEvents() override;
    int ShowMessageBox(TWindow Owner, const std::string& Caption, const std::string& Text,
                       uint32_t Flags) override;
    bool BrowseForFolder(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                         std::string& Folder) override;
    bool OnDialogThread() const { return std::this_thread::get_id() == DialogThread; }

protected:
    // Serve the layer's own events (dialog thread only).
    virtual void PumpNative() = 0;
    virtual int ShowMessageBoxHere(TWindow Owner, const std::string& Caption, const std::string& Text,
                                   uint32_t Flags) = 0;
    virtual bool BrowseForFolderHere(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                                     std::string& Folder) = 0;

private:
    struct TQueuedCall {
        const std::function<void()>* Work = nullptr;
        bool* Done = nullptr;
    };
    bool RunOneQueuedCall();

    std::thread::id DialogThread;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TQueuedCall> Queue;
};

// The dialog layer of the running program (set by the program flow).
extern IDialogLayer* Dialogs;

// The log's texts of a page, given to its controls.
class TPageTexts : public IDialogTexts {
public:
    explicit TPageTexts(TWindow Page) : Page(Page) {}
    void SetCaption(const std::string& Text) override;
    void SetItemText(int Id, const std::string& Text) override;

private:
    TWindow Page;
};

// Gives a control the font written as "Face,Size,Colour,Styles".
void SetControlFont(TWindow Page, int Id, const std::string& FontText);

// Answers of the shared-file question.
constexpr int AnswerYes = 6;
constexpr int AnswerNo = 7;
constexpr int AnswerNoToAll = 9;
constexpr int AnswerYesToAll = 10;

// The modal question whether a shared file no other program uses may go; owned by
// OwnerWindow. May be called from any thread.
int AskDeleteShared(const std::string& FileName);

/*
 * Lets any thread have work done by the one thread that owns the windows, and builds the
 * shared-file question on top of that. Call queues the addresses of the work and of a done flag,
 * and the dialog thread's pump runs the work and wakes the caller through the same mutex and
 * condition variable. Message boxes and the folder browser take this route into the methods a
 * derived layer supplies. Dialogs must be set before a page text, a font or the question is used.
 */
#include "uninstall/DialogLayer.h"

#include "platform/os/Paths.h"
#include "uninstall/qxFileUtils.h"
#include "uninstall/qxUtils.h"

#include <chrono>

IDialogLayer* Dialogs = nullptr;

TDialogLayerBase::TDialogLayerBase() : DialogThread(std::this_thread::get_id()) {}

void TDialogLayerBase::Call(const std::function<void()>& Work) {
    // Waiting here on the dialog thread would never end, because only this thread runs the queue.
    if (OnDialogThread()) {
        Work();
        return;
    }
    bool Done = false;
    std::unique_lock<std::mutex> Guard(Lock);
    // The entry points at the caller's function and at a local flag. Both outlive it, since Call
    // does not return before Done is true.
    Queue.push_back({&Work, &Done});
    Changed.notify_all();
    Changed.wait(Guard, [&] { return Done; });
}

bool TDialogLayerBase::RunOneQueuedCall() {
    TQueuedCall Next;
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (Queue.empty()) {
            return false;
        }
        // The entry is taken out before the lock is released, so work that pumps messages itself,
        // as AskHere does, can run further queued calls.
        Next = Queue.front();
        Queue.pop_front();
    }
    // The caller waits for the work; an error inside it must not leave the caller
    // waiting, so it is caught here and the work counts as done.
    try {
        (*Next.Work)();
    } catch (...) {
    }
    std::lock_guard<std::mutex> Guard(Lock);
    *Next.Done = true;
    Changed.notify_all();
    return true;
}

void TDialogLayerBase::PumpMessages() {
    if (!OnDialogThread()) {
        return; // another thread has no windows and so no messages
    }
    while (RunOneQueuedCall()) {
    }
    PumpNative();
}

void TDialogLayerBase::WaitForEvents() {
    std::unique_lock<std::mutex> Guard(Lock);
    // The wait is kept to a millisecond because native events do not signal Changed and must be
    // polled.
    if (Queue.empty()) {
        Changed.wait_for(Guard, std::chrono::milliseconds(1));
    }
}

int TDialogLayerBase::ShowMessageBox(TWindow Owner, const std::string& Caption, const std::string& Text,
                                     uint32_t Flags) {
    int Result = 0;
    Call([&] { Result = ShowMessageBoxHere(Owner, Caption, Text, Flags); });
    return Result;
}

bool TDialogLayerBase::BrowseForFolder(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                                       std::string& Folder) {
    bool Result = false;
    Call([&] { Result = BrowseForFolderHere(Owner, Caption, Prompt, Folder); });
    return Result;
}

void TPageTexts::SetCaption(const std::string& Text) {
    Dialogs->SetCaption(Page, Text);
}

void TPageTexts::SetItemText(int Id, const std::string& Text) {
    Dialogs->SetItemText(Page, Id, Text);
}

void SetControlFont(TWindow Page, int Id, const std::string& FontText) {
    std::string Face;
    int Size = 8;
    uint32_t Styles = 0;
    uint32_t Color = 0;
    ParseFontSpec(FontText, Face, Size, Styles, Color);
    TLogFont Font;
    MakeLogFont(Face, Size, Styles, Font);
    Dialogs->SetItemFont(Page, Id, Font, Color);
}

namespace {

int AnswerOf(int Id) {
    switch (Id) {
    case 107:
    case IdOk:
        return AnswerYes;
    case 108:
        return AnswerYesToAll;
    case 110:
        return AnswerNoToAll;
    default:
        return AnswerNo; // No, Escape and the close box
    }
}

int AskHere(const std::string& FileName) {
    const TPageTemplate* Template = FindPageTemplate("DLG_DELSHARED");
    const TWindow Page = Dialogs->CreatePage(*Template, OwnerWindow, true);
    TPageTexts Texts(Page);
    LoadDialogTexts(Texts, "DLG_DELSHARED");
    Dialogs->SetItemText(Page, 104, ExtractFileName(FileName));
    Dialogs->SetItemText(Page, 106, RemoveBackslash(ExtractFilePath(FileName)));
    Dialogs->FocusItem(Page, 107);
    Dialogs->ShowPage(Page);
    int Answer = 0;
    // Zero means undecided, as no answer constant is 0. Commands of other pages taken here are
    // dropped.
    while (Answer == 0) {
        Dialogs->PumpMessages();
        TPageCommand Command;
        while (Answer == 0 && Dialogs->TakeCommand(Command)) {
            if (Command.Page == Page) {
                Answer = AnswerOf(Command.Id);
            }
        }
        if (Answer == 0) {
            Dialogs->WaitForEvents();
        }
    }
    Dialogs->DestroyPage(Page);
    return Answer;
}

} // namespace

int AskDeleteShared(const std::string& FileName) {
    // Starting from No means that a question which fails while run for another thread counts as
    // No.
    int Answer = AnswerNo;
    Dialogs->Call([&] { Answer = AskHere(FileName); });
    return Answer;
}

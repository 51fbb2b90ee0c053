/*
 * ProgramMain starts the engine's globals, then makes an application that owns the form and feeds
 * it from two sources: the display's input and the Posted queue. Each Step drains the input first,
 * then a counted batch of posted messages, and then runs one frame or waits. The public flags
 * IdleHandlerOn and HooksInstalled decide which of the form's handlers are reached. Terminate only
 * marks the end; the form is destroyed afterwards by CloseForm.
 */
#include "game/shell/ZorApplication.h"

#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/display/Display.h"
#include "platform/os/Clock.h"

TZorApplication* Application = nullptr;

TZorApplication::TZorApplication() {
    Application = this;
}

TZorApplication::~TZorApplication() {
    // The form closes while Application still points here, so its destroy handler can still post
    // messages.
    CloseForm();
    if (Application == this) {
        Application = nullptr;
    }
}

void TZorApplication::MakeForm() {
    Form = std::make_unique<TZorGameEngine>();
    // Set before FormCreate runs, so that code called from there can already reach the form
    // through the global.
    ZorGameEngine = Form.get();
}

void TZorApplication::RunFormCreate() {
    Form->FormCreate();
}

void TZorApplication::Activate() {
    if (Form && !Activated && !Terminated) {
        // Raised before the call, so an Activate made from inside FormActivate does nothing.
        Activated = true;
        Form->FormActivate();
    }
}

void TZorApplication::PostMessage(uint32_t Message) {
    Posted.push_back(Message);
}

void PostToApplication(uint32_t Message) {
    if (Application) {
        Application->PostMessage(Message);
    }
}

void TZorApplication::Terminate(int Code) {
    // The first exit code wins: Terminate(3) followed by Terminate(0) ends with 3.
    if (!Terminated) {
        ExitCode = Code;
    }
    Terminated = true;
}

void TZorApplication::CloseForm() {
    // Run closes the form and the destructor calls this again; by then Form is null and nothing
    // happens.
    if (Form && !FormDestroyed) {
        FormDestroyed = true;
        Form->FormDestroy();
    }
    Form.reset();
}

void TZorApplication::Dispatch(const TInputEvent& Event) {
    // Form must exist here; Step ensures it by taking events only from a display reached through
    // the form.
    TZorGameEngine& F = *Form;
    switch (Event.Kind) {
    case TInputKind::KeyDown: {
        // The handler takes the key by reference; a change it makes stays in this copy and is
        // dropped.
        uint16_t Key = Event.Key;
        F.FormKeyDown(&F, Key, Event.Shift);
        break;
    }
    case TInputKind::KeyUp: {
        uint16_t Key = Event.Key;
        F.FormKeyUp(&F, Key, Event.Shift);
        break;
    }
    case TInputKind::KeyPress: {
        char Key = Event.Char;
        F.FormKeyPress(&F, Key);
        break;
    }
    case TInputKind::MouseDown:
        F.FormMouseDown(&F, Event.Button, Event.Shift, Event.X, Event.Y);
        break;
    case TInputKind::MouseUp:
        F.FormMouseUp(&F, Event.Button, Event.Shift, Event.X, Event.Y);
        break;
    case TInputKind::MouseMove:
        F.FormMouseMove(&F, Event.Shift, Event.X, Event.Y);
        break;
    case TInputKind::MouseWheel: {
        bool Handled = false;
        F.FormMouseWheel(&F, Event.Shift, Event.WheelDelta, TPoint{Event.X, Event.Y}, Handled);
        break;
    }
    case TInputKind::DblClick:
        F.FormDblClick(&F);
        break;
    case TInputKind::Paint:
        F.FormPaint();
        break;
    case TInputKind::Activate:
        // Focus changes that come before the hooks are installed are dropped, not kept for later.
        if (HooksInstalled) {
            F.AppMessage(WM_ACTIVATEAPP, true);
            F.AppActivate();
        }
        break;
    case TInputKind::Deactivate:
        if (HooksInstalled) {
            F.AppMessage(WM_ACTIVATEAPP, false);
            F.AppDeactivate();
        }
        break;
    case TInputKind::Moved:
        F.WMMove();
        break;
    case TInputKind::Quit:
        Terminate(0);
        break;
    }
}

bool TZorApplication::Step() {
    if (Terminated || !Form) {
        return false;
    }
    // Looked up again at each use, because a handler may have closed the form or replaced its
    // display.
    auto CurrentDisplay = [this]() -> IDisplay* {
        return Form && Form->SurfaceEngine ? Form->SurfaceEngine->Display.get() : nullptr;
    };
    TInputEvent Event;
    while (!Terminated && CurrentDisplay() && CurrentDisplay()->PollInput(Event)) {
        Dispatch(Event);
    }
    // The messages posted so far; those posted while they run wait for the next turn.
    for (size_t Count = Posted.size(); Count > 0 && !Terminated && !Posted.empty(); --Count) {
        const uint32_t Message = Posted.front();
        // Removed before the hook runs, and removed even without hooks, so early messages are
        // discarded.
        Posted.pop_front();
        if (HooksInstalled) {
            Form->AppMessage(Message, false);
        }
    }
    if (Terminated) {
        return false;
    }
    if (IdleHandlerOn) {
        Form->AppIdle();
    } else if (Posted.empty()) {
        // A message posted during the batch skips this wait and is handled on the next turn
        // without delay.
        if (IDisplay* Display = CurrentDisplay()) {
            if (Display->WaitInput(Event, WaitTimeoutMs)) {
                Dispatch(Event);
            }
        } else {
            // Without a display there is nothing to wait on, so the pause keeps the loop from
            // spinning.
            ClockWait(WaitTimeoutMs);
        }
    }
    return !Terminated;
}

int TZorApplication::Run() {
    Activate();
    while (Step()) {
    }
    CloseForm();
    return ExitCode;
}

int ProgramMain() {
    StartLogEngine();
    InitializeZorBaseClasses();
    RegisterZorFontClasses();
    InitializeZorInterfaceClasses();
    int Code = 0;
    {
        // The inner scope destroys the application, and with it the form, before the engine's
        // globals are finalized.
        TZorApplication App;
        App.CreateForm();
        Code = App.Run();
    }
    FinalizeZorBaseClasses();
    StopLogEngine();
    return Code;
}

#pragma once
#include "platform/display/Input.h"

#include <cstdint>
#include <deque>
#include <memory>

// The application object: makes the main form, runs its first activation, then the
// message loop: the window's events to the form's handlers, the posted messages
// through the form's message hook, and one frame while the idle handler is on, else a
// wait for the window's next event.

class TZorGameEngine;

class TZorApplication {
public:
    TZorApplication();
    ~TZorApplication();
    TZorApplication(const TZorApplication&) = delete;
    TZorApplication& operator=(const TZorApplication&) = delete;

    // Makes the main form (ZorGameEngine) and runs its creation handler. Before, Prepare
    // may set up what the form is to use (where its window and sound go).
    template <class TPrepare> void CreateForm(TPrepare Prepare) {
        MakeForm();
        Prepare(*Form);
        RunFormCreate();
    }
    void CreateForm() {
        CreateForm([](TZorGameEngine&) {});
    }
    // The form's first activation: the window appears and the second start-up stage runs.
    void Activate();
    // One turn of the loop; false once the application has ended.
    bool Step();
    // Activate, then Step until the end; the exit code.
    int Run();

    void PostMessage(uint32_t Message);
    // Ends the loop; the form's destroy handler then runs once.
    void Terminate(int Code);
    // The form's destroy handler, once, then the form is freed.
    void CloseForm();

    // The form's frame handler is called while this is set (the activation routines
    // install and remove it).
    bool IdleHandlerOn = false;
    // The message hook and the activation events; set by the second start-up stage.
    bool HooksInstalled = false;
    bool Terminated = false;
    int ExitCode = 0;
    // How long the loop waits for an event while the game is inactive.
    int32_t WaitTimeoutMs = 100;

    std::unique_ptr<TZorGameEngine> Form;
    std::deque<uint32_t> Posted;

private:
    void MakeForm();
    void RunFormCreate();
    void Dispatch(const TInputEvent& Event);
    bool Activated = false;
    bool FormDestroyed = false;
};

// The one application object while the program runs.
extern TZorApplication* Application;

// Posts the message to the application, when there is one.
void PostToApplication(uint32_t Message);

// The program body: the engine's globals, the application, its loop; the exit code.
int ProgramMain();

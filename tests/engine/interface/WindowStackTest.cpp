/*
 * Drives the interface engine's modal window stack, its script queue and its object deletion, and
 * compares the state they leave behind. Windows are loaded from object text, shown, hidden or
 * changed by name, and ModalList is then read back as a string such as "A D". Scripts take a
 * longer path: AddScript parses text into ScriptQueue under a sender's name, and RunScripts, or an
 * input call such as KeyDown or MouseDown, carries the commands out and empties the queue.
 * Table-driven tests build a fresh rig for each case, so no stack or queue carries over to the
 * next one.
 */
#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// Joins the window names in ModalList order, bottom first, with one blank between them. Showing A
// and then B gives "A B", and an empty list gives "". The last name is the window that receives
// input.
std::string Stack(const TZorInterfaceEngine& Engine) {
    std::string Text;
    for (const TZorForm* Window : Engine.ModalList)
        Text += (Text.empty() ? "" : " ") + Window->Name();
    return Text;
}

// Windows A to E and a label L in A.
struct TStackRig : TInterfaceRig {
    // No window is given a Visible value, because the stack tests expect a window to be visible
    // exactly while it is in ModalList. No position is given either, so the windows cover each
    // other and the point (5, 5) used for presses falls inside them.
    TStackRig() {
        std::string Objects;
        for (const char* Name : {"A", "B", "C", "D", "E"})
            Objects += Obj("TZorForm",
                           {{"Name", Name}, {"ParentName", "Screen"}, {"Width", "100"}, {"Height", "100"}});
        // L has to be visible to take presses and moves. It sets no size or position, so it sits
        // in the corner of A, under the point (5, 5).
        Objects += Obj("TZorLabel", {{"Name", "L"}, {"ParentName", "A"}, {"Visible", "True"}});
        LoadText(Objects);
    }
};

// One row: the steps to run on a fresh engine, the stack they must leave, and the text that must
// then be in the log.
struct TStackCase {
    const char* Label;
    std::function<void(TZorInterfaceEngine&)> Steps;
    const char* Stack;
    const char* Logged; // empty: nothing logged
};

// Hiding a window also removes those above it: A B C without B leaves just A, and changing B to D
// there gives "A D". Showing a window that is already on the stack keeps the order. A missing name
// is logged rather than thrown; ChangeModal reports it under HideModal and then does not show the
// new window, so the stack stays "A".
TEST(WindowStack, ShowHideAndChangeByTheExamples) {
    const TStackCase Cases[] = {
        {"hide below top",
         [](auto& E) { E.ShowModal("A"), E.ShowModal("B"), E.ShowModal("C"), E.HideModal("B"); }, "A", ""},
        {"change",
         [](auto& E) { E.ShowModal("A"), E.ShowModal("B"), E.ShowModal("C"), E.ChangeModal("B", "D"); },
         "A D", ""},
        {"show twice stays", [](auto& E) { E.ShowModal("A"), E.ShowModal("B"), E.ShowModal("A"); }, "A B",
         ""},
        {"unknown name", [](auto& E) { E.ShowModal("A"), E.ShowModal("Nobody"); }, "A", ""},
        {"not a window", [](auto& E) { E.ShowModal("L"); }, "",
         "TZorInterfaceEngine.ShowModal(L) - Object is not a window!"},
        {"hide missing", [](auto& E) { E.ShowModal("A"), E.HideModal("B"); }, "A",
         "Exception error in [TZorInterfaceEngine.HideModal] [Name:B] not present in ModalList!"},
        {"change missing", [](auto& E) { E.ShowModal("A"), E.ChangeModal("B", "C"); }, "A",
         "Exception error in [TZorInterfaceEngine.HideModal] [Name:B] not present in ModalList!"},
        {"hide top", [](auto& E) { E.ShowModal("A"), E.ShowModal("B"), E.HideTopModal(); }, "A", ""},
        {"hide list",
         [](auto& E) { E.ShowModal("A"), E.ShowModal("B"), E.ShowModal("C"), E.HideModalList(); }, "", ""},
        {"hide empty list", [](auto& E) { E.HideModalList(), E.HideTopModal(); }, "", ""},
        {"change top", [](auto& E) { E.ShowModal("A"), E.ShowModal("B"), E.ChangeTopModal("E"); }, "A E", ""},
    };
    for (const TStackCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TStackRig Rig;
        Case.Steps(Rig.Engine);
        EXPECT_EQ(Stack(Rig.Engine), Case.Stack);
        // Checks all five windows in both directions. In "hide below top" C was never named in the
        // hide call, but it left the stack along with B and must be invisible too.
        for (const char* Name : {"A", "B", "C", "D", "E"})
            EXPECT_EQ(Rig.Get<TZorForm>(Name).Visible, Rig.Engine.IsInModalList(Name)) << Name;
        // Rows without a text demand that no error at all was logged. The "unknown name" row
        // thereby shows that ShowModal passes over a name it cannot find in silence.
        if (*Case.Logged)
            EXPECT_TRUE(Rig.Log.Contains(Case.Logged));
        else
            EXPECT_EQ(Rig.Log.Count("ERROR"), 0);
    }
}

// ChangeModal hides before it shows. A has already left the stack when "Nobody" turns out not to
// exist, and with nothing left to show the call throws. A is not put back, so the stack stays
// empty after the exception.
TEST(WindowStack, ChangingToAnUnknownWindowOnAnEmptyStackFails) {
    TStackRig Rig;
    Rig.Engine.ShowModal("A");
    EXPECT_THROW(Rig.Engine.ChangeModal("A", "Nobody"), std::runtime_error);
    EXPECT_EQ(Stack(Rig.Engine), "");
}

// ---- scripts ----

struct TScriptRig : TStackRig {
    // Adds the handlers that ExecMethod finds by name. Two of them capture this, so a rig must
    // stay at its address while scripts can run; the tests keep it as a local and do not copy it.
    TScriptRig() {
        // Notes the sender and the stack as they are at the moment of the call, for example
        // "Play:L:A B", with "-" when there is no sender. This shows whether earlier commands of
        // the same script have already taken effect.
        Game.Table.Add("WTitle_BPlay_MouseUp", [this] {
            Game.Called.push_back("Play:" + (Engine.ScriptSender ? Engine.ScriptSender->Name() : "-") + ":" +
                                  Stack(Engine));
        });
        Game.Table.Add("Fail", [] { throw std::runtime_error("handler failed"); });
        Game.Table.Add("Count", [this] { Game.Called.push_back("Count"); });
    }
};

// A command counts only once its semicolon is reached, so "trailing" is dropped, while a semicolon
// inside quotes belongs to the value. An attribute without a value, such as ShowForm, is left out.
// A blank after a semicolon is kept in the queued command, which matters when the queue is run.
TEST(EventScripts, AddScriptParsesCommands) {
    struct TCase {
        const char* Script;
        const char* Queue;
    };
    const TCase Cases[] = {
        {"HideModal;ShowModal Form=\"B\";", "<HideModal/><ShowModal Form=\"B\"/>"},
        {"HideModal; ShowModal Form=\"B\";", "<HideModal/>< ShowModal Form=\"B\"/>"},
        {"SetProp Object=\"L\" Prop=\"Caption\" Value=\"a;b\";",
         "<SetProp Object=\"L\" Prop=\"Caption\" Value=\"a;b\"/>"},
        {"ShowModal Form=\"A\";trailing", "<ShowModal Form=\"A\"/>"},
        {"ShowModal Form=\"&lt;A&amp;\";", "<ShowModal Form=\"&lt;A&amp;\"/>"},
        {"ChangeModal HideForm=\"A\" ShowForm;", "<ChangeModal HideForm=\"A\"/>"},
        {"", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Script);
        TScriptRig Rig;
        Rig.Engine.AddScript("L", Case.Script);
        std::string Queue;
        // Each queued script is a tag that carries its sender, with the commands as child tags.
        // The text is rebuilt from these, and GetXMLText supplies the blank before each attribute,
        // so none is added here.
        for (const auto& Script : Rig.Engine.ScriptQueue->Tags) {
            EXPECT_EQ(Script->FindAttribute("Sender")->Value, "L");
            for (const auto& Command : Script->Tags) {
                Queue += "<" + Command->Name;
                for (const auto& Attribute : Command->Attributes)
                    Queue += Attribute->GetXMLText();
                Queue += "/>";
            }
        }
        EXPECT_EQ(Queue, Case.Queue);
    }
}

// Every row starts from the stack "A B" with L as sender. HideModal without a form takes the top
// window, and ChangeModal without HideForm replaces it, giving "A D". Method names match
// regardless of case. A command that is not recognised is passed over: the blank before ShowModal
// leaves the stack at "A", and HideModalList with an attribute hides nothing.
TEST(EventScripts, RunScriptsCarriesOutTheCommands) {
    struct TCase {
        const char* Label;
        const char* Script;
        const char* Stack;
        const char* Caption; // of L afterwards
        const char* Played;
        const char* Called;
    };
    const TCase Cases[] = {
        {"hide then show", "HideModal;ShowModal Form=\"C\";", "A C", "", "", ""},
        {"blank after ;", "HideModal; ShowModal Form=\"C\";", "A", "", "", ""},
        {"set prop with ;", "SetProp Object=\"L\" Prop=\"Caption\" Value=\"a;b\";", "A B", "a;b", "", ""},
        {"set prop of nobody", "SetProp Object=\"X\" Prop=\"Caption\" Value=\"a\";", "A B", "", "", ""},
        {"sound first", "PlaySound Sound=\"Click\";ExecMethod Method=\"wtitle_bplay_mouseup\";", "A B", "",
         "Click", "Play:L:A B"},
        {"unknown method", "ExecMethod Method=\"Nothing\";", "A B", "", "", ""},
        {"handler sees the stack", "ChangeModal ShowForm=\"D\";ExecMethod Method=\"WTitle_BPlay_MouseUp\";",
         "A D", "", "", "Play:L:A D"},
        {"hide list with attribute", "HideModalList X=\"1\";", "A B", "", "", ""},
        {"hide list", "HideModalList;", "", "", "", ""},
        {"change two", "ChangeModal HideForm=\"A\" ShowForm=\"E\";", "E", "", "", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TScriptRig Rig;
        Rig.Engine.ShowModal("A");
        Rig.Engine.ShowModal("B");
        Rig.Engine.AddScript("L", Case.Script);
        Rig.Engine.RunScripts();
        EXPECT_EQ(Stack(Rig.Engine), Case.Stack);
        EXPECT_EQ(Rig.Get<TZorLabel>("L").GetCaption(), Case.Caption);
        // An empty list is read as "", which keeps the index valid and lets rows without a sound
        // or handler expect an empty string.
        EXPECT_EQ(Rig.Music->Played.empty() ? "" : Rig.Music->Played[0], std::string(Case.Played));
        EXPECT_EQ(Rig.Game.Called.empty() ? "" : Rig.Game.Called[0], std::string(Case.Called));
        EXPECT_TRUE(Rig.Engine.ScriptQueue->Tags.empty());
    }
}

// Each failing command follows a Count, so one handler has already run when the failure comes. The
// error must surface under the name of the input call, not with the inner text such as "handler
// failed".
TEST(EventScripts, AFailedRunEmptiesTheQueueAndRaisesUnderTheInputOperation) {
    const char* Failing[] = {"ShowModal;", "ExecMethod Method=\"Fail\";",
                             "SetProp Object=\"L\" Prop=\"NoSuch\" Value=\"1\";", "PlaySound;"};
    for (const char* Script : Failing) {
        SCOPED_TRACE(Script);
        TScriptRig Rig;
        // Input on an empty stack does not run the queue, as the routing test below shows for a
        // press, so a window must be open first.
        Rig.Engine.ShowModal("A");
        Rig.Engine.AddScript("L", std::string("ExecMethod Method=\"Count\";") + Script);
        uint16_t Key = 'X';
        try {
            Rig.Engine.KeyDown(nullptr, Key, {});
            // Reached only if KeyDown returned normally. It records the failure and lets the queue
            // checks below still run.
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& Error) {
            EXPECT_STREQ(Error.what(), "Exception error in [TZorInterfaceEngine.KeyDown]");
        }
        // The handler that ran before the failure never runs again.
        EXPECT_TRUE(Rig.Engine.ScriptQueue->Tags.empty());
        Rig.Engine.KeyDown(nullptr, Key, {});
        EXPECT_EQ(Rig.Game.Called, std::vector<std::string>{"Count"});
    }
}

// A run does not start a second one inside itself. If it did, the press made by Nested would
// execute the label's script at once and Called would read "Nested", "Count".
TEST(EventScripts, AHandlerThatRoutesInputOnlyQueues) {
    TScriptRig Rig;
    Rig.Engine.ShowModal("A");
    auto& Label = Rig.Get<TZorLabel>("L");
    Label.OnMouseDown = "ExecMethod Method=\"Count\";";
    Rig.Game.Table.Add("Nested", [&] {
        Rig.Game.Called.push_back("Nested");
        Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {}, 5, 5);
    });
    Rig.Engine.AddScript("L", "ExecMethod Method=\"Nested\";");
    Rig.Engine.RunScripts();
    // The press inside the handler queued the label's script, which the run then dropped.
    EXPECT_EQ(Rig.Game.Called, std::vector<std::string>{"Nested"});
    EXPECT_TRUE(Rig.Engine.ScriptQueue->Tags.empty());
}

// One rig goes through all stages, so the size of Called adds up: 0 with an empty stack, 1 from
// the queue during the opening effect, 2 from the label's own press, and still 2 once B lies on
// top.
TEST(EventScripts, InputRoutingReachesOnlyTheTopWindowAndRunsTheQueue) {
    TScriptRig Rig;
    auto& Label = Rig.Get<TZorLabel>("L");
    Label.OnMouseDown = "ExecMethod Method=\"Count\";";
    // An empty stack: nothing happens, not even queued scripts.
    Rig.Engine.AddScript("L", "ExecMethod Method=\"Count\";");
    Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {}, 5, 5);
    EXPECT_TRUE(Rig.Game.Called.empty());
    // The script queued above is still waiting. Without this the next press would run it as well
    // and the count of 1 below would be 2.
    Rig.Engine.ScriptQueue->ClearTags();

    Rig.Engine.ShowModal("A");
    auto& A = Rig.Get<TZorForm>("A");
    // While the opening effect runs a press reaches no control, but the queue still runs.
    A.OpeningRunning = true;
    Rig.Engine.AddScript("L", "ExecMethod Method=\"Count\";");
    Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {}, 5, 5);
    EXPECT_EQ(Rig.Game.Called.size(), 1u);
    EXPECT_FALSE(Label.Pressed);
    A.OpeningRunning = false;
    // The press now reaches L, which queues its OnMouseDown script, and the same MouseDown call
    // runs it.
    Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {}, 5, 5);
    EXPECT_EQ(Rig.Game.Called.size(), 2u);
    EXPECT_TRUE(Label.Pressed);
    // A window above takes the input.
    Rig.Engine.ShowModal("B");
    Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {}, 5, 5);
    EXPECT_EQ(Rig.Game.Called.size(), 2u);
}

// Covering or hiding a window must clear the pointer state of its controls. The OnMouseGetOut
// script serves as a telltale: had the release gone through the normal leave event, its HideModal
// would be waiting in the queue.
TEST(WindowStack, ControlsLetGoOfThePointerWhenTheirWindowIsCoveredOrHidden) {
    const std::pair<const char*, std::function<void(TZorInterfaceEngine&)>> Cases[] = {
        {"covered", [](auto& E) { E.ShowModal("B"); }},
        {"hidden", [](auto& E) { E.HideModal("A"); }},
    };
    for (const auto& [Label, Step] : Cases) {
        SCOPED_TRACE(Label);
        TStackRig Rig;
        Rig.Engine.ShowModal("A");
        auto& L = Rig.Get<TZorLabel>("L");
        L.OnMouseGetOut = "HideModal;";
        // The move sets MouseOver and the press sets Pressed. Both are asserted before the step,
        // since otherwise the checks after it would pass without proving anything.
        Rig.Engine.MouseMove(nullptr, {}, 5, 5);
        Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {}, 5, 5);
        ASSERT_TRUE(L.MouseOver);
        ASSERT_TRUE(L.Pressed);
        Step(Rig.Engine);
        // Nothing stays lit, and leaving this way runs no script.
        EXPECT_FALSE(L.MouseOver);
        EXPECT_FALSE(L.Pressed);
        EXPECT_TRUE(Rig.Engine.ScriptQueue->Tags.empty());
    }
}

// ---- deleting ----

TEST(DeleteObject, LeavesNothingPointingAtTheObject) {
    // W_F builds its caption from the labels in SourcesList: %s1 and %s2 stand for the captions of
    // the first and second source, so "3" and "10" give "3 / 10".
    TInterfaceRig Rig;
    Rig.LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"OpeningEffectName", "ef"}}) +
                 Obj("TZorForm", {{"Name", "V"}, {"ParentName", "S"}}) +
                 Obj("TZorLabel", {{"Name", "W_A"}, {"ParentName", "W"}, {"Caption", "3"}}) +
                 Obj("TZorLabel", {{"Name", "W_B"}, {"ParentName", "W"}, {"Caption", "10"}}) +
                 Obj("TZorLabel", {{"Name", "W_F"},
                                   {"ParentName", "W"},
                                   {"SourcesList", "W_A;W_B;"},
                                   {"FormatCaption", "%s1 / %s2"}}));
    auto& F = Rig.Get<TZorLabel>("W_F");
    EXPECT_EQ(F.GetCaption(), "3 / 10");
    Rig.Get<TZorLabel>("W_B").SetCaption("11");
    EXPECT_EQ(F.GetCaption(), "3 / 11");

    // W_B is named as a script's sender before it is deleted. Afterwards ScriptSender must be null
    // instead of pointing at the removed label.
    Rig.Engine.AddScript("W_B", "HideModal;");
    Rig.Engine.DeleteObject("W_B");
    EXPECT_EQ(Rig.Engine.ScriptSender, nullptr);
    EXPECT_EQ(F.SourcesList, "W_A");
    EXPECT_EQ(F.GetCaption(), "3 / "); // rebuilt from the source that remains
    EXPECT_TRUE(Rig.Log.Contains("W_B not found!"));
    // W_A and W_F remain of the three labels.
    EXPECT_EQ(Rig.Get<TZorForm>("W").Children.size(), 2u);

    Rig.Engine.DeleteObject("W_A");
    EXPECT_EQ(F.SourcesList, "");
    EXPECT_EQ(F.GetCaption(), "3 / "); // the only source gone: the caption stays

    // A window below the top and the effect window are deleted without a trace.
    Rig.Engine.ShowModal("W");
    Rig.Engine.ShowModal("V");
    // Hiding V and showing it again leaves W at the bottom of the stack and V on top, so the
    // deletion has to take a window out from underneath.
    Rig.Engine.HideModal("V");
    Rig.Engine.ShowModal("V");
    Rig.Engine.SetEffectForm(&Rig.Get<TZorForm>("W"), true);
    Rig.Engine.DeleteObject("W");
    EXPECT_EQ(Stack(Rig.Engine), "V");
    EXPECT_EQ(Rig.Engine.EffectForm, nullptr);
    EXPECT_EQ(Rig.Engine.GetObjectByName("W_F"), nullptr); // the children went with it
    EXPECT_EQ(Rig.Engine.FormsList.Count(), 1);
    // No result is checked here. The tick and the draw go over the remaining state, where a
    // leftover pointer to W could still be used.
    Rig.Engine.Tick(1);
    Rig.Engine.DrawInterface();
}

} // namespace

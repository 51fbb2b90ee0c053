/*
 * Checks how windows and their controls behave once they are loaded: placement, hot key text,
 * opening and closing effects, dragging, keyboard focus, tab pages and copying. Objects come from
 * text through LoadText; most tests then act through the engine and read the objects' fields
 * afterwards. Input is sent after ShowModal, because the engine passes it to the shown window.
 * Effects advance with Tick and appear with DrawInterface, and their tests compare the calls
 * recorded by the rig's graphic object, which Take hands over.
 */
#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A focusable control for the window's focus list.
class TTestFocus : public TZorFocusedObject {
    // The macro also declares DeclareProperties, which is defined below the class.
    ZOR_DECLARE_CLASS(TTestFocus)
public:
    // Stores the key and leaves it unchanged, so a test can tell which control received it.
    void KeyDown(TSender, uint16_t& Key, TShiftState) override { Keys.push_back(Key); }
    std::vector<uint16_t> Keys;
};
// Adds nothing of its own. Name, ParentName, TabOrder and Visible in the object text all come from
// the inherited table.
void TTestFocus::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorFocusedObject>();
}

struct TWindowRig : TInterfaceRig {
    // The class has to be registered before LoadText meets its name in the object text, so this is
    // done in the constructor.
    TWindowRig() { ClassReg->RegisterClass<TTestFocus>(); }
};

// ---- geometry ----

TEST(InterfaceObject, AlignmentSizeAndInside) {
    TInterfaceRig Rig;
    // The size of "Pic" feeds both the asPicture sizing of W_J and the picture alignment inside
    // W_R.
    Rig.Graphic->Sizes = {{"Pic", {60, 40}}};
    // The order of the properties is part of the test: W_C has a Left before and after its HAlign,
    // and neither 7 nor 99 may survive the alignment. The odd window width of 501 makes the
    // centring round down.
    Rig.LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"Width", "501"}, {"Height", "300"}}) +
                 Obj("TZorLabel", {{"Name", "W_C"},
                                   {"ParentName", "W"},
                                   {"Left", "7"},
                                   {"Width", "200"},
                                   {"HAlign", "haCenter"},
                                   {"Left", "99"}}) +
                 Obj("TZorLabel", {{"Name", "W_J"},
                                   {"ParentName", "W"},
                                   {"AutoSize", "asPicture"},
                                   {"Picture", "Pic"},
                                   {"HAlign", "haJustify"},
                                   {"Width", "10"}}) +
                 Obj("TZorLabel", {{"Name", "W_R"},
                                   {"ParentName", "W"},
                                   {"Width", "100"},
                                   {"Height", "50"},
                                   {"Picture", "Pic"},
                                   {"PictureHAlign", "phaRight"},
                                   {"PictureVAlign", "pvaCenter"},
                                   {"HAlign", "haRight"},
                                   {"ShiftLeft", "-5"},
                                   {"VAlign", "vaBottom"}}));
    const auto& C = Rig.Get<TZorLabel>("W_C");
    EXPECT_EQ(C.Left, 150); // 250 - 100; the later Left is ignored
    const auto& J = Rig.Get<TZorLabel>("W_J");
    EXPECT_EQ((TPoint{J.Width, J.Height}), (TPoint{60, 40})); // sized from the picture, not justified
    EXPECT_EQ(J.Left, 0);
    const auto& R = Rig.Get<TZorLabel>("W_R");
    // Right alignment with the shift gives 501 - 100 - 5 = 396, and bottom alignment gives 300 -
    // 50 = 250.
    EXPECT_EQ((TPoint{R.Left, R.Top}), (TPoint{396, 250}));
    // The picture is placed within the label: 100 - 60 = 40 from the left, and (50 - 40) / 2 = 5
    // from the top.
    EXPECT_EQ((TPoint{R.PictureX, R.PictureY}), (TPoint{40, 5}));

    auto& W = Rig.Get<TZorForm>("W");
    W.MoveTo(20, 30); // moving a window moves its children
    EXPECT_EQ(C.GetAbsolutePos(), (TPoint{170, 30}));
    // Right and bottom are the last points that still belong to the label: 170 + 200 - 1 = 369,
    // and 30 + 30 - 1 = 59 with the default height of 30. IsInside therefore accepts y = 59 but
    // refuses x = 370.
    EXPECT_EQ(C.Bounds, (TRect{170, 30, 369, 59}));
    EXPECT_TRUE(C.IsInside(170, 59));
    EXPECT_FALSE(C.IsInside(370, 30));
}

// The text is a row of numbers, each closed by a separator that sets the key's flag: a comma gives
// false, a semicolon true. A last number without a separator is dropped, so "13,27" keeps only 13.
// Numbers are cut to 16 bits, which turns 65537 into 1.
TEST(InterfaceObject, HotKeyText) {
    struct TCase {
        const char* Text;
        THotKeys Keys;
        // Written from the stored keys rather than the input, so it differs from Text wherever
        // something was dropped or cut.
        const char* ReadBack;
        bool Fails;
    };
    const TCase Cases[] = {
        {"13,27;", {{13, false}, {27, true}}, "13,27;", false},
        {"13,27", {{13, false}}, "13,", false},
        {"", {}, "", false},
        {"0;", {{0, true}}, "0;", false},
        {"13,,27;", {{13, false}}, "13,", true},
        {"x;", {}, "", true},
        {"65537;", {{1, true}}, "1;", false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TZorLabel Label;
        if (Case.Fails)
            EXPECT_ANY_THROW(SetPropertyText(Label, "OnMouseUpHotKey", Case.Text));
        else
            SetPropertyText(Label, "OnMouseUpHotKey", Case.Text);
        // Also checked after a failure: keys read before the bad part stay, so "13,,27;" throws
        // but leaves 13 in the list.
        EXPECT_EQ(Label.HotKeys, Case.Keys);
        EXPECT_EQ(GetPropertyValue(Label, "OnMouseUpHotKey").AsString(), Case.ReadBack);
    }
}

// ---- effects ----

std::string EffectState(const TZorInterfaceEngine& Engine, const TZorForm& W) {
    // Packs the effect state into four groups: opening pending and running, closing pending and
    // running, ticked, and the engine's current effect. "PR P- T open" means that the opening is
    // pending and running, the closing is pending but not running, the window has been ticked and
    // the engine is playing its opening. "none" also covers the case that another window holds the
    // effect.
    return std::string(W.OpeningPending ? "P" : "-") + (W.OpeningRunning ? "R" : "-") + " " +
           (W.ClosingPending ? "P" : "-") + (W.ClosingRunning ? "R" : "-") + " " + (W.Ticked ? "T" : "-") +
           " " + (Engine.EffectForm == &W ? (Engine.EffectOpening ? "open" : "close") : "none");
}

// Looks for the exact text anywhere in the list, so the order of the calls within a step is not
// checked.
bool Has(const std::vector<std::string>& Calls, const std::string& Call) {
    return std::find(Calls.begin(), Calls.end(), Call) != Calls.end();
}

// Follows one window through its whole effect cycle. ShowModal and HideModal only choose the
// effect; the next Tick starts it. The first tick also draws the window and its label into
// W_Surface, which the effect is given as its picture. Once the opening ends, its pending flag is
// cleared, and hiding the window sets it again for the next showing.
TEST(WindowEffects, FlagsTickByTick) {
    TInterfaceRig Rig;
    Rig.Graphic->EffectLength = 3;
    Rig.LoadText(Obj("TZorForm", {{"Name", "W"},
                                  {"ParentName", "S"},
                                  {"Width", "100"},
                                  {"Height", "50"},
                                  {"Picture", "Back"},
                                  {"OpeningEffectName", "efO"},
                                  {"ClosingEffectName", "efC"}}) +
                 Obj("TZorLabel", {{"Name", "W_L"},
                                   {"ParentName", "W"},
                                   {"Left", "5"},
                                   {"Top", "6"},
                                   {"Picture", "Btn"},
                                   {"Visible", "True"}}));
    auto& W = Rig.Get<TZorForm>("W");
    struct TStep {
        const char* Label;
        std::function<void()> Act;
        const char* State;
        std::vector<std::string> Calls; // each must be among the calls of the step
        bool DrawsWindow;               // the picture "Back" is drawn on the target
    };
    // The steps share one rig and build on each other, so their order matters and none can be
    // removed alone. The effect is drawn at the window's centre: 100 x 50 gives (50, 25).
    const TStep Steps[] = {
        {"loaded", [] {}, "P- P- - none", {}, false},
        {"shown", [&] { Rig.Engine.ShowModal("W"); }, "P- P- - open", {}, false},
        {"first tick",
         [&] { Rig.Engine.Tick(10); },
         "PR P- T open",
         {"DrawWithAlphaChannel(Back,W_Surface,0,0,255)", "Draw(Btn,5,6,W_Surface,255)",
          "ReStartEffect(efO,10)", "SetResourceForEffect(efO,Picture,%Picture;W_Surface)"},
         false},
        {"drawn", [&] { Rig.Engine.DrawInterface(); }, "PR P- T open", {"DrawEffect(efO,50,25)"}, false},
        {"finished", [&] { Rig.Engine.Tick(20); }, "-- P- T none", {"UpdateEffect(efO,20)"}, false},
        {"drawn plainly", [&] { Rig.Engine.DrawInterface(); }, "-- P- T none", {"Draw(Btn,5,6,,255)"}, true},
        {"hidden", [&] { Rig.Engine.HideModal("W"); }, "P- P- T close", {}, false},
        {"closing starts", [&] { Rig.Engine.Tick(30); }, "P- PR T close", {"ReStartEffect(efC,30)"}, false},
        {"closing drawn",
         [&] { Rig.Engine.DrawInterface(); },
         "P- PR T close",
         {"DrawEffect(efC,50,25)"},
         false},
        {"closing runs", [&] { Rig.Engine.Tick(40); }, "P- PR T close", {"UpdateEffect(efC,40)"}, false},
        {"closing ends", [&] { Rig.Engine.Tick(50); }, "P- -- T none", {}, false},
        {"nothing drawn", [&] { Rig.Engine.DrawInterface(); }, "P- -- T none", {}, false},
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Label);
        // Throws away what loading or the previous step recorded, so that Calls holds just the
        // calls of this step.
        Rig.Graphic->Take();
        Step.Act();
        const std::vector<std::string> Calls = Rig.Graphic->Take();
        EXPECT_EQ(EffectState(Rig.Engine, W), Step.State);
        for (const std::string& Call : Step.Calls)
            EXPECT_TRUE(Has(Calls, Call)) << Call;
        // Checked both ways. Only "drawn plainly" may draw the background straight to the target,
        // whose name is empty in the call; while an effect plays, or after the window has closed,
        // that call must be missing.
        EXPECT_EQ(Has(Calls, "Draw(Back,0,0,,255)"), Step.DrawsWindow);
    }
}

// Showing the window still makes it the engine's effect window, with the opening chosen, although
// it has no opening effect. The closing is pending from the start, yet the tick after HideModal
// must not start efC.
TEST(WindowEffects, AWindowWithOnlyAClosingEffectNeverPlaysIt) {
    TInterfaceRig Rig;
    Rig.LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"ClosingEffectName", "efC"}}));
    Rig.Engine.ShowModal("W");
    EXPECT_EQ(EffectState(Rig.Engine, Rig.Get<TZorForm>("W")), "-- P- - open");
    Rig.Engine.Tick(1);
    EXPECT_TRUE(Rig.Engine.EffectTickDone);
    Rig.Engine.HideModal("W");
    // Empties the record so that the check below sees only the calls of Tick(2).
    Rig.Graphic->Take();
    Rig.Engine.Tick(2);
    EXPECT_FALSE(Has(Rig.Graphic->Take(), "ReStartEffect(efC,2)"));
}

// ---- dragging ----

TEST(WindowDrag, ClampsToTheScreenUnlessClimbOut) {
    // Press and Moves are screen points, while the head line is relative to the window: with the
    // window at (100, 100) it begins at x = 110 and ends at x = 400.
    struct TCase {
        const char* Label;
        bool ClimbOut;
        TPoint Press;
        std::vector<TPoint> Moves;
        int32_t Left;
    };
    // The window follows the pointer's offset from the press: 161 - 111 = 50 moves it from 100 to
    // 150. A move of 500 would give 600, but the window is held at 500 where it meets the right
    // edge, and a negative result is held at 0. With ClimbOut the move to 900 is ignored and the
    // 300 from the first move stays. Presses at x = 110 or 400 lie on the head line's border and
    // start no drag.
    const TCase Cases[] = {
        {"towards the right edge", false, {111, 101}, {{611, 101}}, 500},
        {"towards the left edge", false, {111, 101}, {{-50, 101}}, 0},
        {"within the screen", false, {111, 101}, {{161, 101}}, 150},
        {"climb out stays at the last inside point", true, {111, 101}, {{311, 101}, {900, 101}}, 300},
        {"press on the head line's edge", false, {110, 105}, {{300, 105}}, 100},
        {"press on the right edge", false, {400, 105}, {{300, 105}}, 100},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TInterfaceRig Rig;
        Rig.LoadText(
            Obj("TZorForm", {{"Name", "W"},
                             {"ParentName", "S"},
                             {"Width", "300"},
                             {"Height", "100"},
                             {"Left", "100"},
                             {"Top", "100"},
                             {"HeadLine", "10;0;300;20;"},
                             {"ClimbOut", Case.ClimbOut ? "True" : "False"}}) +
            Obj("TZorLabel", {{"Name", "W_L"}, {"ParentName", "W"}, {"Left", "10"}, {"Visible", "True"}}));
        Rig.Engine.ShowModal("W");
        Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, Case.Press.X, Case.Press.Y);
        for (const TPoint& Move : Case.Moves)
            Rig.Engine.MouseMove(nullptr, {TShiftFlag::Left}, Move.X, Move.Y);
        EXPECT_EQ(Rig.Get<TZorForm>("W").Left, Case.Left);
        // The label's absolute position must follow every drag, as its Left of 10 is relative to
        // the window.
        EXPECT_EQ(Rig.Get<TZorLabel>("W_L").AbsX, Case.Left + 10);
        // The release comes at a point outside the window and must end the drag all the same.
        Rig.Engine.MouseUp(nullptr, TMouseButton::Left, {}, 0, 0);
        EXPECT_FALSE(Rig.Get<TZorForm>("W").Dragging);
    }
}

// ---- focus and keys ----

TEST(WindowFocus, TabCyclesThroughTheFocusList) {
    // ShiftTabs holds one entry per key press, where true means that Shift is held.
    struct TCase {
        const char* Label;
        std::vector<std::pair<const char*, const char*>> Controls; // name, TabOrder
        std::vector<bool> ShiftTabs;
        const char* Focused;
    };
    // TAB counts from the first place in the list even though no control has the focus yet: one
    // press goes to B, a second wraps round to A, and Shift+TAB goes back from A to C. TabOrder 0
    // and 2 still make neighbours. With a single entry there is nowhere to go and nothing gets the
    // focus.
    const TCase Cases[] = {
        {"first TAB", {{"A", "0"}, {"B", "1"}}, {false}, "B"},
        {"second TAB", {{"A", "0"}, {"B", "1"}}, {false, false}, "A"},
        {"Shift+TAB", {{"A", "0"}, {"B", "1"}, {"C", "2"}}, {true}, "C"},
        {"gap skipped", {{"A", "0"}, {"C", "2"}}, {false}, "C"},
        {"single entry", {{"A", "0"}}, {false}, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TWindowRig Rig;
        std::string Objects = Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}});
        for (const auto& [Name, Order] : Case.Controls)
            Objects += Obj("TTestFocus", {{"Name", Name}, {"ParentName", "W"}, {"TabOrder", Order}});
        Rig.LoadText(Objects);
        Rig.Engine.ShowModal("W");
        for (const bool Shift : Case.ShiftTabs) {
            // Set anew for every press, since controls receive the key by reference and could
            // change it.
            uint16_t Key = VK_TAB;
            Rig.Engine.KeyDown(nullptr, Key, Shift ? TShiftState{TShiftFlag::Shift} : TShiftState{});
        }
        // Gathers the names of all focused controls, so two with the focus at once would read "AB"
        // and fail.
        std::string Focused;
        for (const auto& [Name, Order] : Case.Controls)
            if (Rig.Get<TTestFocus>(Name).Focused)
                Focused += Name;
        EXPECT_EQ(Focused, Case.Focused);
    }
}

TEST(WindowFocus, TabOrderMovesAndRemovedControlsLeaveTheList) {
    TWindowRig Rig;
    Rig.LoadText(
        Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}}) +
        Obj("TTestFocus", {{"Name", "A"}, {"ParentName", "W"}, {"TabOrder", "0"}}) +
        Obj("TTestFocus", {{"Name", "B"}, {"ParentName", "W"}, {"TabOrder", "1"}, {"Visible", "True"}}) +
        Obj("TTestFocus", {{"Name", "C"}, {"ParentName", "W"}, {"TabOrder", "2"}}));
    auto& W = Rig.Get<TZorForm>("W");
    // Moving C to the front pushes the others back, and their TabOrder follows their place in the
    // list: A goes from 0 to 1 and B from 1 to 2.
    Rig.Engine.SetObjectProperty("C", "TabOrder", "-5"); // clamped to 0
    EXPECT_EQ(W.FocusList,
              (std::vector<TZorFocusedObject*>{&Rig.Get<TTestFocus>("C"), &Rig.Get<TTestFocus>("A"),
                                               &Rig.Get<TTestFocus>("B")}));
    EXPECT_EQ(Rig.Get<TTestFocus>("B").TabOrder, 2);
    // Deleting A closes the gap behind it, so B drops from 2 to 1. The list holds plain pointers,
    // so a removed control must leave it.
    Rig.Engine.DeleteObject("A");
    ASSERT_EQ(W.FocusList.size(), 2u);
    EXPECT_EQ(Rig.Get<TTestFocus>("B").TabOrder, 1);
    // Keys go to the focused control only.
    Rig.Engine.ShowModal("W");
    Rig.Engine.MouseDown(nullptr, TMouseButton::Left, {}, -1, -1); // outside everything: no focus change
    // Focus is set directly to test key delivery on its own, without relying on TAB or a click.
    Rig.Get<TTestFocus>("B").Focused = true;
    uint16_t Key = 'Q';
    Rig.Engine.KeyDown(nullptr, Key, {});
    EXPECT_EQ(Rig.Get<TTestFocus>("B").Keys, std::vector<uint16_t>{'Q'});
    EXPECT_TRUE(Rig.Get<TTestFocus>("C").Keys.empty());
}

// Hot key 0 matches any key, and W_L1 answers to it even though it is disabled. Its comma lets the
// key travel on to W_L2, while the semicolon after 13 stops the offer.
TEST(WindowKeys, HotKeyStopEndsTheOfferUntilTheNextKey) {
    TInterfaceRig Rig;
    Rig.Game.Table.Add("One", [&] { Rig.Game.Called.push_back("One"); });
    Rig.Game.Table.Add("Two", [&] { Rig.Game.Called.push_back("Two"); });
    Rig.LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}}) +
                 Obj("TZorLabel", {{"Name", "W_L1"},
                                   {"ParentName", "W"},
                                   {"Visible", "True"},
                                   {"OnMouseUpHotKey", "0,"},
                                   {"OnMouseUp", "ExecMethod Method=\"One\";"},
                                   {"Enabled", "False"}}) +
                 Obj("TZorLabel", {{"Name", "W_L2"},
                                   {"ParentName", "W"},
                                   {"Visible", "True"},
                                   {"OnMouseUpHotKey", "13;"},
                                   {"SoundMouseUp", "Click"},
                                   {"OnMouseUp", "ExecMethod Method=\"Two\";"}}));
    Rig.Engine.ShowModal("W");
    const uint16_t Keys[] = {13, 27, 27};
    // Calls add up over the three keys. Key 13 reaches both labels and sets the stop. The first 27
    // only lifts the stop and calls nothing; the second 27 reaches W_L1 again.
    const char* Expected[] = {"One Two", "One Two", "One Two One"};
    for (size_t I = 0; I < 3; ++I) {
        uint16_t Key = Keys[I];
        Rig.Engine.KeyDown(nullptr, Key, {});
        std::string Calls;
        for (const std::string& Call : Rig.Game.Called)
            Calls += (Calls.empty() ? "" : " ") + Call;
        EXPECT_EQ(Calls, Expected[I]) << "key " << I;
    }
    // A matching hot key acts like a mouse release and plays SoundMouseUp, here once, for key 13.
    EXPECT_EQ(Rig.Music->Played, std::vector<std::string>{"Click"});
}

TEST(TabPages, ShowingAPageHidesTheOthersOfItsGroup) {
    TInterfaceRig Rig;
    std::string Objects = Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}});
    // Only the first element spells out std::pair. It fixes the element type, which the braced
    // ones after it then take on.
    for (const auto& [Name, Group] : {std::pair{"W_T1", "1"}, {"W_T2", "1"}, {"W_T3", "2"}})
        Objects += Obj("TZorTabForm",
                       {{"Name", Name}, {"ParentName", "W"}, {"TabGroup", Group}, {"Visible", "True"}});
    Rig.LoadText(Objects);
    // All pages are loaded as visible, so this sets a value that W_T1 was already given in the
    // text, and it must still hide W_T2. W_T3 belongs to another group and stays.
    Rig.Engine.SetObjectProperty("W_T1", "Visible", "True");
    EXPECT_TRUE(Rig.Get<TZorTabForm>("W_T1").Visible);
    EXPECT_FALSE(Rig.Get<TZorTabForm>("W_T2").Visible);
    EXPECT_TRUE(Rig.Get<TZorTabForm>("W_T3").Visible);
    // Hiding the current page does not bring another one back, so the whole group may end up
    // hidden.
    Rig.Engine.SetObjectProperty("W_T1", "Visible", "False");
    EXPECT_FALSE(Rig.Get<TZorTabForm>("W_T2").Visible);
}

TEST(WindowCopy, AssignCopiesTheChildrenUnderNewNames) {
    TInterfaceRig Rig;
    Rig.LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"Width", "40"}}) +
                 Obj("TZorLabel", {{"Name", "_L"}, {"ParentName", "W"}, {"Caption", "AB"}}) +
                 Obj("TZorForm", {{"Name", "V"}, {"ParentName", "S"}}));
    auto& V = Rig.Get<TZorForm>("V");
    // Copies the window's properties and makes new children inside V. Each copy needs a name of
    // its own because objects are found by name: the label "_L" becomes "V" + "_L" = "V_L".
    V.Assign(Rig.Get<TZorForm>("W"));
    EXPECT_EQ(V.Width, 40);
    ASSERT_EQ(V.Children.size(), 1u);
    EXPECT_EQ(V.Children[0]->Name(), "V_L");
    EXPECT_EQ(Rig.Get<TZorLabel>("V_L").GetCaption(), "AB");
    // The copy must belong to V; a parent taken over from the source would still point at W.
    EXPECT_EQ(V.Children[0]->Parent, &V);
}

} // namespace

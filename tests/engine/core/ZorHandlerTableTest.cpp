/*
 * Checks how routines entered under string names are found and run. A form enters its own methods
 * in a table it owns and hands out only a const reference, so the cases can look up and call but
 * not enter. Each routine that returns appends a tag to Calls, which shows which one ran and how
 * often. The second case works on a bare table, where the entries are closures and get replaced.
 */
#include "engine/core/ZorHandlerTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class TFormWithHandlers : public IZorHandlerOwner {
public:
    TFormWithHandlers() {
        Table.Add("WTitle_BPlay_MouseUp", this, &TFormWithHandlers::WTitle_BPlay_MouseUp);
        Table.Add("WOptions_BOk_MouseUp", this, &TFormWithHandlers::WOptions_BOk_MouseUp);
        Table.Add(std::string(255, 'h'), this, &TFormWithHandlers::LongName);
        Table.Add("Fails", this, &TFormWithHandlers::Fails);
    }
    const TZorHandlerTable& Handlers() const override { return Table; }

    std::string Calls;
    // Not entered in the table, so no script can reach it.
    void Hidden() { Calls += "Hidden;"; }

private:
    void WTitle_BPlay_MouseUp() { Calls += "Play;"; }
    void WOptions_BOk_MouseUp() { Calls += "Ok;"; }
    void LongName() { Calls += "Long;"; }
    void Fails() { throw std::runtime_error("handler failed"); }
    TZorHandlerTable Table;
};

TEST(HandlerTable, FindsEnteredRoutinesIgnoringCaseAndIgnoresOthers) {
    struct TCase {
        std::string Name;
        bool Found;
        const char* Calls;
    };
    const TCase Cases[] = {
        {"WTitle_BPlay_MouseUp", true, "Play;"},
        {"wtitle_bplay_mouseup", true, "Play;"},
        {"WOPTIONS_BOK_MOUSEUP", true, "Ok;"},
        {"WTitle_BPlay_MouseUp ", false, ""},
        {"Hidden", false, ""},
        {"", false, ""},
        // Only the first 255 characters count.
        {std::string(255, 'H') + "tail", true, "Long;"},
        {std::string(254, 'h'), false, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name.substr(0, 40));
        // A fresh form for each case keeps Calls free of earlier tags. Find is asked after Call,
        // so a tag that appears once also shows that Find runs nothing.
        TFormWithHandlers Form;
        EXPECT_EQ(Form.Handlers().Call(Case.Name), Case.Found);
        EXPECT_EQ(Form.Handlers().Find(Case.Name) != nullptr, Case.Found);
        EXPECT_EQ(Form.Calls, Case.Calls);
    }
}

TEST(HandlerTable, LaterEntriesReplaceEarlierOnesAndFailuresPassOn) {
    TFormWithHandlers Form;
    EXPECT_THROW(Form.Handlers().Call("fails"), std::runtime_error);

    TZorHandlerTable Table;
    std::string Calls;
    Table.Add("Click", [&] { Calls += "base;"; });
    Table.Add("CLICK", [&] { Calls += "own;"; });
    EXPECT_EQ(Table.Count(), 1);
    EXPECT_TRUE(Table.Call("click"));
    EXPECT_EQ(Calls, "own;");

    // A routine that enters routines while it runs.
    Table.Add("Grow", [&] {
        // The closure replaces its own entry and then still uses its captured reference, so the
        // routine being run has to stay alive until it returns; the new one answers the next call.
        Table.Add("Grow", [&] { Calls += "second;"; });
        Calls += "first;";
    });
    EXPECT_TRUE(Table.Call("Grow"));
    EXPECT_TRUE(Table.Call("Grow"));
    EXPECT_EQ(Calls, "own;first;second;");
}

} // namespace

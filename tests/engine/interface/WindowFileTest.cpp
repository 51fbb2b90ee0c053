/*
 * Feeds window documents, default lines and language changes into an interface engine and checks
 * the objects, property values and log lines that result. Documents come from fixture files or
 * from text built in place, and each test has its own rig, so engine state never passes between
 * tests. A load creates the objects first and then writes their properties, which is why a
 * creation failure can still leave earlier objects filled in. Language changes go on top of a
 * loaded window and are undone before the next language is applied. The last test works on a
 * string table alone, with no engine.
 */
#include "InterfaceTestSupport.h"
#include "engine/core/FileFolder.h"

#include <gtest/gtest.h>

namespace {

const std::string kFixtures = std::string(ZOR_FIXTURES) + "/interface/";

// Keeps the engine's own order, so comparing the result checks the order of creation as well as
// which objects exist.
std::vector<std::string> Names(const TZorInterfaceEngine& Engine) {
    std::vector<std::string> Result;
    for (const auto& Object : Engine.Objects)
        Result.push_back(Object->Name());
    return Result;
}

// The picture sizes are set before the load, so they are already there for anything in the load
// that asks for them. The engine is ready for use once the constructor returns.
struct TLoadedRig : TInterfaceRig {
    TLoadedRig() {
        Graphic->Sizes = {{"TitleBack", {400, 300}}, {"ButtonUp", {120, 24}}, {"ButtonOver", {100, 20}}};
        Engine.LoadFromFile(kFixtures + "Windows.zw");
    }
};

TEST(WindowFile, CreatesTheObjectsAndAppliesDefaultsAndProperties) {
    TLoadedRig Rig;
    EXPECT_EQ(Names(Rig.Engine),
              (std::vector<std::string>{"WTitle", "WTitle_BPlay", "WTitle_BOptions", "WTitle_LVersion",
                                        "WOptions", "WOptions_TSound", "WOptions_TVideo",
                                        "WOptions_TSound_LVolume", "WOptions_BOk", "Strings"}));
    const auto& Title = Rig.Get<TZorForm>("WTitle");
    // TRect serves here to compare four numbers at once: its last two hold width and height, not
    // the right and bottom edges.
    EXPECT_EQ((TRect{Title.Left, Title.Top, Title.Width, Title.Height}), (TRect{200, 150, 400, 300}));
    EXPECT_FALSE(Title.Visible);
    EXPECT_EQ(Title.HeadLineBox, (TRect{0, 0, 400, 20}));
    EXPECT_TRUE(Title.OpeningPending);
    EXPECT_EQ(Title.Children.size(), 3u); // the unregistered class created nothing

    const auto& Play = Rig.Get<TZorLabel>("WTitle_BPlay");
    EXPECT_EQ(Play.FontName, "Mono"); // the default line's blanks are trimmed
    EXPECT_EQ(Play.Color, 255);
    // An absolute position: 10 right of and 40 below the form's corner at 200, 150.
    EXPECT_EQ(Play.GetAbsolutePos(), (TPoint{210, 190}));
    EXPECT_EQ(Play.HotKeys, (THotKeys{{13, true}}));
    EXPECT_EQ(Rig.Get<TZorLabel>("WTitle_LVersion").FontName, ""); // a listed property beats the default
    EXPECT_EQ(Rig.Get<TZorLabel>("WTitle_LVersion").Left, 300);    // the last of two writes

    // A refused value is logged and the next property still applies.
    EXPECT_TRUE(Rig.Log.Contains("Exception error in [TZorInterfaceEngine.SetPropByTag] [Name:WOptions_BOk] "
                                 "[Property:Alpha] [Value:300]"));
    EXPECT_EQ(Rig.Get<TZorLabel>("WOptions_BOk").OnMouseUp, "HideModal;ShowModal Form=\"WTitle\";");
    EXPECT_EQ(Rig.Get<TZorResourceStrings>("Strings").GetAddString(), "Greeting~Hello\r\nFarewell~Bye");

    // The forms tree nests the tab pages under their window.
    ASSERT_EQ(Rig.Engine.FormsList.Count(), 2);
    EXPECT_EQ(Rig.Engine.FormsList.Items(1)->Count(), 2);
    EXPECT_EQ(Rig.Engine.FormsList.Items(1)->Items(0)->Form->Name(), "WOptions_TSound");

    // MonoPic and OptionsBack are listed although the rig gives no size for them, so the list does
    // not depend on known sizes.
    EXPECT_EQ(Rig.Engine.GetPictureList(), "TitleBack\r\nButtonUp\r\nButtonOver\r\nMonoPic\r\nOptionsBack");
    // The empty font name of WTitle_LVersion adds no entry.
    EXPECT_EQ(Rig.Engine.GetFontList(), "Mono");

    // The document is dropped: applying it again changes nothing.
    Rig.Get<TZorLabel>("WTitle_BPlay").SetCaption("X");
    // The caption was changed just before, so a document still held would show itself by writing
    // the file's text back over "X".
    Rig.Engine.SetPropByTag(false);
    EXPECT_EQ(Rig.Get<TZorLabel>("WTitle_BPlay").GetCaption(), "X");

    // This result is dropped, so the list searched below is the one taken after ResizeScreen.
    Rig.Graphic->Take();
    Rig.Engine.ResizeScreen();
    const std::vector<std::string> Calls = Rig.Graphic->Take();
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), "CreateSurface(WTitle_Surface,400,300)"), Calls.end());
}

// Bad is the document text placed between two valid forms, W1 and W2. Logged is a part of the
// expected log, and Width is what W1 must have in the end: 50 as written, unless the case says
// otherwise.
struct TCreationCase {
    const char* Label;
    std::string Bad;
    std::string Logged;
    int32_t Width = 50; // of W1
};

// W1 stands before the bad element and W2 after it. Finding W1 alone proves both that the bad
// element created nothing and that the pass did not go on to W2.
TEST(WindowFile, CreationStopsAtTheFirstFailedCheckAndLogsIt) {
    const std::string P = "[TZorInterfaceEngine.CreateInterfaceObjects] ";
    // A valid name and parent, so the cases that use it fail on the attributes of their <o> tag
    // and not on its content.
    const std::string Label = "<p n=\"Name\">L</p><p n=\"ParentName\">W1</p>";
    // "defaults" expects width 0 because its TZorDefaults element makes the engine skip the
    // properties of the first object, W1. "taken name" lacks the common prefix because the refusal
    // is logged by AddObject: W1 already exists when the label asks for that name.
    const TCreationCase Cases[] = {
        {"wrong tag", "<x/>\r\n", P + "ZorInterface XML file contains wrong tag!"},
        {"two attributes", "<o c=\"TZorLabel\" d=\"1\">" + Label + "</o>\r\n",
         P + "Tag <o> has wrong number of attributes!"},
        {"no c", "<o d=\"TZorLabel\">" + Label + "</o>\r\n", P + "Tag <o> does not has \"c\" attribute!"},
        {"no subtags", "<o c=\"TZorLabel\"></o>\r\n", P + "Tag <o> does not has subtags!"},
        {"wrong subtag", "<o c=\"TZorLabel\"><q n=\"Name\">L</q></o>\r\n",
         P + "[ClassName:TZorInterfaceEngine] Tag <o> contains wrong subtag!"},
        {"p attributes", "<o c=\"TZorLabel\"><p n=\"Name\" m=\"1\">L</p></o>\r\n",
         P + "[ClassName:TZorInterfaceEngine] Tag <p> has wrong number of attributes!"},
        {"no n", "<o c=\"TZorLabel\"><p m=\"Name\">L</p></o>\r\n",
         P + "[ClassName:TZorInterfaceEngine] Tag <p> does not has \"n\" attribute!"},
        {"defaults", "<o c=\"TZorDefaults\"><p n=\"Other\">a;b;c</p></o>\r\n",
         P + "[ClassName:TZorDefaults] Tag <p> has wrong \"n\" attribute value!", 0},
        {"no parent", "<o c=\"TZorLabel\"><p n=\"Name\">L</p></o>\r\n",
         P + "[ClassName:TZorLabel] Attribute <n> does not has Name: \"ParentName\" or \"Name\"!"},
        {"taken name", Obj("TZorLabel", {{"Name", "W1"}, {"ParentName", "W1"}}),
         "Exception error in [TZorEngine.AddObject (ObjectName: \"W1\") ]"},
    };
    for (const TCreationCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        // A new rig for each case, so neither W1 nor a log line of an earlier case can satisfy the
        // checks.
        TInterfaceRig Rig;
        Rig.LoadText(Obj("TZorForm", {{"Name", "W1"}, {"ParentName", "S"}, {"Width", "50"}}) + Case.Bad +
                     Obj("TZorForm", {{"Name", "W2"}, {"ParentName", "S"}}));
        EXPECT_EQ(Names(Rig.Engine), std::vector<std::string>{"W1"});
        // What was created still gets its properties, but for the first object of a file
        // that holds defaults.
        EXPECT_EQ(Rig.Get<TZorForm>("W1").Width, Case.Width);
        EXPECT_TRUE(Rig.Log.Contains(Case.Logged)) << Case.Logged;
    }
}

TEST(WindowFile, ReadsDocumentsThatAreNoWindowFilesAsStatedAndFailsUnreadableOnes) {
    TInterfaceRig Rig;
    // The form inside is valid, so an empty object list can be put down to the root tag alone.
    // This is logged and does not throw.
    TMemoryStream Other("<Other>\r\n" + Obj("TZorForm", {{"Name", "W1"}, {"ParentName", "S"}}) +
                        "</Other>\r\n");
    Rig.Engine.LoadFromStream(Other);
    EXPECT_TRUE(Rig.Engine.Objects.empty());
    EXPECT_TRUE(Rig.Log.Contains("XML file does not has \"ZorInterface\" tag!"));

    TMemoryStream Empty("");
    // ADD_FAILURE is reached only when the load returns normally. The exact text matters: the
    // exception names the load method that was called.
    try {
        Rig.Engine.LoadFromStream(Empty);
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& Error) {
        EXPECT_STREQ(Error.what(), "Exception error in [TZorInterfaceEngine.LoadFromStream]");
    }
    try {
        Rig.Engine.LoadFromFile(kFixtures + "Missing.zw");
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& Error) {
        EXPECT_STREQ(Error.what(), "Exception error in [TZorInterfaceEngine.LoadFromFile]");
    }
    // Unlike the missing file above, this must end in a log line: an exception leaving the call
    // would fail the test.
    TFileFolder NoArchive(kFixtures + "Missing.zxc");
    Rig.Engine.LoadFromFileFolder("Windows.zw", NoArchive);
    EXPECT_TRUE(Rig.Log.Contains(
        "TZorInterfaceEngine.LoadFromFileFolder(Windows.zw) - File do not exists in folder!"));
}

// A default line reads class;property;value, and the value is all that follows the second
// semicolon: "TZorLabel;Caption;x;y" gives the caption "x;y". A line with one semicolon is
// ignored, which leaves the label's own font name, ZorUnicode, while an empty value after the
// second one is written and clears the font name.
TEST(WindowFile, DefaultLinesAndTheirPlace) {
    struct TCase {
        const char* Label;
        std::string Objects;
        const char* Caption;  // of L1
        const char* FontName; // of L1
        int32_t Width;        // of W1
    };
    const std::string W1 = Obj("TZorForm", {{"Name", "W1"}, {"ParentName", "S"}, {"Width", "70"}});
    // Lists its caption, so a default for Caption could not show through. The "value with ;" case
    // therefore builds a label without one.
    const std::string L1 = Obj("TZorLabel", {{"Name", "L1"}, {"ParentName", "W1"}, {"Caption", "A"}});
    const TCase Cases[] = {
        {"empty value", Obj("TZorDefaults", {{"DefLine", "TZorLabel;FontName;"}}) + W1 + L1, "A", "", 70},
        {"value with ;",
         Obj("TZorDefaults", {{"DefLine", "TZorLabel;Caption;x;y"}}) + W1 +
             Obj("TZorLabel", {{"Name", "L1"}, {"ParentName", "W1"}}),
         "x;y", "ZorUnicode", 70},
        {"malformed", Obj("TZorDefaults", {{"DefLine", "TZorLabel;FontName"}}) + W1 + L1, "A", "ZorUnicode",
         70},
        {"class is case-sensitive", Obj("TZorDefaults", {{"DefLine", "tzorlabel;FontName;Mono"}}) + W1 + L1,
         "A", "ZorUnicode", 70},
        // Defaults that are not first still reach every object, but the first object's
        // properties are skipped.
        {"not first", W1 + Obj("TZorDefaults", {{"DefLine", "TZorLabel;FontName;Mono"}}) + L1, "A", "Mono",
         0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TInterfaceRig Rig;
        Rig.LoadText(Case.Objects);
        EXPECT_EQ(Rig.Get<TZorLabel>("L1").GetCaption(), Case.Caption);
        EXPECT_EQ(Rig.Get<TZorLabel>("L1").FontName, Case.FontName);
        EXPECT_EQ(Rig.Get<TZorForm>("W1").Width, Case.Width);
    }
}

// Loading a language saves the values it replaces, and RestoreModProps writes them back. Without
// the restore between the two languages, A's texts would remain wherever B has no change of its
// own, such as the caption of WTitle_BPlay.
TEST(LanguageFiles, ApplyRestoreAndSwitchKeepTheWindowFileValues) {
    TLoadedRig Rig;
    auto& Play = Rig.Get<TZorLabel>("WTitle_BPlay");
    auto& Options = Rig.Get<TZorLabel>("WTitle_BOptions");
    auto& Strings = Rig.Get<TZorResourceStrings>("Strings");

    Rig.Engine.LoadModificator(kFixtures + "LanguageA.lng");
    EXPECT_EQ(Play.GetCaption(), "SPIELEN");
    EXPECT_EQ(Play.Picture, "ButtonUpDe");
    EXPECT_EQ(Strings.GetAddString(), "Greeting~Hallo\r\nFarewell~Bye");

    // Switching to B: A's changes are undone first, B's saved as they are made.
    Rig.Engine.RestoreModProps();
    Rig.Engine.LoadModificator(kFixtures + "LanguageB.lng");
    EXPECT_EQ(Play.GetCaption(), "PLAY");
    EXPECT_EQ(Play.Picture, "ButtonUp");
    EXPECT_EQ(Options.GetCaption(), "OPCIONES");
    EXPECT_EQ(Strings.GetAddString(), "Greeting~Hello\r\nFarewell~Adios");
    EXPECT_EQ(Rig.Engine.ModProps->Tags.size(), 4u);

    Rig.Engine.RestoreModProps();
    EXPECT_EQ(Options.GetCaption(), "OPTIONS");
    EXPECT_EQ(Strings.GetAddString(), "Greeting~Hello\r\nFarewell~Bye");
    // Restoring a pair replaces the one with the same key. Had it been appended, the table would
    // have grown past its two pairs.
    EXPECT_EQ(Strings.Strings.size(), 2u);
}

// Stricter than a window file load, where a refused value is logged and the next property still
// applies: here the error is logged and also thrown to the caller, and the changes already made
// are not rolled back.
TEST(LanguageFiles, APropertyTheObjectLacksEndsThePassWithAFailure) {
    TLoadedRig Rig;
    try {
        Rig.Engine.LoadModificator(kFixtures + "LanguageBad.lng");
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& Error) {
        EXPECT_STREQ(Error.what(), "Exception error in [TZorInterfaceEngine.SetPropByTag]");
    }
    EXPECT_TRUE(Rig.Log.Contains("[Name:WOptions_BOk] [Property:NoSuchProperty] [Value:1]"));
    EXPECT_EQ(Rig.Get<TZorLabel>("WOptions_BOk").GetCaption(), "GUT"); // changes before it stay
    EXPECT_EQ(Rig.Get<TZorLabel>("WOptions_BOk").Color, 255);          // and none after it
}

// Each write to AddString adds one pair or replaces the value under an equal key, while a read
// returns the whole table in order of first writing, joined by line breaks with none at the end.
// The key ends at the first tilde, so "Key~A~B" stores "A~B" under "Key". A write with an empty
// key or no tilde is dropped.
TEST(ResourceStrings, PairsByKey) {
    struct TCase {
        const char* Label;
        std::vector<std::string> Writes;
        const char* Read;
    };
    const TCase Cases[] = {
        {"replace", {"Greeting~Hello", "Greeting~Hi"}, "Greeting~Hi"},
        {"value keeps tildes", {"Key~A~B"}, "Key~A~B"},
        {"no key or no tilde", {"~Value", "Plain"}, ""},
        {"two pairs", {"A~1", "B~2"}, "A~1\r\nB~2"},
        {"case counts", {"Key~1", "key~2"}, "Key~1\r\nkey~2"},
        {"empty", {}, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TZorResourceStrings Table;
        for (const std::string& Write : Case.Writes)
            SetPropertyText(Table, "AddString", Write);
        EXPECT_EQ(GetPropertyValue(Table, "AddString").AsString(), Case.Read);
    }
    TZorResourceStrings Source;
    Source.SetAddString("A~1");
    Source.Tag = 7;
    TZorResourceStrings Copy;
    // Assign carries over Tag but not the pairs, so the copy's table stays empty.
    Copy.Assign(Source);
    EXPECT_EQ(Copy.Tag, 7);
    EXPECT_EQ(Copy.GetAddString(), "");
}

} // namespace

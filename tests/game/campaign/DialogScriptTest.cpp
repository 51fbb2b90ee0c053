/*
 * Feeds short dialog scripts, written inline as XML, through TDialog::LoadDialog and checks the
 * commands, flags and log lines that come out. The small builders below put script text together,
 * TScriptFolder stores it on disk and in an archive, and LoadBothWays runs the same expectations
 * against both sources. Because loading appends to a dialog, a test that wants a clean count
 * starts from a fresh TDialog. The later tests grow scripts until template expansion meets its
 * caps, and the last one calls ExpandTemplates directly to see how far the copying went.
 */
#include "DialogTestSupport.h"
#include "engine/core/ZorParser.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each script is read once from the folder and once from the archive.
void LoadBothWays(const std::string& Text, const std::function<void(const TDialog&, bool)>& Check) {
    // Folder and dialog are made anew for each source, since a second load into the same dialog
    // would add to its commands and double the expected counts.
    for (const bool FromArchive : {false, true}) {
        SCOPED_TRACE(FromArchive ? "archive" : "folder");
        TScriptFolder Folder;
        Folder.Write("Test.xml", Text);
        TDialog Dialog;
        // The script is written before this point because Archive() packs what has been written so
        // far. The folder pass hands over no archive at all.
        const bool Loaded =
            Dialog.LoadDialog("Test.xml", FromArchive, FromArchive ? &Folder.Archive() : nullptr,
                              Folder.ProgramFolder, kDialogSubFolder);
        EXPECT_TRUE(Loaded);
        // The check runs even when loading failed. An ASSERT inside Check returns from that
        // callback alone, so the other source is still tried.
        Check(Dialog, FromArchive);
    }
}

// Body holds the children of the root. The Dialog root is what LoadDialog looks for; the tests
// further down show that text without it is not loaded.
std::string Script(const std::string& Body) {
    return "<?xml version=\"1.0\"?>\r\n<Dialog>\r\n" + Body + "</Dialog>\r\n";
}

// Check gets the dialog but not its source, so a row's expectations must hold for folder and
// archive alike. Name goes into the failure trace.
struct TCase {
    const char* Name;
    std::string Text;
    std::function<void(const TDialog&)> Check;
};

// The value %%Text is filled from the attribute VText of the Pattern that uses the template: the
// name after the percent signs, with a V in front.
const std::string kTemplate = "<CreatePattern ID=\"p\"><ChangeInterfaceObject InterfaceObject=\"L\" "
                              "Caption=\"%%Text\"/></CreatePattern>";

} // namespace

TEST(DialogScript, ReadsEveryCaseOfTheFileFormatInFolderAndArchive) {
    // Rows are independent scripts. In the two-skip-point row, counting from 0, the elements are
    // Pause 0, EndForSkip 1, Pause 2, EndForSkip 3 and Pause 4, which makes the expected SkipIndex
    // 3.
    const TCase Cases[] = {
        {"a template's %% value takes the pattern's V attribute",
         Script(kTemplate + "<Pattern ID=\"p\" VText=\"T1\"/><Pattern ID=\"p\"/>"),
         [](const TDialog& D) {
             // Two uses give two commands, so the CreatePattern element takes no index of its own.
             // The size is asserted first because indexing past the end would be undefined.
             ASSERT_EQ(D.Commands.size(), 2u);
             EXPECT_EQ(D.Commands[0].Code, dcChangeInterfaceObject);
             EXPECT_EQ(D.Commands[0].Caption, "T1");
             EXPECT_EQ(D.Commands[1].Caption, "%%Text"); // without VText as written
         }},
        {"a template after its pattern, and as the last child, is found",
         Script("<Pattern ID=\"p\" VText=\"A\"/><Pause Time=\"5\"/>" + kTemplate),
         [](const TDialog& D) {
             ASSERT_EQ(D.Commands.size(), 2u);
             // The expanded command stands where the Pattern stood, ahead of the Pause, although
             // its template is defined last.
             EXPECT_EQ(D.Commands[0].Caption, "A");
             EXPECT_EQ(D.Commands[1].Code, dcPause);
         }},
        {"a pattern without ID or with an unknown ID yields nothing",
         Script(kTemplate + "<Pattern VText=\"A\"/><Pattern ID=\"q\"/><Pattern ID=\"P\"/>"),
         [](const TDialog& D) { EXPECT_TRUE(D.Commands.empty()); }},
        {"the mouse rectangle does not depend on the attributes' order",
         Script("<Pause Mouse=\"Left\" MouseDownRect=\"10,20,110,60\" Time=\"0\"/>"
                "<Pause Time=\"0\" MouseDownRect=\"10,20,110,60\" Mouse=\"Left\"/>"
                "<Pause Mouse=\"Left\" Time=\"0\"/>"),
         [](const TDialog& D) {
             ASSERT_EQ(D.Commands.size(), 3u);
             EXPECT_EQ(D.Commands[0].MouseDownRect, (TRect{10, 20, 110, 60}));
             // This element names the rectangle before Mouse. Filling in the default on meeting
             // Mouse would overwrite the rectangle already read.
             EXPECT_EQ(D.Commands[1].MouseDownRect, (TRect{10, 20, 110, 60}));
             // With Mouse given and no rectangle, the command takes 0,0 to 800,600.
             EXPECT_EQ(D.Commands[2].MouseDownRect, (TRect{0, 0, 800, 600}));
             EXPECT_EQ(D.Commands[2].SelectOnFish, -1);
         }},
        {"mouse words give buttons in a fixed order",
         Script("<Pause Mouse=\"Right Left\"/><Pause Mouse=\"Middle,Right\"/><Pause Mouse=\"left\"/>"),
         [](const TDialog& D) {
             ASSERT_EQ(D.Commands.size(), 3u);
             // The script says Right before Left, yet Left comes first. With the next element,
             // which uses a comma instead of a space, the order is Left, Right, Middle.
             EXPECT_EQ(D.Commands[0].Mouse,
                       (std::vector<TMouseButton>{TMouseButton::Left, TMouseButton::Right}));
             EXPECT_EQ(D.Commands[1].Mouse,
                       (std::vector<TMouseButton>{TMouseButton::Right, TMouseButton::Middle}));
             EXPECT_TRUE(D.Commands[2].Mouse.empty()); // the words are case-sensitive
         }},
        {"key lists drop an empty last piece", Script("<Pause KeyDown=\"32,13,\"/><Pause KeyDown=\"5\"/>"),
         [](const TDialog& D) {
             ASSERT_EQ(D.Commands.size(), 2u);
             // The comma after 13 opens a third, empty piece, which must not turn into a key 0.
             EXPECT_EQ(D.Commands[0].KeyDown, (TIntegers{32, 13}));
             EXPECT_EQ(D.Commands[1].KeyDown, (TIntegers{5}));
         }},
        {"a bad Boolean ends that element's reading, the element stays",
         Script("<ChangePicture ID=\"a\" Visible=\"maybe\" Pos=\"5,6\"/><CreatePicture Pos=\"7,8\"/>"),
         [](const TDialog& D) {
             ASSERT_EQ(D.Commands.size(), 2u);
             EXPECT_EQ(D.Commands[0].Code, dcChangePicture);
             EXPECT_EQ(D.Commands[0].ID, "a");
             // The flag is set although "maybe" could not be read as a value, so it tells that the
             // attribute was met, not that it was understood.
             EXPECT_TRUE(D.Commands[0].HasVisible);
             // Pos follows the bad Visible and is not reached, while ID before it was kept.
             // Attribute order therefore decides what survives in a bad element.
             EXPECT_EQ(D.Commands[0].Pos, (TPoint{0, 0}));
             EXPECT_EQ(D.Commands[1].Pos, (TPoint{7, 8}));
         }},
        {"without a skip point the index is 0; with two the second counts",
         Script("<Pause/><EndForSkip/><Pause/><EndForSkip/><Pause/>"),
         [](const TDialog& D) { EXPECT_EQ(D.SkipIndex, 3); }},
        {"no skip point", Script("<Pause/><Pause/>"), [](const TDialog& D) { EXPECT_EQ(D.SkipIndex, 0); }},
        {"an unknown tag takes one index with code 0", Script("<Pause/><Dance Time=\"3\"/><StopMusic/>"),
         [](const TDialog& D) {
             ASSERT_EQ(D.Commands.size(), 3u);
             // The unknown element keeps its place, so StopMusic stays at index 2. Its attributes
             // are read as usual, hence Time 3.
             EXPECT_EQ(D.Commands[1].Code, dcNone);
             EXPECT_EQ(D.Commands[1].Time, 3);
             EXPECT_EQ(D.Commands[2].Code, dcStopMusic);
         }},
        {"values: lenient numbers, strict widths, points, sizes, alpha bytes",
         Script("<ChangeInterfaceObject Time=\"12x\" Width=\"200\" TextShiftLeft=\"-4\" Size=\"30,40\" "
                "PosFrom=\"1,2\" PosTo=\"3\" Alpha=\"300\" AlphaTo=\"255\" Enabled=\"1\" Caption=\"\" "
                "Corner=\"RT\" PictureOutputMode=\"omEffect\"/>"),
         [](const TDialog& D) {
             ASSERT_EQ(D.Commands.size(), 1u);
             const TDialogList& C = D.Commands[0];
             // The leading digits of "12x" count and the rest is dropped. Width is stricter: a
             // later test shows that a bad Width ends the element's reading.
             EXPECT_EQ(C.Time, 12);
             EXPECT_EQ(C.Width, 200);
             EXPECT_EQ(C.TextShiftLeft, -4);
             // The flag tells a shift that was given from one that was left out, which the number
             // alone could not do.
             EXPECT_TRUE(C.HasTextShiftLeft);
             EXPECT_EQ(C.Size, (TPoint{30, 40}));
             EXPECT_EQ(C.PosFrom, (TPoint{1, 2}));
             // A point with one number, "3", gets 0 for its Y.
             EXPECT_EQ(C.PosTo, (TPoint{3, 0}));
             EXPECT_EQ(C.Alpha, 44); // 300 as a byte
             EXPECT_EQ(C.AlphaTo, 255);
             // A Boolean may be written as 1, while a word such as "maybe" is an error.
             EXPECT_TRUE(C.Enabled);
             EXPECT_TRUE(C.HasCaption);
             EXPECT_EQ(C.Corner, "RT");
         }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Capturing by reference is fine here, as LoadBothWays calls the callback before it
        // returns.
        LoadBothWays(C.Text, [&](const TDialog& D, bool) { C.Check(D); });
    }
}

TEST(DialogScript, ABadElementIsLoggedAndTheNextReadNormally) {
    // The capture is created before the loads so that it is there when they write their log lines.
    TLogCapture Log;
    LoadBothWays(Script("<Pause Width=\"wide\" Time=\"7\"/><Pause Time=\"8\"/>"), [](const TDialog& D, bool) {
        // The bad element still takes index 0, so the commands after it keep their numbers.
        ASSERT_EQ(D.Commands.size(), 2u);
        EXPECT_EQ(D.Commands[0].Time, 0); // Time stood after the bad Width
        EXPECT_EQ(D.Commands[1].Time, 8);
    });
    EXPECT_TRUE(Log.Contains("TDialog.GetDialogList"));
}

TEST(DialogScript, MissingOrEmptyScriptsLoadNothingAndSayNothing) {
    TLogCapture Log;
    for (const bool FromArchive : {false, true}) {
        SCOPED_TRACE(FromArchive ? "archive" : "folder");
        TScriptFolder Folder;
        Folder.Write("NoDialog.xml", "<Other><Pause/></Other>");
        Folder.Write("Empty.xml", "<Dialog/>");
        Folder.Write("Text.xml", "not a script at all");
        Folder.Write("Inside.xml", Script("<Pause/>"));
        // Writing another script would destroy the archive this pointer refers to, so all scripts
        // are written above.
        TFileFolder* Archive = FromArchive ? &Folder.Archive() : nullptr;
        const auto Load = [&](const std::string& Name, TDialog& D) {
            return D.LoadDialog(Name, FromArchive, Archive, Folder.ProgramFolder, kDialogSubFolder);
        };
        // One dialog serves all the loads below, which lets the later counts show that the refused
        // ones added nothing.
        TDialog D;
        EXPECT_FALSE(Load("Missing.xml", D));
        EXPECT_FALSE(Load("NoDialog.xml", D));
        EXPECT_FALSE(Load("Text.xml", D));
        // An empty Dialog root is a successful load with no commands, unlike a script without that
        // root.
        EXPECT_TRUE(Load("Empty.xml", D));
        EXPECT_TRUE(D.Commands.empty());
        // A name that leaves the dialog folder is refused.
        EXPECT_FALSE(Load("../Dialogs/Inside.xml", D));
        EXPECT_TRUE(Load("Inside.xml", D));
        EXPECT_EQ(D.Commands.size(), 1u);
        EXPECT_EQ(D.FileName, "Inside.xml");
    }
    EXPECT_FALSE(Log.Contains("TDialog"));
}

TEST(DialogScript, LoadingAppendsAndFindObjectTakesTheFirstExactMatch) {
    TScriptFolder Folder;
    Folder.Write("A.xml", Script("<Pause/><Pause/>"));
    TDialog D;
    ASSERT_TRUE(D.LoadDialog("A.xml", false, nullptr, Folder.ProgramFolder, kDialogSubFolder));
    // The same script again: 2 commands and 2 more make 4.
    ASSERT_TRUE(D.LoadDialog("A.xml", false, nullptr, Folder.ProgramFolder, kDialogSubFolder));
    EXPECT_EQ(D.Commands.size(), 4u);
    D.Objects.resize(3);
    D.Objects[0].ID = "pic";
    D.Objects[1].ID = "Pic";
    D.Objects[2].ID = "Pic";
    // Index 0 differs in case and is passed over; of the equal names at 1 and 2 the lower index
    // wins.
    EXPECT_EQ(D.FindObject("Pic"), 1);
    EXPECT_EQ(D.FindObject("PIC"), -1);
}

namespace {

// A template of Size elements, each carrying the pattern's value.
std::string Template(const std::string& Id, size_t Size, const std::string& Extra = "") {
    std::string Text = "<CreatePattern ID=\"" + Id + "\">";
    for (size_t K = 0; K < Size; ++K) {
        // Time numbers the elements within the template. Extra goes into the tag as it is, so it
        // must bring its own leading space, as Wide does below.
        Text += "<Pause Time=\"" + std::to_string(K) + "\" Caption=\"%%Text\"" + Extra + "/>";
    }
    return Text + "</CreatePattern>\r\n";
}

std::string Use(const std::string& Id, const std::string& Value) {
    return "<Pattern ID=\"" + Id + "\" VText=\"" + Value + "\"/>\r\n";
}

// Templates t0..tN-1 of three elements, each used once, defined after their uses.
std::string ManyTemplates(size_t Count) {
    // Uses and definitions are collected apart so that every use precedes every definition, and
    // each lookup has to find a template further on.
    std::string Uses;
    std::string Templates;
    for (size_t K = 0; K < Count; ++K) {
        Uses += Use("t" + std::to_string(K), std::to_string(K));
        Templates += Template("t" + std::to_string(K), 3);
    }
    return Script(Uses + Templates);
}

// One template of Size elements used Uses times, then Tail.
std::string OneTemplate(size_t Size, size_t Uses, const std::string& Extra = "",
                        const std::string& Tail = "") {
    // The expanded script has Size times Uses elements, plus those in Tail.
    std::string Text = Template("t", Size, Extra);
    for (size_t K = 0; K < Uses; ++K) {
        Text += Use("t", "v");
    }
    return Script(Text + Tail);
}

} // namespace

// The exact-cap script uses 200 elements kMaxExpandedElements / 200 times, which reaches the cap
// only while 200 divides it. The first refused script is the same one with a single Pause added.
TEST(DialogScript, TemplateExpansionFollowsTheScriptsSizeAndStopsAtItsCaps) {
    // Commands grow with the templates' uses, each template found by its name.
    for (const size_t Count : {1000u, 4000u}) {
        SCOPED_TRACE(Count);
        LoadBothWays(ManyTemplates(Count), [&](const TDialog& D, bool) {
            ASSERT_EQ(D.Commands.size(), 3 * Count);
            // Index 3 * 7 + 2 = 23 is the last of the three elements made by the eighth use, t7,
            // whose value is "7".
            EXPECT_EQ(D.Commands[3 * 7 + 2].Caption, "7");
            EXPECT_EQ(D.Commands.back().Caption, std::to_string(Count - 1));
        });
    }
    // A script that expands to exactly the cap is kept whole.
    LoadBothWays(OneTemplate(200, kMaxExpandedElements / 200),
                 [](const TDialog& D, bool) { EXPECT_EQ(D.Commands.size(), kMaxExpandedElements); });

    struct TRefused {
        const char* Name;
        std::string Text;
    };
    // Fifty uses of an element with 100,000 digits come to about five million bytes in only 50
    // elements, so the element cap cannot be what stops this script.
    const std::string Wide = " Width=\"" + std::string(100000, '9') + "\"";
    const TRefused Refused[] = {
        {"one element past the cap", OneTemplate(200, kMaxExpandedElements / 200, "", "<Pause/>")},
        {"a square blow-up: 2,000 uses of 2,000 elements", OneTemplate(2000, 2000)},
        {"few elements, too many bytes", OneTemplate(1, 50, Wide)},
    };
    for (const TRefused& C : Refused) {
        SCOPED_TRACE(C.Name);
        // A new capture for each script, because the count below is exact.
        TLogCapture Log;
        for (const bool FromArchive : {false, true}) {
            TScriptFolder Folder;
            Folder.Write("Big.xml", C.Text);
            TDialog D;
            EXPECT_FALSE(D.LoadDialog("Big.xml", FromArchive, FromArchive ? &Folder.Archive() : nullptr,
                                      Folder.ProgramFolder, kDialogSubFolder));
            // Refusal is complete: no part of the expansion is left in the dialog.
            EXPECT_TRUE(D.Commands.empty());
        }
        // One message from the folder pass and one from the archive pass make 2.
        EXPECT_EQ(Log.Count("TDialog.CreatePatterns: the script Big.xml expands beyond"), 2);
    }
}

TEST(DialogScript, ExpansionStopsCopyingAtTheCap) {
    // 2,000 uses of a 2,000-element template would copy four million elements.
    TZorParser Document;
    // ExpandTemplates is called directly because a refused LoadDialog leaves no commands, and so
    // cannot show how much was copied.
    TMemoryStream Stream(OneTemplate(2000, 2000));
    Document.LoadFromStream(Stream);
    const TZorXMLTag* Root = Document.FindTagRecursive("Dialog");
    ASSERT_NE(Root, nullptr);
    TZorXMLTag Copy("Dialog");
    EXPECT_FALSE(ExpandTemplates(*Root, Copy));
    // The copy holds one element more than the cap: the one that shows the cap was passed, after
    // which copying ends.
    EXPECT_EQ(Copy.Tags.size(), kMaxExpandedElements + 1);
}

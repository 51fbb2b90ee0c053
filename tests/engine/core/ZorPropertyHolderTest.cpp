/*
 * Checks how TZorPropertyHolder declares typed properties, keeps named states of their values in
 * an XML document and writes that document to a file or reads it back. Data moves between two
 * places: the live properties, which the Set and Get calls use, and the elements of the current
 * state, which receive the live values when another state is selected or a save runs. The order
 * matters: properties are declared first, from a template or directly, and declaring ends once a
 * state exists. The fixture captures the log, so tests compare the exact messages of a call as
 * well as its effect. The last test runs the whole course from a first run to a reload.
 */
#include "engine/core/ZorPropertyHolder.h"

#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "engine/core/PropertyTestSupport.h"
#include "engine/core/ZorScrambler.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A template in the form the game's templates take, with the cases that declare nothing
// or are refused.
const char* const kTemplate = "<Template>\r\n"
                              "\t<Prop Type=\"INTEGER\" Name=\"Score\" Default=\"10\"/>\r\n"
                              "\t<Prop Type=\"FLOAT\" Name=\"Volume\" Default=\"0.5\"/>\r\n"
                              "\t<Other Type=\"STRING\" Name=\"Title\" Default=\"Hello\"/>\r\n"
                              "\t<Prop Type=\"INTEGER_ARRAY\" Name=\"Levels\" Default=\"1 2 3\"/>\r\n"
                              "\t<Prop Type=\"FLOAT_ARRAY\" Name=\"Speeds\" Default=\"1.5 2\"/>\r\n"
                              "\t<Prop Type=\"STRING_ARRAY\" Name=\"Names\" Default=\"x\">\r\n"
                              "\t\t<DefaultValues>\r\n"
                              "\t\t\t<V>a</V>\r\n"
                              "\t\t\t<W>b</W>\r\n"
                              "\t\t</DefaultValues>\r\n"
                              "\t</Prop>\r\n"
                              "\t<Prop Type=\"integer\" Name=\"Lower\" Default=\"1\"/>\r\n"
                              "\t<Prop Name=\"NoType\"/>\r\n"
                              "\t<Prop Type=\"FLOAT\" Name=\"Score\"/>\r\n"
                              "\t<Prop Type=\"STRING_ARRAY\" Name=\"Bare\" Default=\"only\"/>\r\n"
                              "</Template>\r\n";

// Each declared property as name, class and default text.
std::string Declared(const TZorPropertyHolder& Holder) {
    // Properties are joined in the order they were declared, so one string comparison checks
    // names, defaults and order together.
    std::string Result;
    for (const auto& Property : Holder.Properties) {
        Result += Property->Name + "=" + Property->GetDefaultValueAsString() + ";";
    }
    return Result;
}

// The defaults are read and printed again, so "0.5" comes back as "0.500000" and "1 2 3" gains a
// trailing space. For Names the Default text "x" runs straight into the first default line: "x"
// and "a" give "xa", and "b" follows as its own line. Title comes from a tag called Other, so the
// tag's own name does not matter. Lower, NoType and the second Score are absent, which leaves
// seven entries.
const char* const kDeclared = "Score=10;Volume=0.500000;Title=Hello;Levels=1 2 3 ;Speeds=1.500000 2.000000 ;"
                              "Names=xa\r\nb\r\n;Bare=only\r\n;";

// Declares a small set of properties directly.
void DeclareSmall(TZorPropertyHolder& Holder) {
    // Call this before the holder has a state, because AddProperty refuses from then on. The
    // default of the text array is given as lines that each end in CR LF.
    Holder.AddProperty("Score", ptInteger, "10");
    Holder.AddProperty("Volume", ptFloat, "0.5");
    Holder.AddProperty("Title", ptString, "Hello");
    Holder.AddProperty("Levels", ptIntegerArray, "1 2 3");
    Holder.AddProperty("Names", ptStringArray, "a\r\nb\r\n");
}

// Gives the document as it stands in memory. Live values that have not been stored do not show
// here, which lets a test tell whether a call stored them.
std::string DocumentText(const TZorPropertyHolder& Holder) {
    TMemoryStream Stream;
    Holder.States->SaveToStream(Stream);
    return Stream.Bytes();
}

// Names come in document order, which is also the order of the state indexes. A holder without a
// document has no root and gives an empty list.
std::vector<std::string> StateNames(TZorPropertyHolder& Holder) {
    std::vector<std::string> Names;
    const TZorXMLTag* Root = Holder.DocumentElement();
    for (size_t I = 0; Root != nullptr && I < Root->Tags.size(); ++I) {
        std::string Name;
        Holder.FindStateByIndex(static_cast<int32_t>(I), Name);
        Names.push_back(Name);
    }
    return Names;
}

// The text of a property's element in the named state, "?" when there is none.
std::string Stored(TZorPropertyHolder& Holder, const std::string& State, const std::string& Property) {
    // This reads the document and not the live property, so a fresh SetInteger is not visible
    // until the state is stored. The early return also keeps the root from being used when there
    // is no such state.
    const int32_t I = Holder.FindStateByName(State);
    if (I < 0) {
        return "?";
    }
    const TZorXMLTag* Element = Holder.DocumentElement()->GetTag(I)->FindTag(Property);
    return Element != nullptr ? Element->Value : "?";
}

// Gives the live value, the counterpart of Stored. The name must be declared: IndexOfProperty
// answers -1 for an unknown one, and the cast would turn that into a huge index.
std::string Value(TZorPropertyHolder& Holder, const std::string& Name) {
    return Holder.Properties[static_cast<size_t>(Holder.IndexOfProperty(Name))]->GetValueAsString();
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own log
// capture. Files go below the capture's path, and Path adds no separator between the two parts.
class ZorPropertyHolder : public ::testing::Test {
protected:
    std::string Path(const std::string& Name) const { return Log.Path() + Name; }
    // Parent folders are made first, so a name such as "Data/Empty.xml" works in a fresh folder.
    // The assertion leaves this helper when it fails, but it does not end the test that called it.
    void Write(const std::string& Name, const std::string& Bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Path(Name)).parent_path());
        ASSERT_TRUE(WriteWholeFile(Path(Name), Bytes));
    }
    // A file that cannot be read gives a visible text, so a failed comparison shows the reason at
    // once.
    std::string Read(const std::string& Name) const {
        return ReadWholeFile(Path(Name)).value_or("<missing>");
    }
    // What Action logs.
    TProblems During(const std::function<void()>& Action) const {
        // A plain line first, so that a repeat still pending is written now.
        LogEngine->AddMessage("--");
        // The log is counted before the action and the earlier problems are then cut off the
        // front. With two problems before and three after, just the third is returned, so the
        // setup of a test does not disturb its expectations.
        const size_t Before = Problems(Log).size();
        Action();
        TProblems After = Problems(Log);
        After.erase(After.begin(), After.begin() + static_cast<long>(Before));
        return After;
    }
    // States A, B and C holding Score 1, 2 and 3, with C current.
    void ThreeStates(TZorPropertyHolder& Holder) {
        // AddState makes A current because it is the first, but B and C must be selected before
        // their Score can be set. At the end the index is 2, the live Score is 3 and the document
        // holds 1, 2 and 3.
        DeclareSmall(Holder);
        for (int32_t I = 0; I < 3; ++I) {
            const std::string Name(1, static_cast<char>('A' + I));
            Holder.AddState(Name);
            Holder.SelectStateByName(Name);
            // The last argument is the element index. Plain integers are addressed with -1 in
            // these tests, and integer arrays with a position counted from zero.
            Holder.SetInteger("Score", I + 1, -1);
            // Without this the 3 of state C would exist just as a live value, since no later
            // selection follows to store it.
            Holder.SaveCurrentState();
        }
    }

    TLogCapture Log;
};

TEST_F(ZorPropertyHolder, DeclaresFromATemplateFileOrArchiveEntry) {
    // One text serves both ways of reading: the file is used directly first and then as an entry
    // of the packed archive.
    Write("Data/PlayersTemplate.xml", kTemplate);
    PackFolder(Path("Data"), Path("game.zxc"));
    TFileFolder Archive(Path("game.zxc"));

    TZorPropertyHolder FromFile;
    TProblems Logged =
        During([&] { EXPECT_TRUE(FromFile.SetByTemplateFromFile(Path("Data/PlayersTemplate.xml"))); });
    // The message shows the type as its number and then the default text. The second Score is a
    // FLOAT without a Default, hence 1 and nothing after the last comma.
    const std::string Refused =
        "W TZorPropertyHolder.AddProperty (Score, 1, ) Unable to add property because propery "
        "with such name already exists";
    const std::string NoDefaults = "W TZorPropertyHolder.SetByTemplateFromFile (" +
                                   Path("Data/PlayersTemplate.xml") + ") Not default value!";
    // The order follows the template: the repeated Score stands before Bare, the text array
    // without a DefaultValues tag. Lower and NoType are passed over without a message.
    EXPECT_EQ(Logged, (TProblems{Refused, NoDefaults}));
    EXPECT_EQ(Declared(FromFile), kDeclared);
    EXPECT_EQ(FromFile.PropertiesCount, 7);

    // The archive declares the same, without the message for a text array without defaults.
    TZorPropertyHolder FromArchive;
    // The entry is asked for in another letter case than it was packed with, so finding it shows
    // that archive names are compared without regard to case. Property names are stricter, as the
    // lookup of "levels" below shows.
    Logged = During([&] { FromArchive.SetByTemplateFromFileFolder(Archive, "playerstemplate.XML"); });
    EXPECT_EQ(Logged, TProblems{Refused});
    EXPECT_EQ(Declared(FromArchive), kDeclared);

    // Only the defaults are set; the values stay zero until SetDefault.
    EXPECT_EQ(FromArchive.GetInteger("Score", -1), 0);
    EXPECT_EQ(Value(FromArchive, "Names"), "");
    FromArchive.SetDefault();
    EXPECT_EQ(FromArchive.GetInteger("Score", -1), 10);
    EXPECT_EQ(Value(FromArchive, "Names"), "xa\r\nb\r\n");
    // Indexes follow the order of declaration from zero: Score 0, Volume 1, Title 2, Levels 3.
    EXPECT_EQ(FromArchive.IndexOfProperty("Levels"), 3);
    EXPECT_EQ(FromArchive.IndexOfProperty("levels"), -1);
}

// The result tells whether the file was there, not whether it declared something. A file without a
// usable root tag gives true with a warning, and in every case the holder stays without
// properties.
TEST_F(ZorPropertyHolder, TemplatesThatCannotBeRead) {
    struct TCase {
        const char* Name;
        const char* Bytes; // nullptr: no such file
        bool Result;
        const char* Reason;
    };
    const TCase Cases[] = {
        {"missing", nullptr, false, " File not Exist"},
        {"empty", "", true, " Tag is nil"},
        {"text only", "just text", true, " Tag is nil"},
        {"unterminated comment", "<!-- <a Type=\"INTEGER\" Name=\"X\"/>", true, " Tag is nil"},
        {"head only", "<?xml version=\"1.0\"?>\r\n", true, " Tag is nil"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string File = Path(std::string(C.Name) + ".xml");
        if (C.Bytes != nullptr) {
            Write(std::string(C.Name) + ".xml", C.Bytes);
        }
        TZorPropertyHolder Holder;
        // Starting from the opposite of the expected result means the check below can pass only if
        // the call's answer was assigned.
        bool Result = !C.Result;
        const TProblems Logged = During([&] { Result = Holder.SetByTemplateFromFile(File); });
        EXPECT_EQ(Result, C.Result);
        EXPECT_EQ(Logged, TProblems{"W TZorPropertyHolder.SetByTemplateFromFile (" + File + ")" + C.Reason});
        EXPECT_EQ(Holder.PropertiesCount, 0);
    }

    // The archive variant tells the same two situations apart, a missing entry and one without a
    // tag. Here the log is the means of telling them apart.
    Write("Data/Empty.xml", "no xml here");
    PackFolder(Path("Data"), Path("game.zxc"));
    TFileFolder Archive(Path("game.zxc"));
    const std::pair<const char*, const char*> ArchiveCases[] = {{"Missing.xml", " File not found"},
                                                                {"Empty.xml", " Tag is nil"}};
    for (const auto& [Entry, Reason] : ArchiveCases) {
        TZorPropertyHolder Holder;
        // The archive itself appears in the message as "..", followed by the entry name that was
        // asked for.
        EXPECT_EQ(During([&] { Holder.SetByTemplateFromFileFolder(Archive, Entry); }),
                  TProblems{std::string("W TZorPropertyHolder.SetByTemplateFromFileFolder (.., ") + Entry +
                            ")" + Reason});
    }
}

TEST_F(ZorPropertyHolder, AddPropertyRefusals) {
    TZorPropertyHolder Holder;
    Holder.AddProperty("Score", ptInteger, "1");
    const std::string Prefix = "W TZorPropertyHolder.AddProperty (";
    EXPECT_EQ(During([&] { Holder.AddProperty("Score", ptString, "x"); }),
              TProblems{Prefix +
                        "Score, 2, x) Unable to add property because propery with such name already exists"});
    // Type numbers beyond the known ones are refused above the range as well as below zero. The
    // message shows the number as it was passed.
    EXPECT_EQ(During([&] { Holder.AddProperty("Other", 6, "x"); }),
              TProblems{Prefix + "Other, 6, x) PropType not correct"});
    EXPECT_EQ(During([&] { Holder.AddProperty("Other", -1, ""); }),
              TProblems{Prefix + "Other, -1, ) PropType not correct"});
    // Names compare with regard to case.
    EXPECT_EQ(During([&] { Holder.AddProperty("score", ptInteger, "2"); }), TProblems{});
    // A single state is enough to close the list of properties, so "Late" fails although its name
    // and type are good.
    Holder.AddState("Options");
    EXPECT_EQ(
        During([&] { Holder.AddProperty("Late", ptInteger, "3"); }),
        TProblems{Prefix + "Late, 0, 3) Unable to add property because states count greater then zero"});
    // The count is made up of "Score" and "score", which are two different properties. The refused
    // calls left nothing behind.
    EXPECT_EQ(Holder.PropertiesCount, 2);
    EXPECT_EQ(Holder.IndexOfProperty("Late"), -1);
}

TEST_F(ZorPropertyHolder, FirstStateOfAnEmptyHolderBecomesCurrentWithTheDefaults) {
    TZorPropertyHolder Holder;
    DeclareSmall(Holder);
    // The first state of a new holder is the normal start and logs nothing.
    EXPECT_EQ(During([&] { Holder.AddState("Options"); }), TProblems{});
    // No selection was made: with nothing current before, the new state takes index 0. The live
    // Score is 10 although SetDefault was not called, so adding the first state also sets the
    // defaults.
    EXPECT_EQ(Holder.CurrentState, 0);
    EXPECT_EQ(Holder.StatesCount, 1);
    EXPECT_EQ(Holder.GetInteger("Score", -1), 10);
    // An integer array is written as one text with a space after each number. A text array gets a
    // child element for each line, named after the property with a running number from zero.
    EXPECT_EQ(DocumentText(Holder), "<Root CurrentState=\"0\">\r\n"
                                    "\t<State Name=\"Options\">\r\n"
                                    "\t\t<Score>10</Score>\r\n"
                                    "\t\t<Volume>0.500000</Volume>\r\n"
                                    "\t\t<Title>Hello</Title>\r\n"
                                    "\t\t<Levels>1 2 3 </Levels>\r\n"
                                    "\t\t<Names>\r\n"
                                    "\t\t\t<Names0>a</Names0>\r\n"
                                    "\t\t\t<Names1>b</Names1>\r\n"
                                    "\t\t</Names>\r\n"
                                    "\t</State>\r\n"
                                    "</Root>\r\n");
}

TEST_F(ZorPropertyHolder, AddStateKeepsTheCurrentStateAndItsValues) {
    // Each position is tried as the current one, so the result cannot depend on whether the
    // current state is the first, a middle or the last one.
    for (int32_t Current = 0; Current < 3; ++Current) {
        SCOPED_TRACE(Current);
        TZorPropertyHolder Holder;
        ThreeStates(Holder);
        Holder.SelectStateByIndex(Current);
        Holder.SetInteger("Score", 77, -1); // not yet stored
        // The new state must get its defaults without passing them through the live values.
        // Otherwise the unsaved 77 would be replaced by 10.
        EXPECT_EQ(During([&] { Holder.AddState("D"); }), TProblems{});
        EXPECT_EQ(Holder.CurrentState, Current);
        EXPECT_EQ(Holder.StatesCount, 4);
        EXPECT_EQ(Holder.GetInteger("Score", -1), 77);
        EXPECT_EQ(StateNames(Holder), (std::vector<std::string>{"A", "B", "C", "D"}));
        // A save right after keeps the new state's defaults.
        Holder.SaveToFile(Path("Players.dat"));
        // Saving stores the live values in the current state alone. With B current, B gets 77
        // while D, added just before, still holds the default 10.
        EXPECT_EQ(Stored(Holder, "D", "Score"), "10");
        EXPECT_EQ(Stored(Holder, StateNames(Holder)[static_cast<size_t>(Current)], "Score"), "77");
    }
}

TEST_F(ZorPropertyHolder, AddStateOfATakenNameChangesNothing) {
    TZorPropertyHolder Holder;
    ThreeStates(Holder);
    // The 55 is live while the document still has 3 for state C. An unchanged document therefore
    // also shows that the refused call did not store the live values on its way.
    Holder.SetInteger("Score", 55, -1);
    const std::string Before = DocumentText(Holder);
    EXPECT_EQ(During([&] { Holder.AddState("A"); }),
              TProblems{"W TZorPropertyHolder.AddState (A) StateName alredy exist"});
    EXPECT_EQ(DocumentText(Holder), Before);
    EXPECT_EQ(Holder.GetInteger("Score", -1), 55);
}

TEST_F(ZorPropertyHolder, DeleteStateKeepsTheCurrentState) {
    struct TCase {
        int32_t Current;
        const char* Deleted;
        // This is the index after the removal, so it can change although the same state stays
        // current.
        int32_t NewCurrent;
        int32_t Score;
        std::vector<std::string> Names;
        TProblems Logged;
    };
    // With C current at index 2, deleting A moves C down to index 1 and the live 99 stays.
    // Deleting C itself makes B current at index 1 and loads its Score 2, and the unsaved 99 is
    // dropped. Deleting A while it is current leads to index -1, where nothing can be loaded, so
    // the 99 remains and a warning is logged.
    const TCase Cases[] = {
        // Another state goes: the current one stays, with its values not yet stored.
        {2, "A", 1, 99, {"B", "C"}, {}},
        {0, "C", 0, 99, {"A", "B"}, {}},
        {1, "A", 0, 99, {"B", "C"}, {}},
        // The current state goes: the one before it becomes current with its values.
        {2, "C", 1, 2, {"A", "B"}, {}},
        {1, "B", 0, 1, {"A", "C"}, {}},
        // The first state goes while current: none is current and the values stay.
        {0, "A", -1, 99, {"B", "C"}, {"W TZorPropertyHolder.LoadCurrentState Incorrect CurrentState-1"}},
        {1,
         "Nobody",
         1,
         99,
         {"A", "B", "C"},
         {"W TZorPropertyHolder.DeleteState (Nobody) StateName not found"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Current) + " " + C.Deleted);
        TZorPropertyHolder Holder;
        ThreeStates(Holder);
        Holder.SelectStateByIndex(C.Current);
        // No state has 99 stored, so the Score afterwards tells whether the live values were kept
        // or loaded from a state.
        Holder.SetInteger("Score", 99, -1);
        EXPECT_EQ(During([&] { Holder.DeleteState(C.Deleted); }), C.Logged);
        EXPECT_EQ(Holder.CurrentState, C.NewCurrent);
        EXPECT_EQ(Holder.GetInteger("Score", -1), C.Score);
        EXPECT_EQ(StateNames(Holder), C.Names);
        EXPECT_EQ(Holder.StatesCount, static_cast<int32_t>(C.Names.size()));
        // The root's attribute has to follow the new index, because a later load takes the current
        // state from it.
        EXPECT_EQ(Holder.DocumentElement()->FindAttribute("CurrentState")->Value,
                  std::to_string(C.NewCurrent));
    }
}

TEST_F(ZorPropertyHolder, SelectingAStateStoresTheValuesAndLoadsTheOther) {
    Write("Players.dat", "<?xml version=\"1.0\"?>\r\n"
                         "<Profiles CurrentState=\"0\">\r\n"
                         "\t<State Name=\"Full\">\r\n"
                         "\t\t<Score>5</Score>\r\n"
                         "\t\t<Volume>2.5</Volume>\r\n"
                         "\t\t<Title>T</Title>\r\n"
                         "\t\t<Levels>4 5 </Levels>\r\n"
                         "\t\t<Names><Names0>p</Names0><Other>q</Other></Names>\r\n"
                         "\t</State>\r\n"
                         "\t<State Name=\"Sparse\">\r\n"
                         "\t\t<Levels></Levels>\r\n"
                         "\t\t<Unknown>1</Unknown>\r\n"
                         "\t</State>\r\n"
                         "</Profiles>\r\n");
    TZorPropertyHolder Holder;
    DeclareSmall(Holder);
    // Loading makes the state from the root's attribute current and reads its values at once, so
    // the checks below see those of Full without a selection.
    EXPECT_EQ(During([&] { Holder.LoadFromFile(Path("Players.dat")); }), TProblems{});
    EXPECT_EQ(Holder.StatesCount, 2);
    EXPECT_EQ(Value(Holder, "Volume"), "2.500000");
    // The lines of a text array are taken from the child elements in order, whatever their names:
    // Names0 gives "p" and Other gives "q".
    EXPECT_EQ(Value(Holder, "Names"), "p\r\nq\r\n");
    // Element 1 of the live array changes from 5 to 8. The file's text for Full still says "4 5 "
    // until the selection below stores the array.
    Holder.SetInteger("Levels", 8, 1);

    // A state without a property's element leaves that value as it was; an empty
    // integer array leaves the array.
    EXPECT_EQ(During([&] { Holder.SelectStateByName("Sparse"); }),
              TProblems{"W TZorIntArrayProperty.SetValueByString StringValue=''"});
    EXPECT_EQ(Holder.CurrentState, 1);
    // Sparse has no Score element, so the 5 loaded from Full is still there. Code that needs fresh
    // values has to call SetDefault.
    EXPECT_EQ(Holder.GetInteger("Score", -1), 5);
    EXPECT_EQ(Value(Holder, "Levels"), "4 8 ");
    EXPECT_EQ(Stored(Holder, "Full", "Levels"), "4 8 ");
    // Storing rewrites a number in the holder's own form, so the file's "2.5" becomes "2.500000".
    EXPECT_EQ(Stored(Holder, "Full", "Volume"), "2.500000");

    // Declaring is over once states are loaded; the head and the root's name stay.
    EXPECT_EQ(During([&] { Holder.AddProperty("Late", ptInteger, ""); }).size(), 1u);
    // The saved text shows that the loaded head and the root name Profiles are kept, while
    // CurrentState moves from 0 to 1 with the selection.
    Holder.SaveToFile(Path("Players.dat"));
    EXPECT_TRUE(
        Read("Players.dat").starts_with("<?xml version=\"1.0\"?>\r\n<Profiles CurrentState=\"1\">\r\n"));
}

TEST_F(ZorPropertyHolder, StateLookupsAndTheirWarnings) {
    TZorPropertyHolder Empty;
    DeclareSmall(Empty);
    // The starting text is not empty, so the check after the loop shows that a failed
    // FindStateByIndex clears the name.
    std::string Name = "x";
    // On an empty holder FindStateByName and SaveCurrentState are silent, while the other calls
    // warn. A caller can therefore look for a state without filling the log.
    const std::pair<std::function<void()>, TProblems> EmptyCases[] = {
        {[&] { Empty.SelectStateByIndex(0); }, {"W TZorPropertyHolder.SelectStateByIndex (0) Tag is nil"}},
        {[&] { Empty.FindStateByIndex(0, Name); }, {"W TZorPropertyHolder.FindStateByIndex (0) Tag is nil"}},
        {[&] { EXPECT_EQ(Empty.FindStateByName("A"), -1); }, {}},
        {[&] { Empty.SaveCurrentState(); }, {}},
        {[&] { Empty.LoadCurrentState(); }, {"W TZorPropertyHolder.LoadCurrentState Tag is nil"}},
        {[&] { Empty.SaveCurrentStateValueInStates(); },
         {"W TZorPropertyHolder.SaveCurrentStateValueInStates Tag is nil"}},
        {[&] { Empty.DeleteState("A"); }, {"W TZorPropertyHolder.DeleteState (A) StateName not found"}},
    };
    // The actions share one holder and one Name and run in the listed order. None of them creates
    // a state, so the holder is still empty for the last one.
    for (const auto& [Action, Logged] : EmptyCases) {
        EXPECT_EQ(During(Action), Logged);
    }
    EXPECT_EQ(Name, "");

    TZorPropertyHolder Holder;
    ThreeStates(Holder);
    // Order matters here too: the entries that just check Name look at what the lookup before them
    // left. State names compare with regard to case, and the valid indexes of three states are 0
    // to 2.
    const std::pair<std::function<void()>, TProblems> Cases[] = {
        {[&] { Holder.SelectStateByName("Nobody"); },
         {"W TZorPropertyHolder.SelectStateByName (Nobody)StateName not found"}},
        {[&] { Holder.SelectStateByName("a"); },
         {"W TZorPropertyHolder.SelectStateByName (a)StateName not found"}},
        {[&] { Holder.SelectStateByIndex(3); },
         {"W TZorPropertyHolder.SelectStateByIndex (3) StateIndex not correct"}},
        {[&] { Holder.SelectStateByIndex(-1); },
         {"W TZorPropertyHolder.SelectStateByIndex (-1) StateIndex not correct"}},
        {[&] { Holder.FindStateByIndex(-1, Name); },
         {"W TZorPropertyHolder.FindStateByIndex (-1) Index InCorrect"}},
        {[&] { EXPECT_EQ(Name, ""); }, {}},
        {[&] { Holder.FindStateByIndex(1, Name); }, {}},
        {[&] { EXPECT_EQ(Name, "B"); }, {}},
        {[&] { EXPECT_EQ(Holder.FindStateByName("C"), 2); }, {}},
        {[&] {
             // CurrentState is set directly to reach the warning for a missing current state. It
             // comes last because the entries before it need a holder in good order.
             Holder.CurrentState = -1;
             Holder.SaveCurrentState();
         },
         {"W TZorPropertyHolder.SaveCurrentState Incorrect CurrentState-1"}},
    };
    for (const auto& [Action, Logged] : Cases) {
        EXPECT_EQ(During(Action), Logged);
    }
}

TEST_F(ZorPropertyHolder, ValuesByName) {
    TZorPropertyHolder Holder;
    DeclareSmall(Holder);
    // No state is needed to work with live values. After this call Levels holds 1, 2 and 3, which
    // the element checks below build on.
    Holder.SetDefault();
    // The list starts with an element, so finding it empty shows that a failed read clears what
    // the caller passed in.
    TIntegers Values = {7};
    // An unknown name is warned about by the holder, while a property of another type ignores a
    // set and answers a get with -1. Index 2 is the last of the three elements, so 3 is refused,
    // and that message comes from the array property itself.
    const std::pair<std::function<void()>, TProblems> Cases[] = {
        {[&] { Holder.SetInteger("Nope", 5, -1); },
         {"W TZorPropertyHolder.SetInteger (Nope, 5, -1) Propery not found"}},
        {[&] { EXPECT_EQ(Holder.GetInteger("score", -1), -1); },
         {"W TZorPropertyHolder.GetInteger (score, -1) Propery not found"}},
        {[&] { Holder.GetIntegerArray("Nope", Values); },
         {"W TZorPropertyHolder.GetIntegerArray (Nope) Propery not found"}},
        {[&] { EXPECT_TRUE(Values.empty()); }, {}},
        {[&] { Holder.SetIntegerArray("Nope", {1}); },
         {"W TZorPropertyHolder.SetIntegerArray (Nope, ... ) Propery not found"}},
        // Another type answers silently.
        {[&] { Holder.SetInteger("Volume", 4, -1); }, {}},
        {[&] { EXPECT_EQ(Holder.GetInteger("Volume", -1), -1); }, {}},
        {[&] { EXPECT_EQ(Value(Holder, "Volume"), "0.500000"); }, {}},
        // Elements of an integer array.
        {[&] { Holder.SetInteger("Levels", 9, 2); }, {}},
        {[&] { EXPECT_EQ(Holder.GetInteger("Levels", 2), 9); }, {}},
        {[&] { Holder.SetInteger("Levels", 9, 3); },
         {"W TZorIntArrayProperty.SetInteger (9, 3) Incorrect Index"}},
        {[&] {
             // Setting the whole array also changes its length: three elements become two, and the
             // next read returns exactly 4 and 5.
             Holder.SetIntegerArray("Levels", {4, 5});
         },
         {}},
        {[&] { Holder.GetIntegerArray("Levels", Values); }, {}},
        {[&] {
             // The extra parentheses keep the comma in the braces from being taken as a separator
             // of macro arguments.
             EXPECT_EQ(Values, (TIntegers{4, 5}));
         },
         {}},
        {[&] { Holder.GetIntegerArray("Title", Values); }, {}},
        {[&] { EXPECT_TRUE(Values.empty()); }, {}},
    };
    for (const auto& [Action, Logged] : Cases) {
        EXPECT_EQ(During(Action), Logged);
    }
}

TEST_F(ZorPropertyHolder, RenameState) {
    struct TCase {
        // Both names are passed as UTF-16 text, while the document keeps them in bytes. In the
        // second case U+00EB ends up as the single byte EB.
        std::u16string Old;
        std::u16string New;
        std::vector<std::string> Names;
        TProblems Logged;
    };
    // Giving a state its own name is no conflict, and an unknown old name does nothing without a
    // warning. A name that another state has is refused, so names stay unique.
    const TCase Cases[] = {
        {u"A", u"Zed", {"Zed", "B", "C"}, {}},
        {u"C", u"Zo\u00EB", {"A", "B", "Zo\xEB"}, {}},
        {u"A", u"A", {"A", "B", "C"}, {}},
        {u"Nobody", u"Zed", {"A", "B", "C"}, {}},
        {u"A",
         u"B",
         {"A", "B", "C"},
         {"W TZorPropertyHolder.RenameStateByName (A, B) StateName alredy exist"}},
    };
    for (const TCase& C : Cases) {
        TZorPropertyHolder Holder;
        ThreeStates(Holder);
        EXPECT_EQ(During([&] { Holder.RenameStateByName(C.Old, C.New); }), C.Logged);
        EXPECT_EQ(StateNames(Holder), C.Names);
        // The current state is kept as an index, so it remains 2 even when C itself is renamed.
        EXPECT_EQ(Holder.CurrentState, 2);
    }
}

TEST_F(ZorPropertyHolder, CurrentStateAttribute) {
    // Text that is not an integer makes the file damaged: it loads nothing.
    Write("bad.dat", "<Root CurrentState=\"x\"><State Name=\"A\"><Score>5</Score></State></Root>");
    TZorPropertyHolder Holder;
    DeclareSmall(Holder);
    EXPECT_EQ(During([&] { Holder.LoadFromFile(Path("bad.dat")); }),
              TProblems{"W TZorPropertyHolder.LoadFromFile (" + Path("bad.dat") + ") File not correct"});
    // The value is neither the 5 from the file nor the default 10, as nothing was loaded and
    // SetDefault was not called.
    EXPECT_EQ(Holder.GetInteger("Score", -1), 0);

    // A second copy of the attribute does not outlive a change of state.
    Write("twice.dat",
          "<Root CurrentState=\"0\" CurrentState=\"0\"><State Name=\"A\"><Score>5</Score></State>"
          "<State Name=\"B\"><Score>6</Score></State></Root>");
    TZorPropertyHolder Twice;
    DeclareSmall(Twice);
    Twice.LoadFromFile(Path("twice.dat"));
    EXPECT_EQ(Twice.GetInteger("Score", -1), 5);
    // The selection rewrites the root's attribute. If the second copy stayed, the root would carry
    // two values for the current state, 1 and the old 0.
    Twice.SelectStateByIndex(1);
    EXPECT_EQ(Twice.GetInteger("Score", -1), 6);
    EXPECT_EQ(Twice.DocumentElement()->Attributes.size(), 1u);
}

TEST_F(ZorPropertyHolder, ADamagedOrMissingFileLeavesTheStatesWhole) {
    struct TCase {
        const char* Name;
        const char* Bytes; // nullptr: no such file
        const char* Reason;
    };
    // Well-formed text is not enough: each state needs a name, names may not repeat and the
    // current index must exist. In "beyond" the two states have indexes 0 and 1, so 2 points past
    // the end.
    const TCase Cases[] = {
        {"missing", nullptr, " File not found"},
        {"empty", "", " File not correct"},
        {"text", "not a states document", " File not correct"},
        {"comment", "<!-- <Root CurrentState=\"0\"></Root>", " File not correct"},
        {"head", "<?xml version=\"1.0\"?>", " File not correct"},
        {"binary", "\x01\x02\x03\xff", " File not correct"},
        // Read in part, a file would lose the states after the cut at its next save.
        {"truncated", "<Root CurrentState=\"0\">\r\n\t<State Name=\"A\">\r\n\t\t<Score>5</Score>\r\n",
         " File not correct"},
        {"nameless", "<Root CurrentState=\"0\"><State><Score>5</Score></State></Root>", " File not correct"},
        {"twins", "<Root CurrentState=\"0\"><State Name=\"A\"/><State Name=\"A\"/></Root>",
         " File not correct"},
        {"beyond", "<Root CurrentState=\"2\"><State Name=\"A\"/><State Name=\"B\"/></Root>",
         " File not correct"},
        {"huge", "<Root CurrentState=\"-1\"><!-- padding beyond the size a states file may have --></Root>",
         " File not correct"},
        {"folder", nullptr, " File not correct"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorPropertyHolder Holder;
        ThreeStates(Holder);
        Holder.SelectStateByName("B");
        // Selecting B has stored the values of C, so document and live values agree here. The
        // checks after the load compare against this state.
        const std::string Before = DocumentText(Holder);
        const std::string Name = C.Name;
        if (C.Bytes != nullptr) {
            Write(C.Name, C.Bytes);
        } else if (Name == "folder") {
            // Something that cannot be read even by root.
            ASSERT_TRUE(ForceFolders(Path(C.Name)));
        }
        // A limit of 40 bytes is shorter than the text of this case, so the size check can be
        // tried without writing a really large file.
        if (Name == "huge") {
            Holder.MaxFileBytes = 40;
        }
        TZorPropertyHolder::TLoadResult Result{};
        EXPECT_EQ(During([&] { Result = Holder.LoadFromFile(Path(C.Name)); }),
                  TProblems{"W TZorPropertyHolder.LoadFromFile (" + Path(C.Name) + ")" + C.Reason});
        // The result keeps a missing file, as on a first run, apart from one that exists but
        // cannot be used. Callers can act on the difference without reading the log.
        EXPECT_EQ(Result, Name == "missing" ? TZorPropertyHolder::TLoadResult::Missing
                                            : TZorPropertyHolder::TLoadResult::Damaged);
        EXPECT_EQ(DocumentText(Holder), Before);
        // Index 1 is B and its Score is 2, so neither the selection nor the live values moved
        // during the failed load.
        EXPECT_EQ(Holder.CurrentState, 1);
        EXPECT_EQ(Holder.GetInteger("Score", -1), 2);
    }
}

TEST_F(ZorPropertyHolder, SavingReplacesTheFileThroughARename) {
    TZorPropertyHolder Holder;
    ThreeStates(Holder);
    Holder.SaveToFile(Path("Players.dat"));
    const std::string Old = Read("Players.dat");

    // A reader that has the old file open keeps reading it whole: the new text goes to
    // another file that takes the old one's name.
    const int Fd = ::open(Path("Players.dat").c_str(), O_RDONLY);
    ASSERT_GE(Fd, 0);
    Holder.SetInteger("Score", 1234, -1);
    Holder.SaveToFile(Path("Players.dat"));
    // The buffer is 16 bytes longer than the old text, so a file that had grown would return more
    // bytes than expected. The new text is 3 bytes longer, with 1234 in place of 3.
    std::string Seen(Old.size() + 16, '\0');
    const ssize_t Got = ::pread(Fd, Seen.data(), Seen.size(), 0);
    ::close(Fd);
    ASSERT_EQ(Got, static_cast<ssize_t>(Old.size()));
    Seen.resize(static_cast<size_t>(Got));
    EXPECT_EQ(Seen, Old);
    EXPECT_NE(Read("Players.dat").find("<Score>1234</Score>"), std::string::npos);
    // The pattern also matches names that merely begin with "Players.dat". A count of one shows
    // that no helper file of that form is left beside it.
    EXPECT_EQ(ListFolder(Log.Path(), "Players.dat*").size(), 1u);
}

TEST_F(ZorPropertyHolder, ASaveThatCannotBeWrittenLeavesTheOldFileWhole) {
    TZorPropertyHolder Holder;
    ThreeStates(Holder);
    Holder.SaveToFile(Path("Players.dat"));
    const std::string Old = Read("Players.dat");

    // The disk fills up in the middle of the save: writes past 16 KiB fail.
    Holder.Properties[static_cast<size_t>(Holder.IndexOfProperty("Title"))]->SetValueByString(
        std::string(64 * 1024, 'x'));
    // The old limit is read first so that it can be put back. The hard limit stays unchanged
    // below, because an ordinary process could not raise it again.
    rlimit Limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Limit), 0);
    const rlimit Small{16 * 1024, Limit.rlim_max};
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report, so this must come before the limit is
    // lowered.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
    bool Saved = true;
    // The limit applies to the whole process, so it is in force around this one call and lifted
    // before the checks. The Title of 64 KiB makes the document far larger than the 16 KiB
    // allowed.
    const TProblems Logged = During([&] { Saved = Holder.SaveToFile(Path("Players.dat")); });
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    // The handler goes back after the limit is raised, so no write can meet the low limit with the
    // default action in place.
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_FALSE(Saved);
    // A failed save is logged as an error, marked E, while the refusals in the other tests are
    // warnings, marked W.
    EXPECT_EQ(Logged, TProblems{"E TZorPropertyHolder.SaveToFile (" + Path("Players.dat") + ")"});
    EXPECT_EQ(Read("Players.dat"), Old);
    // The part that was written before the failure must not stay in the folder under a name
    // beginning with that of the real file.
    EXPECT_EQ(ListFolder(Log.Path(), "Players.dat*").size(), 1u);
}

TEST_F(ZorPropertyHolder, ScrambledFiles) {
    TMemoryStream Plain(kTemplate);
    TMemoryStream Hidden;
    ScrambleStream(Plain, Hidden, "key");
    Write("Template.dat", Hidden.Bytes());

    TZorPropertyHolder Holder;
    // The key has to be set before the first read. It serves the template and the states file
    // alike.
    Holder.ScrambleKey = "key";
    EXPECT_TRUE(Holder.SetByTemplateFromFile(Path("Template.dat")));
    EXPECT_EQ(Declared(Holder), kDeclared);
    Holder.AddState("Options");
    Holder.SetInteger("Score", 31, -1);
    Holder.SaveToFile(Path("options.cfg"));
    // The state's name would stand in the file as plain text if the save had not been scrambled.
    EXPECT_EQ(Read("options.cfg").find("Options"), std::string::npos);

    TZorPropertyHolder Again;
    Again.ScrambleKey = "key";
    Again.SetByTemplateFromFile(Path("Template.dat"));
    Again.LoadFromFile(Path("options.cfg"));
    EXPECT_EQ(Again.GetInteger("Score", -1), 31);
    EXPECT_EQ(Value(Again, "Names"), "xa\r\nb\r\n");
    Again.SaveToFile(Path("again.cfg"));
    // A load followed by a save gives the same bytes. This relies on equal text and an equal key
    // producing equal scrambled output.
    EXPECT_EQ(Read("again.cfg"), Read("options.cfg"));
}

// The game's use of its two holders, from the first run to a reload.
TEST_F(ZorPropertyHolder, ProfileSequence) {
    Write("GameFolder/OptionsTemplate.xml", "<Options>\r\n"
                                            "\t<P Type=\"INTEGER\" Name=\"MusicVolume\" Default=\"80\"/>\r\n"
                                            "\t<P Type=\"FLOAT\" Name=\"Gamma\" Default=\"1\"/>\r\n"
                                            "\t<P Type=\"STRING\" Name=\"Language\" Default=\"English\"/>\r\n"
                                            "</Options>\r\n");
    Write("Source/PlayersTemplate.xml", kTemplate);
    // The archive is placed in GameFolder, which exists because the options template was written
    // there just before. Source is packed as a separate folder, so the archive does not take in
    // the options template.
    PackFolder(Path("Source"), Path("GameFolder/game.zxc"));
    TFileFolder Archive(Path("GameFolder/game.zxc"));
    const std::string OptionsFile = Path("Save/options.cfg");
    const std::string PlayersFile = Path("Save/Players.dat");
    ASSERT_TRUE(ForceFolders(Path("Save")));

    // First run: no files yet.
    TZorPropertyHolder Options;
    ASSERT_TRUE(Options.SetByTemplateFromFile(Path("GameFolder/OptionsTemplate.xml")));
    Options.LoadFromFile(OptionsFile);
    EXPECT_TRUE(
        Log.Contains("Warning! TZorPropertyHolder.LoadFromFile (" + OptionsFile + ") File not found"));
    // An index of -1 after the load is the sign that no state exists yet and that one has to be
    // added.
    ASSERT_EQ(Options.CurrentState, -1);
    Options.SetDefault();
    Options.AddState("Options");
    Options.SetInteger("MusicVolume", 35, -1);
    // The 35 is live at this point, and the save stores it in the current state before writing. No
    // separate SaveCurrentState is needed.
    Options.SaveToFile(OptionsFile);
    EXPECT_EQ(Read("Save/options.cfg"), "<Root CurrentState=\"0\">\r\n"
                                        "\t<State Name=\"Options\">\r\n"
                                        "\t\t<MusicVolume>35</MusicVolume>\r\n"
                                        "\t\t<Gamma>1.000000</Gamma>\r\n"
                                        "\t\t<Language>English</Language>\r\n"
                                        "\t</State>\r\n"
                                        "</Root>\r\n");

    TZorPropertyHolder Players;
    Players.SetByTemplateFromFileFolder(Archive, "PlayersTemplate.xml");
    Players.LoadFromFile(PlayersFile);
    // For the first player AddState already makes the state current, but later ones need the
    // selection. That selection also stores the previous player's values, so SetDefault must come
    // after it, or the defaults would overwrite the previous player's progress.
    const auto NewPlayer = [&](const std::string& Name, int32_t Score) {
        Players.AddState(Name);
        Players.SelectStateByName(Name);
        Players.SetDefault();
        Players.SetInteger("Score", Score, -1);
        // Element 0 alone is replaced, so Anna's Levels become 100, 2 and 3.
        Players.SetInteger("Levels", Score, 0);
        Players.SaveToFile(PlayersFile);
    };
    NewPlayer("Anna", 100);
    NewPlayer("Bert", 200);
    // Bert is current here, so his live Levels change from 200, 2 and 3 to 7 and 8. They reach his
    // state when Carl is created, and SetDefault then gives Carl three elements again.
    Players.SetIntegerArray("Levels", {7, 8});
    NewPlayer("Carl", 300);
    Players.RenameStateByName(u"Bert", u"Bertha");
    Players.SelectStateByName("Anna");
    // Carl stands behind Anna, the current state, so her index stays 0 and her values are not
    // loaded again.
    Players.DeleteState("Carl");
    Players.SaveToFile(PlayersFile);
    EXPECT_EQ(StateNames(Players), (std::vector<std::string>{"Anna", "Bertha"}));
    EXPECT_EQ(Players.CurrentState, 0);
    EXPECT_EQ(Stored(Players, "Bertha", "Levels"), "7 8 ");

    // Next run: the same declarations read both files back to the same states.
    TZorPropertyHolder Options2;
    Options2.SetByTemplateFromFile(Path("GameFolder/OptionsTemplate.xml"));
    Options2.LoadFromFile(OptionsFile);
    EXPECT_EQ(Options2.GetInteger("MusicVolume", -1), 35);
    EXPECT_EQ(Value(Options2, "Gamma"), "1.000000");
    Options2.SaveToFile(Path("Save/options2.cfg"));
    // Reading the file and saving it unchanged must give the same bytes, so repeated runs do not
    // alter the options.
    EXPECT_EQ(Read("Save/options2.cfg"), Read("Save/options.cfg"));

    TZorPropertyHolder Players2;
    Players2.SetByTemplateFromFileFolder(Archive, "PlayersTemplate.xml");
    Players2.LoadFromFile(PlayersFile);
    EXPECT_EQ(StateNames(Players2), StateNames(Players));
    EXPECT_EQ(Players2.CurrentState, 0);
    // Anna was current at the last save, so her 100 is live right after the load without a
    // selection.
    EXPECT_EQ(Players2.GetInteger("Score", -1), 100);
    Players2.SelectStateByName("Bertha");
    TIntegers Levels;
    Players2.GetIntegerArray("Levels", Levels);
    EXPECT_EQ(Levels, (TIntegers{7, 8}));
    EXPECT_EQ(Value(Players2, "Names"), "xa\r\nb\r\n");
    Players2.SaveToFile(Path("Save/Again.dat"));
    // The file contains the index of the current state, so both holders must have Bertha selected,
    // index 1, before their files can be equal.
    Players.SelectStateByName("Bertha");
    Players.SaveToFile(PlayersFile);
    EXPECT_EQ(Read("Save/Again.dat"), Read("Save/Players.dat"));
}

} // namespace

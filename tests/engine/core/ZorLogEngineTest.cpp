/*
 * Checks a log engine that writes timed lines to named text files, with a header before the first
 * line, runs of equal messages folded together and a footer with counts. The fixture replaces
 * machine facts, tick clock and wall clock by fixed ones before it builds the engine, so that
 * whole files can be compared as text. At sets the time since the start, the engine's Add calls
 * write, and Lines reads the file back. Two tests rebuild the fixture by hand for each case, and
 * the last one drives the global engine from start to stop.
 */
#include "engine/core/ZorLogEngine.h"

#include "FixedMachineSupport.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/SystemFacts.h"
#include "platform/os/WallClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

const std::string kDashes(80, '-');
const std::string kBlanks(80, ' ');
// A start well above zero shows that written times are differences from the engine's start tick
// and not raw clock readings.
constexpr int64_t kStart = 5000000;

std::string MakeTempFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "zor_log_XXXXXX").string();
    // mkdtemp replaces the six X in Pattern itself, so Pattern names the new folder afterwards.
    // The slash is added because callers append bare file names; they also delete the folder.
    const char* Made = ::mkdtemp(Pattern.data());
    EXPECT_NE(Made, nullptr);
    return Pattern + "/";
}

// The file's lines, split at CR LF; a trailing CR LF ends the last line.
std::vector<std::string> ReadLines(const std::string& Path) {
    std::vector<std::string> Lines;
    const std::optional<std::string> Text = ReadWholeFile(Path);
    if (!Text) {
        return Lines;
    }
    size_t From = 0;
    while (From < Text->size()) {
        const size_t End = Text->find("\r\n", From);
        if (End == std::string::npos) {
            Lines.push_back(Text->substr(From) + "<no CR LF>");
            break;
        }
        Lines.push_back(Text->substr(From, End - From));
        From = End + 2;
    }
    return Lines;
}

std::vector<std::string> LinesFrom(const std::vector<std::string>& Lines, size_t First) {
    return First < Lines.size()
               ? std::vector<std::string>(Lines.begin() + static_cast<ptrdiff_t>(First), Lines.end())
               : std::vector<std::string>{};
}

// Counts the header from the row of equal signs to the row of dashes, both included, so index 9 is
// the first message.
constexpr size_t kHeaderLines = 9;

// A made-up machine, a clock that moves only when told and a fixed date, and an
// engine whose default file lies in a folder of its own.
class LogEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixed_machine::SetVendor(Facts, 1, "GenuineTestr");
        Facts.Answers[0][1].Edx = (1u << 23) | (1u << 25) | (1u << 26); // MMX, SSE, SSE2
        Facts.Answers[1][0].Eax = 0x80000004u;
        fixed_machine::SetBrand(Facts, "  Test CPU 3000 ");
        // The odd bytes show that sizes are cut to whole megabytes: 12345 bytes extra still give
        // 2048, and one byte short of 10241 Mb still gives 10240.
        Facts.MemoryBytes = (uint64_t{2048} << 20) + 12345;
        Facts.FreeBytes = (uint64_t{10240} << 20) + 1048575;
        Facts.Os = "Linux 6.1.0 (Debian GNU/Linux 12)";
        // The replacements have to be in place before the engine is built, or its start tick and
        // system texts would come from the real machine.
        ReplaceSystemFactsForTests(&Facts);
        Ticks.Set(kStart);
        ReplaceClockForTests(&Ticks);
        ReplaceWallClockForTests(&Date);
        Folder = MakeTempFolder();
        Engine = std::make_unique<TZorLogEngine>();
        File = Engine->AddLogFile(Folder + "Test.txt");
        Engine->DefaultLogFile = File;
    }

    void TearDown() override {
        // The engine goes first, while the facts and clocks it was given still stand. The
        // replacements point at members of this fixture, so they are withdrawn before the fixture
        // dies.
        Engine.reset();
        ReplaceSystemFactsForTests(nullptr);
        ReplaceClockForTests(nullptr);
        ReplaceWallClockForTests(nullptr);
        std::filesystem::remove_all(Folder);
    }

    void At(int64_t ElapsedMs) { Ticks.Set(kStart + ElapsedMs); }
    std::vector<std::string> Lines() const { return ReadLines(Folder + "Test.txt"); }

    TFixedSystemFacts Facts;
    TManualClock Ticks{kStart};
    TFixedWallClock Date{TLocalDateTime{2024, 3, 5, 14, 7, 9, 123}};
    std::string Folder;
    std::unique_ptr<TZorLogEngine> Engine;
    TLogFile* File = nullptr;
};

TEST_F(LogEngineTest, HeaderDescribesTheRunAndTheMachine) {
    At(250);
    Engine->AddHint("first");
    const std::vector<std::string> Expected = {
        std::string(80, '='),
        "Log: 1.00 [Errors, Warnings, Hints]" + std::string(16, ' ') + "Tuesday  5-Mar-2024  14:07:09",
        "",
        "System Information:",
        "  Processor     : Test CPU 3000 (MMX SSE SSE2)",
        "  Total Memory  : 2048 Mb",
        "  Free HD Space : 10240 Mb",
        "  OS            : Linux 6.1.0 (Debian GNU/Linux 12)",
        kDashes,
        "(00:00:00:250)  first",
    };
    EXPECT_EQ(Lines(), Expected);
    // 35 characters on the left, 16 blanks and 29 characters of date fill the line to the width of
    // the rows of signs.
    EXPECT_EQ(Lines()[1].size(), 80u);
}

struct TStep {
    int64_t At; // milliseconds since the engine started
    char Kind;  // 'M' message, 'E' error, 'W' warning, 'H' hint, 'F' footers
    const char* Text;
};

struct TScenario {
    const char* Name;
    // Each level adds one kind to what is written: 1 errors, 2 warnings too, 3 hints too. Plain
    // messages pass at level 1 as well, and the counts also go up for kinds that are not written.
    uint8_t Detail;
    std::vector<TStep> Steps;
    std::vector<std::string> Body; // the lines after the header
};

// The first message of a run is written at once; equal ones after it are only counted until
// another message or the footer comes. The repeat line then carries the time of what ended the
// run: Loading at 1000, 2000, 3000 and 4000, then Done at 5000, gives one line at 1 s and a *3
// line at 5 s. A dot before the kind marks the first writing, a blank the repeat.
const std::vector<TScenario> Scenarios = {
    {"four times, then another: one repeat line with its count",
     3,
     {{1000, 'H', "Loading"},
      {2000, 'H', "Loading"},
      {3000, 'H', "Loading"},
      {4000, 'H', "Loading"},
      {5000, 'H', "Done"}},
     {"(00:00:01:000)  Loading", "(00:00:05:000) *3 Loading", "(00:00:05:000)  Done"}},
    {"twice, then another: a count of one is not shown and the next run counts afresh",
     3,
     {{1000, 'E', "Oops"},
      {1001, 'E', "Oops"},
      {2000, 'W', "Careful"},
      {2001, 'W', "Careful"},
      {2002, 'W', "Careful"},
      {3000, 'M', "plain"}},
     {"(00:00:01:000) .ERROR !!! Oops", "(00:00:02:000)  ERROR !!! Oops", "(00:00:02:000) .Warning! Careful",
      "(00:00:03:000) *2 Warning! Careful", "(00:00:03:000)  plain"}},
    {"three times, then the end: the repeat goes before the footer",
     3,
     {{1000, 'M', "tick"}, {2000, 'M', "tick"}, {3000, 'M', "tick"}, {4000, 'F', ""}},
     {"(00:00:01:000)  tick", "(00:00:04:000) *2 tick", kDashes,
      "[ Errors : 0 ,  Warnings : 0 ,  Hints : 0 ]", kBlanks, kBlanks, kBlanks}},
    {"the same text of another kind is another message",
     3,
     {{1000, 'H', "X"}, {1000, 'W', "X"}, {1000, 'E', "X"}, {1000, 'M', "X"}},
     {"(00:00:01:000)  X", "(00:00:01:000) .Warning! X", "(00:00:01:000) .ERROR !!! X", "(00:00:01:000)  X"}},
    {"errors and warnings only: hints are counted, not written, and do not break a run",
     2,
     {{1000, 'W', "w"}, {1100, 'H', "hidden"}, {1200, 'W', "w"}, {2000, 'E', "e"}, {3000, 'F', ""}},
     {"(00:00:01:000) .Warning! w", "(00:00:02:000)  Warning! w", "(00:00:02:000) .ERROR !!! e", kDashes,
      "[ Errors : 1 ,  Warnings : 2 ,  Hints : 1 ]", kBlanks, kBlanks, kBlanks}},
    {"errors only: plain messages still pass",
     1,
     {{1000, 'W', "w"}, {1000, 'H', "h"}, {2000, 'M', "m"}, {3000, 'E', "e"}, {4000, 'F', ""}},
     {"(00:00:02:000)  m", "(00:00:03:000) .ERROR !!! e", kDashes,
      "[ Errors : 1 ,  Warnings : 1 ,  Hints : 1 ]", kBlanks, kBlanks, kBlanks}},
    {"a message is written as it stands, placeholders and per cent signs included",
     3,
     {{1000, 'M', "%OS; at 100%"}, {1000, 'E', "player %Name|5;%"}, {1000, 'W', "%;"}},
     {"(00:00:01:000)  %OS; at 100%", "(00:00:01:000) .ERROR !!! player %Name|5;%",
      "(00:00:01:000) .Warning! %;"}},
    {"the time since start restarts its hours at 24", 3, {{90061001, 'M', "late"}}, {"(01:01:01:001)  late"}},
};

TEST_F(LogEngineTest, LinesRepeatsDetailLevelsAndFooter) {
    for (const TScenario& Scenario : Scenarios) {
        SCOPED_TRACE(Scenario.Name);
        // Each scenario needs a new engine, an empty folder and a clock at the start, so the
        // fixture is taken down and set up again inside the test; the framework's own TearDown
        // then clears the last one.
        TearDown();
        SetUp();
        File->DetalizationMode = Scenario.Detail;
        for (const TStep& Step : Scenario.Steps) {
            At(Step.At);
            switch (Step.Kind) {
            case 'M':
                Engine->AddMessage(Step.Text);
                break;
            case 'E':
                Engine->AddError(Step.Text);
                break;
            case 'W':
                Engine->AddWarning(Step.Text);
                break;
            case 'H':
                Engine->AddHint(Step.Text);
                break;
            default:
                Engine->WriteFooters();
                break;
            }
        }
        EXPECT_EQ(LinesFrom(Lines(), kHeaderLines), Scenario.Body);
    }
}

TEST_F(LogEngineTest, PlaceholderTexts) {
    struct TCase {
        const char* Template;
        TMessageType Kind;
        int32_t Count;
        uint8_t Detail;
        std::string Expected;
    };
    const TMessageType M = TMessageType::Message, E = TMessageType::Error, W = TMessageType::Warning,
                       H = TMessageType::Hint;
    // The first field after the name is a width, and the placeholders fit it in different ways.
    // Version and detail texts fill and cut at the right, dates and times at the left, so
    // 14:07:09.123 in 8 places leaves 7:09.123. In MessagesCount the width holds for the number
    // alone: 3 in 4 places between * and x gives six characters, and a count of 1 gives six
    // blanks. MessageType ignores the width and puts its sign only at count 0, with blanks of the
    // same length afterwards.
    const TCase Cases[] = {
        {"%LogVersion|5;", M, 0, 3, "1.00 "},
        {"%LogVersion|2;", M, 0, 3, "1."},
        {"%LogVersion|x;", M, 0, 3, "1.00"}, // a bad width counts as none
        {"%LogVersion|99999999999;", M, 0, 3, "1.00"},
        {"%DetalizationMode|25|[|];", M, 0, 2, "[Errors, Warnings]       "},
        {"%DetalizationMode|25|[|];", M, 0, 3, "[Errors, Warnings, Hints]"},
        {"%DetalizationMode|3|<|>;", M, 0, 1, "<Er"},
        {"%DetalizationMode||<|>;", M, 0, 0, "<>"},
        {"%DateTime;", M, 0, 3, "Tuesday  5-Mar-2024  14:07:09"},
        {"%DateTime|30;", M, 0, 3, " Tuesday  5-Mar-2024  14:07:09"},
        {"%DateTime|8|hh:nn:ss.zzz;", M, 0, 3, "7:09.123"},
        {"%DateTime||d/mmm/yy h;", M, 0, 3, "5/Mar/yy h"},
        {"%TimeFromStart;", M, 0, 3, "01:01:01:001"},
        {"%TimeFromStart|14;", M, 0, 3, "  01:01:01:001"},
        {"%TimeFromStart||dddd d-mmm-yyyy;", M, 0, 3, "Sunday 31-Dec-1899"},
        {"%MessagesCount|4|*|x;", M, 3, 3, "*   3x"},
        {"%MessagesCount|2|*|x;", M, 12345, 3, "*45x"},
        {"%MessagesCount|4|*|x;", M, 1, 3, "      "},
        {"%MessagesCount||*;", M, 1, 3, ""},
        {"%MessageType||.;", E, 0, 3, ".ERROR !!!"},
        {"%MessageType||.;", E, 2, 3, " ERROR !!!"},
        {"%MessageType|3|->;", W, 0, 3, "->Warning!"},
        {"%MessageType||->;", W, 1, 3, "  Warning!"},
        {"%MessageType||.;", H, 0, 3, ""},
        {"%MessageType||.;", M, 0, 3, ""},
        {"[%ErrorsCount|3;|%WarningsCount;|%HintsCount|1;]", M, 0, 3, "[  2|14|0]"},
        {"%OS|3;", M, 0, 3, "Linux 6.1.0 (Debian GNU/Linux 12)"},
        {"%Player|5|x|y;", M, 0, 3, "%Player|5|x|y"},
        {"%Player||x;!", M, 0, 3, "%Player|x!"},
        {"a %TotalMemory", M, 0, 3, "a 2048 Mb"},
        {"100%", M, 0, 3, "100%"},
        {"a%;b", M, 0, 3, "ab"},
    };
    // 90061001 ms are one day, one hour, one minute, one second and one millisecond. The time
    // shows 01:01:01:001, and as a date it is one day after 30 December 1899, the zero of Delphi
    // dates.
    At(90061001);
    File->ErrorsCount = 2;
    File->WarningsCount = 14;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Template);
        File->LastMessage = {"x", Case.Kind, Case.Count};
        File->DetalizationMode = Case.Detail;
        EXPECT_EQ(File->ApplyTemplate(Case.Template), Case.Expected);
    }
}

TEST_F(LogEngineTest, FileIsCreatedAtTheFirstLineAndStartedAgainWhenDeletedOrMoved) {
    Engine->WriteFooters();
    EXPECT_FALSE(FileExists(Folder + "Test.txt")) << "a file that received no line gets no footer";

    At(1000);
    Engine->AddHint("one");
    ASSERT_TRUE(DeleteFile(Folder + "Test.txt"));
    At(2000);
    Engine->AddHint("two");
    const std::vector<std::string> After = Lines();
    ASSERT_EQ(After.size(), kHeaderLines + 1);
    EXPECT_EQ(After[0], std::string(80, '='));
    EXPECT_EQ(After[kHeaderLines], "(00:00:02:000)  two");

    // A file moved away keeps what it had, and the path starts again.
    ASSERT_TRUE(RenameFile(Folder + "Test.txt", Folder + "Moved.txt"));
    At(3000);
    Engine->AddHint("three");
    const std::vector<std::string> Moved = Lines();
    ASSERT_EQ(Moved.size(), kHeaderLines + 1);
    EXPECT_EQ(Moved[kHeaderLines], "(00:00:03:000)  three");
    // Looks for the new line in the moved file, since on Linux a handle kept open would follow the
    // file to its new name.
    EXPECT_EQ(ReadWholeFile(Folder + "Moved.txt").value_or("").find("three"), std::string::npos);

    Engine.reset(); // freeing the engine writes no footer
    EXPECT_EQ(Lines().size(), kHeaderLines + 1);
}

TEST_F(LogEngineTest, EarlierRunIsReplacedOrKeptAsRewriteSays) {
    for (const bool Rewrite : {true, false}) {
        SCOPED_TRACE(Rewrite ? "rewrite" : "append");
        TearDown();
        SetUp();
        ASSERT_TRUE(WriteWholeFile(Folder + "Test.txt", "earlier run\r\n"));
        File->Rewrite = Rewrite;
        Engine->AddMessage("now");
        const std::vector<std::string> All = Lines();
        // When appending, the one earlier line stays before the header: 1 + 9 + 1 lines instead of
        // 10, and the header's first row moves to index 1.
        const size_t Earlier = Rewrite ? 0 : 1;
        ASSERT_EQ(All.size(), Earlier + kHeaderLines + 1);
        EXPECT_EQ(All[0], Rewrite ? std::string(80, '=') : "earlier run");
        EXPECT_EQ(All.back(), "(00:00:00:000)  now");
    }
}

TEST_F(LogEngineTest, RegisteringFilesByName) {
    const std::string Other = MakeTempFolder();
    // Files are known by name without folder, so the same name elsewhere returns the first file
    // with its old path, and the attempt is logged as a warning in the default file.
    TLogFile* Again = Engine->AddLogFile(Other + "Test.txt");
    EXPECT_EQ(Again, File);
    EXPECT_EQ(Again->FilePath, Folder);
    EXPECT_FALSE(FileExists(Other + "Test.txt"));
    EXPECT_EQ(
        LinesFrom(Lines(), kHeaderLines),
        std::vector<std::string>{"(00:00:00:000) .Warning! TZorLogEngine.AddLogFile(Test.txt) - Log file "
                                 "already exists!"});

    // A file gets the system texts as they are when it is registered.
    Engine->OS = "Changed";
    TLogFile* Second = Engine->AddLogFile(Other + "Second.txt");
    EXPECT_EQ(Engine->FindLogFile("Second.txt"), Second);
    EXPECT_EQ(Engine->FindLogFile("second.txt"), nullptr);
    EXPECT_EQ(Second->ApplyTemplate("%OS;"), "Changed");
    EXPECT_EQ(File->ApplyTemplate("%OS;"), "Linux 6.1.0 (Debian GNU/Linux 12)");

    Engine->AddToLogFile("to the second", TMessageType::Hint, "Second.txt");
    // A name that was not registered drops the text; it does not fall back to the default file,
    // which still holds only the earlier warning.
    Engine->AddToLogFile("to nobody", TMessageType::Error, "Nobody.txt");
    EXPECT_EQ(LinesFrom(ReadLines(Other + "Second.txt"), kHeaderLines),
              std::vector<std::string>{"(00:00:00:000)  to the second"});
    EXPECT_EQ(Lines().size(), kHeaderLines + 1);

    // A disabled file takes neither lines nor footer but still counts, so ErrorsCount becomes 1
    // while the file keeps its length.
    Second->Disabled = true;
    Engine->AddToLogFile("muted", TMessageType::Error, "Second.txt");
    Engine->WriteFooters();
    EXPECT_EQ(ReadLines(Other + "Second.txt").size(), kHeaderLines + 1);
    EXPECT_EQ(Second->ErrorsCount, 1);
    std::filesystem::remove_all(Other);

    Engine->DefaultLogFile = nullptr;
    Engine->AddError("no default file");
    EXPECT_EQ(File->ErrorsCount, 0);
}

TEST_F(LogEngineTest, FileThatCannotBeWrittenDropsItsLines) {
    // The folder of the log is a plain file, so nothing can be written there.
    ASSERT_TRUE(WriteWholeFile(Folder + "NotAFolder", "x"));
    TLogFile* Broken = Engine->AddLogFile(Folder + "NotAFolder/Broken.txt");
    Engine->DefaultLogFile = Broken;
    Engine->AddError("lost");
    Engine->AddWarning("lost too");
    Engine->WriteFooters();
    // Counting is apart from writing: the error is counted though neither its line nor the footer
    // could be stored.
    EXPECT_EQ(Broken->ErrorsCount, 1);
    EXPECT_FALSE(FileExists(Folder + "NotAFolder/Broken.txt"));

    Engine->DefaultLogFile = File;
    Engine->AddHint("still logging");
    EXPECT_EQ(LinesFrom(Lines(), kHeaderLines), std::vector<std::string>{"(00:00:00:000)  still logging"});
}

TEST(LogEngineLifecycle, StartsWithLogTxtBesideTheProgramAndEndsWithFooters) {
    TManualClock Ticks(kStart);
    ReplaceClockForTests(&Ticks);
    // The engine is a single global, so an earlier test that left one running would stop this one
    // here.
    ASSERT_EQ(LogEngine, nullptr);
    StartLogEngine();
    ASSERT_NE(LogEngine, nullptr);
    ASSERT_NE(LogEngine->DefaultLogFile, nullptr);
    EXPECT_EQ(LogEngine->DefaultLogFile->FileName, "Log.txt");
    EXPECT_EQ(LogEngine->DefaultLogFile->FilePath, ProgramFolder());
    EXPECT_EQ(LogEngine->DefaultLogFile->DetalizationMode, 3);
    EXPECT_EQ(LogEngine->StartTick, kStart);

    const std::string Folder = MakeTempFolder();
    // Log.txt is only registered so far, and a file is created at its first line, so changing the
    // default before any message keeps the program's folder untouched.
    LogEngine->DefaultLogFile = LogEngine->AddLogFile(Folder + "Game.txt");
    LogEngine->AddError("bad");
    StopLogEngine();
    EXPECT_EQ(LogEngine, nullptr);
    const std::vector<std::string> All = ReadLines(Folder + "Game.txt");
    // Nine header lines, the error, and the five footer lines: dashes, counts and three rows of
    // blanks.
    ASSERT_EQ(All.size(), kHeaderLines + 1 + 5);
    EXPECT_EQ(All[kHeaderLines], "(00:00:00:000) .ERROR !!! bad");
    EXPECT_EQ(All[kHeaderLines + 2], "[ Errors : 1 ,  Warnings : 0 ,  Hints : 0 ]");
    std::filesystem::remove_all(Folder);
    ReplaceClockForTests(nullptr);
}

} // namespace

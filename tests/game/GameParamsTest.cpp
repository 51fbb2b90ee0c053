/*
 * Checks how the form reads GameParams.xml into four global settings, and how the program's codes
 * and data key follow the environment. The first test runs a table of file texts, each through a
 * fresh rig, and compares the globals and the log with the row's expectation. The second changes
 * environment variables and reloads the settings before each look. Both work on state shared by
 * the whole process, so each puts it back to a neutral value at its end.
 */
#include "ShellRig.h"

#include "engine/core/ZorScrambler.h"
#include "game/shell/ZorSettings.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

namespace {

// The four globals as they should stand after the load, and whether the log should then hold the
// loader's error line for this file.
struct TParams {
    std::string Music;
    int32_t Garbage;
    double Patience;
    int32_t Detail;
    bool Error;
};

// With Scramble the text is scrambled with the current data key before it is written, and the row
// expects the same values as its plain twin.
struct TCase {
    const char* Name;
    const char* Text; // nullptr: no file
    bool Scramble;
    TParams Expected;
};

// The line ends are CR LF on purpose: with LF alone the loader would take the text for a scrambled
// file, as the last row shows.
const char* const kFull = "<?xml version=\"1.0\"?>\r\n<GamePlayParams>\r\n"
                          "<MusicInTitle StartPattern=\"2\">Title.mo3</MusicInTitle>\r\n"
                          "<PropabilityGarbage>10</PropabilityGarbage>\r\n"
                          "<PersTimeProcInUltimateMode>0.05</PersTimeProcInUltimateMode>\r\n"
                          "<DetalizationMode>3</DetalizationMode>\r\n</GamePlayParams>\r\n";

// Zeros and defaults tell two cases apart: an empty GamePlayParams root sets the patience factor
// to 0.03 and the detail to 2, while an absent file or another root leaves the zeros set before
// the load.
const TCase Cases[] = {
    {"absent", nullptr, false, {"", 0, 0.0, 0, false}},
    {"plain", kFull, false, {"Title.mo3", 10, 0.05, 3, false}},
    {"scrambled", kFull, true, {"Title.mo3", 10, 0.05, 3, false}},
    {"empty root", "<GamePlayParams></GamePlayParams>\r\n", false, {"", 0, 0.03, 2, false}},
    {"other root",
     "<Params><PropabilityGarbage>7</PropabilityGarbage></Params>\r\n",
     false,
     {"", 0, 0.0, 0, false}},
    // The values before the fault stay; the patience factor had been set to its default.
    {"bad number",
     "<GamePlayParams><MusicInTitle>M.ogg</MusicInTitle><PropabilityGarbage>ten</PropabilityGarbage>"
     "<DetalizationMode>1</DetalizationMode></GamePlayParams>\r\n",
     false,
     {"M.ogg", 0, 0.0, 0, true}},
    // A line end without CR makes the file read as scrambled, which it is not.
    {"LF-only",
     "<GamePlayParams>\n<PropabilityGarbage>4</PropabilityGarbage>\n</GamePlayParams>\n",
     false,
     {"", 0, 0.0, 0, true}},
};

} // namespace

TEST(GameParams, ReadAsTheFileSays) {
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TShellRig Rig;
        // Cleared for each row, so a value left by the row before cannot pass for one that was
        // read.
        MusicInTitle.clear();
        PropabilityGarbage = 0;
        PersTimeProcInUltimateMode = 0.0;
        DetalizationMode = 0;
        const std::string Path = Rig.Folder.Path + "GameParams.xml";
        if (C.Text) {
            std::string Bytes = C.Text;
            if (C.Scramble) {
                TMemoryStream Plain(Bytes);
                TMemoryStream Scrambled;
                ScrambleStream(Plain, Scrambled, ZorSettings().DataKey);
                Bytes = Scrambled.Bytes();
                // If scrambling changed nothing, this row would only repeat the plain one and
                // prove nothing about unscrambling.
                ASSERT_NE(Bytes, C.Text);
            }
            ASSERT_TRUE(WriteWholeFile(Path, Bytes));
        }
        Rig.Form().LoadGameParams(Path);
        EXPECT_EQ(MusicInTitle, C.Expected.Music);
        EXPECT_EQ(PropabilityGarbage, C.Expected.Garbage);
        EXPECT_DOUBLE_EQ(PersTimeProcInUltimateMode, C.Expected.Patience);
        EXPECT_EQ(DetalizationMode, C.Expected.Detail);
        // Compared both ways: a row without a fault also fails when the error line does appear.
        EXPECT_EQ(Rig.Log.Contains("TZorGameEngine.LoadGameParams (" + Path + ")"), C.Expected.Error);
    }
    MusicInTitle.clear();
    PropabilityGarbage = 0;
    PersTimeProcInUltimateMode = 0.0;
    DetalizationMode = 0;
}

TEST(Settings, CodesComeFromTheEnvironmentWithTheirUsualValues) {
    // Removed first, so values set on the machine that runs the test cannot stand in for the
    // built-in ones.
    unsetenv("ZOR_DEBUG_CODE");
    unsetenv("ZOR_TESTING_CODE");
    unsetenv("ZOR_DATA_KEY");
    ReloadZorSettingsForTests();
    EXPECT_EQ(ZorSettings().DebugCode, 913);
    EXPECT_EQ(ZorSettings().TestingCode, 802);
    EXPECT_EQ(ZorSettings().DataKey, "qwodr83>");
    setenv("ZOR_DEBUG_CODE", "17", 1);
    // Text that is no number must fall back to the usual code, while the other two variables take
    // effect beside it.
    setenv("ZOR_TESTING_CODE", "not a number", 1);
    setenv("ZOR_DATA_KEY", "another", 1);
    ReloadZorSettingsForTests();
    EXPECT_EQ(ZorSettings().DebugCode, 17);
    EXPECT_EQ(ZorSettings().TestingCode, 802);
    EXPECT_EQ(ZorSettings().DataKey, "another");
    unsetenv("ZOR_DEBUG_CODE");
    unsetenv("ZOR_TESTING_CODE");
    unsetenv("ZOR_DATA_KEY");
    // Reloaded once more so that later tests in this process, which scramble files or write the
    // codes into options, get the usual values again.
    ReloadZorSettingsForTests();
}

/*
 * Tests the high score tables along their whole path: one entry as a text line, the file of such
 * lines, the merge with player profiles, marking what was submitted, the grid text and the score
 * server's reply. Most tests fill a table through AddHighScore, which puts higher scores first, so
 * the indexes they check follow from the scores and not from the order of the calls. The Submit
 * flag is stored with an entry, while entries marked Derived, taken from profiles or a reply, stay
 * out of the saved file. Tests that need files put them under the folder of their own TLogCapture.
 */
#include "game/shell/HighScores.h"

#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorScrambler.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// WritePlayers scrambles with this key, and the tests hand the same value to MakeHighScores and
// ChangeHighScoreState, which could not read the profiles with a different one.
const std::string kKey = "qwodr83>";

TEST(HighScoreFile, LinesAsTheFileHoldsThem) {
    THighScore E;
    E.Name = "A&B <\"x\"> 'y'";
    E.Message = "two\r\nlines";
    E.Score = 1200;
    E.Mode = 3;
    E.Caps = {1, 2, 3, 4, 5, 6, 7};
    E.Id = 9;
    E.Submit = true;
    const std::string Line = HighScoreLine(E);
    // The exact text matters because it is the stored format: the mode goes under "Ultimate", each
    // of the seven Caps is followed by a blank, the last one too, and a line break inside a
    // message becomes character references, so that an entry stays on one line.
    EXPECT_EQ(Line,
              "<High name=\"A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos;\" Message=\"two&#13;&#10;lines\" "
              "score=\"1200\" Ultimate=\"3\" Caps=\"1 2 3 4 5 6 7 \" Id=\"9\" Submit=\"1\" />");
    THighScore Back;
    ASSERT_TRUE(ReadHighScoreLine(Line, Back));
    EXPECT_EQ(Back.Name, E.Name);
    EXPECT_EQ(Back.Message, E.Message);
    EXPECT_EQ(Back.Caps, E.Caps);
    EXPECT_EQ(Back.CapsText, "1 2 3 4 5 6 7 ");
    EXPECT_TRUE(Back.Submit);
    // Derived has no attribute in the line, so an entry that was read back starts with it false.
    EXPECT_FALSE(Back.Derived);

    struct TCase {
        const char* Line;
        bool Read;
    };
    // Missing Caps is tolerated, but a missing Ultimate, an empty Id, or a word where a number
    // belongs in score or Caps rejects the whole line.
    const TCase Cases[] = {
        {"<High name=\"a\" Message=\"\" score=\"12\" Ultimate=\"0\" Id=\"-1\" Submit=\"0\" />", true},
        {"<High name=\"a\" Message=\"\" score=\"lots\" Ultimate=\"0\" Caps=\"\" Id=\"-1\" Submit=\"0\" />",
         false},
        {"<High name=\"a\" Message=\"\" score=\"1\" Caps=\"\" Id=\"-1\" Submit=\"0\" />", false},
        {"<High name=\"a\" Message=\"\" score=\"1\" Ultimate=\"0\" Caps=\"1 x\" Id=\"-1\" Submit=\"0\" />",
         false},
        {"<High name=\"a\" Message=\"\" score=\"1\" Ultimate=\"0\" Caps=\"\" Id=\"\" Submit=\"0\" />", false},
        {"garbage", false},
    };
    for (const TCase& C : Cases) {
        THighScore Entry;
        EXPECT_EQ(ReadHighScoreLine(C.Line, Entry), C.Read) << C.Line;
        if (C.Read) {
            EXPECT_EQ(Entry.Caps, THighScoreCaps{}); // no Caps reads as zeros
            EXPECT_FALSE(Entry.Submit);
        }
    }
    // A comment that ends in an attribute's name and "=" keeps its entry.
    E.Message = "my score=";
    ASSERT_TRUE(ReadHighScoreLine(HighScoreLine(E), Back));
    EXPECT_EQ(Back.Message, "my score=");
    EXPECT_EQ(Back.Score, 1200);
    // A typed "&#13;" stays text.
    E.Name = "&#13;";
    // The ampersand is itself escaped on writing, giving "&amp;#13;", and reading undoes just that
    // one level. Decoding twice would turn the typed text into a carriage return.
    ASSERT_TRUE(ReadHighScoreLine(HighScoreLine(E), Back));
    EXPECT_EQ(Back.Name, "&#13;");
}

TEST(HighScoreFile, SavesOnlyOwnEntriesAndReadsThemBack) {
    TLogCapture Log;
    THighScores Table;
    // The arguments after the score are mode, caps, player id, table and submit state; the return
    // value, used below for the profile entry, is the index at which the entry was inserted.
    AddHighScore("First", "a\nb", 100, 0, {}, 1, Table, 0);
    AddHighScore("Second", "", 100, 0, {}, 2, Table, 1); // equal score: after the first
    AddHighScore("Top", "", 500, 4, {}, 3, Table, 0);
    const int32_t Derived = AddHighScore("Profile", "", 50, 0, {}, 4, Table, -1);
    // Marks the entry as coming from a profile, which SaveHighScore must skip: four entries are in
    // the table, but three reach the file.
    Table[static_cast<size_t>(Derived)].Derived = true;
    ASSERT_EQ(Table[1].Name, "First");
    ASSERT_EQ(Table[2].Name, "Second");
    const std::string File = Log.Path() + "HighScores.dat";
    ASSERT_TRUE(SaveHighScore(File, Table));
    const std::string Text = ReadWholeFile(File).value();
    // Three entries make three line ends, although the message of "First" holds a line feed too:
    // that one is written as a character reference.
    EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), 3);
    EXPECT_EQ(Text.substr(Text.size() - 2), "\r\n");
    THighScores Back;
    // Loading has to replace the table's contents. If it appended, this entry would make the size
    // 4 instead of 3.
    AddHighScore("stale", "", 1, 0, {}, 1, Back, 0);
    LoadHighScore(File, Back);
    ASSERT_EQ(Back.size(), 3u);
    EXPECT_EQ(Back[0].Name, "Top");
    EXPECT_EQ(Back[1].Message, "a\nb");
    EXPECT_TRUE(Back[2].Submit);
    // A file that does not exist also clears the table, so the three entries loaded before must be
    // gone.
    LoadHighScore(Log.Path() + "none.dat", Back);
    EXPECT_TRUE(Back.empty());
    EXPECT_FALSE(SaveHighScore(Log.Path() + "no/such/folder/HighScores.dat", Table));
    EXPECT_TRUE(
        Log.Contains("TZorGameEngine.SaveHighScore (" + Log.Path() + "no/such/folder/HighScores.dat)"));
}

TEST(HighScoreFile, ReadingKeepsWhatTheTablesShowAndTellsDamage) {
    TLogCapture Log;
    const std::string File = Log.Path() + "HighScores.dat";
    // Mode 2: many submitted entries and a few never sent, low in the table; mode 5: one
    // entry with a name and a comment far longer than a field takes.
    std::string Text;
    // One entry is reused for all lines; the loops change just its name and score, so Mode and
    // Submit hold until they are set again.
    THighScore E;
    E.Mode = 2;
    E.Submit = true;
    for (int32_t I = 0; I < 5000; ++I) {
        E.Name = "P" + std::to_string(I);
        E.Score = 100000 - I;
        Text += HighScoreLine(E) + "\r\n";
    }
    E.Submit = false;
    for (int32_t I = 0; I < 30; ++I) {
        E.Name = "Unsent" + std::to_string(I);
        // The unsent scores run from 10 down to -19, below the lowest submitted one, 95001. A
        // plain cut by score would therefore lose all of them.
        E.Score = 10 - I;
        Text += HighScoreLine(E) + "\r\n";
    }
    E = THighScore();
    E.Mode = 5;
    E.Name = std::string(10000, 'n');
    E.Message = std::string(10000, 'm');
    // The second line end leaves a blank line at the end of the file, which must not count as
    // damage.
    Text += HighScoreLine(E) + "\r\n\r\n";
    ASSERT_TRUE(WriteWholeFile(File, Text));

    THighScores Table;
    THighScoreFileReport Report = ReadHighScoreFile(File, Table);
    EXPECT_FALSE(Report.Damaged());
    // Of the 5030 entries of mode 2, the best 100 and 20 unsent ones below them stay, so 4910 are
    // dropped. The single entry of mode 5 brings the table to 121.
    EXPECT_EQ(Report.Dropped, 5030 - 120);
    ASSERT_EQ(Table.size(), 121u);
    EXPECT_EQ(Table[0].Name, "P0");
    EXPECT_EQ(Table[99].Name, "P99");
    EXPECT_EQ(Table[100].Name, "Unsent0");
    EXPECT_EQ(Table[119].Name, "Unsent19");
    // Overlong fields are cut to their limits; the entry is kept and the file is not reported as
    // damaged for it.
    EXPECT_EQ(Table[120].Name, std::string(kHighScoreNameChars, 'n'));
    EXPECT_EQ(Table[120].Message, std::string(kHighScoreCommentChars, 'm'));

    // A line cut short, noise, and something at the path that cannot be read.
    struct TCase {
        const char* Name;
        std::string Bytes;
        size_t Entries;
    };
    // Built before the loop because each read below replaces Table. Every readable case holds this
    // one good line, which must survive whatever damage stands before or after it.
    const std::string Good = HighScoreLine(Table[0]) + "\r\n";
    const TCase Cases[] = {
        {"truncated", Good + Good.substr(0, 40), 1},
        {"noise", std::string("\x01\xff<High\r\n") + Good, 1},
        {"long line", std::string(100000, 'x') + "\r\n" + Good, 1},
        {"unreadable", "", 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Path = Log.Path() + C.Name;
        if (std::string(C.Name) == "unreadable") {
            // A folder at the path makes something exist there that cannot be read as a file. That
            // counts as damage, unlike the empty file checked at the end.
            ASSERT_TRUE(ForceFolders(Path));
        } else {
            ASSERT_TRUE(WriteWholeFile(Path, C.Bytes));
        }
        Report = ReadHighScoreFile(Path, Table);
        EXPECT_TRUE(Report.Damaged());
        EXPECT_EQ(Table.size(), C.Entries);
    }
    ASSERT_TRUE(WriteWholeFile(File, ""));
    EXPECT_FALSE(ReadHighScoreFile(File, Table).Damaged());
}

TEST(HighScoreGrid, NamesAndCommentsFromARepliesAreCutAsTheFilesAre) {
    THighScores Table;
    // The part of a name between the "small" tags is the player's comment. Both parts are made
    // longer than their limits, and the separate message stays empty.
    AddHighScore(std::string(300, 'a') + "<small>" + std::string(3000, 'c') + "</small>", "", 5, 0, {}, 1,
                 Table, 1);
    std::string Wrapped;
    // The callback stands in for the line wrapping and records its argument, which shows that the
    // comment is already cut when it is handed over to be wrapped.
    const THighScoresGrid Grid = BuildHighScoresGrid(Table, 0, 0, true, [&](const std::string& Text) {
        Wrapped = Text;
        return Text;
    });
    EXPECT_NE(Grid.Cells.find("Text=\" " + std::string(kHighScoreNameChars, 'a') + "\";"), std::string::npos);
    EXPECT_EQ(Grid.Cells.find(std::string(kHighScoreNameChars + 1, 'a')), std::string::npos);
    EXPECT_EQ(Wrapped, std::string(kHighScoreCommentChars, 'c'));
}

TEST(HighScoreFile, SurvivesAKillMidWrite) {
    TLogCapture Log;
    const std::string File = Log.Path() + "HighScores.dat";
    THighScores Table;
    for (int K = 0; K < 3000; ++K) {
        // Spreads the entries over modes 0 to 7, 3000 / 8 = 375 in each.
        AddHighScore("Player " + std::to_string(K), std::string(40, 'm'), K, K % 8, {}, K, Table, 0);
    }
    // A complete file must be in place before the first kill, since the child may die before it
    // finishes a single save.
    ASSERT_TRUE(SaveHighScore(File, Table));
    // A whole file reads back as many entries as the tables keep of it.
    THighScores Kept = Table;
    // Reading applies the limits of the tables, so the expected count comes from a capped copy and
    // not from the 3000 entries saved.
    CapHighScores(Kept);
    const size_t Whole = Kept.size();
    for (int Round = 0; Round < 5; ++Round) {
        const pid_t Child = ::fork();
        if (Child == 0) {
            // The child never leaves this loop, so it cannot return into the test runner and run
            // the remaining tests a second time. The parent kills it after 3.0 ms in the first
            // round and 9.8 ms in the last.
            for (;;) {
                SaveHighScore(File, Table);
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + Round * 1700));
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
        THighScores Back;
        LoadHighScore(File, Back);
        // Whatever moment the kill hits, the path must hold a complete file, the former or the new
        // one. The child has been waited for by now, so nothing writes during the read.
        EXPECT_EQ(Back.size(), Whole);
    }
}

// A "Players.dat" of profiles, scrambled as the game may store it.
void WritePlayers(const std::string& File, const std::string& States, bool Scrambled) {
    const std::string Text = "<Root CurrentState=\"0\">\r\n" + States + "</Root>\r\n";
    if (!Scrambled) {
        // A failed ASSERT leaves just this helper; the calling test carries on and fails later at
        // its own checks.
        ASSERT_TRUE(WriteWholeFile(File, Text));
        return;
    }
    TMemoryStream Plain(Text), Out;
    ScrambleStream(Plain, Out, kKey);
    ASSERT_TRUE(WriteWholeFile(File, Out.Bytes()));
}

TEST(HighScoreTable, ProfilesAddTheirTotalsByTheirFlags) {
    TLogCapture Log;
    THighScores Table;
    AddHighScore("Saved", "", 300, 0, {}, 1, Table, 0);
    ASSERT_TRUE(SaveHighScore(Log.Path() + "HighScores.dat", Table));
    WritePlayers(
        Log.Path() + "Players.dat",
        "<State Name=\"Zo\xc3\xab\"><TotalCoins>200</TotalCoins><Caps>1 2 3</Caps>"
        "<Player_id>4</Player_id><Submit>1</Submit></State>\r\n"
        "<State Name=\"Zero\"><TotalCoins>0</TotalCoins></State>\r\n"
        "<State "
        "Name=\"Hidden\"><TotalCoins>900</TotalCoins><ShowInHighScores>0</ShowInHighScores></State>\r\n"
        "<State Name=\"Shown\"><TotalCoins>400</TotalCoins><ShowInHighScores>1</ShowInHighScores></State>\r\n"
        "<State Name=\"NoTotal\"><Player_id>8</Player_id></State>\r\n"
        "<State Name=\"Junk\"><TotalCoins>abc</TotalCoins></State>\r\n",
        true);
    THighScores Local;
    ASSERT_TRUE(MakeHighScores(Log.Path(), kKey, Local));
    // Three of the six profiles join the saved entry. "Zero" has a total of 0, "Hidden" has its
    // flag at 0 and "NoTotal" has no total. A profile without the flag counts as shown, and a
    // total that is not a number gives an entry with score 0.
    ASSERT_EQ(Local.size(), 4u);
    EXPECT_EQ(Local[0].Name, "Shown");
    EXPECT_TRUE(Local[0].Derived);
    // A profile without a Player_id gets the id -1.
    EXPECT_EQ(Local[0].Id, -1);
    EXPECT_EQ(Local[1].Name, "Saved");
    EXPECT_FALSE(Local[1].Derived);
    EXPECT_EQ(Local[2].Name, "Zo\xeb"); // UTF-8 profile name, code-page entry name
    EXPECT_EQ(Local[2].Caps, (THighScoreCaps{1, 2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(Local[2].Id, 4);
    EXPECT_TRUE(Local[2].Submit);
    EXPECT_EQ(Local[3].Name, "Junk");
    EXPECT_EQ(Local[3].Score, 0);

    ::unlink((Log.Path() + "Players.dat").c_str());
    // Without the profiles the call reports failure, yet it still rebuilds the table from
    // "HighScores.dat": the four entries of the first call shrink to the saved one.
    EXPECT_FALSE(MakeHighScores(Log.Path(), kKey, Local));
    EXPECT_EQ(Local.size(), 1u); // the file's entries stay
    EXPECT_TRUE(Log.Contains("TZorGameEngine.MakeHighScores"));
}

TEST(HighScoreTable, HidingTheProfilesRewritesThemPlainly) {
    TLogCapture Log;
    WritePlayers(
        Log.Path() + "Players.dat",
        "<State Name=\"A\"><TotalCoins>5</TotalCoins></State>\r\n"
        "<State Name=\"B\"><TotalCoins>6</TotalCoins><ShowInHighScores>1</ShowInHighScores></State>\r\n",
        true);
    TZorPropertyHolder Players;
    Players.AddProperty("ShowInHighScores", ptInteger, "1");
    Players.SetDefault();
    Players.AddState("A");
    Players.AddState("B");
    // Selects the second profile so that the test can tell whether the selection is put back after
    // the flag was changed in every state.
    Players.SelectStateByName("B");
    THighScores Table;
    ASSERT_TRUE(ChangeHighScoreState(Log.Path(), kKey, Table, Players));
    THighScores Local;
    // The file is plain text by now, though the key is still passed: MakeHighScores accepts both
    // forms.
    ASSERT_TRUE(MakeHighScores(Log.Path(), kKey, Local));
    EXPECT_TRUE(Local.empty());
    const std::string Text = ReadWholeFile(Log.Path() + "Players.dat").value();
    EXPECT_NE(Text.find("<ShowInHighScores>0</ShowInHighScores>"), std::string::npos);
    // Has to be checked before the test itself selects "A" further down.
    EXPECT_EQ(Players.CurrentState, 1);
    EXPECT_EQ(Players.GetInteger("ShowInHighScores", -1), 0);
    Players.SelectStateByName("A");
    EXPECT_EQ(Players.GetInteger("ShowInHighScores", -1), 0);
}

TEST(HighScoreTable, ASubmitMarksOnlyWhatWasSent) {
    THighScores Table;
    AddHighScore("Anna", "", 300, 0, {}, 5, Table, 0);     // sent, mode shown: gets the comment
    AddHighScore("Anna", "mine", 200, 2, {}, 5, Table, 0); // sent, keeps its message
    AddHighScore("Bert", "", 150, 0, {}, 6, Table, 0);     // another player's: never sent
    AddHighScore("Anna", "", 100, 0, {}, 5, Table, 1);     // submitted before
    const int32_t P = AddHighScore("Anna", "", 90, 0, {}, 5, Table, -1);
    Table[static_cast<size_t>(P)].Derived = true;
    // The arguments are the modes that were sent, the player's id, the mode shown, the name and
    // the comment. An entry is marked if its id and mode match, a derived one included; the
    // comment fills just an empty message of the shown mode that was not submitted before.
    EXPECT_TRUE(MarkSubmitted(Table, {0, 1, 2, 3, 4, 5, 6, 7}, 5, 0, "Anna", "Hello"));
    EXPECT_TRUE(Table[0].Submit);
    EXPECT_EQ(Table[0].Message, "Hello");
    EXPECT_TRUE(Table[1].Submit);
    EXPECT_EQ(Table[1].Message, "mine");
    EXPECT_FALSE(Table[2].Submit);
    EXPECT_EQ(Table[3].Message, "");
    EXPECT_TRUE(Table[4].Submit);

    THighScores Other;
    AddHighScore("Anna", "", 300, 3, {}, 5, Other, 0);
    // With no entry to mark, the result is false.
    EXPECT_FALSE(MarkSubmitted(Other, {0}, 5, 0, "Anna", "x")); // mode 3 was not sent
    EXPECT_FALSE(Other[0].Submit);
}

// Wraps at blanks after 10 characters, enough to show comment lines.
std::string WrapTen(const std::string& Text) {
    std::string Out, Line;
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find(' ', Start);
        if (End == std::string::npos) {
            End = Text.size();
        }
        const std::string Word = Text.substr(Start, End - Start);
        // The 1 is the blank that would join the word. "first line" is exactly 10 and fits; adding
        // "second" would make 17, so a new line starts. A single word above 10 characters stays
        // whole.
        if (!Line.empty() && Line.size() + 1 + Word.size() > 10) {
            Out += Line + "\r\n";
            Line.clear();
        }
        Line += (Line.empty() ? "" : " ") + Word;
        // Skips the blank. After the last word this is one past the size, which ends the loop.
        Start = End + 1;
    }
    return Out + Line;
}

// The first cell of every row, and the number of rows.
std::vector<std::string> Positions(const std::string& Cells) {
    std::vector<std::string> Result;
    size_t At = 0;
    int Cell = 0;
    while ((At = Cells.find("Text=\"", At)) != std::string::npos) {
        const size_t End = Cells.find('"', At + 6);
        // A row has three cells: position, name and score. Cells 0, 3, 6 and so on are therefore
        // the positions.
        if (Cell++ % 3 == 0) {
            Result.push_back(Cells.substr(At + 6, End - At - 6));
        }
        At = End;
    }
    return Result;
}

TEST(HighScoreGrid, AnEmptyModeShowsThirteenFillerRows) {
    THighScores Table;
    AddHighScore("Other mode", "", 5, 1, {}, -1, Table, 0);
    const THighScoresGrid Grid = BuildHighScoresGrid(Table, 3, 0, true, WrapTen);
    EXPECT_FALSE(Grid.AnyEntry);
    EXPECT_EQ(Grid.Rows, 13);
    EXPECT_EQ(Positions(Grid.Cells), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                               "10", "11", "12", "13"}));
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix.
    EXPECT_EQ(Grid.Cells.rfind("Picture=\"GridTextPad.png\" Text=\"1\";Text=\"----------------------\";"
                               "Text=\"---------\";Text=\"2\";Text=\"----------------------\";Te",
                               0),
              0u);
    EXPECT_EQ(Grid.PlayerRow, -1);
}

TEST(HighScoreGrid, CommentLinesTakeRowsAndTheirEntrysPicture) {
    THighScores Table;
    for (int K = 0; K < 5; ++K) {
        AddHighScore("P" + std::to_string(K), K == 1 ? "first line second" : "", 100 - K, 0, {}, -1, Table,
                     0);
    }
    const THighScoresGrid Local = BuildHighScoresGrid(Table, 0, 0, true, WrapTen);
    EXPECT_TRUE(Local.AnyEntry);
    EXPECT_EQ(Local.Rows, 13);
    // Five entries and two comment lines fill seven rows; six filler rows, numbered 6 to 11, bring
    // the grid to 13. Comment rows have an empty position and do not advance the numbering.
    EXPECT_EQ(Positions(Local.Cells),
              (std::vector<std::string>{"1", "2", "", "", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_NE(
        Local.Cells.find("Text=\"2\";Text=\" P1\";Text=\"99\";Text=\"\";Color=\"8421504\" Text=\" first "
                         "line\";Text=\"\";Text=\"\";Color=\"8421504\" Text=\" second\";Text=\"\";"
                         "Picture=\"GridTextPad.png\" Text=\"3\";"),
        std::string::npos)
        << Local.Cells;
    // Messages show only on the local page; a comment in the name shows anywhere.
    EXPECT_EQ(BuildHighScoresGrid(Table, 0, 0, false, WrapTen).Rows, 13);
    EXPECT_EQ(Positions(BuildHighScoresGrid(Table, 0, 0, false, WrapTen).Cells).size(), 13u);
    THighScores Global;
    AddHighScore("Eve <small>Hi & bye</small>", "", 10, 0, {}, -1, Global, 1);
    const THighScoresGrid G = BuildHighScoresGrid(Global, 0, 0, false, WrapTen);
    // The comment is escaped before it is wrapped: "Hi &amp;" has 8 characters and "bye" would
    // make 12, so the line breaks there. Unescaped, the whole comment would fit on one line. The
    // row repeats the picture of its entry at position 1.
    EXPECT_NE(G.Cells.find("Text=\" Eve \";Text=\"10\";Picture=\"GridTextPad.png\" "
                           "Text=\"\";Color=\"8421504\" Text=\" Hi &amp;\";"),
              std::string::npos)
        << G.Cells;
}

TEST(HighScoreGrid, PlacesBeyondFiveHundredShowThePlayersPlace) {
    THighScores Table;
    for (int K = 0; K < 502; ++K) {
        AddHighScore("P", "", 10000 - K, 0, {}, -1, Table, 1);
    }
    const THighScoresGrid Grid = BuildHighScoresGrid(Table, 0, 750, false, WrapTen);
    const std::vector<std::string> Shown = Positions(Grid.Cells);
    ASSERT_EQ(Shown.size(), 502u);
    // Up to 500 the position is the row's own number; the two rows after it both show the player's
    // place, 750.
    EXPECT_EQ(Shown[499], "500");
    EXPECT_EQ(Shown[500], "750");
    EXPECT_EQ(Shown[501], "750");
    // Rows count from 0: a place beyond 500 points to the first row after the 500th, while place 3
    // below gives row 2.
    EXPECT_EQ(Grid.PlayerRow, 500);
    EXPECT_EQ(BuildHighScoresGrid(Table, 0, 3, false, WrapTen).PlayerRow, 2);
}

TEST(ScoreReply, ReadsEntriesPlaceAndName) {
    TZorParser Reply;
    TMemoryStream Text(
        "<R copy_number=\"1\"><Mode name=\"2\">"
        "<CurrentPlayer score=\"750\" name=\"Zo&amp;#235;\" />"
        "<Player name=\"A\" score=\"30\" id=\"4\" /><Player name=\"B&amp;#233;\" score=\"50\" />"
        "<Other /></Mode><Mode><Player name=\"C\" score=\"1\" /></Mode></R>");
    Reply.LoadFromStream(Text);
    THighScores Table;
    int32_t Place = 0;
    std::string Name;
    ReadScoreReply(*Reply.GetTag(0), Table, Place, Name);
    EXPECT_EQ(Place, 750);
    // The reply escapes letters twice: the parser turns "&amp;#235;" into "&#235;", and
    // ReadScoreReply decodes the rest. The current player's name comes out in UTF-8, the names in
    // the table in the single-byte code page.
    EXPECT_EQ(Name, "Zo\xc3\xab");
    ASSERT_EQ(Table.size(), 3u);
    // The entries are ordered by score, 50, 30 and 1, across both modes. A missing id reads as -1,
    // a mode without a name as 0, and the unknown element adds nothing.
    EXPECT_EQ(Table[0].Name, "B\xe9");
    EXPECT_EQ(Table[0].Id, -1);
    EXPECT_EQ(Table[1].Id, 4);
    EXPECT_EQ(Table[1].Mode, 2);
    EXPECT_EQ(Table[2].Mode, 0);
    for (const THighScore& E : Table) {
        EXPECT_TRUE(E.Derived);
        EXPECT_TRUE(E.Submit);
    }

    TMemoryStream Bad("<R><Mode name=\"1\"><Player name=\"A\" score=\"3\" /><Player name=\"B\" />"
                      "<Player name=\"C\" score=\"1\" /></Mode></R>");
    TZorParser BadReply;
    BadReply.LoadFromStream(Bad);
    THighScores Partial;
    // The second player has no score, which throws. The entry added before it stays in the table
    // and the third is never reached, so a caller that catches this holds a partial table.
    EXPECT_ANY_THROW(ReadScoreReply(*BadReply.GetTag(0), Partial, Place, Name));
    EXPECT_EQ(Partial.size(), 1u);
}

} // namespace

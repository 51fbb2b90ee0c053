#pragma once
#include "engine/core/ZorTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The high-score table: its entries, the file "HighScores.dat" that keeps the local
// ones, the profiles' totals, the grid text of one mode and the reading of a server's
// score reply. Names and messages are 8-bit text in the system code page.

class TZorParser;
class TZorXMLTag;
class TZorPropertyHolder;

using THighScoreCaps = std::array<int32_t, 7>;

struct THighScore {
    std::string Name;
    int32_t Score = 0;
    bool Derived = false; // made from a profile or a server reply; never written to the file
    int32_t Mode = 0;
    std::string Message;
    THighScoreCaps Caps{};
    std::string CapsText;
    int32_t Id = -1;
    bool Submit = false;
};

using THighScores = std::vector<THighScore>;

inline constexpr int32_t kHighScoreModes = 8;

// Inserts an entry after every entry with a score at least as high and gives its index.
// Submit 1 marks it submitted.
int32_t AddHighScore(const std::string& Name, const std::string& Message, int32_t Score, int32_t Mode,
                     const THighScoreCaps& Caps, int32_t Id, THighScores& Table, int32_t Submit);

// One line of the file, without its line end, and back. A line that cannot be read
// gives false.
std::string HighScoreLine(const THighScore& Entry);
bool ReadHighScoreLine(const std::string& Line, THighScore& Entry);

// What the tables keep of each mode: the best entries they show, and a few of the rest
// that were never submitted, for the exchange to send. Names and comments are cut to
// what a name field and a comment take.
inline constexpr size_t kHighScoresShownPerMode = 100;
inline constexpr size_t kHighScoresUnsentPerMode = 20;
inline constexpr size_t kHighScoreNameChars = 20;
inline constexpr size_t kHighScoreCommentChars = 250;

// How reading the file went: unreadable (something at the path that cannot be read),
// lines that are not entries, and entries dropped beyond what the tables keep.
struct THighScoreFileReport {
    bool Unreadable = false;
    int32_t BadLines = 0;
    int32_t Dropped = 0;
    bool Damaged() const { return Unreadable || BadLines > 0; }
};

// Empties the table and reads the file into it; a missing file leaves it empty.
THighScoreFileReport ReadHighScoreFile(const std::string& FileName, THighScores& Table);
void LoadHighScore(const std::string& FileName, THighScores& Table);

// Keeps of each mode what the tables keep, the entries in their order.
int32_t CapHighScores(THighScores& Table);
// Writes the entries that are not derived, whole or not at all; false (logged) on failure.
bool SaveHighScore(const std::string& FileName, const THighScores& Table);

// The profiles' document of "Players.dat" (plain or scrambled with Key); nullptr when
// the file is missing or holds no element.
std::unique_ptr<TZorParser> ReadPlayersDocument(const std::string& FileName, const std::string& Key);

// The local table: the file's entries and the total of every profile to be shown.
// False when "Players.dat" is missing (the file's entries stay in the table).
bool MakeHighScores(const std::string& SaveFolder, const std::string& Key, THighScores& Table);

// Hides every profile from the high scores, in "Players.dat" and in the holder.
bool ChangeHighScoreState(const std::string& SaveFolder, const std::string& Key, THighScores& Table,
                          TZorPropertyHolder& Players);

// After a submit that sent Modes: the entries the request carried (not submitted, of a
// sent mode, with the player's id) become submitted, and those of the mode shown whose
// name is the name typed get the comment typed. True when the current profile's own
// total was among them.
bool MarkSubmitted(THighScores& Table, const TIntegers& Modes, int32_t PlayerId, int32_t ShownMode,
                   const std::string& SubmitName, const std::string& SubmitComment);

// True for an entry a score request carries for the player.
bool EntryGoesWithRequest(const THighScore& Entry, int32_t Mode, int32_t PlayerId);

// The grid rows of one mode. Wrap breaks a comment into lines of the grid's width,
// joined by CR LF.
struct THighScoresGrid {
    std::string Cells;
    int32_t PlayerRow = -1;
    int32_t Rows = 0;
    bool AnyEntry = false;
};
using TWrapText = std::function<std::string(const std::string&)>;
THighScoresGrid BuildHighScoresGrid(const THighScores& Table, int32_t Mode, int32_t Place, bool LocalShown,
                                    const TWrapText& Wrap);

// The entries of a score reply's document element added to Table as derived entries;
// Place and OnlineName (UTF-8) come from the reply's player. Throws
// std::runtime_error for a player without a score, keeping what was read before.
void ReadScoreReply(const TZorXMLTag& Element, THighScores& Table, int32_t& Place, std::string& OnlineName);

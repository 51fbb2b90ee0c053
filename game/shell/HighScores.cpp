/*
 * Keeps the high score table: reads and writes its file of one entry per line, adds the totals of
 * the player profiles, marks what has been submitted, and builds the text of the score grid.
 * MakeHighScores loads and caps the file, then inserts each profile that is to be shown through
 * AddHighScore and marks it Derived. SaveHighScore leaves Derived entries out, so profiles and
 * downloaded scores do not enter the file. AddHighScore keeps a table that is in falling order of
 * score in that order. Names and messages are held as 8-bit text and become UTF-8 when the grid is
 * built.
 */
#include "game/shell/HighScores.h"

#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorScrambler.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

std::optional<int32_t> StrictInt(std::string_view Text) {
    const std::optional<int64_t> Value = ParseDecimalInteger(Text);
    // Parsed as 64 bits and then checked, so that 2147483648 is refused instead of wrapping to a
    // negative score.
    if (!Value || *Value < std::numeric_limits<int32_t>::min() ||
        *Value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*Value);
}

int32_t IntOrThrow(std::string_view Text) {
    if (const std::optional<int32_t> Value = StrictInt(Text)) {
        return *Value;
    }
    throw std::runtime_error("'" + std::string(Text) + "' is not an integer");
}

// Entities as the file has them; a line break is kept as a character reference, since
// the file holds one entry per line.
std::string EncodeFileText(std::string_view Text) {
    // Line breaks are replaced last, so that the ampersands of the new references are not encoded
    // in their turn.
    return ReplaceAllText(ReplaceAllText(EncodeXMLEntities(Text), "\r", "&#13;"), "\n", "&#10;");
}
std::string DecodeFileText(std::string_view Text) {
    // Line breaks come first here: a typed "&#13;" stands in the file as "&amp;#13;", which does
    // not match, and so returns as the typed text and not as a line break.
    return DecodeXMLEntities(ReplaceAllText(ReplaceAllText(std::string(Text), "&#13;", "\r"), "&#10;", "\n"));
}

// The attributes of a line, name and raw value, in order. Each value runs from its
// opening to its closing quote, so a value that holds an attribute's name followed by
// an equals sign is never taken for that attribute.
using TLineAttributes = std::vector<std::pair<std::string, std::string>>;
TLineAttributes ReadLineAttributes(const std::string& Line) {
    TLineAttributes Attributes;
    size_t At = 0;
    while ((At = Line.find("=\"", At)) != std::string::npos) {
        size_t NameStart = At;
        // Walks back from the equals sign to the nearest space, tab, '<' or quote, so a name is
        // found even when it directly follows the previous value's closing quote.
        while (NameStart > 0 && Line[NameStart - 1] != ' ' && Line[NameStart - 1] != '\t' &&
               Line[NameStart - 1] != '<' && Line[NameStart - 1] != '"') {
            --NameStart;
        }
        const size_t Close = Line.find('"', At + 2);
        // An unclosed value ends the reading, but the attributes before it are kept; the caller
        // decides whether they are enough.
        if (Close == std::string::npos) {
            break;
        }
        Attributes.emplace_back(Line.substr(NameStart, At - NameStart), Line.substr(At + 2, Close - At - 2));
        At = Close + 1;
    }
    return Attributes;
}

// The first up to 7 words of a caps text; nothing when one of them is not an integer.
std::optional<THighScoreCaps> ReadCaps(const std::string& Text) {
    THighScoreCaps Caps{};
    // Fewer than seven words leave the remaining caps at 0, and words after the seventh are not
    // looked at.
    const int32_t Count = std::min(GetWordCount(Text), 7);
    for (int32_t I = 0; I < Count; ++I) {
        const std::optional<int32_t> Value = StrictInt(GetWord(Text, I + 1));
        if (!Value) {
            return std::nullopt;
        }
        Caps[static_cast<size_t>(I)] = *Value;
    }
    return Caps;
}

// The lenient caps of a profile: words that are not numbers count as 0.
THighScoreCaps ProfileCaps(const std::string& Text) {
    THighScoreCaps Caps{};
    const int32_t Count = std::min(GetWordCount(Text), 7);
    for (int32_t I = 0; I < Count; ++I) {
        Caps[static_cast<size_t>(I)] = ValInt(GetWord(Text, I + 1));
    }
    return Caps;
}

std::string ChildText(const TZorXMLTag& Tag, const std::string& Name, bool& Present) {
    const TZorXMLTag* Child = Tag.FindTag(Name);
    Present = Child != nullptr;
    return Child ? Child->Value : std::string();
}

// The lines of a text, each ended by LF or CR LF (the last one may lack its end).
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos) {
            End = Text.size();
        }
        // An empty first line has End 0, where End - 1 would wrap; testing End > Start first
        // prevents that read.
        const size_t Stop = End > Start && Text[End - 1] == '\r' ? End - 1 : End;
        Lines.push_back(Text.substr(Start, Stop - Start));
        Start = End + 1;
    }
    return Lines;
}

// The first Count characters of 8-bit text.
std::string CutText(std::string Text, size_t Count) {
    if (Text.size() > Count) {
        Text.resize(Count);
    }
    return Text;
}

std::string Cell(const std::string& Value) {
    return "Text=\"" + Value + "\";";
}

const std::string kRowPicture = "Picture=\"GridTextPad.png\" ";

} // namespace

// The new entry goes before the first lower score, so it follows older entries of equal score: 500
// put into 900, 500, 500, 300 lands at index 3. The index is returned so that callers can set
// further fields of the entry; it holds until the next insertion or removal. Only a Submit of 1
// marks the entry as sent; 0 and -1 both leave it unsent.
int32_t AddHighScore(const std::string& Name, const std::string& Message, int32_t Score, int32_t Mode,
                     const THighScoreCaps& Caps, int32_t Id, THighScores& Table, int32_t Submit) {
    const auto At =
        std::find_if(Table.begin(), Table.end(), [&](const THighScore& E) { return E.Score < Score; });
    THighScore Entry;
    Entry.Name = Name;
    Entry.Message = Message;
    Entry.Score = Score;
    Entry.Mode = Mode;
    Entry.Caps = Caps;
    Entry.Id = Id;
    Entry.Submit = Submit == 1;
    // Taken before the insertion, which invalidates At.
    const auto Index = At - Table.begin();
    Table.insert(At, std::move(Entry));
    return static_cast<int32_t>(Index);
}

// Each cap is followed by a space, the last one too; ReadCaps splits by words and does not mind.
// The numbers come from Caps, not from the raw CapsText, and the Derived mark is not written.
std::string HighScoreLine(const THighScore& Entry) {
    std::string Caps;
    for (const int32_t C : Entry.Caps) {
        Caps += std::to_string(C) + " ";
    }
    return "<High name=\"" + EncodeFileText(Entry.Name) + "\" Message=\"" + EncodeFileText(Entry.Message) +
           "\" score=\"" + std::to_string(Entry.Score) + "\" Ultimate=\"" + std::to_string(Entry.Mode) +
           "\" Caps=\"" + Caps + "\" Id=\"" + std::to_string(Entry.Id) + "\" Submit=\"" +
           (Entry.Submit ? "1" : "0") + "\" />";
}

// Entry is changed only after score, mode, id and caps have all parsed, so a refused line leaves
// it as it was. A missing name or message becomes empty, and a missing Submit counts as not sent.
bool ReadHighScoreLine(const std::string& Line, THighScore& Entry) {
    const TLineAttributes Attributes = ReadLineAttributes(Line);
    const auto Attr = [&](const char* Name) {
        for (const auto& [Key, Value] : Attributes) {
            // Letter case matters, and the first of two attributes with the same name is taken.
            if (Key == Name) {
                return Value;
            }
        }
        return std::string();
    };
    const std::optional<int32_t> Score = StrictInt(Attr("score"));
    const std::optional<int32_t> Mode = StrictInt(Attr("Ultimate"));
    const std::optional<int32_t> Id = StrictInt(Attr("Id"));
    const std::string CapsText = Attr("Caps");
    const std::optional<THighScoreCaps> Caps = ReadCaps(CapsText);
    if (!Score || !Mode || !Id || !Caps) {
        return false;
    }
    Entry = THighScore();
    // Decoded before it is cut, so an entity counts as the one character it stands for and is
    // never cut in half.
    Entry.Name = CutText(DecodeFileText(Attr("name")), kHighScoreNameChars);
    Entry.Message = CutText(DecodeFileText(Attr("Message")), kHighScoreCommentChars);
    Entry.Score = *Score;
    Entry.Mode = *Mode;
    Entry.Id = *Id;
    Entry.CapsText = CapsText;
    Entry.Caps = *Caps;
    Entry.Submit = Attr("Submit") == "1";
    return true;
}

// A missing file gives an empty table and a report without errors; Unreadable is set only when a
// file that exists cannot be read, and the entries read up to then stay in the table.
THighScoreFileReport ReadHighScoreFile(const std::string& FileName, THighScores& Table) {
    Table.clear();
    THighScoreFileReport Report;
    if (!PathExists(FileName)) {
        return Report;
    }
    // A line longer than any entry can be is not one; the table is capped as it fills,
    // so a huge file costs time but never memory.
    constexpr size_t kMaxLineBytes = size_t{64} << 10;
    const bool Read = ReadFileLines(FileName, kMaxLineBytes, [&](const std::string& Line, bool TooLong) {
        THighScore Entry;
        if (!TooLong && ReadHighScoreLine(Line, Entry)) {
            Table.push_back(std::move(Entry));
            // Capping sorts the whole table, so it runs in batches and not after every line;
            // Dropped adds up over the batches.
            if (Table.size() >= 2 * kHighScoreModes * (kHighScoresShownPerMode + kHighScoresUnsentPerMode)) {
                Report.Dropped += CapHighScores(Table);
            }
        } else if (TooLong || Line.find_first_not_of(" \t") != std::string::npos) {
            ++Report.BadLines;
        }
    });
    Report.Unreadable = !Read;
    // The last batch may have stayed below the limit, so the table is capped once more.
    Report.Dropped += CapHighScores(Table);
    return Report;
}

void LoadHighScore(const std::string& FileName, THighScores& Table) {
    ReadHighScoreFile(FileName, Table);
}

int32_t CapHighScores(THighScores& Table) {
    // Per mode: the best entries (the earlier of equal scores first), then entries never
    // submitted, up to their caps.
    std::vector<size_t> Order(Table.size());
    for (size_t I = 0; I < Order.size(); ++I) {
        Order[I] = I;
    }
    // Indices are sorted and not the entries, because the table must keep its own order: scores
    // 300, 500, 500 give the order 1, 2, 0.
    std::stable_sort(Order.begin(), Order.end(),
                     [&](size_t A, size_t B) { return Table[A].Score > Table[B].Score; });
    std::vector<bool> Keep(Table.size(), false);
    std::array<size_t, kHighScoreModes + 1> Shown{};
    std::array<size_t, kHighScoreModes + 1> Unsent{};
    for (const size_t I : Order) {
        const int32_t Mode = Table[I].Mode;
        // Modes outside the known range share the extra last slot, so they are capped as well and
        // never index past the arrays.
        const size_t Slot = Mode >= 0 && Mode < kHighScoreModes ? static_cast<size_t>(Mode) : kHighScoreModes;
        if (Shown[Slot] < kHighScoresShownPerMode) {
            ++Shown[Slot];
            Keep[I] = true;
        } else if (!Table[I].Submit && Unsent[Slot] < kHighScoresUnsentPerMode) {
            ++Unsent[Slot];
            Keep[I] = true;
        }
    }
    THighScores Kept;
    Kept.reserve(Table.size());
    // The kept entries are collected in table order, not by score.
    for (size_t I = 0; I < Table.size(); ++I) {
        if (Keep[I]) {
            Kept.push_back(std::move(Table[I]));
        }
    }
    // Counted before the move replaces Table; moving single entries out has not changed its size.
    const auto Dropped = static_cast<int32_t>(Table.size() - Kept.size());
    Table = std::move(Kept);
    return Dropped;
}

// Derived entries are skipped because MakeHighScores makes them again from the profiles. An empty
// table writes an empty file.
bool SaveHighScore(const std::string& FileName, const THighScores& Table) {
    std::string Text;
    for (const THighScore& Entry : Table) {
        if (!Entry.Derived) {
            Text += HighScoreLine(Entry) + "\r\n";
        }
    }
    if (!WriteWholeFile(FileName, Text)) {
        LogError("TZorGameEngine.SaveHighScore (" + FileName + ")");
        return false;
    }
    return true;
}

// Returns nullptr when the file cannot be loaded or the document has no first tag. The parser's
// exceptions pass through, so both callers hold the call in a try block.
std::unique_ptr<TZorParser> ReadPlayersDocument(const std::string& FileName, const std::string& Key) {
    TMemoryStream Stream;
    if (!Stream.LoadFromFile(FileName)) {
        return nullptr;
    }
    auto Document = std::make_unique<TZorParser>();
    if (IsPlainText(Stream)) {
        // The text test is given the same stream, so the position is set back for the parser to
        // start at the first byte.
        Stream.SetPosition(0);
        Document->LoadFromStream(Stream);
    } else {
        TMemoryStream Plain;
        ScrambleStream(Stream, Plain, Key);
        Document->LoadFromStream(Plain);
    }
    return Document->GetTag(0) ? std::move(Document) : nullptr;
}

// On false the table still holds the entries of the score file; only the profiles are lacking. A
// document whose first tag is not "Root" adds nothing but counts as success.
bool MakeHighScores(const std::string& SaveFolder, const std::string& Key, THighScores& Table) {
    LoadHighScore(SaveFolder + "HighScores.dat", Table);
    std::unique_ptr<TZorParser> Players;
    // An exception leaves Players null, so it ends in the same logged failure as an unreadable
    // file.
    try {
        Players = ReadPlayersDocument(SaveFolder + "Players.dat", Key);
    } catch (const std::exception&) {
    }
    if (!Players) {
        LogError("TZorGameEngine.MakeHighScores");
        return false;
    }
    const TZorXMLTag* Root = Players->GetTag(0);
    if (Root->Name != "Root") {
        return true;
    }
    for (const std::unique_ptr<TZorXMLTag>& State : Root->Tags) {
        bool HasTotal = false, HasShow = false, HasCaps = false, HasId = false, HasSubmit = false;
        const std::string Total = ChildText(*State, "TotalCoins", HasTotal);
        const std::string Show = ChildText(*State, "ShowInHighScores", HasShow);
        const std::string Caps = ChildText(*State, "Caps", HasCaps);
        const std::string Id = ChildText(*State, "Player_id", HasId);
        const std::string Submit = ChildText(*State, "Submit", HasSubmit);
        // A profile needs a TotalCoins that is not "0"; without a ShowInHighScores tag it is
        // shown, and with one only "1" shows it.
        if (!HasTotal || Total == "0" || (HasShow && Show != "1")) {
            continue;
        }
        const TZorParserAttribute* Name = State->FindAttribute("Name");
        const int32_t Index =
            AddHighScore(Utf8ToCodePage(Name ? Name->Value : std::string()), "", ValInt(Total), 0,
                         HasCaps ? ProfileCaps(Caps) : THighScoreCaps{}, HasId ? ValInt(Id) : -1, Table, -1);
        // The reference is used up before the next insertion, which could move the entries.
        THighScore& Entry = Table[static_cast<size_t>(Index)];
        Entry.Derived = true;
        if (HasSubmit) {
            Entry.Submit = ValInt(Submit) == 1;
        }
    }
    return true;
}

// Takes all profiles out of the high scores, both in the players' file and in the loaded states.
// The reload first clears the table, so entries that came from profiles are gone from it. The file
// is saved before the loaded states are touched, so a failure there leaves those states unchanged.
bool ChangeHighScoreState(const std::string& SaveFolder, const std::string& Key, THighScores& Table,
                          TZorPropertyHolder& Players) {
    LoadHighScore(SaveFolder + "HighScores.dat", Table);
    std::unique_ptr<TZorParser> Document;
    try {
        Document = ReadPlayersDocument(SaveFolder + "Players.dat", Key);
        if (!Document) {
            LogError("TZorGameEngine.ChangeHighScoreState");
            return false;
        }
        TZorXMLTag* Root = Document->GetTag(0);
        if (Root->Name == "Root") {
            for (const std::unique_ptr<TZorXMLTag>& State : Root->Tags) {
                // Removed and added anew, so the flag ends up as "0" whether or not the profile
                // had one.
                State->DeleteTagByName("ShowInHighScores");
                State->AddTag("ShowInHighScores", "0");
            }
        }
        Document->SaveToFile(SaveFolder + "Players.dat");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ChangeHighScoreState");
        return false;
    }
    // The loop has to select each state in order to write to it, so the current one is remembered
    // and selected again; a negative value means that there is nothing to go back to.
    const int32_t Current = Players.CurrentState;
    for (int32_t I = 0; I < Players.StatesCount; ++I) {
        Players.SelectStateByIndex(I);
        Players.SetInteger("ShowInHighScores", 0, -1);
    }
    if (Current >= 0) {
        Players.SelectStateByIndex(Current);
    }
    return true;
}

bool EntryGoesWithRequest(const THighScore& Entry, int32_t Mode, int32_t PlayerId) {
    return !Entry.Submit && Entry.Mode == Mode && Entry.Id == PlayerId;
}

// Marks the player's unsent entries of the given modes as sent; a repeated call finds none of them
// and returns false. The comment is stored only in entries of the shown mode that bear the
// submitted name. The result tells whether a Derived entry was among them, whose mark
// SaveHighScore does not store.
bool MarkSubmitted(THighScores& Table, const TIntegers& Modes, int32_t PlayerId, int32_t ShownMode,
                   const std::string& SubmitName, const std::string& SubmitComment) {
    bool ProfileSent = false;
    for (THighScore& Entry : Table) {
        const bool Sent = std::any_of(Modes.begin(), Modes.end(),
                                      [&](int32_t M) { return EntryGoesWithRequest(Entry, M, PlayerId); });
        if (!Sent) {
            continue;
        }
        if (Entry.Mode == ShownMode && Entry.Name == SubmitName) {
            Entry.Message = SubmitComment;
        }
        ProfileSent = ProfileSent || Entry.Derived;
        Entry.Submit = true;
    }
    return ProfileSent;
}

THighScoresGrid BuildHighScoresGrid(const THighScores& Table, int32_t Mode, int32_t Place, bool LocalShown,
                                    const TWrapText& Wrap) {
    THighScoresGrid Grid;
    bool Picture = true;
    int32_t J = 1;
    for (const THighScore& Entry : Table) {
        if (Entry.Mode != Mode) {
            continue;
        }
        Grid.AnyEntry = true;
        // A place beyond 500 replaces the running number from the 501st entry on: with Place 1234
        // the first 500 rows count 1 to 500 and the next one shows 1234.
        const int32_t Shown = Place > 500 && J > 500 ? Place : J;
        // Only the first match counts, since every entry past the 500th may show the same place.
        // PlayerRow is a grid row, so comment rows above it are counted too.
        if (Shown == Place && Grid.PlayerRow < 0) {
            Grid.PlayerRow = Grid.Rows;
        }
        // An entry and its comment rows share one prefix, so the background alternates by entry
        // and not by row.
        const std::string Prefix = Picture ? kRowPicture : std::string();
        std::string Name = Entry.Name;
        std::string Comment = LocalShown ? Entry.Message : std::string();
        // A name may carry its comment: "Ann<small>hi</small>" gives the name "Ann" and the
        // comment "hi", the 7 being the length of "<small>". Without a closing tag the name is
        // still cut there, but the comment stays as it was.
        const size_t Open = Entry.Name.find("<small>");
        if (Open != std::string::npos) {
            Name = Entry.Name.substr(0, Open);
            const size_t Close = Entry.Name.find("</small>", Open + 7);
            if (Close != std::string::npos) {
                Comment = Entry.Name.substr(Open + 7, Close - Open - 7);
            }
        }
        // A name or comment from a reply is cut as one from the file is.
        Name = CutText(std::move(Name), kHighScoreNameChars);
        Comment = CutText(std::move(Comment), kHighScoreCommentChars);
        Grid.Cells += Prefix + Cell(std::to_string(Shown)) +
                      Cell(" " + CodePageToUtf8(EncodeXMLEntities(Name))) + Cell(std::to_string(Entry.Score));
        ++Grid.Rows;
        if (!Comment.empty()) {
            for (const std::string& Line : SplitLines(Wrap(EncodeXMLEntities(Comment)))) {
                Grid.Cells +=
                    Prefix + Cell("") + "Color=\"8421504\" " + Cell(" " + CodePageToUtf8(Line)) + Cell("");
                ++Grid.Rows;
            }
        }
        Picture = !Picture;
        ++J;
    }
    // Fills the grid to 13 rows with numbered blanks: three entries with two comment rows make 5
    // rows, so 8 blanks numbered 4 to 11 follow.
    while (J <= 13 && Grid.Rows < 13) {
        Grid.Cells += (Picture ? kRowPicture : std::string()) + Cell(std::to_string(J)) +
                      Cell("----------------------") + Cell("---------");
        Picture = !Picture;
        ++Grid.Rows;
        ++J;
    }
    return Grid;
}

// Adds to the table without clearing it first. A number that does not parse, or a player without a
// score, throws, and the entries added before that stay, so the caller has to handle a partly
// filled table.
void ReadScoreReply(const TZorXMLTag& Element, THighScores& Table, int32_t& Place, std::string& OnlineName) {
    for (const std::unique_ptr<TZorXMLTag>& ModeTag : Element.Tags) {
        if (ModeTag->Name != "Mode") {
            continue;
        }
        const TZorParserAttribute* ModeName = ModeTag->FindAttribute("name");
        const int32_t Mode = ModeName ? IntOrThrow(ModeName->Value) : 0;
        for (const std::unique_ptr<TZorXMLTag>& Child : ModeTag->Tags) {
            const TZorParserAttribute* Name = Child->FindAttribute("name");
            const std::u16string WideName = Name ? EntitiesToWide(Name->Value) : std::u16string();
            if (Child->Name == "CurrentPlayer") {
                if (const TZorParserAttribute* Score = Child->FindAttribute("score")) {
                    // For the current player the "score" attribute holds the place, not the
                    // points.
                    Place = IntOrThrow(Score->Value);
                }
                OnlineName = WideToUtf8(WideName);
            } else if (Child->Name == "Player") {
                const TZorParserAttribute* Score = Child->FindAttribute("score");
                if (!Score) {
                    throw std::runtime_error("a player without a score");
                }
                const TZorParserAttribute* Id = Child->FindAttribute("id");
                const int32_t Index =
                    AddHighScore(WideToCodePage(WideName), "", IntOrThrow(Score->Value), Mode,
                                 THighScoreCaps{}, Id ? IntOrThrow(Id->Value) : -1, Table, 1);
                // Marked Derived so that SaveHighScore leaves it out; the Submit of 1 above keeps
                // EntryGoesWithRequest from choosing it for sending.
                Table[static_cast<size_t>(Index)].Derived = true;
            }
        }
    }
}

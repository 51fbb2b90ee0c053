/*
 * Turns timed input events into lines of text and back, for single lines, whole scripts and files.
 * Formatting and parsing share the tables of names and letters below, and both lay out the fields
 * by the kind of event, so a new kind needs a table entry, a field count and a matching case on
 * each side. Loading passes the file's text to the script parser, which hands each line that is
 * neither blank nor a comment to the line parser and gives up the whole list at the first bad one.
 * The writer goes the other way, one formatted line per event.
 */
#include "InputScript.h"

#include "platform/os/Files.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>

namespace {

struct TKindName {
    TInputKind Kind;
    const char* Name;
};
constexpr TKindName kKindNames[] = {
    {TInputKind::MouseMove, "MouseMove"}, {TInputKind::MouseDown, "MouseDown"},
    {TInputKind::MouseUp, "MouseUp"},     {TInputKind::MouseWheel, "MouseWheel"},
    {TInputKind::DblClick, "DblClick"},   {TInputKind::KeyDown, "KeyDown"},
    {TInputKind::KeyUp, "KeyUp"},         {TInputKind::KeyPress, "KeyPress"},
};

// The index is cast to and from TMouseButton, so the order must follow that enum's values.
const char* kButtonNames[] = {"Left", "Right", "Middle"};

// The shift-state letters in the order of TShiftFlag.
constexpr char kShiftLetters[] = "SACLRMD";
// Counts the letters without the string's closing null.
constexpr int kShiftFlags = 7;

// Letters come out in flag order, so flags 0 and 2 give "SC". An empty state becomes "-" because
// the parser splits at white space and would otherwise find a field missing.
std::string ShiftText(TShiftState Shift) {
    std::string Text;
    for (int I = 0; I < kShiftFlags; ++I) {
        if (Shift.Has(static_cast<TShiftFlag>(I))) {
            Text += kShiftLetters[I];
        }
    }
    return Text.empty() ? "-" : Text;
}

// Letters may come in any order but not twice: "CS" equals "SC", while "SS" fails. Shift is
// cleared first and may hold the letters before the bad one on failure.
bool ParseShift(const std::string& Text, TShiftState& Shift) {
    Shift = {};
    if (Text == "-") {
        return true;
    }
    if (Text.empty()) {
        return false;
    }
    for (char Ch : Text) {
        // The explicit length keeps the closing null out of the search.
        const std::string_view Letters(kShiftLetters, kShiftFlags);
        const size_t At = Letters.find(Ch);
        if (At == std::string_view::npos || Shift.Has(static_cast<TShiftFlag>(At))) {
            return false;
        }
        Shift.Include(static_cast<TShiftFlag>(At));
    }
    return true;
}

// A whole token as a decimal number within [Low, High]; a leading "+" is allowed.
bool ParseNumber(const std::string& Text, int64_t Low, int64_t High, int64_t& Value) {
    const char* First = Text.data();
    const char* Last = Text.data() + Text.size();
    // std::from_chars takes a minus sign but no plus, so the plus of "+120" is stepped over here.
    if (First != Last && *First == '+') {
        ++First;
    }
    const auto [End, Fault] = std::from_chars(First, Last, Value);
    // End must reach Last, or "12x" would pass as 12. An empty text and a lone "+" fail on First.
    // Value may already hold the number when only the range test fails.
    return First != Last && Fault == std::errc() && End == Last && Value >= Low && Value <= High;
}

// How many fields follow the kind's name.
size_t FieldCount(TInputKind Kind) {
    // These counts must match what ParseInputLine reads for each kind, since it indexes the fields
    // without further checks. Four stands for a button or delta, x, y and the shift state.
    switch (Kind) {
    case TInputKind::MouseDown:
    case TInputKind::MouseUp:
    case TInputKind::MouseWheel:
        return 4;
    case TInputKind::MouseMove:
    case TInputKind::DblClick:
        return 3;
    case TInputKind::KeyDown:
    case TInputKind::KeyUp:
        return 2;
    default:
        return 1;
    }
}

} // namespace

bool IsPlayerInput(TInputKind Kind) {
    for (const TKindName& Known : kKindNames) {
        if (Known.Kind == Kind) {
            return true;
        }
    }
    return false;
}

std::string FormatInputLine(const TTimedInput& Input) {
    const TInputEvent& E = Input.Event;
    const char* Name = nullptr;
    for (const TKindName& Known : kKindNames) {
        if (Known.Kind == E.Kind) {
            Name = Known.Name;
        }
    }
    // A kind outside the table gives an empty line, which the writer takes as a refusal.
    if (!Name) {
        return {};
    }
    std::string Line = std::to_string(Input.Ms) + " " + Name;
    auto Add = [&Line](const std::string& Field) { Line += " " + Field; };
    const std::string Place = std::to_string(E.X) + " " + std::to_string(E.Y);
    switch (E.Kind) {
    case TInputKind::MouseDown:
    case TInputKind::MouseUp:
        Add(kButtonNames[static_cast<int>(E.Button) % 3]);
        Add(Place);
        Add(ShiftText(E.Shift));
        break;
    case TInputKind::MouseWheel:
        Add(std::to_string(E.WheelDelta));
        Add(Place);
        Add(ShiftText(E.Shift));
        break;
    case TInputKind::MouseMove:
    case TInputKind::DblClick:
        Add(Place);
        Add(ShiftText(E.Shift));
        break;
    case TInputKind::KeyDown:
    case TInputKind::KeyUp:
        Add(std::to_string(E.Key));
        Add(ShiftText(E.Shift));
        break;
    default: // KeyPress
        // Where char is signed, a code above 127 is negative; the cast writes -28 as 228, within
        // the 0 to 255 the parser accepts.
        Add(std::to_string(static_cast<unsigned char>(E.Char)));
        break;
    }
    return Line;
}

bool ParseInputLine(const std::string& Line, TTimedInput& Input, std::string& Error) {
    std::istringstream Words(Line);
    std::vector<std::string> Fields;
    for (std::string Word; Words >> Word;) {
        Fields.push_back(Word);
    }
    if (Fields.size() < 2) {
        Error = "a time and a kind of event are needed";
        return false;
    }
    // Clears values left from an earlier line, so fields this kind does not carry keep their
    // defaults. A failure after this point leaves Input partly filled.
    Input = {};
    // With this upper bound the sum of two times still fits in int64_t.
    if (!ParseNumber(Fields[0], 0, INT64_MAX / 2, Input.Ms)) {
        Error = "bad time \"" + Fields[0] + "\"";
        return false;
    }
    TInputEvent& E = Input.Event;
    bool Known = false;
    for (const TKindName& Kind : kKindNames) {
        if (Fields[1] == Kind.Name) {
            E.Kind = Kind.Kind;
            Known = true;
        }
    }
    if (!Known) {
        Error = "unknown event \"" + Fields[1] + "\"";
        return false;
    }
    // An exact match keeps every later Fields[Next] in range: a MouseMove line must have 2 + 3 = 5
    // words.
    if (Fields.size() != 2 + FieldCount(E.Kind)) {
        Error = Fields[1] + " takes " + std::to_string(FieldCount(E.Kind)) + " fields";
        return false;
    }
    // The fields after the kind, read in turn.
    size_t Next = 2;
    bool Good = true;
    // After the first fault the later reads only step on, so Error keeps the first reason and the
    // caller needs one test of Good at the end.
    auto Number = [&](int64_t Low, int64_t High) -> int64_t {
        int64_t Value = 0;
        if (Good && !ParseNumber(Fields[Next], Low, High, Value)) {
            Error = "bad number \"" + Fields[Next] + "\"";
            Good = false;
        }
        ++Next;
        return Value;
    };
    auto Place = [&] {
        // Two separate statements, because each call moves Next on and x must be read before y.
        E.X = static_cast<int32_t>(Number(INT32_MIN, INT32_MAX));
        E.Y = static_cast<int32_t>(Number(INT32_MIN, INT32_MAX));
    };
    auto Shift = [&] {
        if (Good && !ParseShift(Fields[Next], E.Shift)) {
            Error = "bad shift state \"" + Fields[Next] + "\"";
            Good = false;
        }
        ++Next;
    };
    switch (E.Kind) {
    case TInputKind::MouseDown:
    case TInputKind::MouseUp: {
        bool Found = false;
        for (int I = 0; I < 3; ++I) {
            if (Fields[Next] == kButtonNames[I]) {
                E.Button = static_cast<TMouseButton>(I);
                Found = true;
            }
        }
        if (!Found) {
            Error = "bad button \"" + Fields[Next] + "\"";
            return false;
        }
        ++Next;
        Place();
        Shift();
        break;
    }
    case TInputKind::MouseWheel:
        E.WheelDelta = static_cast<int32_t>(Number(INT32_MIN, INT32_MAX));
        Place();
        Shift();
        break;
    case TInputKind::MouseMove:
    case TInputKind::DblClick:
        Place();
        Shift();
        break;
    case TInputKind::KeyDown:
    case TInputKind::KeyUp:
        E.Key = static_cast<uint16_t>(Number(0, UINT16_MAX));
        Shift();
        break;
    default: // KeyPress
        E.Char = static_cast<char>(static_cast<unsigned char>(Number(0, 255)));
        break;
    }
    return Good;
}

bool ParseInputScript(const std::string& Text, std::vector<TTimedInput>& Inputs, std::string& Error) {
    Inputs.clear();
    std::istringstream Lines(Text);
    int32_t Number = 0;
    for (std::string Line; std::getline(Lines, Line);) {
        // Skipped lines count too, so the number in an error is the line's place in the file.
        ++Number;
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        const size_t First = Line.find_first_not_of(" \t");
        if (First == std::string::npos || Line[First] == '#') {
            continue;
        }
        TTimedInput Input;
        std::string Reason;
        if (!ParseInputLine(Line, Input, Reason)) {
            Error = "line " + std::to_string(Number) + ": " + Reason;
            // Drops the events read so far, so a failed parse never leaves a partial list to
            // replay.
            Inputs.clear();
            return false;
        }
        Inputs.push_back(Input);
    }
    return true;
}

bool LoadInputScript(const std::string& Path, std::vector<TTimedInput>& Inputs, std::string& Error) {
    const std::optional<std::string> Text = ReadWholeFile(Path);
    if (!Text) {
        Error = "cannot read " + Path;
        Inputs.clear();
        return false;
    }
    if (!ParseInputScript(*Text, Inputs, Error)) {
        Error = Path + ", " + Error;
        return false;
    }
    return true;
}

bool TInputScriptWriter::Open(const std::string& Path, std::string& Error) {
    // Opening a stream that is already open fails, so an earlier file is closed first.
    Close();
    File.open(Path, std::ios::binary | std::ios::trunc);
    if (!File.is_open()) {
        Error = "cannot write " + Path;
        return false;
    }
    // The leading "#" makes the parser skip this heading on replay.
    File << "# Zelmora input: <ms> <event> <fields>, one event a line\n" << std::flush;
    return true;
}

bool TInputScriptWriter::Write(const TTimedInput& Input) {
    const std::string Line = FormatInputLine(Input);
    if (!File.is_open() || Line.empty()) {
        return false;
    }
    File << Line << '\n' << std::flush;
    ++Written;
    return true;
}

void TInputScriptWriter::Close() {
    // Closing a stream with no open file would set its fail bit, so a repeated Close does nothing.
    if (File.is_open()) {
        File.close();
    }
}

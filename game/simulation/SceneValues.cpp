/*
 * Turns attribute text into typed values, with the simple readers nested in the larger ones: a
 * point list reads points, and a point reads integers. Every number thus passes through
 * ReadInteger, and text that does not parse ends in Fail, which throws. The ReadAttribute
 * overloads share ReadWith, which finds the attribute and hands its text to the reader for the
 * type. File names are treated differently: a bad one is logged and emptied, and reading goes on.
 */
#include "game/simulation/SceneValues.h"

#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "platform/os/Paths.h"

#include <cctype>
#include <limits>

namespace {

// Only these four characters count as blank, whatever the locale.
bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::string_view Trimmed(std::string_view Text) {
    while (!Text.empty() && IsBlank(Text.front())) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlank(Text.back())) {
        Text.remove_suffix(1);
    }
    return Text;
}

// Quotes at most the first 64 characters, so a long value does not flood the message. It never
// returns, so callers need no return after it.
[[noreturn]] void Fail(const char* Kind, std::string_view Text) {
    throw ESceneValueError(std::string("not ") + Kind + ": \"" + std::string(Text.substr(0, 64)) + "\"");
}

// Splits at every Separator; the parts are not trimmed.
std::vector<std::string_view> Split(std::string_view Text, char Separator) {
    // There is one part more than there are separators: "1,,2" gives three with an empty middle,
    // and an empty text gives one empty part.
    std::vector<std::string_view> Parts;
    size_t Start = 0;
    for (;;) {
        const size_t End = Text.find(Separator, Start);
        if (End == std::string_view::npos) {
            Parts.push_back(Text.substr(Start));
            return Parts;
        }
        Parts.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
}

} // namespace

// Takes blanks around the number and one sign before it: " -12 " reads as -12, but "- 12" and "1
// 2" fail.
int32_t ReadInteger(std::string_view Text) {
    const std::string_view S = Trimmed(Text);
    size_t I = 0;
    bool Negative = false;
    if (I < S.size() && (S[I] == '-' || S[I] == '+')) {
        Negative = S[I] == '-';
        ++I;
    }
    // Catches an empty or blank text and a sign with no digits.
    if (I == S.size()) {
        Fail("an integer", Text);
    }
    int64_t Value = 0;
    for (; I < S.size(); ++I) {
        if (S[I] < '0' || S[I] > '9') {
            Fail("an integer", Text);
        }
        Value = Value * 10 + (S[I] - '0');
        // Checked after each digit, so Value stays far below the int64_t limit however long the
        // text is. The extra 1 lets 2147483648 through for the negative case.
        if (Value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            Fail("an integer", Text);
        }
    }
    Value = Negative ? -Value : Value;
    // "-2147483648" passes here, while "2147483648" without the minus is refused.
    if (Value > std::numeric_limits<int32_t>::max()) {
        Fail("an integer", Text);
    }
    return static_cast<int32_t>(Value);
}

bool ReadBoolean(std::string_view Text) {
    const std::string_view S = Trimmed(Text);
    std::string Lower;
    for (char C : S) {
        // The cast is needed because tolower is undefined for negative char values.
        Lower += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
    if (Lower == "true") {
        return true;
    }
    if (Lower == "false") {
        return false;
    }
    // Any other text must be an integer: "2" is true, and "yes" throws.
    return ReadInteger(S) != 0;
}

TPoint ReadPoint(std::string_view Text) {
    const std::vector<std::string_view> Parts = Split(Text, ',');
    // "3, 4" reads as a point because ReadInteger trims each part; "3" and "3,4,5" fail.
    if (Parts.size() != 2) {
        Fail("a point", Text);
    }
    return TPoint{ReadInteger(Parts[0]), ReadInteger(Parts[1])};
}

TPoints ReadPointList(std::string_view Text) {
    TPoints Points;
    // A text with no opening bracket gives an empty list, not an error.
    size_t Start = Text.find('(');
    while (Start != std::string_view::npos) {
        const size_t End = Text.find(')', Start + 1);
        // An opened bracket must be closed: "(1,2) (3,4" fails as a whole.
        if (End == std::string_view::npos) {
            Fail("a point list", Text);
        }
        Points.push_back(ReadPoint(Text.substr(Start + 1, End - Start - 1)));
        Start = Text.find('(', End + 1);
    }
    return Points;
}

TIntegers ReadIntegerList(std::string_view Text) {
    TIntegers Values;
    size_t I = 0;
    while (I < Text.size()) {
        if (IsBlank(Text[I])) {
            ++I;
            continue;
        }
        // Takes the run up to the next blank, so "1 2" gives two values while "1,2" is one run and
        // fails. A blank text gives an empty list.
        size_t End = I;
        while (End < Text.size() && !IsBlank(Text[End])) {
            ++End;
        }
        Values.push_back(ReadInteger(Text.substr(I, End - I)));
        I = End;
    }
    return Values;
}

TRect ReadRect(std::string_view Text) {
    const std::vector<std::string_view> Parts = Split(Text, ',');
    if (Parts.size() != 4) {
        Fail("a rectangle", Text);
    }
    // The braces fix the order of reading from left to right. The edges are not compared with one
    // another.
    return TRect{ReadInteger(Parts[0]), ReadInteger(Parts[1]), ReadInteger(Parts[2]), ReadInteger(Parts[3])};
}

std::vector<std::string> ReadNameList(std::string_view Text) {
    std::vector<std::string> Names;
    // Must come before back(), which is undefined on an empty string.
    if (Text.empty()) {
        return Names;
    }
    std::string S(Text);
    if (S.back() != ';') {
        S += ';';
    }
    size_t Start = 0;
    // "a;b" becomes "a;b;" and gives a and b. Names are not trimmed, and "a;;b" gives an empty
    // name in the middle.
    for (size_t End = S.find(';'); End != std::string::npos; End = S.find(';', Start)) {
        Names.push_back(S.substr(Start, End - Start));
        Start = End + 1;
    }
    return Names;
}

// The pointer leads into the tag's own attribute, so it must not be kept beyond the tag.
const std::string* AttributeText(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* Attribute = Tag.FindAttribute(Name);
    return Attribute ? &Attribute->Value : nullptr;
}

namespace {

template <class T, class TReader>
bool ReadWith(const TZorXMLTag& Tag, const std::string& Name, T& Value, TReader Reader) {
    const std::string* Text = AttributeText(Tag, Name);
    if (!Text) {
        return false;
    }
    // The reader finishes before the assignment, so when it throws, Value keeps what it had.
    Value = Reader(*Text);
    return true;
}

} // namespace

bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, int32_t& Value) {
    return ReadWith(Tag, Name, Value, ReadInteger);
}
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, bool& Value) {
    return ReadWith(Tag, Name, Value, ReadBoolean);
}
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TPoint& Value) {
    return ReadWith(Tag, Name, Value, ReadPoint);
}
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TPoints& Value) {
    return ReadWith(Tag, Name, Value, ReadPointList);
}
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TIntegers& Value) {
    return ReadWith(Tag, Name, Value, ReadIntegerList);
}
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TRect& Value) {
    return ReadWith(Tag, Name, Value, ReadRect);
}
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, std::string& Value) {
    // The text is taken exactly as it stands, blanks included.
    return ReadWith(Tag, Name, Value, [](const std::string& S) { return S; });
}

std::string CheckedFileName(const std::string& Name, const std::string& ErrorLine) {
    // An empty name passes without a log line, since it counts as no file.
    if (Name.empty() || IsBareFileName(Name)) {
        return Name;
    }
    LogError(ErrorLine);
    return std::string();
}

bool ReadFileNameAttribute(const TZorXMLTag& Tag, const std::string& Name, std::string& Value,
                           const std::string& ErrorLine) {
    const std::string* Text = AttributeText(Tag, Name);
    if (!Text) {
        return false;
    }
    // A refused name still returns true with Value empty, so the caller cannot tell it from an
    // empty attribute.
    Value = CheckedFileName(*Text, ErrorLine);
    return true;
}

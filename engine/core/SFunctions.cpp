/*
 * Small helpers for integer and point arrays, rectangles, weighted draws and text parsing. The
 * text functions build on each other: ForEachWord splits at blanks, ValInt reads a number from the
 * start of a text and gives 0 where there is none, and the point, rectangle and list parsers cut
 * their input into pieces for it. These parsers accept malformed text without throwing, while the
 * array functions throw on bad indexes or sizes. WideToEntities and EntitiesToWide convert between
 * UTF-16 and text with numeric entities. No state is kept here between calls.
 */
#include "engine/core/SFunctions.h"

#include "platform/os/CodePage.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Does two jobs: GetWord returns it when there are too few words, and ForEachWord takes it as the
// end of the list.
constexpr std::string_view kNoWord = "%&";

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

int HexDigit(char C) {
    if (IsDigit(C)) {
        return C - '0';
    }
    if (C >= 'a' && C <= 'f') {
        return C - 'a' + 10;
    }
    if (C >= 'A' && C <= 'F') {
        return C - 'A' + 10;
    }
    return -1;
}

// Calls Visit for each word of S in order until the text ends or a word is "%&".
template <typename TVisit> void ForEachWord(std::string_view S, TVisit&& Visit) {
    size_t P = 0;
    while (true) {
        while (P < S.size() && IsBlank(S[P])) {
            ++P;
        }
        if (P == S.size()) {
            return;
        }
        const size_t Start = P;
        while (P < S.size() && !IsBlank(S[P])) {
            ++P;
        }
        const std::string_view Word = S.substr(Start, P - Start);
        // The marker is tested before Visit is called, so a visitor never sees it; a visitor can
        // also stop the walk by returning false.
        if (Word == kNoWord || !Visit(Word)) {
            return;
        }
    }
}

// Decimal digits at the start of S, at most MaxDigits of them.
size_t CountDigits(std::string_view S, size_t MaxDigits) {
    size_t N = 0;
    while (N < S.size() && N < MaxDigits && IsDigit(S[N])) {
        ++N;
    }
    return N;
}

// Does not check its input: the callers pass only digits, and at most seven of them, so the value
// stays below 10000000 and cannot overflow.
uint32_t DigitsValue(std::string_view Digits) {
    uint32_t Value = 0;
    for (const char C : Digits) {
        Value = Value * 10 + static_cast<uint32_t>(C - '0');
    }
    return Value;
}

// Appends the character of an entity's code. Code 0 stands for nothing: a NUL character
// would cut the text wherever it is later used as a C string or a name.
void AppendCode(std::u16string& Out, uint32_t Code) {
    if (Code == 0) {
        return;
    }
    if (Code < 0x10000) {
        Out += static_cast<char16_t>(Code);
        return;
    }
    // Codes above 0xFFFF need a surrogate pair. For 0x1F600 the rest is 0xF600; its upper ten bits
    // 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    Code -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (Code >> 10));
    Out += static_cast<char16_t>(0xDC00 + (Code & 0x3FF));
}

} // namespace

void SortIntegers(TIntegers& Values, bool Ascending, TIntegers& Companion, bool MoveCompanion) {
    if (MoveCompanion && Companion.size() < Values.size()) {
        throw std::invalid_argument("Sorting integers with a short companion array!");
    }
    for (size_t I = 0; I + 1 < Values.size(); ++I) {
        for (size_t J = I + 1; J < Values.size(); ++J) {
            const bool Exchange = Ascending ? Values[J] < Values[I] : Values[I] < Values[J];
            if (!Exchange) {
                continue;
            }
            std::swap(Values[I], Values[J]);
            if (MoveCompanion) {
                std::swap(Companion[I], Companion[J]);
            }
        }
    }
}

bool PointInRect(const TRect& Rect, const TPoint& Point) {
    // All four edges belong to the rectangle, so (10, 10) lies in one that runs from 0 to 10.
    return Rect.Left <= Point.X && Point.X <= Rect.Right && Rect.Top <= Point.Y && Point.Y <= Rect.Bottom;
}

namespace {

bool CornerIn(const TRect& Corners, const TRect& Area) {
    return PointInRect(Area, {Corners.Left, Corners.Top}) ||
           PointInRect(Area, {Corners.Right, Corners.Top}) ||
           PointInRect(Area, {Corners.Left, Corners.Bottom}) ||
           PointInRect(Area, {Corners.Right, Corners.Bottom});
}

} // namespace

bool RectsIntersect(const TRect& R1, const TRect& R2) {
    // Both directions are needed: when R1 encloses R2, no corner of R1 lies in R2, but those of R2
    // lie in R1. As edges count as inside, rectangles that share only a corner point also
    // intersect.
    return CornerIn(R1, R2) || CornerIn(R2, R1);
}

int32_t PointsDistance(const TPoint& A, const TPoint& B) {
    // Converted to double before subtracting, since the difference of two 32-bit coordinates can
    // exceed 32 bits.
    const double Dx = static_cast<double>(A.X) - B.X;
    const double Dy = static_cast<double>(A.Y) - B.Y;
    const double Distance = std::nearbyint(std::sqrt(Dx * Dx + Dy * Dy));
    // Capped before the cast, because converting a double beyond the int32_t range is undefined.
    // Shorter distances are rounded, not cut: from (0, 0) to (2, 2) is 2.83 and gives 3.
    if (Distance >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(Distance);
}

void AddPoint(TPoints& Points, const TPoint& Point) {
    Points.push_back(Point);
}

void DeletePoint(TPoints& Points, int32_t Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= Points.size()) {
        throw std::out_of_range("Deleting point out of range!");
    }
    Points.erase(Points.begin() + Index);
}

void AddInteger(TIntegers& Values, int32_t Value) {
    Values.push_back(Value);
}

void DeleteInteger(int32_t Index, TIntegers& Values) {
    // An empty array is left alone whatever the index, whereas DeletePoint throws in that case.
    if (Values.empty()) {
        return;
    }
    if (Index < 0 || static_cast<size_t>(Index) >= Values.size()) {
        throw std::out_of_range("Deleting integer out of range!");
    }
    Values.erase(Values.begin() + Index);
}

int32_t IndexOfInteger(const TIntegers& Values, int32_t Value) {
    for (size_t I = 0; I < Values.size(); ++I) {
        if (Values[I] == Value) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

bool IntegerInArray(int32_t Value, const TIntegers& Values) {
    return IndexOfInteger(Values, Value) >= 0;
}

int32_t RandomWeightedIndex(const TIntegers& Weights) {
    if (Weights.empty()) {
        throw std::invalid_argument("Generating integer from nul array!");
    }
    // Summed in 64 bits, so that large weights reach the range check below instead of overflowing.
    int64_t Sum = 0;
    for (const int32_t Weight : Weights) {
        Sum += Weight;
    }
    // Below 1 no draw could be reached; above the 32-bit range no draw could be made.
    if (Sum < 1 || Sum > std::numeric_limits<int32_t>::max()) {
        throw std::invalid_argument("Generating integer from weights out of range!");
    }
    // Shifted to start at 1, so that an entry of weight 0 is passed over. With weights {2, 0, 3}
    // the running sums are 2, 2 and 5: draws 0 and 1 give index 0, draws 2 to 4 give index 2.
    const int64_t R = static_cast<int64_t>(RandomInt(static_cast<int32_t>(Sum))) + 1;
    int64_t Running = 0;
    for (size_t I = 0; I < Weights.size(); ++I) {
        Running += Weights[I];
        if (Running >= R) {
            return static_cast<int32_t>(I);
        }
    }
    // The running sum ends at Sum >= R, so the loop has returned.
    return static_cast<int32_t>(Weights.size()) - 1;
}

// Words count from 1: in "a b", 2 gives "b", 3 gives "%&" and 0 gives an empty text. Unlike
// ForEachWord it does not stop at a "%&" in the text but counts it as a word.
std::string GetWord(std::string_view S, int32_t N) {
    if (N <= 0) {
        return {};
    }
    size_t P = 0;
    std::string_view Word;
    for (int32_t Count = 0; Count < N; ++Count) {
        while (P < S.size() && IsBlank(S[P])) {
            ++P;
        }
        if (P == S.size()) {
            return std::string(kNoWord);
        }
        const size_t Start = P;
        while (P < S.size() && !IsBlank(S[P])) {
            ++P;
        }
        Word = S.substr(Start, P - Start);
    }
    return std::string(Word);
}

int32_t GetWordCount(std::string_view S) {
    int32_t Count = 0;
    // Words behind a "%&" are not counted: "a b %& c" gives 2.
    ForEachWord(S, [&Count](std::string_view) {
        ++Count;
        return true;
    });
    return Count;
}

std::string GetAttributeValue(std::string_view S, std::string_view Name) {
    // The equals sign and the opening quote are part of the search, so blanks around "=" prevent a
    // match. A missing attribute, an unclosed value and an empty value all give an empty text.
    std::string Needle(Name);
    Needle += "=\"";
    const size_t At = S.find(Needle);
    if (At == std::string_view::npos) {
        return {};
    }
    const size_t Start = At + Needle.size();
    const size_t End = S.find('"', Start);
    if (End == std::string_view::npos) {
        return {};
    }
    return std::string(S.substr(Start, End - Start));
}

// Reads the longest number at the start and ignores what follows: "12abc" gives 12, "$FF" gives
// 255, "-0x10" gives -16 and "abc" gives 0. Only spaces are skipped in front, not tabs.
int32_t ValInt(std::string_view S) {
    size_t P = 0;
    while (P < S.size() && S[P] == ' ') {
        ++P;
    }
    bool Negative = false;
    if (P < S.size() && (S[P] == '+' || S[P] == '-')) {
        Negative = S[P] == '-';
        ++P;
    }
    bool Hex = false;
    if (P < S.size() && (S[P] == '$' || S[P] == 'x' || S[P] == 'X')) {
        Hex = true;
        ++P;
    } else if (P + 1 < S.size() && S[P] == '0' && (S[P + 1] == 'x' || S[P + 1] == 'X')) {
        Hex = true;
        P += 2;
    }
    if (Hex) {
        // A hexadecimal number is a bit pattern: its low 32 bits are kept.
        uint32_t Value = 0;
        for (; P < S.size() && HexDigit(S[P]) >= 0; ++P) {
            Value = (Value << 4) | static_cast<uint32_t>(HexDigit(S[P]));
        }
        // Negated as unsigned, where wrapping is defined. "$FFFFFFFF" gives -1.
        return static_cast<int32_t>(Negative ? 0u - Value : Value);
    }
    // The limit is one above the largest int32_t, so that -2147483648 can still be read; a
    // positive value is lowered by one at the end. Clamping at every digit keeps the 64-bit value
    // from overflowing however long the number is.
    constexpr int64_t Limit = int64_t{1} << 31;
    int64_t Value = 0;
    for (; P < S.size() && IsDigit(S[P]); ++P) {
        Value = std::min(Value * 10 + (S[P] - '0'), Limit);
    }
    if (Negative) {
        return static_cast<int32_t>(-Value);
    }
    return static_cast<int32_t>(std::min(Value, Limit - 1));
}

TPoint StrToPoint(std::string_view S) {
    const size_t Comma = S.find(',');
    if (Comma == std::string_view::npos) {
        // A lone number becomes Y, not X: "5" gives (0, 5).
        return {0, ValInt(S)};
    }
    return {ValInt(S.substr(0, Comma)), ValInt(S.substr(Comma + 1))};
}

TRect StrToRect(std::string_view S) {
    // Each field but the last takes the text before the next comma and drops it with
    // the comma; a missing comma gives 0 and leaves the text for the fields after it.
    auto Take = [&S]() {
        const size_t Comma = S.find(',');
        if (Comma == std::string_view::npos) {
            return 0;
        }
        const int32_t Value = ValInt(S.substr(0, Comma));
        S.remove_prefix(Comma + 1);
        return Value;
    };
    TRect Rect;
    // The order of these calls is the order of the fields, since each Take shortens S. "1,2,3,4"
    // fills all four; "1,2" gives Left 1, Top 0, Right 0 and Bottom 2.
    Rect.Left = Take();
    Rect.Top = Take();
    Rect.Right = Take();
    Rect.Bottom = ValInt(S);
    return Rect;
}

void StrToPoints(std::string_view S, TPoints& Points) {
    Points.clear();
    while (!S.empty()) {
        const size_t Close = S.find(')');
        if (Close == std::string_view::npos) {
            return;
        }
        // A group without its "(" is the text before the ")".
        const size_t Open = S.substr(0, Close).find('(');
        const size_t Start = Open == std::string_view::npos ? 0 : Open + 1;
        AddPoint(Points, StrToPoint(S.substr(Start, Close - Start)));
        // Dropping the text through the ")" shortens S on every round, so the loop ends. Text
        // after the last ")" adds no point.
        S.remove_prefix(Close + 1);
    }
}

void StrToIntegers(std::string_view S, TIntegers& Values) {
    Values.clear();
    ForEachWord(S, [&Values](std::string_view Word) {
        // A word that is no number still adds a 0, so the positions of the other values do not
        // shift.
        Values.push_back(ValInt(Word));
        return true;
    });
}

std::string BoolToText(bool Value) {
    return Value ? "true" : "false";
}

std::string WideToEntities(std::u16string_view Text, int32_t MaxLen) {
    std::string Result;
    const int64_t Limit = MaxLen;
    for (const char16_t C : Text) {
        if (C < 128) {
            if (static_cast<int64_t>(Result.size()) >= Limit) {
                break;
            }
            Result += static_cast<char>(C);
            continue;
        }
        // Each UTF-16 unit is written by itself, so a surrogate pair becomes two entities, which
        // EntitiesToWide joins again by appending both units.
        char Digits[8];
        const auto [End, Error] = std::to_chars(Digits, Digits + sizeof Digits, static_cast<uint32_t>(C));
        (void)Error; // five digits always fit
        const size_t EntityLength = 3 + static_cast<size_t>(End - Digits);
        // An entity is written whole or not at all: 1046 becomes "&#1046;" and needs 7 free
        // characters. Stopping here, rather than trying the next character, keeps the result an
        // unbroken beginning of the text.
        if (static_cast<int64_t>(Result.size() + EntityLength) > Limit) {
            break;
        }
        Result += "&#";
        Result.append(Digits, End);
        Result += ';';
    }
    return Result;
}

std::u16string EntitiesToWide(std::string_view Text) {
    std::u16string Result;
    std::string Plain; // bytes waiting to be read in the code page
    auto Flush = [&]() {
        // Waiting bytes must be converted before an entity's character is appended, or the text
        // would change its order. They are converted as one run, not byte by byte.
        Result += CodePageToWide(Plain);
        Plain.clear();
    };
    size_t P = 0;
    while (P < Text.size()) {
        if (Text.substr(P, 2) == "&#") {
            const std::string_view After = Text.substr(P + 2);
            // Counting up to 8 tells a run of seven digits from a longer one, which the first form
            // does not accept.
            const size_t Digits = CountDigits(After, 8);
            if (Digits >= 1 && Digits <= 7 && Digits < After.size() && After[Digits] == ';') {
                // "&#" + 1 to 7 digits + ";": a code beyond Unicode is copied as it stands.
                const uint32_t Code = DigitsValue(After.substr(0, Digits));
                if (Code <= 0x10FFFF) {
                    Flush();
                    AppendCode(Result, Code);
                    // Skips "&#", the digits and the ";": 7 characters for "&#1046;". A code that
                    // is too large does not get here; its "&" is copied below and the scan goes on
                    // behind it.
                    P += 3 + Digits;
                    continue;
                }
            } else if (Digits >= 4 && After.size() >= 5) {
                // "&#" + four digits + one more character, whatever it is.
                Flush();
                AppendCode(Result, DigitsValue(After.substr(0, 4)));
                // Two characters for "&#", four digits and the one after them, which is dropped.
                // "&#12345678" thus gives the character 1234, loses the 5 and goes on with "678".
                P += 7;
                continue;
            }
        }
        Plain += Text[P];
        ++P;
    }
    Flush();
    return Result;
}

std::string ReplaceAllText(std::string Text, std::string_view From, std::string_view To) {
    // An empty From would be found at every position, and the loop would not end.
    if (From.empty()) {
        return Text;
    }
    size_t At = 0;
    while ((At = Text.find(From, At)) != std::string::npos) {
        Text.replace(At, From.size(), To);
        // Continues behind the inserted text, so a To that contains From is not replaced again:
        // "a" to "aa" turns "aba" into "aabaa".
        At += To.size();
    }
    return Text;
}

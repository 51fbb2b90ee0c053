/*
 * Implements typed properties that hold a current value and a default, each settable from text: an
 * integer, a float, a string, or an array of one of these. Text goes through ScanInteger,
 * ScanFloat or SplitTextLines on the way in, and through IntText, FloatToFixed6 or JoinElements on
 * the way out. The base class answers calls meant for another type with a fixed value or with
 * nothing. Current value and default are set separately, and SetDefault copies the default over
 * the current value. Work that builds strings or arrays runs inside Guarded under a log name,
 * while plain number copies go without it.
 */
#include "engine/core/ZorProperties.h"

#include "engine/core/ZorGuarded.h"
#include "engine/core/ZorLogEngine.h"
#include "platform/vcl/TextConvert.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

namespace {

std::string IntText(int64_t Value) {
    return std::to_string(Value);
}

// Adapts Guarded, which wants a fallback and a result, to bodies that give back nothing. LogName
// is a callable, so building the name, which may hold a long argument text, is left to Guarded.
// Because of noexcept, an exception that got out of this function would end the program.
template <class TName, class TBody>
void GuardedVoid(TName LogName, TBody Body, bool AsWarning = false) noexcept {
    Guarded(
        0, LogName,
        [&Body] {
            Body();
            // A dummy result that matches the type of the fallback 0 handed to Guarded;
            // GuardedVoid drops it.
            return 0;
        },
        AsWarning);
}

// "Class.Operation (" + Arguments + ")": the log name of an operation with arguments.
std::string WithArgs(const char* ClassAndOperation, const std::string& Arguments) {
    return std::string(ClassAndOperation) + " (" + Arguments + ")";
}

// An Index equal to Size is already outside, so an empty array has no valid index at all.
bool ValidIndex(int32_t Index, size_t Size) {
    return Index >= 0 && static_cast<size_t>(Index) < Size;
}

// A text that holds thousands of bad items would otherwise write thousands of lines,
// each holding the whole text; the items past this count fail silently.
constexpr int kMaxItemErrorsLogged = 100;

// Splits the text at each blank and converts every item. Only the blank separates, so
// a leading blank or two blanks in a row make an empty item, which fails at position 1.
template <class T, class TScan>
void ParseNumberArray(const std::string& Text, std::vector<T>& Target, const char* EmptyWarning,
                      const char* ErrorPrefix, TScan Scan) {
    // Empty text is not read as an empty array: Target keeps its old elements and a warning is
    // logged. JoinElements gives empty text for an empty array, so that text does not bring the
    // empty state back.
    if (Text.empty()) {
        LogWarning(EmptyWarning);
        return;
    }
    // The old elements go before the first item is converted, so text in which every item fails
    // leaves Target empty.
    Target.clear();
    std::string_view Work = Text;
    int ErrorsLogged = 0;
    while (!Work.empty()) {
        const size_t Blank = Work.find(' ');
        // With no blank left, Blank is npos and substr takes the whole rest. Item is a view into
        // Text, so nothing is copied for each item.
        const std::string_view Item = Work.substr(0, Blank);
        T Value{};
        // Scan gives 0 for success, otherwise the 1-based position in Item where reading stopped.
        const int32_t Position = Scan(Item, Value);
        if (Position == 0) {
            // Failed items are left out, not stored as zero, so later elements move up: "1 x 3"
            // gives the two elements 1 and 3, and "1  2" with two blanks gives 1 and 2 plus one
            // logged error.
            Target.push_back(Value);
        } else if (ErrorsLogged < kMaxItemErrorsLogged) {
            ++ErrorsLogged;
            // The code counts from the start of the item, not of the text: for "10 2x" the second
            // item fails at its own position 2, so Code=2 is logged although the x is the fifth
            // character.
            LogError(std::string(ErrorPrefix) + " (" + Text + ") Code=" + IntText(Position));
        }
        // The last item needs no blank after it.
        Work = Blank == std::string_view::npos ? std::string_view() : Work.substr(Blank + 1);
    }
}

// Lines end at CR LF, at a lone CR or at a lone LF; a break at the very end adds no line.
TStrings SplitTextLines(const std::string& Text) {
    // Examples: "a\n\nb" gives "a", an empty line and "b"; "a\n" gives only "a"; "\n" gives one
    // empty line; empty text gives no lines.
    TStrings Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
        const size_t Break = Text.find_first_of("\r\n", Start);
        if (Break == std::string::npos) {
            Lines.push_back(Text.substr(Start));
            break;
        }
        Lines.push_back(Text.substr(Start, Break - Start));
        Start = Break + 1;
        // CR LF counts as one break. Without this step the LF would be found as a second break and
        // add an empty line. The pair is known only in this order, so LF CR makes two breaks.
        if (Text[Break] == '\r' && Start < Text.size() && Text[Start] == '\n') {
            ++Start;
        }
    }
    return Lines;
}

// After follows the last element too, so 1 and 2 joined with a blank give "1 2 ". Both splitters
// in this file accept that: ParseNumberArray stops once nothing follows the blank, and
// SplitTextLines adds no line for a break at the end.
template <class T, class TFormat>
std::string JoinElements(const std::vector<T>& Values, const char* After, TFormat Format) {
    std::string Result;
    for (const T& Value : Values) {
        Result += Format(Value);
        Result += After;
    }
    return Result;
}

std::string IntElement(int32_t Value) {
    return IntText(Value);
}

std::string FloatElement(double Value) {
    return FloatToFixed6(Value);
}

std::string StringElement(const std::string& Value) {
    return Value;
}

// Grows the array by one zero element; a valid Index is then doubled in place, so the
// element at Index also stands at Index + 1 and the caller overwrites the one at Index.
template <class T> void AddElement(std::vector<T>& Values, int32_t Index) {
    // With 5 and 7 in the array, Index 0 gives 5, 5, 7. Writing 3 at index 0 afterwards completes
    // an insertion before the old element: 3, 5, 7.
    if (ValidIndex(Index, Values.size())) {
        const T Copy = Values[static_cast<size_t>(Index)];
        Values.insert(Values.begin() + Index + 1, Copy);
    } else {
        // Any Index outside the array appends, be it -1 or the current size. The first element of
        // an empty array arrives this way, as 0, 0.0 or an empty string.
        Values.push_back(T{});
    }
}

// Removes the element at a valid Index; any other Index leaves the array as it is.
template <class T> bool DeleteElement(std::vector<T>& Values, int32_t Index) {
    if (!ValidIndex(Index, Values.size())) {
        return false;
    }
    // The elements behind Index move down by one, so indexes a caller still holds for them no
    // longer fit.
    Values.erase(Values.begin() + Index);
    return true;
}

} // namespace

// --- Text conversions --------------------------------------------------------------

int32_t ScanInteger(std::string_view Text, int32_t& Value) {
    // Reads an optional sign and decimal digits and nothing else: blanks, a decimal point or a
    // hexadecimal prefix end in failure. The result is 0 for success or the 1-based failing
    // position, and Value is written only on success.
    size_t I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
        Negative = Text[I] == '-';
        ++I;
    }
    // No digits at all: the position is one past the end, so empty text gives 1 and a lone "-"
    // gives 2.
    if (I == Text.size()) {
        return static_cast<int32_t>(I + 1);
    }
    int64_t Magnitude = 0;
    // The negative side reaches one further than the positive, so "-2147483648" is accepted while
    // "2147483648" fails. The magnitude is kept in 64 bits because 2147483648 does not fit in an
    // int32_t.
    const int64_t Limit =
        Negative ? -int64_t{std::numeric_limits<int32_t>::min()} : std::numeric_limits<int32_t>::max();
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        // For "12a" the loop stops at index 2 and the answer is 3. The position is capped so that
        // very long text cannot push it out of the range of int32_t.
        if (C < '0' || C > '9') {
            return static_cast<int32_t>(std::min<size_t>(I + 1, std::numeric_limits<int32_t>::max()));
        }
        Magnitude = Magnitude * 10 + (C - '0');
        // Testing after each digit keeps Magnitude small enough that the next multiplication by
        // ten cannot overflow 64 bits, however many digits follow. For "2147483648" the limit is
        // passed at the tenth digit, so the result is 10.
        if (Magnitude > Limit) {
            return static_cast<int32_t>(std::min<size_t>(I + 1, std::numeric_limits<int32_t>::max()));
        }
    }
    Value = static_cast<int32_t>(Negative ? -Magnitude : Magnitude);
    return 0;
}

// Follows the same contract as ScanInteger: 0 for success, otherwise a 1-based position with Value
// untouched. The decimal separator is a point whatever the locale, and exponents are read, so
// "1e3" is 1000.
int32_t ScanFloat(std::string_view Text, double& Value) {
    size_t Skipped = 0;
    // std::from_chars does not accept a leading plus, so it is taken off here. Skipped adds it
    // back to the reported positions.
    if (!Text.empty() && Text.front() == '+') {
        Skipped = 1;
        Text.remove_prefix(1);
    }
    const char* Begin = Text.data();
    const char* End = Begin + Text.size();
    // A plus with nothing after it, or a second plus, fails at position 2; empty text fails at
    // position 1.
    if (Text.empty() || Text.front() == '+') {
        return static_cast<int32_t>(Skipped + 1);
    }
    double Result = 0;
    const auto [Ptr, Error] = std::from_chars(Begin, End, Result, std::chars_format::general);
    // Infinity and NaN spelt out, and values beyond the range, are not numbers here.
    if (Error != std::errc() || !std::isfinite(Result)) {
        return static_cast<int32_t>(Skipped + 1);
    }
    // The number must use up the whole text. For "1.5x" conversion stops after three characters
    // and the answer is 4; for "+1.5x" the removed sign makes it 5. A decimal comma, as in "1,5",
    // fails at 2.
    if (Ptr != End) {
        return static_cast<int32_t>(std::min<size_t>(Skipped + static_cast<size_t>(Ptr - Begin) + 1,
                                                     std::numeric_limits<int32_t>::max()));
    }
    Value = Result;
    return 0;
}

std::string FloatToFixed6(double Value) {
    // The largest finite double needs 309 digits before the point in fixed notation; with sign,
    // point and six decimals that is 317 characters, which fits.
    std::array<char, 400> Buffer{};
    const auto [Ptr, Error] =
        std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value, std::chars_format::fixed, 6);
    if (Error != std::errc()) {
        return "0.000000";
    }
    // std::to_chars writes no terminating zero, so the end of the text is taken from Ptr.
    std::string Text(Buffer.data(), Ptr);
    // A negative value that rounds to zero is written without its sign.
    if (Text.front() == '-' && Text.find_first_not_of("-0.") == std::string::npos) {
        Text.erase(0, 1);
    }
    return Text;
}

// --- The base: what a property of another type answers -----------------------------

void TZorProperty::SetInteger(int32_t, int32_t) {}
// Setters for a type the property does not hold drop the value without a log entry.
void TZorProperty::SetFloat(double, int32_t) {}
void TZorProperty::SetString(const std::string&, int32_t) {}
void TZorProperty::SetIntegerArray(const TIntegers&) {}
void TZorProperty::SetFloatArray(const TFloats&) {}
void TZorProperty::SetStringArray(const TStrings&) {}
// A stored integer may itself be -1, so this answer alone does not tell a caller that the property
// is of another type.
int32_t TZorProperty::GetInteger(int32_t) {
    return -1;
}
double TZorProperty::GetFloat(int32_t) {
    return -1.0;
}
// Text and array getters answer with something empty, which can equally be the content of a
// property of the right type.
std::string TZorProperty::GetString(int32_t) {
    return {};
}
TIntegers TZorProperty::GetIntegerArray() {
    return {};
}
TFloats TZorProperty::GetFloatArray() {
    return {};
}
TStrings TZorProperty::GetStringArray() {
    return {};
}
void TZorProperty::AddElementToArray(int32_t) {}
void TZorProperty::DeleteElementFromArray(int32_t) {}

// --- Integer -------------------------------------------------------------------------

void TZorIntProperty::SetValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorIntProperty.SetValueByString", Text); },
                [&] {
                    int32_t Number = 0;
                    // Text that is not wholly a number in range is logged and leaves Value as it
                    // was; there is no fall back to the default.
                    if (ScanInteger(Text, Number) != 0) {
                        LogError("TZorIntProperty.SetValueByString " + Text);
                        return;
                    }
                    Value = Number;
                });
}

// Changes the default only. Value keeps what it has until SetDefault is called.
void TZorIntProperty::SetDefaultValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorIntProperty.SetDefaultValueByString", Text); },
                [&] {
                    int32_t Number = 0;
                    if (ScanInteger(Text, Number) != 0) {
                        LogError("TZorIntProperty.SetDefaultValueByString (" + Text + ")");
                        return;
                    }
                    DefaultValue = Number;
                });
}

std::string TZorIntProperty::GetValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorIntProperty.GetValueAsString"); },
        [&] { return IntText(Value); });
}

std::string TZorIntProperty::GetDefaultValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorIntProperty.GetDefaultValueAsString"); },
        [&] { return IntText(DefaultValue); });
}

void TZorIntProperty::SetDefault() {
    Value = DefaultValue;
}

// The second parameter is an index that matters for arrays only; a single value ignores it.
void TZorIntProperty::SetInteger(int32_t AValue, int32_t) {
    Value = AValue;
}

int32_t TZorIntProperty::GetInteger(int32_t) {
    return Value;
}

// --- Float ---------------------------------------------------------------------------

void TZorFloatProperty::SetValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorFloatProperty.SetValueByString", Text); },
                [&] {
                    double Number = 0;
                    // The text must be a finite number from start to end, otherwise Value stays as
                    // it was.
                    if (ScanFloat(Text, Number) != 0) {
                        LogError("TZorFloatProperty.SetValueByString (" + Text + ")");
                        return;
                    }
                    Value = Number;
                });
}

void TZorFloatProperty::SetDefaultValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorFloatProperty.SetDefaultValueByString", Text); },
                [&] {
                    double Number = 0;
                    if (ScanFloat(Text, Number) != 0) {
                        LogError("TZorFloatProperty.SetDefaultValueByString (" + Text + ")");
                        return;
                    }
                    DefaultValue = Number;
                });
}

std::string TZorFloatProperty::GetValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorFloatProperty.GetValueAsString"); },
        [&] { return FloatToFixed6(Value); });
}

std::string TZorFloatProperty::GetDefaultValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorFloatProperty.GetDefaultValueAsString"); },
        [&] { return FloatToFixed6(DefaultValue); });
}

void TZorFloatProperty::SetDefault() {
    Value = DefaultValue;
}

// Takes the number as it comes, without the finite check that ScanFloat makes for text.
void TZorFloatProperty::SetFloat(double AValue, int32_t) {
    Value = AValue;
}

double TZorFloatProperty::GetFloat(int32_t) {
    return Value;
}

// --- Text ----------------------------------------------------------------------------

void TZorStringProperty::SetValueByString(const std::string& Text) {
    // Any text is valid here, the empty one included, so there is no parsing step and no error
    // branch.
    GuardedVoid([&] { return WithArgs("TZorStringProperty.SetValueByString", Text); }, [&] { Value = Text; });
}

void TZorStringProperty::SetDefaultValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorStringProperty.SetDefaultValueByString", Text); },
                [&] { DefaultValue = Text; });
}

std::string TZorStringProperty::GetValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorStringProperty.GetValueAsString"); },
        [&] { return Value; });
}

std::string TZorStringProperty::GetDefaultValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorStringProperty.GetDefaultValueAsString"); },
        [&] { return DefaultValue; });
}

void TZorStringProperty::SetDefault() {
    GuardedVoid([] { return std::string("TZorStringProperty.SetDefault"); }, [&] { Value = DefaultValue; });
}

// Index goes into the log name only; the whole text is replaced whatever it is.
void TZorStringProperty::SetString(const std::string& AValue, int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorStringProperty.SetString", AValue + ", " + IntText(Index)); },
                [&] { Value = AValue; });
}

std::string TZorStringProperty::GetString(int32_t Index) {
    return Guarded(
        std::string(), [&] { return WithArgs("TZorStringProperty.GetString", IntText(Index)); },
        [&] { return Value; });
}

// --- Integer array -------------------------------------------------------------------

void TZorIntArrayProperty::SetValueByString(const std::string& Text) {
    // Replaces the array with the integers in the blank-separated text. Both the warning for empty
    // text and the errors for bad items come from ParseNumberArray.
    GuardedVoid([&] { return WithArgs("TZorIntArrayProperty.SetValueByString", Text); },
                [&] {
                    ParseNumberArray<int32_t>(Text, Values,
                                              "TZorIntArrayProperty.SetValueByString StringValue=''",
                                              "TZorIntArrayProperty.SetValueByString", ScanInteger);
                });
}

void TZorIntArrayProperty::SetDefaultValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorIntArrayProperty.SetDefaultValueByString", Text); },
                [&] {
                    ParseNumberArray<int32_t>(Text, DefaultValues,
                                              "TZorIntArrayProperty.DefaultSetValueByString StringValue=''",
                                              "TZorIntArrayProperty.SetDefaultValueByString", ScanInteger);
                });
}

// The text ends with a blank after the last number, and SetValueByString reads it back to the same
// integers unless the array is empty.
std::string TZorIntArrayProperty::GetValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorIntArrayProperty.GetValueAsString"); },
        [&] { return JoinElements(Values, " ", IntElement); });
}

std::string TZorIntArrayProperty::GetDefaultValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorIntArrayProperty.GetDefaultValueAsString"); },
        [&] { return JoinElements(DefaultValues, " ", IntElement); });
}

// Copies the whole default array, so the current array takes on its length as well, and later
// edits to Values do not reach the defaults.
void TZorIntArrayProperty::SetDefault() {
    GuardedVoid([] { return std::string("TZorIntArrayProperty.SetDefault"); },
                [&] { Values = DefaultValues; });
}

void TZorIntArrayProperty::SetInteger(int32_t Value, int32_t Index) {
    GuardedVoid(
        [&] { return WithArgs("TZorIntArrayProperty.SetInteger", IntText(Value) + ", " + IntText(Index)); },
        [&] {
            // Setting never grows the array. To add a number, call AddElementToArray first and
            // then write to the new place: the same Index after an insertion, or the old size
            // after an append.
            if (!ValidIndex(Index, Values.size())) {
                LogWarning("TZorIntArrayProperty.SetInteger (" + IntText(Value) + ", " + IntText(Index) +
                           ") Incorrect Index");
                return;
            }
            Values[static_cast<size_t>(Index)] = Value;
        });
}

// Replaces all elements and the length. An empty array is taken as it is, unlike empty text in
// SetValueByString.
void TZorIntArrayProperty::SetIntegerArray(const TIntegers& AValues) {
    GuardedVoid([] { return std::string("TZorIntArrayProperty.SetIntegerArray"); },
                [&] { Values = AValues; });
}

int32_t TZorIntArrayProperty::GetInteger(int32_t Index) {
    return Guarded(
        0, [&] { return WithArgs("TZorIntArrayProperty.GetInteger", IntText(Index)); },
        [&] {
            // An index outside the array answers 0, not the -1 of the base class, so only the
            // warning tells it from a stored zero.
            if (!ValidIndex(Index, Values.size())) {
                LogWarning("TZorIntArrayProperty.GetInteger (" + IntText(Index) + ")");
                return 0;
            }
            return Values[static_cast<size_t>(Index)];
        });
}

// Gives back a copy; changes made to it do not reach the property.
TIntegers TZorIntArrayProperty::GetIntegerArray() {
    return Guarded(
        TIntegers(), [] { return std::string("TZorIntArrayProperty.GetIntegerArray"); },
        [&] { return Values; });
}

void TZorIntArrayProperty::AddElementToArray(int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorIntArrayProperty.AddElementToArray", IntText(Index)); },
                [&] { AddElement(Values, Index); });
}

void TZorIntArrayProperty::DeleteElementFromArray(int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorIntArrayProperty.DeleteElementFromArray", IntText(Index)); },
                [&] {
                    if (!DeleteElement(Values, Index)) {
                        LogWarning("TZorIntArrayProperty.DeleteElementFromArray (" + IntText(Index) +
                                   ") Incorrect index");
                    }
                });
}

// --- Float array ---------------------------------------------------------------------

void TZorFloatArrayProperty::SetValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorFloatArrayProperty.SetValueByString", Text); },
                [&] {
                    // Items are separated by single blanks and use a decimal point, for example
                    // "0.5 1e3 -2", which gives 0.5, 1000 and -2.
                    ParseNumberArray<double>(Text, Values,
                                             "TZorFloatArrayProperty.SetValueByString StringValue=''",
                                             "TZorFloatArrayProperty.SetValueByString", ScanFloat);
                });
}

void TZorFloatArrayProperty::SetDefaultValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorFloatArrayProperty.SetDefaultValueByString", Text); },
                [&] {
                    ParseNumberArray<double>(Text, DefaultValues,
                                             "TZorFloatArrayProperty.SetDefaultValueByString StringValue=''",
                                             "TZorFloatArrayProperty.SetDefaultValueByString", ScanFloat);
                });
}

// Elements are written with six decimals, so 0.5 and 2 give "0.500000 2.000000 ". Finer digits are
// lost when this text is read back.
std::string TZorFloatArrayProperty::GetValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorFloatArrayProperty.GetValueAsString"); },
        [&] { return JoinElements(Values, " ", FloatElement); });
}

std::string TZorFloatArrayProperty::GetDefaultValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorFloatArrayProperty.GetDefaultValueAsString"); },
        [&] { return JoinElements(DefaultValues, " ", FloatElement); });
}

void TZorFloatArrayProperty::SetDefault() {
    GuardedVoid([] { return std::string("TZorFloatArrayProperty.SetDefault"); },
                [&] { Values = DefaultValues; });
}

void TZorFloatArrayProperty::SetFloat(double Value, int32_t Index) {
    GuardedVoid(
        [&] { return "TZorFloatArrayProperty.SetFloat " + FloatToText(Value) + ", " + IntText(Index); },
        [&] {
            // As with the integer array, an index outside the array changes nothing and is logged
            // as a warning.
            if (!ValidIndex(Index, Values.size())) {
                LogWarning("TZorFloatArrayProperty.SetFloat Index Error " + FloatToText(Value) + ", " +
                           IntText(Index));
                return;
            }
            Values[static_cast<size_t>(Index)] = Value;
        });
}

void TZorFloatArrayProperty::SetFloatArray(const TFloats& AValues) {
    GuardedVoid([] { return std::string("TZorFloatArrayProperty.SetFloatArray"); },
                [&] { Values = AValues; });
}

double TZorFloatArrayProperty::GetFloat(int32_t Index) {
    return Guarded(
        0.0, [&] { return WithArgs("TZorFloatArrayProperty.GetFloat", IntText(Index)); },
        [&] {
            if (!ValidIndex(Index, Values.size())) {
                LogWarning("TZorFloatArrayProperty.GetFloat Index Error )" + IntText(Index) + ")");
                // Written as 0.0 because both returns of the lambda must have the same type; a
                // plain 0 would be an int and would not compile.
                return 0.0;
            }
            return Values[static_cast<size_t>(Index)];
        });
}

TFloats TZorFloatArrayProperty::GetFloatArray() {
    return Guarded(
        TFloats(), [] { return std::string("TZorFloatArrayProperty.GetFloatArray"); },
        [&] { return Values; });
}

// A valid Index doubles that element and any other appends 0.0, so the array grows by one in
// either case.
void TZorFloatArrayProperty::AddElementToArray(int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorFloatArrayProperty.AddElementToArray", IntText(Index)); },
                [&] { AddElement(Values, Index); });
}

void TZorFloatArrayProperty::DeleteElementFromArray(int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorFloatArrayProperty.DeleteElementFromArray", IntText(Index)); },
                [&] {
                    if (!DeleteElement(Values, Index)) {
                        LogWarning("TZorFloatArrayProperty.DeleteElementFromArray (" + IntText(Index) + ")");
                    }
                });
}

// --- Text array ----------------------------------------------------------------------

void TZorStringArrayProperty::SetValueByString(const std::string& Text) {
    // Here empty text does clear the array, since SplitTextLines returns no lines, unlike in the
    // number arrays. The new lines are complete before Values is replaced. The final true is
    // passed on to Guarded as AsWarning, which no other setter here does.
    GuardedVoid([&] { return WithArgs("TZorStringArrayProperty.SetValueByString", Text); },
                [&] { Values = SplitTextLines(Text); }, true);
}

void TZorStringArrayProperty::SetDefaultValueByString(const std::string& Text) {
    GuardedVoid([&] { return WithArgs("TZorStringArrayProperty.SetDefaultValueByString", Text); },
                [&] { DefaultValues = SplitTextLines(Text); });
}

// Each element is followed by CR LF, the last one too, so empty elements survive reading back: "a"
// and an empty element give "a\r\n\r\n", which splits into the same two. An element that holds a
// line break itself comes back as several.
std::string TZorStringArrayProperty::GetValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorStringArrayProperty.GetValueAsString"); },
        [&] { return JoinElements(Values, "\r\n", StringElement); });
}

std::string TZorStringArrayProperty::GetDefaultValueAsString() {
    return Guarded(
        std::string(), [] { return std::string("TZorStringArrayProperty.GetDefaultValueAsString"); },
        [&] { return JoinElements(DefaultValues, "\r\n", StringElement); });
}

void TZorStringArrayProperty::SetDefault() {
    GuardedVoid([] { return std::string("TZorStringArrayProperty.SetDefault"); },
                [&] { Values = DefaultValues; });
}

void TZorStringArrayProperty::SetString(const std::string& Value, int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorStringArrayProperty.SetString", Value + ", " + IntText(Index)); },
                [&] {
                    if (!ValidIndex(Index, Values.size())) {
                        LogWarning("TZorStringArrayProperty.SetString (" + Value + ", " + IntText(Index) +
                                   ")");
                        return;
                    }
                    Values[static_cast<size_t>(Index)] = Value;
                });
}

// Elements are stored unchanged, line breaks inside them included; only the way through text
// splits them.
void TZorStringArrayProperty::SetStringArray(const TStrings& AValues) {
    GuardedVoid([] { return std::string("TZorStringArrayProperty.SetStringArray"); },
                [&] { Values = AValues; });
}

std::string TZorStringArrayProperty::GetString(int32_t Index) {
    return Guarded(
        std::string(), [&] { return WithArgs("TZorStringArrayProperty.GetString", IntText(Index)); },
        [&] {
            if (!ValidIndex(Index, Values.size())) {
                LogWarning("TZorStringArrayProperty.GetString (" + IntText(Index) + ")");
                // An explicit std::string keeps both returns of the lambda at one type. The empty
                // answer may also be a stored element, so the warning is what marks a wrong index.
                return std::string();
            }
            return Values[static_cast<size_t>(Index)];
        });
}

TStrings TZorStringArrayProperty::GetStringArray() {
    return Guarded(
        TStrings(), [] { return std::string("TZorStringArrayProperty.GetStringArray"); },
        [&] { return Values; });
}

void TZorStringArrayProperty::AddElementToArray(int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorStringArrayProperty.AddElementToArray", IntText(Index)); },
                [&] { AddElement(Values, Index); });
}

void TZorStringArrayProperty::DeleteElementFromArray(int32_t Index) {
    GuardedVoid([&] { return WithArgs("TZorStringArrayProperty.DeleteElementFromArray", IntText(Index)); },
                [&] {
                    // DeleteElement reports false only for an index outside the array, in which
                    // case nothing was removed and the warning is the only effect.
                    if (!DeleteElement(Values, Index)) {
                        LogWarning("TZorStringArrayProperty.DeleteElementFromArray (" + IntText(Index) + ")");
                    }
                });
}

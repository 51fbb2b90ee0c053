/*
 * Gives objects bounded names and copying, keeps them in an owning collection, and turns text into
 * pieces and numbers. The collection copies deeply: each item makes an empty instance of itself,
 * which then assigns from the original. The number readers check the form of the trimmed text by
 * hand and throw EZorConvertError on a mismatch; the single-precision and milliseconds readers
 * build on ZorStrToFloat.
 */
#include "engine/graphics/Base.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

void TZorBaseObject::SetDefaultName() {
    const std::string_view Class = ClassName();
    // Drops the first letter of the class name, so "TZorThing" would give "ZorThing_Default". An
    // empty class name needs the 0, as substr(1) would throw on it.
    SetName(std::string(Class.substr(Class.empty() ? 0 : 1)) + "_Default");
}

void TZorBaseObject::SetName(std::string_view AName) {
    Name = std::string(AName.substr(0, ZorMaxNameLength));
}

bool TZorBaseObject::Assign(const TZorBaseObject* Source) {
    if (Source == nullptr) {
        return false;
    }
    SetName(Source->Name);
    return true;
}

TZorBaseObject* TZorStaticCollection::GetItem(int32_t Index) const {
    if (Index < 0 || Index >= Count()) {
        return nullptr;
    }
    return Items[static_cast<size_t>(Index)].get();
}

int32_t TZorStaticCollection::Add(std::unique_ptr<TZorBaseObject> Item) {
    Items.push_back(std::move(Item));
    return Count() - 1;
}

void TZorStaticCollection::Clear() {
    Items.clear();
}

int32_t TZorStaticCollection::IndexOfName(std::string_view AName) const {
    for (size_t I = 0; I < Items.size(); ++I) {
        if (Items[I] && SameText(Items[I]->Name, AName)) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

void TZorStaticCollection::ForEach(const TCallback& Callback, void* Data) {
    for (auto& Slot : Items) {
        // A false result from the callback ends the walk. The callback must not add or clear
        // items, which would invalidate the loop's iterators.
        if (Slot && !Callback(Slot, Data)) {
            return;
        }
    }
}

bool TZorStaticCollection::Assign(const TZorBaseObject* Source) {
    // The name is taken over before the type is checked, so a source that is not a collection
    // gives false but leaves its name here.
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorStaticCollection*>(Source);
    if (Other == nullptr) {
        return false;
    }
    // Must come before Clear, which would otherwise destroy the items about to be copied.
    if (Other == this) {
        return true;
    }
    Clear();
    for (const auto& Item : Other->Items) {
        if (!Item) {
            // Empty slots are copied too, so every item keeps its index.
            Add(nullptr);
            continue;
        }
        std::unique_ptr<TZorBaseObject> Copy = Item->NewInstance();
        if (!Copy->Assign(Item.get())) {
            // One failed copy empties the whole collection, so no partial list is left.
            Clear();
            return false;
        }
        Add(std::move(Copy));
    }
    return true;
}

bool TZorStaticCollection::Init() {
    if (!TZorBaseObject::Init()) {
        return false;
    }
    for (const auto& Item : Items) {
        // Stops at the first item that fails; the items before it stay initialised.
        if (Item && !Item->Init()) {
            return false;
        }
    }
    return true;
}

namespace {
char LowerChar(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

[[noreturn]] void RaiseNotNumber(std::string_view Text, const char* Kind) {
    throw EZorConvertError("\"" + std::string(Text) + "\" is not a valid " + Kind + " value");
}
} // namespace

std::string_view TrimText(std::string_view S) {
    size_t Start = 0;
    size_t End = S.size();
    // Control characters count as blanks too. The unsigned cast keeps bytes from 128 up, as in
    // UTF-8 text, from comparing as negative and being trimmed.
    while (Start < End && static_cast<unsigned char>(S[Start]) <= ' ') {
        ++Start;
    }
    while (End > Start && static_cast<unsigned char>(S[End - 1]) <= ' ') {
        --End;
    }
    return S.substr(Start, End - Start);
}

int32_t CountChar(std::string_view Text, char Ch) {
    int32_t Result = 0;
    for (char C : Text) {
        Result += C == Ch ? 1 : 0;
    }
    return Result;
}

std::vector<std::string> SplitText(std::string_view Text, std::string_view Delimiter, bool Bracketed) {
    std::vector<std::string> Pieces;
    if (Text.empty()) {
        return Pieces;
    }
    std::string_view Work = Text;
    if (Bracketed) {
        // Takes the text from the first "(" to the last ")", so "f(a,(b))" leaves "a,(b)". A
        // missing bracket leaves that side uncut, and brackets in the wrong order leave nothing.
        const size_t Open = Work.find('(');
        const size_t Close = Work.rfind(')');
        const size_t Start = Open == std::string_view::npos ? 0 : Open + 1;
        const size_t End = Close == std::string_view::npos ? Work.size() : Close;
        Work = End > Start ? TrimText(Work.substr(Start, End - Start)) : std::string_view();
    }
    if (Work.empty()) {
        return Pieces;
    }
    if (Delimiter.empty()) {
        Pieces.emplace_back(Work);
        return Pieces;
    }
    // Empty pieces are kept: "a,,b," split at "," gives "a", "", "b" and "".
    size_t Start = 0;
    for (;;) {
        const size_t At = Work.find(Delimiter, Start);
        if (At == std::string_view::npos) {
            Pieces.emplace_back(Work.substr(Start));
            return Pieces;
        }
        Pieces.emplace_back(Work.substr(Start, At - Start));
        Start = At + Delimiter.size();
    }
}

double ZorStrToFloat(std::string_view Text) {
    std::string_view S = TrimText(Text);
    size_t I = 0;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        ++I;
    }
    // Counts digits on both sides of the point, so ".5" and "5." pass but "." does not. This scan
    // also refuses "inf" and "nan", which from_chars would accept.
    size_t Digits = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') {
        ++I;
        ++Digits;
    }
    if (I < S.size() && S[I] == '.') {
        ++I;
        while (I < S.size() && S[I] >= '0' && S[I] <= '9') {
            ++I;
            ++Digits;
        }
    }
    if (Digits == 0) {
        RaiseNotNumber(Text, "floating point");
    }
    if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
        ++I;
        if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
            ++I;
        }
        size_t ExponentDigits = 0;
        while (I < S.size() && S[I] >= '0' && S[I] <= '9') {
            ++I;
            ++ExponentDigits;
        }
        if (ExponentDigits == 0) {
            RaiseNotNumber(Text, "floating point");
        }
    }
    if (I != S.size()) {
        RaiseNotNumber(Text, "floating point");
    }
    // std::from_chars does not accept a leading plus sign.
    if (S[0] == '+') {
        S.remove_prefix(1);
    }
    double Value = 0;
    const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Value);
    if (Error == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large is refused.
        const size_t E = S.find_first_of("eE");
        // The sign of the exponent tells the two cases apart: "1e-400" becomes 0, "1e400" throws.
        const bool Small = E != std::string_view::npos && E + 1 < S.size() && S[E + 1] == '-';
        if (!Small) {
            RaiseNotNumber(Text, "floating point");
        }
        return 0.0;
    }
    if (Error != std::errc() || End != S.data() + S.size()) {
        RaiseNotNumber(Text, "floating point");
    }
    return Value;
}

float ZorStrToSingle(std::string_view Text) {
    const double Value = ZorStrToFloat(Text);
    // Checked before the cast, because converting a double beyond the range of float is undefined.
    if (std::fabs(Value) > std::numeric_limits<float>::max()) {
        RaiseNotNumber(Text, "floating point");
    }
    return static_cast<float>(Value);
}

int32_t ZorStrToInt(std::string_view Text) {
    std::string_view S = TrimText(Text);
    bool Negative = false;
    size_t I = 0;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        Negative = S[I] == '-';
        ++I;
    }
    int Base = 10;
    if (I < S.size() && S[I] == '$') {
        Base = 16;
        ++I;
    } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    if (I >= S.size()) {
        RaiseNotNumber(Text, "integer");
    }
    int64_t Value = 0;
    for (; I < S.size(); ++I) {
        const char C = LowerChar(S[I]);
        int Digit = -1;
        if (C >= '0' && C <= '9') {
            Digit = C - '0';
        } else if (Base == 16 && C >= 'a' && C <= 'f') {
            Digit = C - 'a' + 10;
        }
        if (Digit < 0) {
            RaiseNotNumber(Text, "integer");
        }
        Value = Value * Base + Digit;
        // Tested after every digit, so Value stays far below the 64-bit limit however long the
        // text is.
        if (Value > int64_t{1} << 32) {
            RaiseNotNumber(Text, "integer");
        }
    }
    if (Negative) {
        Value = -Value;
    }
    // Unsigned hexadecimal text is read as a bit pattern: "$FFFFFFFF" gives -1, while decimal
    // "4294967295" is refused below.
    if (Base == 16 && !Negative && Value <= 0xFFFFFFFFll) {
        return static_cast<int32_t>(static_cast<uint32_t>(Value));
    }
    if (Value < std::numeric_limits<int32_t>::min() || Value > std::numeric_limits<int32_t>::max()) {
        RaiseNotNumber(Text, "integer");
    }
    return static_cast<int32_t>(Value);
}

float ZorTextToSingleOr0(std::string_view Text) {
    try {
        return ZorStrToSingle(Text);
    } catch (const EZorConvertError&) {
        return 0.0f;
    }
}

int32_t ZorRound(double Value) {
    // NaN needs its own test, as it fails both comparisons below. Those hold large values to the
    // limits, because casting them to int32_t would be undefined.
    if (std::isnan(Value)) {
        return 0;
    }
    if (Value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (Value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int32_t>(std::nearbyint(Value));
}

int32_t ZorSecondsToMs(std::string_view Text) {
    // "1.5" gives 1500. Text that is no number throws, while a time too long for 32 bits is held
    // at the limit.
    return ZorRound(ZorStrToFloat(Text) * 1000.0);
}

/*
 * Compares and changes the case of text byte by byte, and converts between numbers and text with
 * the standard character conversions, which ignore the locale. Case handling touches only the
 * ASCII letters, so the other bytes of an 8-bit code page pass unchanged. The parsers accept a
 * text only if it is used up entirely, and report failure as an empty optional, not as zero.
 */
#include "platform/vcl/TextConvert.h"

#include <charconv>
#include <cmath>

namespace {

char LowerAscii(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

} // namespace

bool SameText(std::string_view A, std::string_view B) {
    // Case changes never alter the length here, so different lengths settle the answer at once.
    if (A.size() != B.size())
        return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (LowerAscii(A[I]) != LowerAscii(B[I]))
            return false;
    return true;
}

std::string LowerCaseAscii(std::string_view Text) {
    std::string Result(Text);
    for (char& C : Result)
        C = LowerAscii(C);
    return Result;
}

std::string UpperCaseAscii(std::string_view Text) {
    std::string Result(Text);
    for (char& C : Result) {
        if (C >= 'a' && C <= 'z') {
            C = static_cast<char>(C - 'a' + 'A');
        }
    }
    return Result;
}

std::optional<int64_t> ParseDecimalInteger(std::string_view Text) {
    // from_chars takes no "+", and it would stop quietly at the first character that
    // is not a digit; both are handled here so that only whole numbers pass.
    if (!Text.empty() && Text.front() == '+')
        Text.remove_prefix(1);
    if (Text.empty() || Text.front() == '+')
        return std::nullopt;
    int64_t Value = 0;
    const char* End = Text.data() + Text.size();
    const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value, 10);
    // "12a" stops at the "a" and leaves Ptr short of End; a number beyond 64 bits sets the error
    // instead.
    if (Error != std::errc() || Ptr != End)
        return std::nullopt;
    return Value;
}

std::optional<double> ParseDecimalFloat(std::string_view Text) {
    if (!Text.empty() && Text.front() == '+')
        Text.remove_prefix(1);
    if (Text.empty() || Text.front() == '+')
        return std::nullopt;
    double Value = 0;
    const char* End = Text.data() + Text.size();
    // The general format takes both plain and exponent forms, so "1.5e3" gives 1500.
    const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value, std::chars_format::general);
    // from_chars also accepts words such as "inf" and "nan"; the finite test turns those away.
    if (Error != std::errc() || Ptr != End || !std::isfinite(Value))
        return std::nullopt;
    return Value;
}

// The general format drops trailing zeros and picks the exponent form for very large or small
// values: 0.5 gives "0.5", 1e20 gives "1e+20", and a third gives 0.333333333333333.
std::string FloatToText(double Value) {
    char Buffer[64];
    const auto [Ptr, Error] =
        std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::general, 15);
    if (Error != std::errc())
        return "0";
    return std::string(Buffer, Ptr);
}

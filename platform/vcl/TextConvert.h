#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text conversions that string lists, variants and properties by name share.
// Numbers are read and written with "." whatever the locale.

// Equal without regard to the case of ASCII letters.
bool SameText(std::string_view A, std::string_view B);
// The text with its ASCII letters in lower case.
std::string LowerCaseAscii(std::string_view Text);
// The text with its ASCII letters in upper case.
std::string UpperCaseAscii(std::string_view Text);

// A whole text that is a plain decimal integer: an optional "+" or "-" and at least
// one digit, nothing else (no blanks, no fraction, no exponent). Nothing when the text
// is not one or lies outside the 64-bit range.
std::optional<int64_t> ParseDecimalInteger(std::string_view Text);

// A whole text that is a decimal number with "." as the decimal point and an optional
// exponent; nothing when it is not one.
std::optional<double> ParseDecimalFloat(std::string_view Text);

// The shortest text with at most 15 significant digits that reads back as the value.
std::string FloatToText(double Value);

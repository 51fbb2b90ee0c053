#pragma once
#include "engine/core/ZorTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Small functions over texts, integer arrays, points and rectangles: reading numbers,
// points, rectangles and lists out of attribute texts, words of a line, weighted random
// choice, hit tests, and wide text to and from the 8-bit entity form "&#code;".

// Exchange sort of Values; with MoveCompanion every exchange is applied to Companion too.
// Throws std::invalid_argument when Companion is shorter than Values (nothing is sorted).
void SortIntegers(TIntegers& Values, bool Ascending, TIntegers& Companion, bool MoveCompanion);

// All four edges belong to the rectangle.
bool PointInRect(const TRect& Rect, const TPoint& Point);
// True when a corner of either rectangle lies in the other.
bool RectsIntersect(const TRect& R1, const TRect& R2);
// The Euclidean distance, rounded to the nearest integer.
int32_t PointsDistance(const TPoint& A, const TPoint& B);

void AddPoint(TPoints& Points, const TPoint& Point);
// Throws std::out_of_range when Index lies outside the array.
void DeletePoint(TPoints& Points, int32_t Index);
void AddInteger(TIntegers& Values, int32_t Value);
// Nothing for an empty array; throws std::out_of_range for another index outside the array.
void DeleteInteger(int32_t Index, TIntegers& Values);
int32_t IndexOfInteger(const TIntegers& Values, int32_t Value);
bool IntegerInArray(int32_t Value, const TIntegers& Values);

// An index drawn from the program's random generator with probability proportional to its
// weight. Throws std::invalid_argument for an empty array or weights that do not sum to
// 1..2147483647.
int32_t RandomWeightedIndex(const TIntegers& Weights);

// The N-th (from 1) run of characters other than blank and TAB, "%&" when there is none;
// empty for N <= 0.
std::string GetWord(std::string_view S, int32_t N);
// Words are counted until the text ends or a word is itself "%&".
int32_t GetWordCount(std::string_view S);
// The text between the first Name=" and the next double quote; empty when absent.
std::string GetAttributeValue(std::string_view S, std::string_view Name);

// Lenient integer reading: blanks skipped, an optional sign, then decimal digits or
// hexadecimal ones after "$", "x", "X", "0x" or "0X", up to the first other character.
// Decimal values are clamped to 32 bits; hexadecimal ones keep their low 32 bits.
int32_t ValInt(std::string_view S);
// "x,y"; without a comma x is 0 and y is read from the whole text.
TPoint StrToPoint(std::string_view S);
// "Left,Top,Right,Bottom"; a missing comma gives 0 for that field.
TRect StrToRect(std::string_view S);
// Groups "(x,y)" in sequence; what lies between the groups does not matter.
void StrToPoints(std::string_view S, TPoints& Points);
// One integer per word.
void StrToIntegers(std::string_view S, TIntegers& Values);
std::string BoolToText(bool Value);
// The text with every From replaced by To, left to right.
std::string ReplaceAllText(std::string Text, std::string_view From, std::string_view To);

// Characters below 128 as they are, others as "&#code;", stopping at the first character
// that would make the result longer than MaxLen.
std::string WideToEntities(std::u16string_view Text, int32_t MaxLen);
// "&#" with 1 to 7 digits and ";", or with four digits and any one character, becomes that
// character; other bytes are read in the system code page.
std::u16string EntitiesToWide(std::string_view Text);

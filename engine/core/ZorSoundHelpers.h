#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Helpers shared by the sources of the sound engine.

class TZorXMLTag;

namespace ZorSoundDetail {

// "-1" for true and "0" for false, as booleans appear in log texts.
std::string BoolText(bool Value);

// The nearest integer, halves to the even neighbour, held to the 32-bit range.
int32_t RoundToInt(double Value);

// The whole text as a 32-bit integer; throws std::invalid_argument when it is not one.
int32_t StrToInt(std::string_view Text);
// The tag's integer attribute, Default when absent; throws as StrToInt.
int32_t IntAttribute(const TZorXMLTag& Tag, const std::string& Name, int32_t Default);

// The text without its last Count characters; empty when it is shorter.
std::string DropLast(const std::string& Text, size_t Count);
// The name of variant V of an event whose file is Text.
std::string VariantName(const std::string& Text, int32_t V);

} // namespace ZorSoundDetail

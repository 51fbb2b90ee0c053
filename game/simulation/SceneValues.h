#pragma once
#include "engine/core/ZorTypes.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The value syntax of the scene and catalogue files, read without regard to the locale:
// decimal integers, Booleans, points "x,y", point lists "(x,y) (x,y)", blank-separated
// integer lists, rectangles "l,t,r,b" and name lists ended by ";". A value that does not
// read raises ESceneValueError, which ends the reading of the file as any failure does.

class TZorXMLTag;

class ESceneValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int32_t ReadInteger(std::string_view Text);
// "True" or "False" in any letter case, or an integer (0 is False).
bool ReadBoolean(std::string_view Text);
TPoint ReadPoint(std::string_view Text);
// Each point in round brackets; what lies between the brackets is skipped.
TPoints ReadPointList(std::string_view Text);
TIntegers ReadIntegerList(std::string_view Text);
TRect ReadRect(std::string_view Text);
// The names each ended by ";" (a missing last ";" is added); an empty text gives none.
std::vector<std::string> ReadNameList(std::string_view Text);

// The attribute's value when the tag has it, else nullptr.
const std::string* AttributeText(const TZorXMLTag& Tag, const std::string& Name);

// Each reads the attribute into Value when present and tells whether it was; an absent
// attribute leaves Value as it was.
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, int32_t& Value);
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, bool& Value);
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TPoint& Value);
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TPoints& Value);
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TIntegers& Value);
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, TRect& Value);
bool ReadAttribute(const TZorXMLTag& Tag, const std::string& Name, std::string& Value);

// A file name from data: empty or a bare name. Otherwise the error line is logged and
// Value becomes empty. True when the attribute was present.
bool ReadFileNameAttribute(const TZorXMLTag& Tag, const std::string& Name, std::string& Value,
                           const std::string& ErrorLine);
// The same test for a name already read: the name, or empty after logging the line.
std::string CheckedFileName(const std::string& Name, const std::string& ErrorLine);

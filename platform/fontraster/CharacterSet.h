#pragma once
#include <string>
#include <string_view>
#include <vector>

// The character codes a bitmap font is made for: UTF-16 code units, kept sorted and
// without repeats.

// Printable ASCII (32 to 126) and every character of the upper half of the code page
// (0x80 to 0xFF) as its code point; the page's five unassigned bytes, which map to
// control codes, are left out.
std::vector<char16_t> DefaultCharacterSet();

// Adds the codes of a list such as "0x400-0x4FF,U+2026,169": items separated by ",",
// each one code or two joined by "-", written in decimal, "0x" hexadecimal or "U+"
// hexadecimal, up to 0xFFFF. Surrogate codes (0xD800 to 0xDFFF) in a range are skipped;
// one on its own is refused. On an error Codes is left as it was.
bool AddCharacterRanges(std::string_view Text, std::vector<char16_t>& Codes, std::string& Error);

#pragma once
#include <string>
#include <string_view>

// The system code page is Windows-1252. Its five unassigned bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the same code points, so any byte string survives a round trip.
std::u16string CodePageToWide(std::string_view Text);
// Characters outside the code page become "?".
std::string WideToCodePage(std::u16string_view Text);

// UTF-8 at the edges (SDL text input, the clipboard, window titles, player names).
// Malformed sequences become U+FFFD; characters beyond the BMP become surrogate pairs.
std::u16string Utf8ToWide(std::string_view Text);
std::string WideToUtf8(std::u16string_view Text);

std::string CodePageToUtf8(std::string_view Text);
std::string Utf8ToCodePage(std::string_view Text);

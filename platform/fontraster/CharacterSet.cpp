/*
 * Builds the list of codes for a bitmap font, from a built-in set or from a text list. The text is
 * taken apart in three steps: the list at its commas, an item at its dash, then one number at a
 * time. New codes gather in a vector of their own and join the caller's after the whole text has
 * parsed, where sorting also merges repeats.
 */
#include "platform/fontraster/CharacterSet.h"

#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsSurrogate(uint32_t Code) {
    return Code >= 0xD800 && Code <= 0xDFFF;
}

void SortUnique(std::vector<char16_t>& Codes) {
    std::sort(Codes.begin(), Codes.end());
    Codes.erase(std::unique(Codes.begin(), Codes.end()), Codes.end());
}

int DigitValue(char Ch, int Base) {
    int Value = -1;
    if (Ch >= '0' && Ch <= '9') {
        Value = Ch - '0';
    } else if (Ch >= 'a' && Ch <= 'f') {
        Value = Ch - 'a' + 10;
    } else if (Ch >= 'A' && Ch <= 'F') {
        Value = Ch - 'A' + 10;
    }
    // The base is applied last: 'a' gives 10, which is a digit in base 16 but -1 in base 10.
    return Value < Base ? Value : -1;
}

// One code in decimal, "0x" or "U+" hexadecimal, surrounding blanks allowed.
bool ParseCode(std::string_view Text, uint32_t& Code, std::string& Error) {
    // Copied before the blanks are trimmed, so that errors quote the text as it was given.
    const std::string Shown(Text);
    while (!Text.empty() && Text.front() == ' ') {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && Text.back() == ' ') {
        Text.remove_suffix(1);
    }
    int Base = 10;
    // A bare "0x" is too short to count as a prefix; it stays decimal and fails at the 'x' as not
    // a number.
    if (Text.size() > 2 && (Text.starts_with("0x") || Text.starts_with("0X") || Text.starts_with("U+") ||
                            Text.starts_with("u+"))) {
        Base = 16;
        Text.remove_prefix(2);
    }
    if (Text.empty()) {
        Error = "Character code \"" + Shown + "\" is empty";
        return false;
    }
    uint32_t Value = 0;
    for (char Ch : Text) {
        const int Digit = DigitValue(Ch, Base);
        if (Digit < 0) {
            Error = "Character code \"" + Shown + "\" is not a number";
            return false;
        }
        Value = Value * Base + static_cast<uint32_t>(Digit);
        // Checking after each digit keeps Value at 0xFFFF or less before the next multiplication,
        // so a long run of digits cannot wrap round to a valid code.
        if (Value > 0xFFFF) {
            Error = "Character code \"" + Shown + "\" is above 0xFFFF";
            return false;
        }
    }
    Code = Value;
    return true;
}

bool AddItem(std::string_view Item, std::vector<char16_t>& Codes, std::string& Error) {
    // The first dash splits the item, so "1-2-3" fails on its second half, "2-3", and "-5" on its
    // empty first half.
    const size_t Dash = Item.find('-');
    uint32_t First = 0;
    uint32_t Last = 0;
    if (Dash == std::string_view::npos) {
        if (!ParseCode(Item, First, Error)) {
            return false;
        }
        if (IsSurrogate(First)) {
            Error = "Character code \"" + std::string(Item) + "\" is a surrogate, not a character";
            return false;
        }
        Last = First;
    } else {
        if (!ParseCode(Item.substr(0, Dash), First, Error) ||
            !ParseCode(Item.substr(Dash + 1), Last, Error)) {
            return false;
        }
        if (Last < First) {
            Error = "Character range \"" + std::string(Item) + "\" runs backwards";
            return false;
        }
    }
    // The counter is wider than char16_t: with Last at 0xFFFF a 16-bit one would wrap to 0 and the
    // loop would not end.
    for (uint32_t Code = First; Code <= Last; ++Code) {
        if (!IsSurrogate(Code)) {
            Codes.push_back(static_cast<char16_t>(Code));
        }
    }
    return true;
}

} // namespace

std::vector<char16_t> DefaultCharacterSet() {
    std::vector<char16_t> Codes;
    for (char16_t Code = 32; Code <= 126; ++Code) {
        Codes.push_back(Code);
    }
    for (int Byte = 0x80; Byte <= 0xFF; ++Byte) {
        const char Ch = static_cast<char>(Byte);
        const char16_t Code = CodePageToWide(std::string_view(&Ch, 1))[0];
        // The unassigned bytes come back as C1 control codes, which have no glyph.
        if (Code >= 0xA0) {
            Codes.push_back(Code);
        }
    }
    // Byte order in the code page need not be code point order.
    SortUnique(Codes);
    return Codes;
}

bool AddCharacterRanges(std::string_view Text, std::vector<char16_t>& Codes, std::string& Error) {
    std::vector<char16_t> Added;
    size_t Start = 0;
    // Empty text and a trailing comma both yield an empty item, which ParseCode refuses.
    while (true) {
        const size_t Comma = Text.find(',', Start);
        const std::string_view Item =
            Text.substr(Start, Comma == std::string_view::npos ? std::string_view::npos : Comma - Start);
        if (!AddItem(Item, Added, Error)) {
            return false;
        }
        if (Comma == std::string_view::npos) {
            break;
        }
        Start = Comma + 1;
    }
    Codes.insert(Codes.end(), Added.begin(), Added.end());
    SortUnique(Codes);
    return true;
}

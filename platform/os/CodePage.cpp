/*
 * Converts text between the single-byte code page, UTF-16 and UTF-8, with UTF-16 as the form in
 * the middle. A conversion between the code page and UTF-8 runs through both halves, so each rule
 * for odd input lives in one place. Nothing fails or throws on bad text: what cannot be decoded
 * becomes U+FFFD, and what the code page lacks becomes "?". The functions share only a constant
 * table.
 */
#include "platform/os/CodePage.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the page equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ByteToWide(unsigned char Byte) {
    if (Byte >= 0x80 && Byte <= 0x9F) {
        return kHighControls[Byte - 0x80];
    }
    return Byte;
}

// The reverse of ByteToWide. The first test takes the ranges where byte and code point are equal;
// the rest is looked up in the table, where the index gives the byte: 0x20AC sits at index 0 and
// gives 0x80.
char WideToByte(char16_t Char) {
    if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF)) {
        return static_cast<char>(Char);
    }
    for (int I = 0; I < 32; ++I) {
        if (kHighControls[I] == Char) {
            return static_cast<char>(0x80 + I);
        }
    }
    // Surrogates end here too, so a character beyond the BMP turns into two question marks.
    return '?';
}

// The lead byte carries the length and the top bits, each further byte six bits more: 0x20AC gives
// E2 82 AC. Code must be a valid code point, which WideToUtf8 sees to before calling.
void AppendUtf8(std::string& Out, uint32_t Code) {
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

// Decodes one UTF-8 sequence at Pos; a malformed one yields U+FFFD and consumes one byte.
uint32_t DecodeUtf8(std::string_view Text, size_t& Pos) {
    // Pos must be inside Text; the caller's loop checks it.
    const auto Lead = static_cast<unsigned char>(Text[Pos]);
    int Extra = 0;
    uint32_t Code = 0;
    // The smallest code point that needs this length, used below to refuse overlong forms.
    uint32_t Min = 0;
    if (Lead < 0x80) {
        ++Pos;
        return Lead;
    } else if ((Lead & 0xE0) == 0xC0) {
        Extra = 1, Code = Lead & 0x1F, Min = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        Extra = 2, Code = Lead & 0x0F, Min = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        Extra = 3, Code = Lead & 0x07, Min = 0x10000;
    } else {
        ++Pos;
        return 0xFFFD;
    }
    // The sequence would run past the end. With E2 82 as the last two bytes, the E2 gives one
    // U+FFFD, and the 82, no valid lead, gives another on the next call.
    if (Pos + Extra >= Text.size()) {
        ++Pos;
        return 0xFFFD;
    }
    for (int I = 1; I <= Extra; ++I) {
        const auto Next = static_cast<unsigned char>(Text[Pos + I]);
        if ((Next & 0xC0) != 0x80) {
            // Stepping over the lead alone keeps the byte that broke the sequence: C3 41 gives
            // U+FFFD and then "A".
            ++Pos;
            return 0xFFFD;
        }
        Code = (Code << 6) | (Next & 0x3F);
    }
    // Overlong forms (C0 80 would decode to 0, below 0x80), values past the Unicode range and
    // encoded surrogates are all malformed.
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
        ++Pos;
        return 0xFFFD;
    }
    Pos += Extra + 1;
    return Code;
}

} // namespace

std::u16string CodePageToWide(std::string_view Text) {
    std::u16string Out;
    Out.reserve(Text.size());
    for (char C : Text) {
        Out += ByteToWide(static_cast<unsigned char>(C));
    }
    return Out;
}

std::string WideToCodePage(std::u16string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (char16_t C : Text) {
        Out += WideToByte(C);
    }
    return Out;
}

std::u16string Utf8ToWide(std::string_view Text) {
    std::u16string Out;
    Out.reserve(Text.size());
    size_t Pos = 0;
    while (Pos < Text.size()) {
        const uint32_t Code = DecodeUtf8(Text, Pos);
        if (Code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
            Out += static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
            Out += static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
        } else {
            Out += static_cast<char16_t>(Code);
        }
    }
    return Out;
}

std::string WideToUtf8(std::u16string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        uint32_t Code = Text[I];
        // A high surrogate counts only with a low one right after it; the length test comes first,
        // so the last unit is never read past.
        if (Code >= 0xD800 && Code <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
            Text[I + 1] <= 0xDFFF) {
            Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
            ++I;
        } else if (Code >= 0xD800 && Code <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            Code = 0xFFFD;
        }
        AppendUtf8(Out, Code);
    }
    return Out;
}

std::string CodePageToUtf8(std::string_view Text) {
    return WideToUtf8(CodePageToWide(Text));
}

std::string Utf8ToCodePage(std::string_view Text) {
    return WideToCodePage(Utf8ToWide(Text));
}

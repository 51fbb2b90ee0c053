/*
 * Does the uninstaller's text work: replacing, quoting, splitting into fields, converting numbers
 * in several bases, and testing command-line switches. The string routines return new text and
 * leave their input as it was. Signed number reading meets in TryStrToInt32, on which StrToIntDef,
 * HexToInt and the first step of StrToDWordDef rest, and case folding meets in UpperChar. The one
 * state that changes is the parameter list: SetCmdLineParams must fill it before HasCmdLineSwitch
 * or HasSwitch can find anything.
 */
#include "uninstall/qxStrUtils.h"

#include "platform/os/CodePage.h"

#include <algorithm>

namespace {

// The list is built on first use, so it is ready even for a caller that runs during static
// initialisation.
std::vector<std::string>& CmdLineParams() {
    static std::vector<std::string> Params;
    return Params;
}

// Works without the locale: bytes above 127 pass unchanged, so accented letters that differ in
// case stay different in UpperCase and SameText.
char UpperChar(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

// Gives 0 to 15 for a digit in either case, or -1, which TryStrToInt32 takes as the sign to reject
// the text.
int HexDigit(char C) {
    if (C >= '0' && C <= '9') {
        return C - '0';
    }
    const char U = UpperChar(C);
    return (U >= 'A' && U <= 'F') ? U - 'A' + 10 : -1;
}

// The OEM code page of the console (437): code points of its bytes 0x80 to 0xFF.
const char16_t OemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

} // namespace

std::string ReplaceStr(const std::string& S, const std::string& Old, const std::string& New) {
    // An empty Old would be found at every position without moving From forward, and the loop
    // would not end.
    if (Old.empty()) {
        return S;
    }
    std::string Result;
    size_t From = 0;
    for (;;) {
        const size_t At = S.find(Old, From);
        if (At == std::string::npos) {
            break;
        }
        Result.append(S, From, At - From);
        Result += New;
        // The search goes on behind the match in S, so inserted text is not searched again:
        // replacing "a" by "aa" ends, and "aaa" with "aa" replaced by "b" gives "ba".
        From = At + Old.size();
    }
    Result.append(S, From, std::string::npos);
    return Result;
}

std::string StripChar(const std::string& S, char C) {
    std::string Result;
    for (char Each : S) {
        if (Each != C) {
            Result += Each;
        }
    }
    return Result;
}

std::string StripBlanks(const std::string& S) {
    return StripChar(S, ' ');
}

// Text already Len characters or longer comes back whole; it is not cut.
std::string PadLeft(char C, const std::string& S, size_t Len) {
    return S.size() >= Len ? S : std::string(Len - S.size(), C) + S;
}

// Without C the whole text is the part before it, while CopyAfter then gives an empty string. Both
// split at the first C: "a=b=c" with '=' gives "a" and "b=c".
std::string CopyBefore(const std::string& S, char C) {
    const size_t At = S.find(C);
    return At == std::string::npos ? S : S.substr(0, At);
}

std::string CopyAfter(const std::string& S, char C) {
    const size_t At = S.find(C);
    return At == std::string::npos ? std::string() : S.substr(At + 1);
}

std::string GetNameOfLine(const std::string& Line) {
    return CopyBefore(Line, '=');
}

std::string GetValueOfLine(const std::string& Line) {
    return CopyAfter(Line, '=');
}

// Text that does not begin with Q is returned as it is, so a leading blank keeps the quotes in
// place. Inside, a doubled Q stands for one, and whatever follows the closing Q is dropped: "a""b"
// c with Q as the double quote gives a"b. A missing closing quote is accepted.
std::string DequoteStr(const std::string& S, char Q) {
    if (S.empty() || S[0] != Q) {
        return S;
    }
    std::string Result;
    for (size_t I = 1; I < S.size(); ++I) {
        if (S[I] == Q) {
            if (I + 1 < S.size() && S[I + 1] == Q) {
                Result += Q;
                ++I;
                continue;
            }
            break;
        }
        Result += S[I];
    }
    return Result;
}

// Fields count from 1, and a number outside the fields present gives an empty string. Delimiters
// between single or double quotes do not split: field 2 of a,'b,c',d with a comma as delimiter is
// b,c. Adjacent delimiters enclose an empty field, which counts too.
std::string ExtractField(int N, const std::string& S, const std::string& Delimiters) {
    if (N < 1) {
        return std::string();
    }
    int Field = 1;
    std::string Text;
    char Quote = 0;
    for (char C : S) {
        // Inside quotes only the same quote character ends the stretch, so the other kind is plain
        // text there. The quotes are kept in Text; only enclosing single quotes are removed on
        // return, and double quotes stay.
        if (Quote != 0) {
            if (C == Quote) {
                Quote = 0;
            }
        } else if (C == '"' || C == '\'') {
            Quote = C;
        } else if (Delimiters.find(C) != std::string::npos) {
            if (Field == N) {
                return DequoteStr(Text, '\'');
            }
            ++Field;
            Text.clear();
            continue;
        }
        Text += C;
    }
    return Field == N ? DequoteStr(Text, '\'') : std::string();
}

std::string IntToHexStr(int64_t Value, int Digits) {
    static const char Hex[] = "0123456789ABCDEF";
    // A negative value within 32 bits is shown with 32 bits, so -1 gives FFFFFFFF and not sixteen
    // digits; a value below INT32_MIN keeps all 64 bits.
    uint64_t Bits =
        Value < 0 && Value >= INT32_MIN ? static_cast<uint32_t>(Value) : static_cast<uint64_t>(Value);
    std::string Result;
    // The body runs before the test so that zero still yields one digit.
    do {
        Result.insert(Result.begin(), Hex[Bits & 15]);
        Bits >>= 4;
    } while (Bits != 0);
    return PadLeft('0', Result, Digits > 0 ? static_cast<size_t>(Digits) : 0);
}

// Puts "$" in front when the text has none, so "1F" gives 31 and "FFFFFFFF" gives -1. Text that
// cannot be read gives 0, the same as a real zero.
int32_t HexToInt(const std::string& S) {
    return StrToIntDef(S.find('$') == std::string::npos ? "$" + S : S, 0);
}

// The ten digits and 26 letters set the upper limit of Base; a base outside 2 to 36 gives an empty
// string. Len is a minimum width: 5 with Len 8 and Base 2 gives "00000101".
std::string IntToRadix(uint32_t Value, int Len, uint32_t Base) {
    if (Base < 2 || Base > 36) {
        return std::string();
    }
    std::string Result;
    do {
        const uint32_t Digit = Value % Base;
        Result.insert(Result.begin(), static_cast<char>(Digit < 10 ? '0' + Digit : 'A' + Digit - 10));
        Value /= Base;
    } while (Value != 0);
    return PadLeft('0', Result, Len > 0 ? static_cast<size_t>(Len) : 0);
}

std::string StrToOem(const std::string& S) {
    std::string Result;
    for (char16_t C : CodePageToWide(S)) {
        if (C < 0x80) {
            Result += static_cast<char>(C);
            continue;
        }
        // The index in the table plus 0x80 is the output byte: U+00E9 stands at index 2 and
        // becomes 0x82. A character not in the table becomes '?'.
        const char16_t* Found = std::find(std::begin(OemHigh), std::end(OemHigh), C);
        Result += Found == std::end(OemHigh) ? '?' : static_cast<char>(0x80 + (Found - std::begin(OemHigh)));
    }
    return Result;
}

// The signed reading comes first, so "$FFFFFFFF" and "-1" both give 4294967295. "3000000000"
// passes the signed limit and is read by the second part.
uint32_t StrToDWordDef(const std::string& S, uint32_t Default) {
    int32_t Signed = 0;
    if (TryStrToInt32(S, Signed)) {
        return static_cast<uint32_t>(Signed);
    }
    // Above the signed range: plain decimal digits up to 4294967295.
    size_t I = 0;
    while (I < S.size() && S[I] == ' ') {
        ++I;
    }
    if (I < S.size() && S[I] == '+') {
        ++I;
    }
    if (I == S.size()) {
        return Default;
    }
    uint64_t Value = 0;
    for (; I < S.size(); ++I) {
        if (S[I] < '0' || S[I] > '9') {
            return Default;
        }
        Value = Value * 10 + static_cast<uint64_t>(S[I] - '0');
        // Tested after each digit, so a long run of digits is rejected before the 64-bit sum can
        // wrap.
        if (Value > 0xFFFFFFFFull) {
            return Default;
        }
    }
    return static_cast<uint32_t>(Value);
}

std::string DWordToStr(uint32_t Value) {
    return std::to_string(Value);
}

void SetCmdLineParams(std::vector<std::string> Params) {
    CmdLineParams() = std::move(Params);
}

bool HasCmdLineSwitch(const std::string& Name, const std::string& SwitchChars, bool IgnoreCase) {
    for (const std::string& Param : CmdLineParams()) {
        // A switch needs its lead character and at least one more; the rest must match Name in
        // full, so "/silent2" is not "silent".
        if (Param.size() < 2 || SwitchChars.find(Param[0]) == std::string::npos) {
            continue;
        }
        const std::string Rest = Param.substr(1);
        if (IgnoreCase ? SameText(Rest, Name) : Rest == Name) {
            return true;
        }
    }
    return false;
}

bool HasSwitch(const std::string& Name) {
    return HasCmdLineSwitch(Name, "-/", true);
}

// Value is written only on success; on failure the caller's number stays as it was. A sign goes
// before the "$", as in "-$10", which gives -16.
bool TryStrToInt32(const std::string& S, int32_t& Value) {
    size_t I = 0;
    while (I < S.size() && S[I] == ' ') {
        ++I;
    }
    bool Negative = false;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        Negative = S[I] == '-';
        ++I;
    }
    const bool Hex = I < S.size() && S[I] == '$';
    if (Hex) {
        ++I;
    }
    if (I == S.size()) {
        return false;
    }
    uint64_t Magnitude = 0;
    for (; I < S.size(); ++I) {
        const int Digit = Hex ? HexDigit(S[I]) : (S[I] >= '0' && S[I] <= '9' ? S[I] - '0' : -1);
        if (Digit < 0) {
            return false;
        }
        Magnitude = Magnitude * (Hex ? 16 : 10) + static_cast<uint64_t>(Digit);
        // Checking the 32-bit limit at each digit keeps Magnitude from wrapping; the narrower
        // signed limit for decimal text follows below.
        if (Magnitude > 0xFFFFFFFFull) {
            return false;
        }
    }
    if (Hex) {
        // Hexadecimal text gives the 32 bits as they stand.
        const uint32_t Bits = static_cast<uint32_t>(Magnitude);
        Value = static_cast<int32_t>(Negative ? 0u - Bits : Bits);
        return true;
    }
    // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not.
    if (Magnitude > (Negative ? 2147483648ull : 2147483647ull)) {
        return false;
    }
    // Negated in 64 bits because 2147483648 has no positive 32-bit form.
    Value =
        static_cast<int32_t>(Negative ? -static_cast<int64_t>(Magnitude) : static_cast<int64_t>(Magnitude));
    return true;
}

int32_t StrToIntDef(const std::string& S, int32_t Default) {
    int32_t Value = 0;
    return TryStrToInt32(S, Value) ? Value : Default;
}

std::string UpperCase(const std::string& S) {
    std::string Result = S;
    for (char& C : Result) {
        C = UpperChar(C);
    }
    return Result;
}

bool SameText(const std::string& A, const std::string& B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (size_t I = 0; I < A.size(); ++I) {
        if (UpperChar(A[I]) != UpperChar(B[I])) {
            return false;
        }
    }
    return true;
}

std::string Trim(const std::string& S) {
    size_t First = 0;
    size_t Last = S.size();
    // Compared as unsigned, since bytes above 127 would be negative in a signed char and be
    // trimmed as if they were control characters.
    while (First < Last && static_cast<unsigned char>(S[First]) <= ' ') {
        ++First;
    }
    while (Last > First && static_cast<unsigned char>(S[Last - 1]) <= ' ') {
        --Last;
    }
    return S.substr(First, Last - First);
}

// A pattern without "%s" comes back unchanged and Arg is dropped. Arg is inserted as plain text,
// so a "%s" inside it is not expanded.
std::string FormatOneArg(const std::string& Pattern, const std::string& Arg) {
    const size_t At = Pattern.find("%s");
    if (At == std::string::npos) {
        return Pattern;
    }
    return Pattern.substr(0, At) + Arg + Pattern.substr(At + 2);
}

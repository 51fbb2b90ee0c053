// Expressions of periodic time functions: G1*sin(A1*t+B1)*sin(A2*t+B2)+C with an
// optional nested sine in the argument, written with sin or cos.
#include "engine/graphics/ZorFXBase.h"

#include <numbers>

namespace {
// A cosine is stored as a sine with a shifted phase, cos(x) = sin(x + pi/2), so the parsed axis
// needs no mark of which of the two was written.
constexpr float HalfPi = static_cast<float>(std::numbers::pi / 2);

bool IsSign(std::string_view S) {
    return S.size() == 1 && (S[0] == '+' || S[0] == '-');
}

// Without its first occurrence of Ch.
std::string WithoutFirst(std::string_view S, char Ch) {
    // Only one occurrence goes. A second '*' or 't' stays in the text and reaches the number
    // parser.
    std::string Result(S);
    const size_t At = Result.find(Ch);
    if (At != std::string::npos) {
        Result.erase(At, 1);
    }
    return Result;
}

// The factor of t in a part: empty is 1, a lone sign is +1 or -1, else a number.
float FactorOf(std::string_view Part) {
    // "-2*t" becomes "-2t" and then "-2", while "-t" leaves the lone sign handled below.
    const std::string Rest = WithoutFirst(WithoutFirst(Part, '*'), 't');
    if (Rest.empty()) {
        return 1;
    }
    if (IsSign(Rest)) {
        return Rest[0] == '-' ? -1.0f : 1.0f;
    }
    return ZorStrToSingle(Rest);
}

// The first of "sin" and "cos" to look for: "sin" wins when present anywhere.
size_t FindNested(std::string_view S, bool& IsCos) {
    size_t At = S.find("sin");
    IsCos = false;
    if (At == std::string_view::npos) {
        At = S.find("cos");
        IsCos = At != std::string_view::npos;
    }
    return At;
}
} // namespace

// Takes the first Open at or after Offset and counts depth until its own Close. CloseAt is an
// index into Text, not into the result, so a caller continues at CloseAt + 1; it is written only
// on success. For "sin(2*t+sin(t))" with Offset 3 the depth falls to 1 at index 13 and to 0 at
// index 14, so CloseAt is 14.
std::string BracketContent(std::string_view Text, char Open, char Close, size_t Offset, size_t& CloseAt) {
    const size_t Start = Offset <= Text.size() ? Text.find(Open, Offset) : std::string_view::npos;
    if (Start == std::string_view::npos) {
        throw EZorEffectError("Open bracket not found in expression \"" + std::string(Text) + "\"");
    }
    int64_t Level = 0;
    for (size_t I = Start; I < Text.size(); ++I) {
        if (Text[I] == Open) {
            ++Level;
        } else if (Text[I] == Close) {
            if (--Level == 0) {
                CloseAt = I;
                return std::string(Text.substr(Start + 1, I - Start - 1));
            }
        }
    }
    throw EZorEffectError("Mismatching brackets in expression \"" + std::string(Text) + "\"");
}

// Reads the amplitude written before a function name: "3*" gives 3, "-" gives -1 and an empty
// prefix gives 1, so "sin(t)" has amplitude 1.
float ParseCoefficient(std::string_view Text) {
    const std::string S = WithoutFirst(Text, '*');
    if (S.empty()) {
        return 1;
    }
    if (IsSign(S)) {
        return S[0] == '-' ? -1.0f : 1.0f;
    }
    return ZorStrToSingle(S);
}

void ParseLinearTerm(std::string_view Text, float& A, float& B) {
    // Cleared first because a part that is absent is not written below. Empty text, as when
    // nothing follows a nested function, leaves both at 0.
    A = 0;
    B = 0;
    // The last sign is the split point, so a leading sign stays with its number: "-2*t+1" gives A
    // = -2 and B = 1. In "-t" the sign is at 0, the left part is empty, A becomes -1 and B stays
    // 0.
    const size_t Sign = Text.find_last_of("+-");
    if (Sign != std::string_view::npos) {
        const std::string_view Left = Text.substr(0, Sign);
        const std::string_view Right = Text.substr(Sign);
        const bool LeftHasT = Left.find('t') != std::string_view::npos;
        const bool RightHasT = Right.find('t') != std::string_view::npos;
        if (LeftHasT && RightHasT) {
            throw EZorEffectError("Invalid sine argument \"" + std::string(Text) + "\"");
        }
        const std::string_view FactorPart = LeftHasT ? Left : Right;
        const std::string_view ConstantPart = LeftHasT ? Right : Left;
        A = FactorOf(FactorPart);
        if (!ConstantPart.empty()) {
            B = ZorStrToSingle(ConstantPart);
        }
        return;
    }
    const size_t Star = Text.find('*');
    const size_t T = Text.find('t');
    if (Star != std::string_view::npos) {
        if (T == std::string_view::npos) {
            B = ZorStrToSingle(Text);
        } else {
            // The number may stand on either side of the star: "2*t" and "t*2" both give A = 2.
            A = ZorStrToSingle(T < Star ? Text.substr(Star + 1) : Text.substr(0, Star));
        }
        return;
    }
    if (T != std::string_view::npos) {
        A = 1;
    }
}

void TZorPeriodicFunc::ParseExpression(std::string_view Text, TZorPeriodicAxis& Axis) {
    // Starts from defaults, so nothing of an earlier expression survives in Axis.
    // "2*sin(3*t+1)*cos(t)" gives G1 = 2, A1 = 3, B1 = 1, A2 = 1 and B2 = pi/2, with C left at its
    // default.
    Axis = TZorPeriodicAxis{};
    // CR LF pairs and tabs are blanks, and no blank counts.
    std::string S;
    S.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
            ++I;
        } else if (Text[I] != ' ' && Text[I] != '\t') {
            S.push_back(Text[I]);
        }
    }
    // The searches below look for lower case names and a lower case t.
    S = LowerCaseAscii(S);
    if (S.empty()) {
        return;
    }
    const size_t SinAt = S.find("sin");
    const size_t CosAt = S.find("cos");
    if (SinAt == std::string::npos && CosAt == std::string::npos) {
        Axis.C = ZorStrToSingle(S);
        return;
    }
    // The function that starts first is the outer one; a later one is either nested in its
    // argument or a second factor.
    const bool OuterCos = SinAt == std::string::npos || (CosAt != std::string::npos && CosAt < SinAt);
    const size_t OuterAt = OuterCos ? CosAt : SinAt;
    Axis.G1 = ParseCoefficient(std::string_view(S).substr(0, OuterAt));
    size_t OuterClose = 0;
    // Both names have three letters, so +3 steps over either of them.
    const std::string Argument = BracketContent(S, '(', ')', OuterAt + 3, OuterClose);

    // A nested function first in the argument, then the linear rest.
    std::string_view Rest = Argument;
    bool InnerCos = false;
    const size_t InnerAt = FindNested(Argument, InnerCos);
    if (InnerAt != std::string::npos) {
        Axis.HasInner = true;
        Axis.G3 = ParseCoefficient(std::string_view(Argument).substr(0, InnerAt));
        size_t InnerClose = 0;
        const std::string InnerArgument = BracketContent(Argument, '(', ')', InnerAt + 3, InnerClose);
        ParseLinearTerm(InnerArgument, Axis.A3, Axis.B3);
        if (InnerCos) {
            // The shift must follow ParseLinearTerm, which overwrites B3; the same order holds for
            // B1 and B2.
            Axis.B3 += HalfPi;
        }
        // For "0.5*sin(2*t)+3*t" G3 is 0.5, A3 is 2 and "+3*t" is left for A1.
        Rest = std::string_view(Argument).substr(InnerClose + 1);
    }
    ParseLinearTerm(Rest, Axis.A1, Axis.B1);
    if (OuterCos) {
        Axis.B1 += HalfPi;
    }

    // An optional second factor, then the constant.
    std::string_view Remainder = std::string_view(S).substr(OuterClose + 1);
    bool FactorCos = false;
    const size_t FactorAt = FindNested(Remainder, FactorCos);
    if (FactorAt != std::string::npos) {
        Axis.HasFactor = true;
        size_t FactorClose = 0;
        const std::string FactorArgument = BracketContent(Remainder, '(', ')', FactorAt + 3, FactorClose);
        ParseLinearTerm(FactorArgument, Axis.A2, Axis.B2);
        if (FactorCos) {
            Axis.B2 += HalfPi;
        }
        // Cuts off the second function together with the '*' before it, so that only the constant
        // is left to read.
        Remainder = Remainder.substr(FactorClose + 1);
    }
    if (!Remainder.empty()) {
        Axis.C = ZorStrToSingle(Remainder);
    }
}

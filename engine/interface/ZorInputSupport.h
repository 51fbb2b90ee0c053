#pragma once
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// Helpers shared by the sources of the input widgets.
namespace ZorInputSupport {

// Rounded to the nearest integer, halves to the even neighbour; far values are held to a
// range in which sums of screen coordinates stay whole.
inline int32_t Nearest(double Value) {
    constexpr double Limit = 1 << 30;
    if (std::isnan(Value))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(Value, -Limit, Limit)));
}

// A 64-bit value held to the signed 32-bit range.
inline int32_t Clamp32(int64_t Value) {
    return static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX));
}

// The font of that name in the object's interface engine; null when there is none.
inline TZorFont* FindFontNamed(const TZorInterfaceObject& Object, const std::string& Name) {
    const TZorInterfaceEngine* Owner = Object.InterfaceEngine();
    if (!Owner || !Owner->FontEngine || Name.empty())
        return nullptr;
    return dynamic_cast<TZorFont*>(Owner->FontEngine->GetObjectByName(Name));
}

// The caret's blink phase: on for 500 ms, off for 500 ms, and on while a button is held.
inline bool CaretPhaseOn(bool Pressed) {
    return Pressed || (Clock().NowMs() / 500) % 2 == 0;
}

// Every CR LF pair and every TAB becomes one blank.
inline std::u16string LineBreaksToSpaces16(const std::u16string& S) {
    std::u16string Out;
    Out.reserve(S.size());
    for (size_t I = 0; I < S.size(); ++I) {
        if (S[I] == u'\t') {
            Out += u' ';
        } else if (S[I] == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') {
            Out += u' ';
            ++I;
        } else {
            Out += S[I];
        }
    }
    return Out;
}

// The clipboard text up to its first zero byte.
inline std::string UpToZero(const std::string& S) {
    return S.substr(0, S.find('\0'));
}

} // namespace ZorInputSupport

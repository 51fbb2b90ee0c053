#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Small helpers shared by the sources of the interface toolkit.
namespace ZorInterfaceUtils {

// Runs the body of an operation; any failure inside it is replaced by one whose message
// names the operation.
template <class TBody> auto Guarded(const std::string& Message, TBody&& Body) -> decltype(Body()) {
    try {
        return Body();
    } catch (...) {
        throw std::runtime_error(Message);
    }
}

// A sum or product of coordinates taken back to 32 bits, wrapping as the screen
// arithmetic always has; computed in 64 bits so that no step overflows.
inline int32_t Wrap(int64_t Value) {
    return static_cast<int32_t>(Value);
}

// A whole decimal integer in the signed 32-bit range; a failure otherwise.
int32_t StrToIntChecked(std::string_view Text);

// The texts split at CR LF.
std::vector<std::string> SplitLines(std::string_view Text);
// The lines joined by CR LF, without empty lines and without lines equal (case-sensitive)
// to an earlier one, in first-seen order.
std::string ReduceLines(const std::vector<std::string>& Lines);
// Appends Text to List behind CR LF, or alone when List is empty; nothing for empty Text.
void AppendLine(std::string& List, const std::string& Text);

} // namespace ZorInterfaceUtils

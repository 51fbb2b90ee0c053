#pragma once
#include "engine/core/ZorLogEngine.h"

#include <exception>

// Runs Body; a failure caught inside is logged under the operation's log name (built
// only then), and the result is Fallback.
template <class TResult, class TName, class TBody>
TResult Guarded(TResult Fallback, TName LogName, TBody Body, bool AsWarning = false) noexcept {
    try {
        return Body();
    } catch (const std::exception&) {
        try {
            AsWarning ? LogWarning(LogName()) : LogError(LogName());
        } catch (const std::exception&) {
        }
        return Fallback;
    }
}

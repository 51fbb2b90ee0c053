#pragma once
#include "engine/core/ZorLogEngine.h"

#include <string>

// The surface engine's messages go to the program's log through these; nothing is
// written while no log is running.
namespace surface_log {

inline void Hint(const std::string& Text) {
    if (LogEngine) {
        LogEngine->AddHint(Text);
    }
}

inline void Warning(const std::string& Text) {
    if (LogEngine) {
        LogEngine->AddWarning(Text);
    }
}

inline void Error(const std::string& Text) {
    if (LogEngine) {
        LogEngine->AddError(Text);
    }
}

} // namespace surface_log

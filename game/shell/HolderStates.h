#pragma once

#include "engine/core/ZorPropertyHolder.h"

#include <string>

// Adds a state to a holder that may hold none yet: a new save folder starts with an empty
// holder, whose states document is made here first, so that its first state is added like
// any other.
inline void AddHolderState(TZorPropertyHolder& Holder, const std::string& Name) {
    if (!Holder.DocumentElement()) {
        Holder.States->AddTag("Root", "");
    }
    Holder.AddState(Name);
}

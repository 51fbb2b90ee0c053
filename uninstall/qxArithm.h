#pragma once

// A three-way choice in one expression.
template <typename T> T IIF(bool Condition, const T& A, const T& B) {
    return Condition ? A : B;
}

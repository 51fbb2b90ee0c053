#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

// A failed conversion of a variant's value to another type.
class EVariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value whose type is chosen at run time: empty, integer, floating point, Boolean,
// 8-bit text or wide text. Properties read by name come back as variants.
class TVariant {
public:
    enum class TType { Empty, Integer, Float, Boolean, String, WideString };

    TVariant() = default;
    TVariant(int32_t Value) : Value(int64_t{Value}) {}
    TVariant(uint32_t Value) : Value(int64_t{Value}) {}
    TVariant(int64_t Value) : Value(Value) {}
    TVariant(double Value) : Value(Value) {}
    TVariant(bool Value) : Value(Value) {}
    TVariant(const char* Value) : Value(std::string(Value)) {}
    TVariant(std::string Value) : Value(std::move(Value)) {}
    TVariant(std::u16string Value) : Value(std::move(Value)) {}

    TType Type() const { return static_cast<TType>(Value.index()); }
    bool IsEmpty() const { return Type() == TType::Empty; }

    // Conversions. Empty gives 0, False or the empty text. Booleans give -1 and 0 as
    // numbers and "True" and "False" as text; texts convert to numbers only when they
    // are whole numbers ("." as decimal point) and to Booleans when they are "True" or
    // "False" (any case) or a number; wide text converts to 8-bit text through the code
    // page. A float becomes an integer rounded to the nearest, halves to even. A text
    // that does not convert, or a number out of range, throws EVariantError.
    int64_t AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    std::string AsString() const;
    std::u16string AsWideString() const;

    bool operator==(const TVariant& Other) const = default;

private:
    // The order of the alternatives follows TType.
    std::variant<std::monostate, int64_t, double, bool, std::string, std::u16string> Value;
};

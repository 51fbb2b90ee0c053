/*
 * Converts a variant's value to a number, a Boolean, 8-bit text or wide text by switching on the
 * type it holds. The numeric and Boolean conversions pass both kinds of text through AsString
 * first, so wide text is put into the code page before it is parsed. A value that does not fit
 * ends in ConversionFailed, which throws EVariantError; AsString and AsWideString do not go there
 * themselves.
 */
#include "platform/vcl/Variants.h"

#include "platform/os/CodePage.h"
#include "platform/vcl/TextConvert.h"

#include <cmath>

namespace {

const char* TypeName(TVariant::TType Type) {
    switch (Type) {
    case TVariant::TType::Empty:
        return "Empty";
    case TVariant::TType::Integer:
        return "Integer";
    case TVariant::TType::Float:
        return "Float";
    case TVariant::TType::Boolean:
        return "Boolean";
    case TVariant::TType::String:
        return "String";
    case TVariant::TType::WideString:
        return "WideString";
    }
    // Reached only when the value is none of the enumerators, so an error message can still be
    // built.
    return "?";
}

// The message quotes the value through AsString, which must not itself report failures here, or
// the two would call each other without end.
[[noreturn]] void ConversionFailed(const TVariant& From, const char* To) {
    throw EVariantError("Could not convert variant of type (" + std::string(TypeName(From.Type())) +
                        ") with value \"" + From.AsString() + "\" into type (" + To + ")");
}

} // namespace

int64_t TVariant::AsInteger() const {
    switch (Type()) {
    case TType::Empty:
        return 0;
    case TType::Integer:
        return std::get<int64_t>(Value);
    case TType::Float: {
        // 2^63 itself is not representable, so the upper bound is exclusive.
        const double Rounded = std::nearbyint(std::get<double>(Value));
        // The test is written as a negated range so that NaN, which fails both comparisons, is
        // refused too. The cast below would be undefined for NaN or for a value outside the range.
        // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        if (!(Rounded >= -9223372036854775808.0 && Rounded < 9223372036854775808.0))
            ConversionFailed(*this, "Integer");
        return static_cast<int64_t>(Rounded);
    }
    case TType::Boolean:
        return std::get<bool>(Value) ? -1 : 0;
    case TType::String:
    case TType::WideString:
        if (const std::optional<int64_t> Number = ParseDecimalInteger(AsString()))
            return *Number;
        ConversionFailed(*this, "Integer");
    }
    return 0;
}

double TVariant::AsFloat() const {
    switch (Type()) {
    case TType::Empty:
        return 0;
    case TType::Integer:
        // Integers beyond 2^53 in magnitude may lose their low digits here: 9007199254740993
        // becomes 9007199254740992.
        return static_cast<double>(std::get<int64_t>(Value));
    case TType::Float:
        return std::get<double>(Value);
    case TType::Boolean:
        return std::get<bool>(Value) ? -1 : 0;
    case TType::String:
    case TType::WideString:
        if (const std::optional<double> Number = ParseDecimalFloat(AsString()))
            return *Number;
        ConversionFailed(*this, "Float");
    }
    return 0;
}

bool TVariant::AsBoolean() const {
    switch (Type()) {
    case TType::Empty:
        return false;
    case TType::Integer:
        return std::get<int64_t>(Value) != 0;
    case TType::Float:
        return std::get<double>(Value) != 0;
    case TType::Boolean:
        return std::get<bool>(Value);
    case TType::String:
    case TType::WideString: {
        const std::string Text = AsString();
        // The two words are tried before the number, and any number but zero counts as True.
        if (SameText(Text, "True"))
            return true;
        if (SameText(Text, "False"))
            return false;
        if (const std::optional<double> Number = ParseDecimalFloat(Text))
            return *Number != 0;
        ConversionFailed(*this, "Boolean");
    }
    }
    return false;
}

std::string TVariant::AsString() const {
    switch (Type()) {
    case TType::Empty:
        return {};
    case TType::Integer:
        return std::to_string(std::get<int64_t>(Value));
    case TType::Float:
        return FloatToText(std::get<double>(Value));
    case TType::Boolean:
        return std::get<bool>(Value) ? "True" : "False";
    case TType::String:
        return std::get<std::string>(Value);
    case TType::WideString:
        return WideToCodePage(std::get<std::u16string>(Value));
    }
    return {};
}

std::u16string TVariant::AsWideString() const {
    // Wide text is returned directly, because a detour through AsString would lose characters that
    // the code page does not have.
    if (Type() == TType::WideString)
        return std::get<std::u16string>(Value);
    return CodePageToWide(AsString());
}

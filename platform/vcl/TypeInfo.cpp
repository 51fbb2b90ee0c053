/*
 * Sets and reads object properties by name, using a property table for each class. A name is
 * looked up in the object's own class first and then up through its parents. Setting turns the
 * text into a variant suited to the property's kind and hands it to the property's writer; getting
 * calls the reader and turns ordinals back into names. An unknown name or unsuitable text raises
 * EPropertyError.
 */
#include "platform/vcl/TypeInfo.h"

#include "platform/os/CodePage.h"
#include "platform/vcl/TextConvert.h"

// The nearest declaration wins, so a class can hide an inherited property by declaring the name
// again. Null comes back once a class without a parent has been searched.
const TPropertyInfo* TPropertyTable::Find(std::string_view Name) const {
    for (const TPropertyInfo& Info : Own)
        if (SameText(Info.Name, Name))
            return &Info;
    return ParentClass ? ParentClass->Properties().Find(Name) : nullptr;
}

// Compares only with this class's own entries, without regard to ASCII case; repeating a parent's
// name is allowed.
void TPropertyTable::Append(TPropertyInfo Info) {
    for (const TPropertyInfo& Existing : Own)
        if (SameText(Existing.Name, Info.Name))
            throw std::logic_error("Property " + Info.Name + " declared twice");
    Own.push_back(std::move(Info));
}

TClassInfo::TClassInfo(std::string ClassName, TFactory ClassFactory, TDeclare Declare)
    : Name(std::move(ClassName)), Factory(ClassFactory) {
    // The table is filled during construction, so a duplicate declaration throws from here and no
    // class info results.
    Declare(Table);
}

const TClassInfo& TPersistent::ClassType() const {
    return ClassInfoOf<TPersistent>();
}

const std::string& TPersistent::ClassName() const {
    return ClassType().ClassName();
}

namespace {

// Turns a failed lookup into an exception, so callers can use the result without a null test.
const TPropertyInfo& PropertyOf(const TPersistent& Object, std::string_view Name) {
    const TPropertyInfo* Info = FindProperty(Object, Name);
    if (!Info)
        throw EPropertyError(Object.ClassName() + " has no property \"" + std::string(Name) + "\"");
    return *Info;
}

// Marked as not returning, which lets the converters below end in a call to it without a return
// value.
[[noreturn]] void NotAValue(const TPropertyInfo& Info, const std::string& Text) {
    throw EPropertyError("\"" + Text + "\" is not a valid value for property " + Info.Name);
}

// Both bounds are included: for a Byte, "0" and "255" pass while "256" and "-1" are refused.
// Parsing in 64 bits lets the full Cardinal range be compared without wrapping.
TVariant IntegerInRange(const TPropertyInfo& Info, const std::string& Text, int64_t Low, int64_t High) {
    const std::optional<int64_t> Number = ParseDecimalInteger(Text);
    if (!Number || *Number < Low || *Number > High)
        NotAValue(Info, Text);
    return TVariant(*Number);
}

// The position in ValueNames is the stored ordinal, so the order of the names matters: the third
// name gives 2. Digits are not accepted unless they are themselves a name.
TVariant ValueByName(const TPropertyInfo& Info, const std::string& Text) {
    for (size_t I = 0; I < Info.ValueNames.size(); ++I)
        if (SameText(Info.ValueNames[I], Text))
            return TVariant(static_cast<int64_t>(I));
    NotAValue(Info, Text);
}

// The text turned into the form the property's writer takes.
TVariant ConvertText(const TPropertyInfo& Info, const std::string& Text) {
    switch (Info.Kind) {
    case TPropertyKind::Integer:
        return IntegerInRange(Info, Text, INT32_MIN, INT32_MAX);
    case TPropertyKind::Cardinal:
        return IntegerInRange(Info, Text, 0, UINT32_MAX);
    case TPropertyKind::Byte:
        return IntegerInRange(Info, Text, 0, UINT8_MAX);
    case TPropertyKind::Boolean:
    case TPropertyKind::Enumeration:
        return ValueByName(Info, Text);
    case TPropertyKind::String:
        return TVariant(Text);
    case TPropertyKind::WideString:
        return TVariant(CodePageToWide(Text));
    }
    // Reached only when Kind holds none of the values above.
    NotAValue(Info, Text);
}

} // namespace

const TPropertyInfo* FindProperty(const TPersistent& Object, std::string_view Name) {
    return Object.ClassType().Properties().Find(Name);
}

void SetPropertyText(TPersistent& Object, std::string_view Name, const std::string& Text) {
    const TPropertyInfo& Info = PropertyOf(Object, Name);
    // The conversion finishes before the writer is called, so text that does not fit leaves the
    // object unchanged.
    Info.Write(Object, ConvertText(Info, Text));
}

TVariant GetPropertyValue(const TPersistent& Object, std::string_view Name) {
    const TPropertyInfo& Info = PropertyOf(Object, Name);
    TVariant Value = Info.Read(Object);
    // Other kinds return the reader's variant as it is; only these two hold an ordinal to be
    // named.
    if (Info.Kind != TPropertyKind::Boolean && Info.Kind != TPropertyKind::Enumeration)
        return Value;
    // An ordinal without a name (a value the class set outside its enumeration) reads
    // back as its number in text.
    const int64_t Ordinal = Value.AsInteger();
    // With three names, ordinals 0 to 2 give a name, while 5 or -1 falls through to the number.
    if (Ordinal >= 0 && Ordinal < static_cast<int64_t>(Info.ValueNames.size()))
        return TVariant(Info.ValueNames[static_cast<size_t>(Ordinal)]);
    return TVariant(std::to_string(Ordinal));
}

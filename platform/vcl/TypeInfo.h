#pragma once
#include "platform/vcl/Variants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Run-time type information: each class that files may create, or whose properties are
// set by name, carries a table of its published properties (name, kind, reader, writer)
// that continues with its base class's table, and a factory when it can be created by
// name. Names are matched without regard to ASCII case.
//
// A class takes part by deriving from TPersistent, naming itself with ZOR_DECLARE_CLASS
// and defining DeclareProperties:
//
//     class TZorLabel : public TZorInterfaceObject {
//         ZOR_DECLARE_CLASS(TZorLabel)
//         ...
//     };
//     void TZorLabel::DeclareProperties(TPropertyTable& Table) {
//         Table.Inherit<TZorInterfaceObject>();
//         Table.Add("Caption", &TZorLabel::GetCaption, &TZorLabel::SetCaption);
//         Table.Add("FontName", &TZorLabel::FontName);
//         Table.Add("Alignment", &TZorLabel::Alignment, kAlignmentNames);
//     }
//
// A table is built from DeclareProperties the first time the class's type information
// is asked for, and never changes afterwards.

class TPersistent;
class TClassInfo;

enum class TPropertyKind { Integer, Cardinal, Byte, Boolean, Enumeration, String, WideString };

// A failure of a property operation by name: no such property, or a text that is not a
// value of the property's kind.
class EPropertyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value names of an enumeration, in the order of its values from 0.
using TEnumNames = std::span<const char* const>;

struct TPropertyInfo {
    std::string Name;
    TPropertyKind Kind = TPropertyKind::Integer;
    // Booleans and enumerations: the name of each value, from 0.
    std::vector<std::string> ValueNames;
    // The value as the class holds it: an integer for Integer, Cardinal, Byte, Boolean
    // (0 or 1) and Enumeration (the ordinal), a text or a wide text. Write receives the
    // same forms, already checked against the kind.
    std::function<TVariant(const TPersistent&)> Read;
    std::function<void(TPersistent&, const TVariant&)> Write;
};

namespace TypeInfoDetail {

template <class V>
constexpr bool IsPropertyValue = std::is_same_v<V, int32_t> || std::is_same_v<V, uint32_t> ||
                                 std::is_same_v<V, uint8_t> || std::is_same_v<V, bool> || std::is_enum_v<V> ||
                                 std::is_same_v<V, std::string> || std::is_same_v<V, std::u16string>;

template <class V> constexpr TPropertyKind KindOf() {
    if constexpr (std::is_same_v<V, int32_t>)
        return TPropertyKind::Integer;
    else if constexpr (std::is_same_v<V, uint32_t>)
        return TPropertyKind::Cardinal;
    else if constexpr (std::is_same_v<V, uint8_t>)
        return TPropertyKind::Byte;
    else if constexpr (std::is_same_v<V, bool>)
        return TPropertyKind::Boolean;
    else if constexpr (std::is_enum_v<V>)
        return TPropertyKind::Enumeration;
    else if constexpr (std::is_same_v<V, std::string>)
        return TPropertyKind::String;
    else
        return TPropertyKind::WideString;
}

// What a reader or writer is: a field (both), a const getter or a one-argument setter.
template <class M> struct TAccessor {
    static constexpr bool CanRead = false;
    static constexpr bool CanWrite = false;
};
template <class C, class V>
requires(!std::is_function_v<V>) struct TAccessor<V C::*> {
    using Class = C;
    using Value = V;
    static constexpr bool CanRead = true;
    static constexpr bool CanWrite = true;
};
template <class C, class R> struct TAccessor<R (C::*)() const> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
    static constexpr bool CanRead = true;
    static constexpr bool CanWrite = false;
};
template <class C, class R> struct TAccessor<R (C::*)() const noexcept> : TAccessor<R (C::*)() const> {};
template <class C, class A> struct TAccessor<void (C::*)(A)> {
    using Class = C;
    using Value = std::remove_cvref_t<A>;
    static constexpr bool CanRead = false;
    static constexpr bool CanWrite = true;
};
template <class C, class A> struct TAccessor<void (C::*)(A) noexcept> : TAccessor<void (C::*)(A)> {};

template <class M>
concept Reader = TAccessor<M>::CanRead && std::is_base_of_v<TPersistent, typename TAccessor<M>::Class> &&
    IsPropertyValue<typename TAccessor<M>::Value>;
template <class M>
concept Writer = TAccessor<M>::CanWrite && std::is_base_of_v<TPersistent, typename TAccessor<M>::Class> &&
    IsPropertyValue<typename TAccessor<M>::Value>;

template <class V> TVariant ToVariant(const V& Value) {
    if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::u16string>)
        return TVariant(Value);
    else if constexpr (std::is_same_v<V, bool>)
        return TVariant(int32_t{Value ? 1 : 0});
    else if constexpr (std::is_enum_v<V>)
        return TVariant(static_cast<int64_t>(static_cast<std::underlying_type_t<V>>(Value)));
    else
        return TVariant(static_cast<int64_t>(Value));
}

template <class V> V FromVariant(const TVariant& Value) {
    if constexpr (std::is_same_v<V, std::string>)
        return Value.AsString();
    else if constexpr (std::is_same_v<V, std::u16string>)
        return Value.AsWideString();
    else if constexpr (std::is_same_v<V, bool>)
        return Value.AsInteger() != 0;
    else if constexpr (std::is_enum_v<V>)
        return static_cast<V>(static_cast<std::underlying_type_t<V>>(Value.AsInteger()));
    else
        return static_cast<V>(Value.AsInteger());
}

// The object as the class that declares the accessor; a table only reaches objects of
// that class or its descendants, so a mismatch is a fault of the declaration.
template <class C, class O> auto& As(O& Object) {
    using Target = std::conditional_t<std::is_const_v<O>, const C, C>;
    Target* Result = dynamic_cast<Target*>(&Object);
    if (!Result)
        throw std::logic_error("Property accessor of another class");
    return *Result;
}

template <class M> TVariant ReadWith(M Accessor, const TPersistent& Object) {
    using C = typename TAccessor<M>::Class;
    return ToVariant<typename TAccessor<M>::Value>(std::invoke(Accessor, As<C>(Object)));
}

template <class M> void WriteWith(M Accessor, TPersistent& Object, const TVariant& Value) {
    using C = typename TAccessor<M>::Class;
    using V = typename TAccessor<M>::Value;
    if constexpr (std::is_member_object_pointer_v<M>)
        std::invoke(Accessor, As<C>(Object)) = FromVariant<V>(Value);
    else
        std::invoke(Accessor, As<C>(Object), FromVariant<V>(Value));
}

} // namespace TypeInfoDetail

// The published properties of one class, followed by those of its base class.
class TPropertyTable {
public:
    // Continues the table with the properties of TBase (call it first).
    template <class TBase> void Inherit();

    // A property read and written through a field of the class.
    template <class TField>
    requires TypeInfoDetail::Reader<TField> && TypeInfoDetail::Writer<TField>
    void Add(std::string Name, TField Field) { Add(std::move(Name), Field, Field); }
    // An enumeration read and written through a field.
    template <class TField>
    requires TypeInfoDetail::Reader<TField> && TypeInfoDetail::Writer<TField>
    void Add(std::string Name, TField Field, TEnumNames Names) { Add(std::move(Name), Field, Field, Names); }
    // A property with a reader and a writer, each a field or an accessor operation.
    template <class TRead, class TWrite>
    requires TypeInfoDetail::Reader<TRead> && TypeInfoDetail::Writer<TWrite>
    void Add(std::string Name, TRead Read, TWrite Write) {
        using V = typename TypeInfoDetail::TAccessor<TRead>::Value;
        static_assert(!std::is_enum_v<V>, "an enumeration property needs its value names");
        AddAccessors(std::move(Name), Read, Write, {});
    }
    template <class TRead, class TWrite>
    requires TypeInfoDetail::Reader<TRead> && TypeInfoDetail::Writer<TWrite>
    void Add(std::string Name, TRead Read, TWrite Write, TEnumNames Names) {
        using V = typename TypeInfoDetail::TAccessor<TRead>::Value;
        static_assert(std::is_enum_v<V>, "value names belong to enumeration properties");
        AddAccessors(std::move(Name), Read, Write, Names);
    }

    // The property of that name: this class's own first, then its bases'; null when none.
    const TPropertyInfo* Find(std::string_view Name) const;
    // The class whose table this one continues; null for the root.
    const TClassInfo* Parent() const { return ParentClass; }
    // This class's own properties in the order declared.
    const std::vector<TPropertyInfo>& OwnProperties() const { return Own; }

private:
    template <class TRead, class TWrite>
    void AddAccessors(std::string Name, TRead Read, TWrite Write, TEnumNames Names) {
        using V = typename TypeInfoDetail::TAccessor<TRead>::Value;
        static_assert(std::is_same_v<V, typename TypeInfoDetail::TAccessor<TWrite>::Value>,
                      "reader and writer of one property hold the same type");
        TPropertyInfo Info;
        Info.Name = std::move(Name);
        Info.Kind = TypeInfoDetail::KindOf<V>();
        if constexpr (std::is_same_v<V, bool>)
            Info.ValueNames = {"False", "True"};
        else
            Info.ValueNames.assign(Names.begin(), Names.end());
        Info.Read = [Read](const TPersistent& Object) { return TypeInfoDetail::ReadWith(Read, Object); };
        Info.Write = [Write](TPersistent& Object, const TVariant& Value) {
            TypeInfoDetail::WriteWith(Write, Object, Value);
        };
        Append(std::move(Info));
    }
    // Refuses a second own property of the same name: it is a fault of the declaration.
    void Append(TPropertyInfo Info);

    const TClassInfo* ParentClass = nullptr;
    std::vector<TPropertyInfo> Own;
};

// What the program knows of one class at run time: its name, its properties and how to
// create one of it by name.
class TClassInfo {
public:
    using TFactory = std::unique_ptr<TPersistent> (*)();
    using TDeclare = void (*)(TPropertyTable&);

    TClassInfo(std::string Name, TFactory Factory, TDeclare Declare);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const std::string& ClassName() const { return Name; }
    const TClassInfo* Parent() const { return Table.Parent(); }
    const TPropertyTable& Properties() const { return Table; }
    // A new object of the class through its default constructor; null for an abstract class.
    std::unique_ptr<TPersistent> Create() const { return Factory ? Factory() : nullptr; }

private:
    std::string Name;
    TFactory Factory;
    TPropertyTable Table;
};

// The root of every class with type information.
class TPersistent {
public:
    static constexpr const char* StaticClassName = "TPersistent";
    static void DeclareProperties(TPropertyTable&) {}

    virtual ~TPersistent() = default;
    virtual const TClassInfo& ClassType() const;
    const std::string& ClassName() const;
};

namespace TypeInfoDetail {
template <class T> TClassInfo::TFactory FactoryOf() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        return +[]() -> std::unique_ptr<TPersistent> { return std::make_unique<T>(); };
    else
        return nullptr;
}
} // namespace TypeInfoDetail

// The type information of T, built on first use.
template <class T> const TClassInfo& ClassInfoOf() {
    static_assert(std::is_base_of_v<TPersistent, T>, "type information belongs to TPersistent classes");
    static_assert(std::is_same_v<decltype(&T::ClassType), const TClassInfo& (T::*)() const>,
                  "the class must name itself with ZOR_DECLARE_CLASS");
    static const TClassInfo Info(T::StaticClassName, TypeInfoDetail::FactoryOf<T>(), &T::DeclareProperties);
    return Info;
}

template <class TBase> void TPropertyTable::Inherit() {
    ParentClass = &ClassInfoOf<TBase>();
}

// Names a class for its type information; DeclareProperties is then defined beside it.
#define ZOR_DECLARE_CLASS(Class)                                                                             \
public:                                                                                                      \
    static constexpr const char* StaticClassName = #Class;                                                   \
    static void DeclareProperties(TPropertyTable& Table);                                                    \
    const TClassInfo& ClassType() const override {                                                           \
        return ClassInfoOf<Class>();                                                                         \
    }

// The property of that name of the object's class, or null.
const TPropertyInfo* FindProperty(const TPersistent& Object, std::string_view Name);

// Sets a property from text, converted by its kind: integer kinds take a whole decimal
// number within the kind's range (Byte 0 to 255, Cardinal 0 to 4294967295, Integer the
// signed 32-bit range); Booleans ("False", "True") and enumerations take one of their
// value names, case ignored; text is taken unchanged and wide text is converted from the
// code page. Throws EPropertyError when there is no such property or the text is not a
// value of its kind; whatever the writer throws passes through.
void SetPropertyText(TPersistent& Object, std::string_view Name, const std::string& Text);

// The property's value: a number for the integer kinds, the value's name as text for
// Booleans and enumerations, text or wide text for the text kinds. Throws EPropertyError
// when there is no such property.
TVariant GetPropertyValue(const TPersistent& Object, std::string_view Name);

// A list of classes, in the order added.
class TClassList {
public:
    void Add(const TClassInfo& Class) { Classes.push_back(&Class); }
    int Count() const { return static_cast<int>(Classes.size()); }
    const TClassInfo& Items(int Index) const { return *Classes.at(static_cast<size_t>(Index)); }

protected:
    std::vector<const TClassInfo*> Classes;
};

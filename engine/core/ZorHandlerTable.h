#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The routines of an object that scripts may call by name: a table from name to a
// routine without arguments, filled by the object that owns the routines. Only what
// the owner enters can be reached. Names are compared without regard to the case of
// ASCII letters, and only their first 255 characters count.
class TZorHandlerTable {
public:
    using THandler = std::function<void()>;

    // Enters a routine under Name; a routine entered earlier under the same name is
    // replaced, so a descendant that enters its own after its base's takes its place.
    void Add(std::string_view Name, THandler Handler);
    // Enters Owner's method Method under Name.
    template <class TOwner> void Add(std::string_view Name, TOwner* Owner, void (TOwner::*Method)()) {
        Add(Name, [Owner, Method] { (Owner->*Method)(); });
    }

    // The routine of that name, or null.
    const THandler* Find(std::string_view Name) const;
    // Runs the routine of that name and gives true; an unknown name does nothing and
    // gives false. A failure of the routine passes to the caller.
    bool Call(std::string_view Name) const;

    int Count() const { return static_cast<int>(Handlers.size()); }

private:
    std::map<std::string, THandler, std::less<>> Handlers; // by folded name
};

// An object whose routines scripts may call by name.
class IZorHandlerOwner {
public:
    virtual ~IZorHandlerOwner() = default;
    virtual const TZorHandlerTable& Handlers() const = 0;
};

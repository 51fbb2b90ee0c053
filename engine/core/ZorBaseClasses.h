#pragma once
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/Variants.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Named objects, the container that owns them and finds them by name, and the register
// of the classes that files may create by name. Objects are configured by setting their
// published properties by name from text.

class TZorEngine;

class TZorObject : public TPersistent {
    ZOR_DECLARE_CLASS(TZorObject)
public:
    // Empty names, tag 0, no engine and no parent. Subclasses set their defaults in
    // their own constructors; the class register creates objects through them.
    TZorObject() = default;
    TZorObject(const TZorObject&) = delete;
    TZorObject& operator=(const TZorObject&) = delete;

    // Copies Tag and Engine; names and parent are not copied.
    virtual void Assign(const TZorObject& Source);
    // Stores the name. A name that differs from the current one and that the engine
    // already holds is refused with a failure; an unchanged name passes without a test.
    virtual void SetName(const std::string& Value);
    const std::string& Name() const { return FName; }

    TZorEngine* GetEngine() const { return Engine; }
    void SetEngine(TZorEngine* Value) { Engine = Value; }
    // Parent becomes the engine's object named ParentName, or none.
    void SetParent();

    std::string ParentName;
    int32_t Tag = 0;
    TZorObject* Parent = nullptr; // not owned

private:
    std::string FName;
    TZorEngine* Engine = nullptr; // not owned
};

using TZorObjects = std::vector<std::unique_ptr<TZorObject>>;

// A container of named objects, owned in insertion order. Names are meant to be unique
// within one container; lookups by name are exact (case-sensitive).
class TZorEngine : public TPersistent {
    ZOR_DECLARE_CLASS(TZorEngine)
public:
    TZorEngine() = default;
    // Clears (through this class's Clear) and frees the container.
    ~TZorEngine() override;
    TZorEngine(const TZorEngine&) = delete;
    TZorEngine& operator=(const TZorEngine&) = delete;

    // Appends an existing object and returns its index.
    int AddObject(std::unique_ptr<TZorObject> Object);
    // Creates an object of the class registered under ClassName, appends it, sets its
    // engine, its parent name and then its name; returns its index, or -1 (and creates
    // nothing) when no such class is registered. When the name is refused the new
    // object is removed and destroyed before the failure is raised.
    int AddObject(const std::string& ObjectName, const std::string& ParentName, const std::string& ClassName);

    int GetObjectIndexByName(const std::string& Name) const; // -1 when absent
    TZorObject* GetObjectByName(const std::string& Name) const;

    // Destroys the object and closes the gap; an index outside the array is ignored.
    // Objects whose parent it was are left without a parent.
    void DeleteObject(int Index);
    virtual void DeleteObject(const std::string& Name);
    // Destroys every object in order and empties the array.
    virtual void Clear();
    // SetParent of every object in order.
    void SetParents();

    // Sets a property of the named object from text. An object that does not exist is
    // a warning in the log and gives false; a property that does not exist or refuses
    // the value is a failure.
    bool SetObjectProperty(const std::string& ObjectName, const std::string& PropName,
                           const std::string& Value);
    // The property's value; empty when the object does not exist, a failure when the
    // property does not.
    TVariant GetObjectValue(const std::string& ObjectName, const std::string& PropName) const;

    TZorObjects Objects;

private:
    void RemoveObject(const TZorObject* Object);
};

// The classes that files and TZorEngine::AddObject may create by name.
class TZorClassReg : public TClassList {
public:
    // The first class registered under exactly that name (case-sensitive), or null.
    const TClassInfo* GetClassByName(const std::string& Name) const;

    template <std::derived_from<TZorObject> T> void RegisterClass() { Add(ClassInfoOf<T>()); }
};

extern TZorClassReg* ClassReg;

// Creates ClassReg and registers TZorObject; called once at start-up before any unit
// registers its own classes.
void InitializeZorBaseClasses();
// Destroys ClassReg.
void FinalizeZorBaseClasses();

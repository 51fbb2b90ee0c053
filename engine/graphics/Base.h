#pragma once
#include "platform/vcl/TextConvert.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The named base object of every effect class, the owning collection that copies itself
// deeply, and the text splitting and number reading that the effect readers share.

// A failure of an effect reader or of an effect operation; the message names the
// class and operation in square brackets.
class EZorEffectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not a number or an integer.
class EZorConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names of effect objects keep at most this many characters.
inline constexpr size_t ZorMaxNameLength = 32;

class TZorBaseObject {
public:
    TZorBaseObject() { SetDefaultName(); }
    virtual ~TZorBaseObject() = default;
    TZorBaseObject(const TZorBaseObject&) = delete;
    TZorBaseObject& operator=(const TZorBaseObject&) = delete;

    virtual const char* ClassName() const { return "TZorBaseObject"; }
    // The virtual constructor: a new object of this object's own class.
    virtual std::unique_ptr<TZorBaseObject> NewInstance() const { return std::make_unique<TZorBaseObject>(); }

    virtual void SetName(std::string_view AName);
    // False for none; otherwise takes Source's name.
    virtual bool Assign(const TZorBaseObject* Source);
    virtual bool Init() { return true; }

    std::string Name;

protected:
    // The class name without its first letter and "_Default"; each class's constructor
    // calls it so that the name follows the most derived class.
    void SetDefaultName();
};

// An owning array of base objects; entries may be null.
class TZorStaticCollection : public TZorBaseObject {
public:
    using TCallback = std::function<bool(std::unique_ptr<TZorBaseObject>& Slot, void* Data)>;

    TZorStaticCollection() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorStaticCollection"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorStaticCollection>();
    }

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // Null outside 0 .. Count - 1.
    TZorBaseObject* GetItem(int32_t Index) const;
    int32_t Add(std::unique_ptr<TZorBaseObject> Item);
    void Clear();
    // The first non-null item whose name matches without regard to case; -1 when none.
    int32_t IndexOfName(std::string_view AName) const;
    // Calls Callback for each non-null item in order until it returns false.
    void ForEach(const TCallback& Callback, void* Data);

    // A deep copy: each item is made by its own class and assigned; on any failure
    // this collection ends empty and the result is false.
    bool Assign(const TZorBaseObject* Source) override;
    // Init of every non-null item in order until one fails.
    bool Init() override;

    std::vector<std::unique_ptr<TZorBaseObject>> Items;
};

// A collection whose items are read back as one element class.
template <class TElement> class TZorTypedLib : public TZorStaticCollection {
public:
    TElement* GetItem(int32_t Index) const {
        return dynamic_cast<TElement*>(TZorStaticCollection::GetItem(Index));
    }
};

// Without the leading and trailing characters up to the blank.
std::string_view TrimText(std::string_view S);

int32_t CountChar(std::string_view Text, char Ch);
// Cuts Text at every Delimiter, keeping empty pieces; with Bracketed only the trimmed
// text between the first "(" and the last ")" is cut. An empty text gives no pieces.
std::vector<std::string> SplitText(std::string_view Text, std::string_view Delimiter, bool Bracketed);

// Numbers are written with "." whatever the locale: an optional sign, digits with at
// most one ".", an optional exponent, blanks around. EZorConvertError otherwise.
double ZorStrToFloat(std::string_view Text);
// As above, and refused when it lies beyond the range of a single.
float ZorStrToSingle(std::string_view Text);
// A decimal integer (or hexadecimal after "$" or "0x") within 32 bits.
int32_t ZorStrToInt(std::string_view Text);
// The number, or 0 for a text that is not one.
float ZorTextToSingleOr0(std::string_view Text);

// Rounds to the nearest integer, halves to the even one; values beyond the 32-bit range
// saturate and a value that is not a number gives 0.
int32_t ZorRound(double Value);
// Seconds in text to milliseconds, rounded as above.
int32_t ZorSecondsToMs(std::string_view Text);

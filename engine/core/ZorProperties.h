#pragma once
#include "engine/core/ZorTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Typed properties: one named setting of a property holder, an integer, a float, a text
// or an array of one of them, with a current and a default value that are both set from
// text and given back as text. Asking a property for a type it does not hold is silent.
// No operation raises: what goes wrong is written to the log and the values stay.

using TFloats = std::vector<double>;
using TStrings = std::vector<std::string>;

class TZorProperty {
public:
    TZorProperty() = default;
    virtual ~TZorProperty() = default;
    TZorProperty(const TZorProperty&) = delete;
    TZorProperty& operator=(const TZorProperty&) = delete;

    virtual void SetValueByString(const std::string& Text) = 0;
    virtual void SetDefaultValueByString(const std::string& Text) = 0;
    virtual std::string GetValueAsString() = 0;
    virtual std::string GetDefaultValueAsString() = 0;
    virtual void SetDefault() = 0;
    virtual void SetInteger(int32_t Value, int32_t Index);
    virtual void SetFloat(double Value, int32_t Index);
    virtual void SetString(const std::string& Value, int32_t Index);
    virtual void SetIntegerArray(const TIntegers& Values);
    virtual void SetFloatArray(const TFloats& Values);
    virtual void SetStringArray(const TStrings& Values);
    virtual int32_t GetInteger(int32_t Index);
    virtual double GetFloat(int32_t Index);
    virtual std::string GetString(int32_t Index);
    virtual TIntegers GetIntegerArray();
    virtual TFloats GetFloatArray();
    virtual TStrings GetStringArray();
    virtual void AddElementToArray(int32_t Index);
    virtual void DeleteElementFromArray(int32_t Index);

    std::string Name;
};

class TZorIntProperty : public TZorProperty {
public:
    void SetValueByString(const std::string& Text) override;
    void SetDefaultValueByString(const std::string& Text) override;
    std::string GetValueAsString() override;
    std::string GetDefaultValueAsString() override;
    void SetDefault() override;
    void SetInteger(int32_t AValue, int32_t Index) override;
    int32_t GetInteger(int32_t Index) override;

    int32_t Value = 0;
    int32_t DefaultValue = 0;
};

class TZorFloatProperty : public TZorProperty {
public:
    void SetValueByString(const std::string& Text) override;
    void SetDefaultValueByString(const std::string& Text) override;
    std::string GetValueAsString() override;
    std::string GetDefaultValueAsString() override;
    void SetDefault() override;
    void SetFloat(double AValue, int32_t Index) override;
    double GetFloat(int32_t Index) override;

    double Value = 0.0;
    double DefaultValue = 0.0;
};

class TZorStringProperty : public TZorProperty {
public:
    void SetValueByString(const std::string& Text) override;
    void SetDefaultValueByString(const std::string& Text) override;
    std::string GetValueAsString() override;
    std::string GetDefaultValueAsString() override;
    void SetDefault() override;
    void SetString(const std::string& AValue, int32_t Index) override;
    std::string GetString(int32_t Index) override;

    std::string Value;
    std::string DefaultValue;
};

class TZorIntArrayProperty : public TZorProperty {
public:
    void SetValueByString(const std::string& Text) override;
    void SetDefaultValueByString(const std::string& Text) override;
    std::string GetValueAsString() override;
    std::string GetDefaultValueAsString() override;
    void SetDefault() override;
    void SetInteger(int32_t Value, int32_t Index) override;
    void SetIntegerArray(const TIntegers& AValues) override;
    int32_t GetInteger(int32_t Index) override;
    TIntegers GetIntegerArray() override;
    void AddElementToArray(int32_t Index) override;
    void DeleteElementFromArray(int32_t Index) override;

    TIntegers Values;
    TIntegers DefaultValues;
};

class TZorFloatArrayProperty : public TZorProperty {
public:
    void SetValueByString(const std::string& Text) override;
    void SetDefaultValueByString(const std::string& Text) override;
    std::string GetValueAsString() override;
    std::string GetDefaultValueAsString() override;
    void SetDefault() override;
    void SetFloat(double Value, int32_t Index) override;
    void SetFloatArray(const TFloats& AValues) override;
    double GetFloat(int32_t Index) override;
    TFloats GetFloatArray() override;
    void AddElementToArray(int32_t Index) override;
    void DeleteElementFromArray(int32_t Index) override;

    TFloats Values;
    TFloats DefaultValues;
};

class TZorStringArrayProperty : public TZorProperty {
public:
    void SetValueByString(const std::string& Text) override;
    void SetDefaultValueByString(const std::string& Text) override;
    std::string GetValueAsString() override;
    std::string GetDefaultValueAsString() override;
    void SetDefault() override;
    void SetString(const std::string& Value, int32_t Index) override;
    void SetStringArray(const TStrings& AValues) override;
    std::string GetString(int32_t Index) override;
    TStrings GetStringArray() override;
    void AddElementToArray(int32_t Index) override;
    void DeleteElementFromArray(int32_t Index) override;

    TStrings Values;
    TStrings DefaultValues;
};

// The text conversions of the properties; "." is the decimal point whatever the locale.

// A whole text that is an optional sign and decimal digits within 32 bits. Gives 0 on
// success, else the 1-based position of the first character that is not part of the
// number (for a value beyond 32 bits, the digit that takes it out of range).
int32_t ScanInteger(std::string_view Text, int32_t& Value);
// A whole text that is a finite decimal number with an optional sign, fraction and
// exponent. Gives 0 on success, else the 1-based position as above.
int32_t ScanFloat(std::string_view Text, double& Value);
// The value in the form "0.000000": at least one digit before the point, six after it.
std::string FloatToFixed6(double Value);

#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the machine tells about itself: the processor's CPUID answers, the processor
// count, the memory, free disk space and the operating system's name. Tests replace
// the whole set, which also lets them force the processor's feature flags.
struct TCpuidRegisters {
    uint32_t Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
};

class ISystemFacts {
public:
    virtual ~ISystemFacts() = default;
    virtual bool CpuidAvailable() const = 0;
    virtual TCpuidRegisters Cpuid(uint32_t Function) const = 0;
    virtual uint32_t ProcessorCount() const = 0;
    virtual uint64_t TotalMemoryBytes() const = 0;
    virtual std::optional<uint64_t> FreeDiskBytes(const std::string& Path) const = 0;
    // The running system's name and version, such as "Linux 6.1.0 (Debian GNU/Linux 12)".
    virtual std::string OsText() const = 0;
};

ISystemFacts& SystemFacts();                    // the machine's facts
void ReplaceSystemFactsForTests(ISystemFacts*); // nullptr puts the real ones back

// Fixed facts for tests: CPUID answers by function number, the rest as fields.
class TFixedSystemFacts : public ISystemFacts {
public:
    bool HasCpuid = true;
    TCpuidRegisters Answers[2][8] = {}; // [0]: functions 0..7, [1]: 0x80000000..7
    uint32_t Processors = 1;
    uint64_t MemoryBytes = 0;
    std::optional<uint64_t> FreeBytes;
    std::string Os;

    bool CpuidAvailable() const override { return HasCpuid; }
    TCpuidRegisters Cpuid(uint32_t Function) const override {
        const bool Extended = Function >= 0x80000000u;
        const uint32_t Index = Extended ? Function - 0x80000000u : Function;
        return Index < 8 ? Answers[Extended ? 1 : 0][Index] : TCpuidRegisters{};
    }
    uint32_t ProcessorCount() const override { return Processors; }
    uint64_t TotalMemoryBytes() const override { return MemoryBytes; }
    std::optional<uint64_t> FreeDiskBytes(const std::string&) const override { return FreeBytes; }
    std::string OsText() const override { return Os; }
};

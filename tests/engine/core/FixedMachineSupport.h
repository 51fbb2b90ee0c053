#pragma once
#include "platform/os/SystemFacts.h"

#include <cstdint>
#include <string>

// Builds the CPUID answers of a made-up processor for TFixedSystemFacts.
namespace fixed_machine {

// Four characters of a text as one register, low byte first.
inline uint32_t Pack(const std::string& Text, size_t From) {
    uint32_t Value = 0;
    for (size_t I = 0; I < 4; ++I) {
        const size_t At = From + I;
        const uint32_t Byte = At < Text.size() ? static_cast<unsigned char>(Text[At]) : 0;
        Value |= Byte << (8 * I);
    }
    return Value;
}

// Leaf 0: the highest standard function and the vendor text in EBX, EDX, ECX.
inline void SetVendor(TFixedSystemFacts& Facts, uint32_t HighestStandard, const std::string& Vendor) {
    Facts.Answers[0][0] = {HighestStandard, Pack(Vendor, 0), Pack(Vendor, 8), Pack(Vendor, 4)};
}

// Leaves 0x80000002 to 0x80000004: the brand text, 16 characters each.
inline void SetBrand(TFixedSystemFacts& Facts, const std::string& Brand) {
    for (size_t Leaf = 0; Leaf < 3; ++Leaf) {
        const size_t From = Leaf * 16;
        Facts.Answers[1][2 + Leaf] = {Pack(Brand, From), Pack(Brand, From + 4), Pack(Brand, From + 8),
                                      Pack(Brand, From + 12)};
    }
}

} // namespace fixed_machine

#pragma once
#include <cstdint>
#include <string>

#include "platform/os/SystemFacts.h"

// What the processor can do: its vendor, family, model, count and instruction-set
// extensions, for the log header and for choosing the surface engine's pixel loops.

// Bits of TCPUInfo::Features.
constexpr uint8_t CPU_CX8 = 0x01;
constexpr uint8_t CPU_CMOV = 0x02;
constexpr uint8_t CPU_MMX = 0x04;
constexpr uint8_t CPU_MMX2 = 0x08; // extended MMX
constexpr uint8_t CPU_SSE = 0x10;
constexpr uint8_t CPU_SSE2 = 0x20;
constexpr uint8_t CPU_3DNOW = 0x40;
constexpr uint8_t CPU_3DNOW2 = 0x80; // extended 3DNow

// All fields zero or empty when nothing could be learned.
struct TCPUInfo {
    std::string Vendor; // up to 12 characters
    uint8_t Features = 0;
    uint8_t ProcessorCount = 0;
    uint8_t Family = 0;
    uint8_t Model = 0;
};

// True when the processor answers CPUID.
bool IsCPUIDAvailable();

// The registers CPUID gives for a function number (EAX and EDX are the ones used
// for feature flags).
TCpuidRegisters ExecuteCPUID(uint32_t Function);

// Stores the vendor text in Info and returns the highest standard function number.
uint32_t GetCPUVendor(TCPUInfo& Info);

// Fills Info afresh; whatever cannot be learned stays zero or empty.
void GetCPUInfo(TCPUInfo& Info);

// The processor's brand text, or empty.
std::string GetProcessorName();

/*
 * Turns the raw registers of CPUID into a vendor text, feature bits, family, model and brand text.
 * Every query goes through SystemFacts, and nothing is kept between calls. Each group of functions
 * is asked for its highest number before a higher one is used, so GetCPUInfo and GetProcessorName
 * leave out what the processor does not offer.
 */
#include "engine/core/CPUInfo.h"

namespace {

constexpr uint32_t kExtendedBase = 0x80000000u;

bool Bit(uint32_t Value, int Index) {
    return (Value >> Index) & 1u;
}

// Takes the lowest byte first, the order in which CPUID packs text: 0x756E6547 appends "Genu".
void AppendRegister(std::string& Text, uint32_t Value) {
    for (int Byte = 0; Byte < 4; ++Byte) {
        Text += static_cast<char>((Value >> (8 * Byte)) & 0xFFu);
    }
}

uint8_t StandardFeatures(uint32_t Edx) {
    uint8_t Features = 0;
    Features |= Bit(Edx, 8) ? CPU_CX8 : 0;
    Features |= Bit(Edx, 15) ? CPU_CMOV : 0;
    Features |= Bit(Edx, 23) ? CPU_MMX : 0;
    Features |= Bit(Edx, 25) ? CPU_SSE : 0;
    Features |= Bit(Edx, 26) ? CPU_SSE2 : 0;
    return Features;
}

uint8_t ExtendedFeatures(uint32_t Edx) {
    uint8_t Features = 0;
    Features |= Bit(Edx, 22) ? CPU_MMX2 : 0;
    Features |= Bit(Edx, 31) ? CPU_3DNOW : 0;
    Features |= Bit(Edx, 30) ? CPU_3DNOW2 : 0;
    return Features;
}

} // namespace

bool IsCPUIDAvailable() {
    return SystemFacts().CpuidAvailable();
}

TCpuidRegisters ExecuteCPUID(uint32_t Function) {
    return SystemFacts().Cpuid(Function);
}

uint32_t GetCPUVendor(TCPUInfo& Info) {
    const TCpuidRegisters R = ExecuteCPUID(0);
    std::string Vendor;
    // The vendor text lies in EBX, EDX, ECX, in that order; another order would scramble it.
    AppendRegister(Vendor, R.Ebx);
    AppendRegister(Vendor, R.Edx);
    AppendRegister(Vendor, R.Ecx);
    Info.Vendor = Vendor.substr(0, Vendor.find('\0'));
    return R.Eax;
}

void GetCPUInfo(TCPUInfo& Info) {
    Info = TCPUInfo{};
    // The vendor call also tells whether function 1 exists, and it must stay behind the
    // availability test.
    if (IsCPUIDAvailable() && GetCPUVendor(Info) > 0) {
        const TCpuidRegisters Standard = ExecuteCPUID(1);
        // With EAX = 0x0673 the family is 6 and the model 7.
        Info.Family = static_cast<uint8_t>((Standard.Eax >> 8) & 0x0Fu);
        Info.Model = static_cast<uint8_t>((Standard.Eax >> 4) & 0x0Fu);
        Info.Features = StandardFeatures(Standard.Edx);
        if (ExecuteCPUID(kExtendedBase).Eax > kExtendedBase) {
            Info.Features |= ExtendedFeatures(ExecuteCPUID(kExtendedBase + 1).Edx);
        }
    }
    Info.ProcessorCount = static_cast<uint8_t>(SystemFacts().ProcessorCount() & 0xFFu);
}

std::string GetProcessorName() {
    // The brand text spans three functions of 16 bytes each, so the last of them must exist.
    if (!IsCPUIDAvailable() || ExecuteCPUID(kExtendedBase).Eax < kExtendedBase + 4) {
        return {};
    }
    std::string Brand;
    for (uint32_t Function = kExtendedBase + 2; Function <= kExtendedBase + 4; ++Function) {
        const TCpuidRegisters R = ExecuteCPUID(Function);
        AppendRegister(Brand, R.Eax);
        AppendRegister(Brand, R.Ebx);
        AppendRegister(Brand, R.Ecx);
        AppendRegister(Brand, R.Edx);
    }
    return Brand.substr(0, Brand.find('\0'));
}

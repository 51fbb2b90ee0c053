/*
 * Checks the processor, memory, disk and system texts and the Windows version names against
 * made-up machines. TMachine puts its Facts in place of the system's answers for as long as it
 * lives. A row fills them first and then calls GetCPUInfo or constructs a TZorLogEngine, whose
 * text fields are compared. A new TMachine for each row keeps answers from leaking into the next.
 * WindowsVersionText needs no such setup, since it works from the version record and the hotfix
 * flag passed to it.
 */
#include "engine/core/CPUInfo.h"
#include "engine/core/WinVer.h"
#include "engine/core/ZorLogEngine.h"

#include "FixedMachineSupport.h"
#include "platform/os/SystemFacts.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// CPUID leaf 1, EDX.
constexpr uint32_t kCX8 = 1u << 8, kCMOV = 1u << 15, kMMX = 1u << 23, kSSE = 1u << 25, kSSE2 = 1u << 26;
// CPUID leaf 0x80000001, EDX.
constexpr uint32_t kMMX2 = 1u << 22, k3DNow2 = 1u << 30, k3DNow = 1u << 31;

// The facts are put in place for the lifetime of the object.
class TMachine {
public:
    // The address is handed over, not a copy, so values the tests set afterwards are the ones that
    // get read.
    TMachine() { ReplaceSystemFactsForTests(&Facts); }
    // Runs before Facts itself is destroyed, so no pointer to a dead object stays in place.
    ~TMachine() { ReplaceSystemFactsForTests(nullptr); }
    TFixedSystemFacts Facts;
};

TEST(CPUInfo, FeatureFlagsFamilyModelAndCount) {
    struct TCase {
        const char* Name;
        bool HasCpuid;
        uint32_t HighestStandard;
        uint32_t Leaf1Eax, Leaf1Edx;
        uint32_t HighestExtended;
        uint32_t Ext1Edx;
        uint32_t Processors;
        const char* Vendor;
        uint8_t Features, Family, Model, Count;
    };
    const uint32_t AllStandard = kCX8 | kCMOV | kMMX | kSSE | kSSE2;
    // Family is bits 8 to 11 of Leaf1Eax and model bits 4 to 7: 0x6A9 gives 6 and 0xA, 0x00A50F79
    // gives 0xF and 7. The five standard flags make 0x37, and the three extended ones add 0xC8 for
    // 0xFF. Extended flags count only from a highest extended function of 0x80000001 on, and they
    // are also left out when standard function 1 is not offered.
    const TCase Cases[] = {
        {"no CPUID: only the count", false, 1, 0x6A9, AllStandard, 0x80000001u, kMMX2, 4, "", 0, 0, 0, 4},
        {"no standard functions beyond 0", true, 0, 0x6A9, AllStandard, 0x80000001u, kMMX2, 1, "GenuineTestr",
         0, 0, 0, 1},
        {"extended family and model bits are not used", true, 1, 0x00A50F79, kMMX, 0x80000000u, 0, 2,
         "GenuineTestr", CPU_MMX, 0xF, 7, 2},
        {"standard flags; 0x80000000 itself is no extended function", true, 2, 0x000306A9, AllStandard,
         0x80000000u, kMMX2 | k3DNow | k3DNow2, 8, "GenuineTestr", 0x37, 6, 0xA, 8},
        {"every flag", true, 1, 0x6A9, AllStandard, 0x80000008u, kMMX2 | k3DNow | k3DNow2, 8, "GenuineTestr",
         0xFF, 6, 0xA, 8},
        {"extended flags one by one", true, 1, 0, 0, 0x80000001u, k3DNow, 1, "GenuineTestr", CPU_3DNOW, 0, 0,
         1},
        {"", true, 1, 0, 0, 0x80000001u, k3DNow2, 1, "GenuineTestr", CPU_3DNOW2, 0, 0, 1},
        {"", true, 1, 0, kCMOV, 0x80000001u, kMMX2, 1, "GenuineTestr", CPU_CMOV | CPU_MMX2, 0, 0, 1},
        {"an extended answer below 0x80000000 counts as none", true, 1, 0, kSSE2, 5, kMMX2, 1, "GenuineTestr",
         CPU_SSE2, 0, 0, 1},
        {"the count keeps its low byte", true, 1, 0, 0, 0, 0, 257, "GenuineTestr", 0, 0, 0, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMachine Machine;
        Machine.Facts.HasCpuid = Case.HasCpuid;
        // The vendor is filled in even without CPUID, so the empty vendor expected in the first
        // row shows that the answers are ignored, not merely absent.
        fixed_machine::SetVendor(Machine.Facts, Case.HighestStandard, "GenuineTestr");
        // The first index is 0 for standard functions and 1 for extended ones; the second is the
        // function's offset within its range.
        Machine.Facts.Answers[0][1] = {Case.Leaf1Eax, 0, 0, Case.Leaf1Edx};
        Machine.Facts.Answers[1][0].Eax = Case.HighestExtended;
        Machine.Facts.Answers[1][1].Edx = Case.Ext1Edx;
        Machine.Facts.Processors = Case.Processors;
        TCPUInfo Info;
        Info.Features = 0x55; // filled afresh
        GetCPUInfo(Info);
        EXPECT_EQ(Info.Vendor, Case.Vendor);
        EXPECT_EQ(Info.Features, Case.Features);
        EXPECT_EQ(Info.Family, Case.Family);
        EXPECT_EQ(Info.Model, Case.Model);
        EXPECT_EQ(Info.ProcessorCount, Case.Count);
    }
}

TEST(SystemInfo, ProcessorTextWithFeatureFlags) {
    struct TCase {
        bool HasCpuid;
        uint32_t HighestExtended;
        const char* Brand;
        uint32_t Leaf1Edx;
        uint32_t Ext1Edx;
        const char* Expected;
    };
    // These 48 characters fill the three brand leaves completely, with no NUL left to end the
    // text. The table keeps pointers into this string, so it must outlive the loop.
    const std::string Full48 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv";
    // The brand loses blanks and control characters at both ends but keeps those inside. CX8 and
    // CMOV have no name in the text yet still bring the brackets, so they alone give "Test CPU
    // ()", while no flags at all give no brackets. Without a brand there is no leading blank
    // either.
    const TCase Cases[] = {
        {true, 0x80000004u, "  Test CPU 3000  ", kMMX | kSSE | kSSE2, 0, "Test CPU 3000 (MMX SSE SSE2)"},
        {true, 0x80000004u, "Test CPU", kMMX | kSSE | kSSE2 | kCX8, kMMX2 | k3DNow | k3DNow2,
         "Test CPU (MMX SSE SSE2 MMX2 3DNow 3DNow2)"},
        {true, 0x80000003u, "Test CPU", kMMX, 0, "(MMX)"}, // no brand below 0x80000004
        {true, 0x80000004u, "Test CPU", kCX8 | kCMOV, 0, "Test CPU ()"},
        {true, 0x80000004u, "Test CPU", 0, 0, "Test CPU"},
        {true, 0x80000004u, "", kCX8, 0, "()"},
        {true, 0x80000004u, "\t\x01Test\x02 CPU\r\n", 0, 0, "Test\x02 CPU"},
        {true, 0x80000004u, Full48.c_str(), 0, 0, Full48.c_str()},
        {false, 0x80000004u, "Test CPU", kMMX, 0, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        TMachine Machine;
        Machine.Facts.HasCpuid = Case.HasCpuid;
        fixed_machine::SetVendor(Machine.Facts, 1, "GenuineTestr");
        Machine.Facts.Answers[0][1].Edx = Case.Leaf1Edx;
        Machine.Facts.Answers[1][0].Eax = Case.HighestExtended;
        Machine.Facts.Answers[1][1].Edx = Case.Ext1Edx;
        fixed_machine::SetBrand(Machine.Facts, Case.Brand);
        // The engine takes in the facts during construction, so it must be made after they are
        // filled.
        TZorLogEngine Engine;
        EXPECT_EQ(Engine.Processor, Case.Expected);
    }
}

TEST(SystemInfo, MemoryDiskAndSystemTexts) {
    struct TCase {
        uint64_t Memory;
        std::optional<uint64_t> Free;
        const char* Os;
        const char* TotalMemory;
        const char* FreeHDSpace;
    };
    // The 64-bit type carries over to the products in the table; 65536 * Mb would not fit 32 bits.
    const uint64_t Mb = 1048576;
    // Sizes are cut down to whole megabytes, so one byte less than a megabyte gives "0 Mb". Free
    // space that is not known gives an empty text, which keeps it apart from a full disk.
    const TCase Cases[] = {
        {2048 * Mb + Mb - 1, Mb - 1, "Linux 6.1.0", "2048 Mb", "0 Mb"},
        {0, 5 * Mb * Mb, "", "0 Mb", "5242880 Mb"},
        {65536 * Mb, std::nullopt, "Linux 6.1.0 (Debian GNU/Linux 12)", "65536 Mb", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.TotalMemory);
        TMachine Machine;
        Machine.Facts.MemoryBytes = Case.Memory;
        Machine.Facts.FreeBytes = Case.Free;
        Machine.Facts.Os = Case.Os;
        TZorLogEngine Engine;
        EXPECT_EQ(Engine.TotalMemory, Case.TotalMemory);
        EXPECT_EQ(Engine.FreeHDSpace, Case.FreeHDSpace);
        EXPECT_EQ(Engine.OS, Case.Os);
    }
}

TEST(WinVer, VersionTable) {
    struct TCase {
        uint32_t Platform, Major, Minor, Build;
        const char* Service;
        uint32_t Size;
        uint8_t Product;
        uint16_t Suite;
        bool Hotfix;
        const char* Expected;
    };
    // The size decides whether product type and suite mask count: XP with the basic size gets no
    // edition name.
    const uint32_t Ex = VERSION_RECORD_EX_SIZE, Basic = VERSION_RECORD_SIZE;
    // A domain controller is not handled like a server: for 2003 it gets no edition name even with
    // VER_SUITE_ENTERPRISE.
    const uint8_t Ws = VER_PRODUCT_WORKSTATION, Dc = VER_PRODUCT_DOMAIN_CONTROLLER, Srv = VER_PRODUCT_SERVER;
    // Platform 0 is Win32s, 1 the Windows 95 line and 2 the NT line; platform 3 and the unlisted
    // version 4.20 give an empty text. In the 95 line the letter in the service text matters: B or
    // C makes 95 OSR2, A makes 98 SE. In the NT line an empty service text leaves two blanks
    // before the build. Datacenter wins over Enterprise when both bits are set, but Web Edition
    // needs the mask to be exactly VER_SUITE_BLADE, since one more bit gives Standard Edition.
    const TCase Cases[] = {
        {0, 3, 11, 0, "", Basic, 0, 0, false, "Microsoft Win32s"},
        {1, 4, 0, 950, "", Basic, 0, 0, false, "Microsoft Windows 95"},
        {1, 4, 0, 1111, " B", Basic, 0, 0, false, "Microsoft Windows 95 OSR2"},
        {1, 4, 0, 1212, " C", Basic, 0, 0, false, "Microsoft Windows 95 OSR2"},
        {1, 4, 0, 950, " A", Basic, 0, 0, false, "Microsoft Windows 95"},
        {1, 4, 10, 2222, " A ", Basic, 0, 0, false, "Microsoft Windows 98 SE"},
        {1, 4, 10, 1998, " B", Basic, 0, 0, false, "Microsoft Windows 98"},
        {1, 4, 90, 3000, "", Basic, 0, 0, false, "Microsoft Windows Millennium Edition"},
        {1, 4, 20, 0, "", Basic, 0, 0, false, ""},
        {3, 5, 0, 0, "", Ex, 1, 0, false, ""},
        {2, 5, 1, 2600, "Service Pack 2", Ex, Ws, 0x0100, false,
         "Microsoft Windows XP Professional Service Pack 2 (Build 2600)"},
        {2, 5, 1, 2600, "Service Pack 1", Ex, Ws, 0x0300, false,
         "Microsoft Windows XP Home Edition Service Pack 1 (Build 2600)"},
        {2, 5, 1, 2600, "Service Pack 2", Basic, Ws, 0, false,
         "Microsoft Windows XP Service Pack 2 (Build 2600)"},
        {2, 5, 0, 2195, "", Ex, Ws, 0, false, "Microsoft Windows 2000 Professional  (Build 2195)"},
        {2, 4, 0, 1381, "Service Pack 6", Ex, Ws, 0, true,
         "Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 1381)"},
        {2, 4, 0, 1381, "service pack 6", Ex, Ws, 0, true,
         "Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 1381)"},
        {2, 4, 0, 1381, "Service Pack 6", Ex, Ws, 0, false,
         "Microsoft Windows NT Workstation 4.0 Service Pack 6 (Build 1381)"},
        {2, 4, 0, 1381, "Service Pack 5", Ex, Ws, 0, true,
         "Microsoft Windows NT Workstation 4.0 Service Pack 5 (Build 1381)"},
        {2, 5, 1, 2600, "Service Pack 6", Ex, Ws, 0, true,
         "Microsoft Windows XP Professional Service Pack 6 (Build 2600)"},
        {2, 4, 0, 1381, "Service Pack 6", Ex, Srv, VER_SUITE_ENTERPRISE, false,
         "Microsoft Windows NT Server 4.0, Enterprise Edition Service Pack 6 (Build 1381)"},
        {2, 4, 0, 1381, "", Ex, Srv, 0, false, "Microsoft Windows NT Server 4.0  (Build 1381)"},
        {2, 5, 2, 3790, "Service Pack 1", Ex, Srv, VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE, false,
         "Microsoft Windows Server 2003 Datacenter Edition Service Pack 1 (Build 3790)"},
        {2, 5, 2, 3790, "", Ex, Srv, VER_SUITE_ENTERPRISE, false,
         "Microsoft Windows Server 2003 Enterprise Edition  (Build 3790)"},
        {2, 5, 2, 3790, "", Ex, Srv, VER_SUITE_BLADE, false,
         "Microsoft Windows Server 2003 Web Edition  (Build 3790)"},
        {2, 5, 2, 3790, "", Ex, Srv, VER_SUITE_BLADE | 0x0010, false,
         "Microsoft Windows Server 2003 Standard Edition  (Build 3790)"},
        {2, 5, 2, 3790, "", Ex, Dc, VER_SUITE_ENTERPRISE, false,
         "Microsoft Windows Server 2003  (Build 3790)"},
        {2, 5, 0, 2195, "Service Pack 4", Ex, Srv, VER_SUITE_DATACENTER, false,
         "Microsoft Windows 2000 Datacenter Server Service Pack 4 (Build 2195)"},
        {2, 5, 0, 2195, "Service Pack 4", Ex, Srv, VER_SUITE_ENTERPRISE, false,
         "Microsoft Windows 2000 Advanced Server Service Pack 4 (Build 2195)"},
        {2, 5, 0, 2195, "Service Pack 4", Ex, Srv, 0, false,
         "Microsoft Windows 2000 Server Service Pack 4 (Build 2195)"},
        {2, 6, 0, 6002, "Service Pack 2", Ex, Ws, VER_SUITE_PERSONAL, false,
         "Microsoft Windows Vista Home Edition Service Pack 2 (Build 6002)"},
        {2, 6, 1, 0x06011DB1, "Service Pack 1", Ex, Ws, 0, false,
         "Microsoft Windows NT Professional Service Pack 1 (Build 7601)"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        TOSVersionInfo Version;
        Version.PlatformId = Case.Platform;
        Version.MajorVersion = Case.Major;
        Version.MinorVersion = Case.Minor;
        // The NT texts print just the low 16 bits: 0x06011DB1 ends in 0x1DB1, which is 7601.
        Version.BuildNumber = Case.Build;
        Version.ServiceText = Case.Service;
        Version.Size = Case.Size;
        Version.ProductType = Case.Product;
        Version.SuiteMask = Case.Suite;
        // The hotfix flag turns Service Pack 6 into 6a on NT 4.0, whatever the letter case of the
        // service text; Service Pack 5 and XP keep their text.
        EXPECT_EQ(WindowsVersionText(Version, Case.Hotfix), Case.Expected);
    }
}

} // namespace

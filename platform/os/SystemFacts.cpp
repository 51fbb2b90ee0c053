/*
 * Answers questions about the machine from CPUID, sysconf, uname and the os-release file. Callers
 * go through SystemFacts(), which hands out whatever Current points to: the built-in Machine, or a
 * replacement set by a test. Nothing is cached here, so each call asks the system again.
 */
#include "platform/os/SystemFacts.h"

#include "platform/os/Files.h"

#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

// The PRETTY_NAME of /etc/os-release, or empty.
std::string DistributionName() {
    const auto Text = ReadWholeFile("/etc/os-release");
    if (!Text) {
        return {};
    }
    const std::string Key = "PRETTY_NAME=";
    size_t Pos = Text->find(Key);
    if (Pos == std::string::npos) {
        return {};
    }
    Pos += Key.size();
    // Without a line end, find gives npos and the count is still large enough to reach the end of
    // the text.
    std::string Value = Text->substr(Pos, Text->find('\n', Pos) - Pos);
    // The size check keeps a lone quote from being taken for both the opening and the closing one.
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') {
        Value = Value.substr(1, Value.size() - 2);
    }
    return Value;
}

class TMachineFacts : public ISystemFacts {
public:
    bool CpuidAvailable() const override {
#if defined(__x86_64__) || defined(__i386__)
        return true;
#else
        return false;
#endif
    }

    TCpuidRegisters Cpuid(uint32_t Function) const override {
        // The registers start at zero and stay so on processors without CPUID.
        TCpuidRegisters R;
#if defined(__x86_64__) || defined(__i386__)
        __cpuid(Function, R.Eax, R.Ebx, R.Ecx, R.Edx);
#endif
        return R;
    }

    uint32_t ProcessorCount() const override {
        const long Count = ::sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf gives -1 on failure; callers then get 1, never 0.
        return Count > 0 ? static_cast<uint32_t>(Count) : 1;
    }

    uint64_t TotalMemoryBytes() const override {
        const long Pages = ::sysconf(_SC_PHYS_PAGES);
        const long PageSize = ::sysconf(_SC_PAGESIZE);
        // Widened before multiplying, so a 32-bit long cannot overflow. 0 means the size is
        // unknown.
        return Pages > 0 && PageSize > 0 ? static_cast<uint64_t>(Pages) * static_cast<uint64_t>(PageSize) : 0;
    }

    std::optional<uint64_t> FreeDiskBytes(const std::string& Path) const override {
        return FreeDiskSpace(Path);
    }

    std::string OsText() const override {
        struct utsname Names {};
        if (::uname(&Names) != 0) {
            return {};
        }
        std::string Text = std::string(Names.sysname) + " " + Names.release;
        const std::string Distribution = DistributionName();
        if (!Distribution.empty()) {
            Text += " (" + Distribution + ")";
        }
        return Text;
    }
};

TMachineFacts Machine;
ISystemFacts* Current = &Machine;

} // namespace

ISystemFacts& SystemFacts() {
    return *Current;
}

void ReplaceSystemFactsForTests(ISystemFacts* Replacement) {
    // The replacement is not owned and must outlive its use.
    Current = Replacement ? Replacement : &Machine;
}

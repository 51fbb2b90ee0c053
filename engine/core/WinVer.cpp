/*
 * Turns a Windows version record into a readable text. WindowsVersionText branches on the
 * platform: the 9x family gets its whole text from one helper, while NT systems join name,
 * edition, service pack and build number, each later piece bringing its own leading blank.
 * GetOSVersionInfo yields no record here, so GetWindowsVersionText gives an empty text, and the
 * tables serve records filled by a caller.
 */
#include "engine/core/WinVer.h"

namespace {

// Folds only A to Z, so the result does not depend on the locale.
bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (size_t I = 0; I < A.size(); ++I) {
        const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
        if (Lower(A[I]) != Lower(B[I])) {
            return false;
        }
    }
    return true;
}

// A text shorter than two characters gives '\0', which matches none of the letters tested by the
// caller; " B" gives 'B'.
char SecondCharacter(const std::string& Text) {
    return Text.size() >= 2 ? Text[1] : '\0';
}

std::string Windows9xText(const TOSVersionInfo& V) {
    if (V.MajorVersion != 4) {
        return {};
    }
    const char Second = SecondCharacter(V.ServiceText);
    switch (V.MinorVersion) {
    case 0:
        return std::string("Microsoft Windows 95") + (Second == 'B' || Second == 'C' ? " OSR2" : "");
    case 10:
        return std::string("Microsoft Windows 98") + (Second == 'A' ? " SE" : "");
    case 90:
        return "Microsoft Windows Millennium Edition";
    default:
        return {};
    }
}

std::string NtName(const TOSVersionInfo& V) {
    if (V.MajorVersion == 5 && V.MinorVersion == 2) {
        return "Microsoft Windows Server 2003";
    }
    if (V.MajorVersion == 5 && V.MinorVersion == 1) {
        return "Microsoft Windows XP";
    }
    if (V.MajorVersion == 5 && V.MinorVersion == 0) {
        return "Microsoft Windows 2000";
    }
    if (V.MajorVersion == 6 && V.MinorVersion == 0) {
        return "Microsoft Windows Vista";
    }
    return "Microsoft Windows NT";
}

std::string ServerEdition(const TOSVersionInfo& V) {
    const bool Datacenter = (V.SuiteMask & VER_SUITE_DATACENTER) != 0;
    const bool Enterprise = (V.SuiteMask & VER_SUITE_ENTERPRISE) != 0;
    if (V.MajorVersion == 5 && V.MinorVersion == 2) {
        // Datacenter is tested first, so a mask with both bits set is named Datacenter and not
        // Enterprise.
        if (Datacenter) {
            return " Datacenter Edition";
        }
        if (Enterprise) {
            return " Enterprise Edition";
        }
        return V.SuiteMask == VER_SUITE_BLADE ? " Web Edition" : " Standard Edition";
    }
    if (V.MajorVersion == 5 && V.MinorVersion == 0) {
        if (Datacenter) {
            return " Datacenter Server";
        }
        return Enterprise ? " Advanced Server" : " Server";
    }
    return " Server " + std::to_string(V.MajorVersion) + "." + std::to_string(V.MinorVersion) +
           (Enterprise ? ", Enterprise Edition" : "");
}

// The edition is known only from the extended record.
std::string NtEdition(const TOSVersionInfo& V) {
    // A basic record of 148 bytes carries neither product type nor suite mask, so no edition is
    // derived from their defaults.
    if (V.Size < VERSION_RECORD_EX_SIZE) {
        return {};
    }
    switch (V.ProductType) {
    case VER_PRODUCT_WORKSTATION:
        if (V.MajorVersion == 4) {
            return " Workstation 4.0";
        }
        return (V.SuiteMask & VER_SUITE_PERSONAL) != 0 ? " Home Edition" : " Professional";
    case VER_PRODUCT_SERVER:
        return ServerEdition(V);
    default:
        return {};
    }
}

std::string NtServicePack(const TOSVersionInfo& V, bool Sp6aHotfix) {
    // The record's text reads "Service Pack 6" with or without the hot fix, so only the caller's
    // flag can tell 6a apart.
    if (V.MajorVersion == 4 && SameTextIgnoringCase(V.ServiceText, "Service Pack 6") && Sp6aHotfix) {
        return " Service Pack 6a";
    }
    return " " + V.ServiceText;
}

} // namespace

// The record is reset even though the call fails, so a caller never keeps stale fields from an
// earlier use.
bool GetOSVersionInfo(TOSVersionInfo& Version) {
    // This system keeps no Windows version record in either form.
    Version = TOSVersionInfo{};
    return false;
}

std::string WindowsVersionText(const TOSVersionInfo& Version, bool Sp6aHotfix) {
    switch (Version.PlatformId) {
    case VER_PLATFORM_WIN32S:
        return "Microsoft Win32s";
    case VER_PLATFORM_WINDOWS:
        return Windows9xText(Version);
    case VER_PLATFORM_NT:
        // Only the low 16 bits of the build number are shown: 0x0A280A28 would print as 2600.
        return NtName(Version) + NtEdition(Version) + NtServicePack(Version, Sp6aHotfix) + " (Build " +
               std::to_string(Version.BuildNumber & 0xFFFFu) + ")";
    default:
        return {};
    }
}

std::string GetWindowsVersionText() {
    TOSVersionInfo Version;
    if (!GetOSVersionInfo(Version)) {
        return {};
    }
    // Without a Windows registry there is no hot fix record to consult.
    return WindowsVersionText(Version, false);
}

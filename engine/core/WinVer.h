#pragma once
#include <cstdint>
#include <string>

// The Windows version as a text ("Microsoft Windows XP Professional Service Pack 2
// (Build 2600)"), made from the system's version record.

// Sizes of the version record: the extended form carries the edition fields.
constexpr uint32_t VERSION_RECORD_SIZE = 148;
constexpr uint32_t VERSION_RECORD_EX_SIZE = 156;

// Platform identifiers.
constexpr uint32_t VER_PLATFORM_WIN32S = 0;
constexpr uint32_t VER_PLATFORM_WINDOWS = 1; // Windows 95, 98 and Millennium
constexpr uint32_t VER_PLATFORM_NT = 2;

// Product types.
constexpr uint8_t VER_PRODUCT_WORKSTATION = 1;
constexpr uint8_t VER_PRODUCT_DOMAIN_CONTROLLER = 2;
constexpr uint8_t VER_PRODUCT_SERVER = 3;

// Suite mask bits.
constexpr uint16_t VER_SUITE_ENTERPRISE = 0x0002;
constexpr uint16_t VER_SUITE_DATACENTER = 0x0080;
constexpr uint16_t VER_SUITE_PERSONAL = 0x0200;
constexpr uint16_t VER_SUITE_BLADE = 0x0400;

struct TOSVersionInfo {
    uint32_t Size = 0; // which form of the record was filled; 0 when none
    uint32_t MajorVersion = 0;
    uint32_t MinorVersion = 0;
    uint32_t BuildNumber = 0;
    uint32_t PlatformId = 0;
    std::string ServiceText; // such as "Service Pack 2", or empty
    uint16_t ServicePackMajor = 0;
    uint16_t ServicePackMinor = 0;
    uint16_t SuiteMask = 0;
    uint8_t ProductType = 0;
};

// Asks the system for its version record, first in the extended form, then in the
// basic one. False, with Size 0, when the system has none (as on every system that
// is not Windows).
bool GetOSVersionInfo(TOSVersionInfo& Version);

// The version text of a record; empty for a platform or version the table does not
// know. Sp6aHotfix tells whether the hot fix that makes NT 4 Service Pack 6 into
// "6a" is installed.
std::string WindowsVersionText(const TOSVersionInfo& Version, bool Sp6aHotfix);

// The running system's Windows version text, or empty.
std::string GetWindowsVersionText();

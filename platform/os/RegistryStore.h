#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A file-backed stand-in for the system registry. Each root is one readable text file
// in the store's folder; key and value names are compared without regard to case and
// kept with the case they were given. Every change takes a lock on the root, reads the
// file again, and writes it whole to a temporary file that is renamed over the old
// one, so a crash never leaves half a file and two processes writing at once lose
// nothing.
//
// Keys are paths of names separated by "\" (empty parts are ignored); the empty path is
// the root itself. The empty value name is the key's default value.

enum class TRegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

// Value types as the registry numbers them.
constexpr uint32_t RegSz = 1;
constexpr uint32_t RegExpandSz = 2;
constexpr uint32_t RegBinary = 3;
constexpr uint32_t RegDword = 4;
constexpr uint32_t RegMultiSz = 7;

struct TRegistryValue {
    uint32_t Type = 0;
    std::string Data; // the raw bytes; text types keep their terminating zeros
    bool operator==(const TRegistryValue&) const = default;
};

// The store's folder with a trailing "/": $ZOR_REGISTRY_DIR when set, else
// $XDG_CONFIG_HOME/Vellicor/registry/ (XDG_CONFIG_HOME defaults to ~/.config).
std::string RegistryFolder();
// The root's file name in that folder, such as "HKEY_CURRENT_USER.reg".
std::string RegistryRootFileName(TRegistryRoot Root);

bool RegistryKeyExists(TRegistryRoot Root, const std::string& Key);
// Creates the key with its missing parents; True when it exists afterwards.
bool RegistryCreateKey(TRegistryRoot Root, const std::string& Key);
std::optional<TRegistryValue> RegistryReadValue(TRegistryRoot Root, const std::string& Key,
                                                const std::string& Name);
// Creates the key with its missing parents and sets the value.
bool RegistryWriteValue(TRegistryRoot Root, const std::string& Key, const std::string& Name,
                        const TRegistryValue& Value);
// Reads and changes one value under one lock: Change receives the value (or nothing)
// and may replace it, or set nothing to delete it; when it returns False nothing is
// written. The key is created when a value is set.
bool RegistryUpdateValue(TRegistryRoot Root, const std::string& Key, const std::string& Name,
                         const std::function<bool(std::optional<TRegistryValue>&)>& Change);
// False when the key or the value is missing.
bool RegistryDeleteValue(TRegistryRoot Root, const std::string& Key, const std::string& Name);
// Deletes a key that has no subkeys; False for a missing key, a key with subkeys or the
// root itself.
bool RegistryDeleteKey(TRegistryRoot Root, const std::string& Key);
// Names of the subkeys in order of their names (case ignored); nothing for a missing key.
std::optional<std::vector<std::string>> RegistrySubKeys(TRegistryRoot Root, const std::string& Key);
// Names of the values in the order they were made; nothing for a missing key.
std::optional<std::vector<std::string>> RegistryValueNames(TRegistryRoot Root, const std::string& Key);

// Tests only: called after the temporary file is written and before it replaces the
// root's file (nullptr removes the hook).
void SetRegistryWriteHookForTests(void (*Hook)());

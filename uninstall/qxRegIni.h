#pragma once
#include "platform/os/RegistryStore.h"
#include "uninstall/qxIniFile.h"

#include <cstdint>
#include <string>
#include <vector>

// INI files by name through one cache, and registry values by path text.

// The cached object of the file (the key is the name in upper case; the object opens
// the file by the name given). A read-only object is replaced when a writable one is
// asked for.
TqxIniFile* GetCachedIniFile(const std::string& FileName, bool ReadOnly);
void UncacheIniFile(const std::string& FileName); // the object writes itself back
void FlushIniCache();                             // every object writes itself back
std::string IniReadString(const std::string& FileName, const std::string& Section, const std::string& Ident,
                          const std::string& Default);
void IniReadSectionValues(const std::string& FileName, const std::string& Section,
                          std::vector<std::string>& Strings);
// False when the file cannot be opened or created for writing.
bool IniWriteString(const std::string& FileName, const std::string& Section, const std::string& Ident,
                    const std::string& Value);
void IniDeleteKey(const std::string& FileName, const std::string& Section, const std::string& Ident);

// "HKLM\Software\X" is the root HKEY_LOCAL_MACHINE and the subkey "Software\X"
// ("HKCR", "HKCU", "HKLM", "HKU"); a path that names no root lies under
// HKEY_CURRENT_USER as a whole. A trailing backslash is ignored.
void RegSplitPath(const std::string& Path, TRegistryRoot& Root, std::string& SubKey);
uint32_t RegGetValueType(const std::string& Path, const std::string& Name);
uint32_t RegGetValueSize(const std::string& Path, const std::string& Name);
// The raw data into Buffer of Size bytes; Size returns the data's length. False when the
// value is missing or does not fit.
bool RegReadValue(const std::string& Path, const std::string& Name, void* Buffer, uint32_t& Size);
uint32_t RegReadDWord(const std::string& Path, const std::string& Name, uint32_t Default);
bool RegReadBool(const std::string& Path, const std::string& Name, bool Default);
bool RegReadBinary(const std::string& Path, const std::string& Name, std::string& Buffer);
std::string RegReadBinaryHex(const std::string& Path, const std::string& Name, const std::string& Default);
std::string RegReadString(const std::string& Path, const std::string& Name, const std::string& Default);
void RegGetSubKeys(const std::string& Path, std::vector<std::string>& Strings);
bool RegWriteValue(const std::string& Path, const std::string& Name, uint32_t Type, const std::string& Data);
bool RegWriteString(const std::string& Path, const std::string& Name, const std::string& Text);
bool RegWriteExpandString(const std::string& Path, const std::string& Name, const std::string& Text);
bool RegWriteMultiString(const std::string& Path, const std::string& Name,
                         const std::vector<std::string>& Strings);
bool RegWriteMultiStringText(const std::string& Path, const std::string& Name, const std::string& Text);
bool RegWriteDWord(const std::string& Path, const std::string& Name, uint32_t Value);
bool RegWriteBinary(const std::string& Path, const std::string& Name, const std::string& Buffer);
bool RegWriteBinaryHex(const std::string& Path, const std::string& Name, const std::string& Hex);
// By type: 1 a string, 2 an expandable string, 3 from hexadecimal text, 4 from decimal
// text, 7 from lines; any other type writes nothing and gives False.
bool RegWriteTyped(const std::string& Path, const std::string& Name, uint32_t Type, const std::string& Data);
bool RegRemoveValue(const std::string& Path, const std::string& Name);
bool RegRemoveKey(const std::string& Path, bool Recursive);

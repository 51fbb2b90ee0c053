#pragma once
#include <cstdint>
#include <string>
#include <vector>

// String routines of the uninstaller. All text is 8-bit text in the system code page;
// positions are counted from 1.

std::string ReplaceStr(const std::string& S, const std::string& Old, const std::string& New);
std::string StripChar(const std::string& S, char C);
std::string StripBlanks(const std::string& S);
std::string PadLeft(char C, const std::string& S, size_t Len);
std::string CopyBefore(const std::string& S, char C);
std::string CopyAfter(const std::string& S, char C);
std::string GetNameOfLine(const std::string& Line);
std::string GetValueOfLine(const std::string& Line);
std::string DequoteStr(const std::string& S, char Q);
std::string ExtractField(int N, const std::string& S, const std::string& Delimiters);
std::string IntToHexStr(int64_t Value, int Digits);
int32_t HexToInt(const std::string& S);
std::string IntToRadix(uint32_t Value, int Len, uint32_t Base);
std::string StrToOem(const std::string& S);
uint32_t StrToDWordDef(const std::string& S, uint32_t Default);
std::string DWordToStr(uint32_t Value);

// The program's parameters (without the program's own name), set once at start.
void SetCmdLineParams(std::vector<std::string> Params);
bool HasCmdLineSwitch(const std::string& Name, const std::string& SwitchChars, bool IgnoreCase);
bool HasSwitch(const std::string& Name);

// Helpers shared by the units of the uninstaller.

// A signed 32-bit number: leading blanks, an optional sign, then decimal digits or "$"
// and hexadecimal digits; nothing may follow.
bool TryStrToInt32(const std::string& S, int32_t& Value);
int32_t StrToIntDef(const std::string& S, int32_t Default);
std::string UpperCase(const std::string& S); // ASCII letters only
bool SameText(const std::string& A, const std::string& B);
// Blanks and control characters (bytes up to 32) removed at both ends.
std::string Trim(const std::string& S);
// Text with its first "%s" replaced by Arg; every other "%" stays as it is.
std::string FormatOneArg(const std::string& Pattern, const std::string& Arg);
